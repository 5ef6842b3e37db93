#pragma once
// A wildcard mask tested against bare names, answering as TMaskList does,
// with a cheap first look: a mask that ends in ASCII text ("*photo*.jpg")
// turns away every name that does not end in that text before the mask is
// walked, which is most names.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/MaskMatch.h"

namespace qel {

class TNameMaskTest {
 public:
  // masks: the mask text the list was made from.
  TNameMaskTest(TMaskList list, std::string_view masks);

  [[nodiscard]] bool Matches(std::string_view name) const noexcept;

 private:
  TMaskList fList;
  // ASCII text, in lower case, that every matching name ends with; empty when none is known.
  std::string fSuffix;
  // A suffix of at most eight bytes as the last bytes of a word read from a
  // name's end: the bytes wanted, 0x20 where a letter may be in either case,
  // and which bytes of the word are the suffix's (none: no such suffix).
  std::uint64_t fSuffixWanted = 0;
  std::uint64_t fSuffixOr = 0;
  std::uint64_t fSuffixLanes = 0;
};

}  // namespace qel
