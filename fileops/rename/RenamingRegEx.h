#pragma once
// The regular expression of a replace or delete rule: compiled once, then
// applied to many names. Matching is case-sensitive and never takes an empty
// match; the replacement uses PCRE2's own syntax ("$1", "${name}", "$$"),
// a group that took no part gives nothing. A name that is not valid UTF-8
// is searched as it is: its stray bytes never match and stay in place.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/Pcre2Support.h"

namespace qel {

class TRenamingRegEx {
 public:
  // Never raises: an invalid expression keeps PCRE2's message.
  explicit TRenamingRegEx(std::string_view pPattern);

  // Every match replaced; nullopt with pError set when the expression is
  // invalid or the replacement cannot be made (an unknown group).
  [[nodiscard]] std::optional<std::string> ReplaceAll(std::string_view pText, std::string_view pReplacement,
                                                      std::string& pError) const;

 private:
  // Shared by copies; PCRE2 matches through one code from many threads.
  std::shared_ptr<const pcre2_code> fCode;
  std::string fCompileError;
};

}  // namespace qel
