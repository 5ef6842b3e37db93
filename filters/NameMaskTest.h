#pragma once
// A wildcard mask tested against bare names, answering as TMaskList does,
// with a cheap first look: a mask that ends in ASCII text ("*photo*.jpg")
// turns away every name that does not end in that text before the mask is
// walked, which is most names.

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
};

}  // namespace qel
