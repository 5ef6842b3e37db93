#pragma once
// A regular expression tested against bare names: compiled once with the
// options the regular-expression pattern uses, through the JIT where the
// platform has one, and matched with data of the testing thread.

#include <string_view>

#include "core/text/Pcre2Support.h"

namespace qel {

class TRegExPattern;

class TNameRegExTest {
 public:
  // The pattern's own text and case sensitivity; a pattern that is not valid
  // (it does not compile, or its trial match fails) matches no name.
  explicit TNameRegExTest(TRegExPattern& pattern);

  // A match error (a limit reached) counts as no match, as for the pattern.
  [[nodiscard]] bool Matches(std::string_view name) const noexcept;

 private:
  TPcre2Code fCode;
  bool fJit = false;
};

}  // namespace qel
