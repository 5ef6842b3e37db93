#pragma once
// Small regular-expression functions over PCRE2.
//
// Patterns and texts are UTF-8; patterns are compiled in UTF mode
// (PCRE2_UTF) and a text that is not valid UTF-8 is still searched, its
// ill-formed bytes simply never match (PCRE2_MATCH_INVALID_UTF). Syntax and
// semantics are PCRE's (no PCRE2_UCP: \w, \d, \b are ASCII as in PCRE's
// default; caseless matching of literals is Unicode-aware).
//
// An invalid pattern raises ERegularExpressionError with PCRE2's message;
// so does a match that PCRE2 gives up (match or depth limit exceeded).
// Compiled patterns are kept in a small per-thread cache.
//
// Positions and lengths are BYTE offsets/counts into the UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace qel {

// A pattern that PCRE2 cannot compile. Message: PCRE2's text, " at offset ",
// the byte offset in the pattern.
class ERegularExpressionError : public Exception {
 public:
  ERegularExpressionError(std::string message, int errorCode, std::size_t errorOffset)
      : Exception(std::move(message)), fErrorCode(errorCode), fErrorOffset(errorOffset) {}
  [[nodiscard]] int ErrorCode() const noexcept { return fErrorCode; }
  [[nodiscard]] std::size_t ErrorOffset() const noexcept { return fErrorOffset; }

 private:
  int fErrorCode;
  std::size_t fErrorOffset;
};

// True when the pattern matches anywhere in the text; ignoring case.
[[nodiscard]] bool IsRegExMatch(std::string_view pattern, std::string_view text);

// 1-based byte position of the first occurrence (exact search) of the first
// match's text in text, and through length the match's byte length; -1 and
// length -1 when there is no match; ignoring case. By design the
// position is that of the first occurrence of the matched text, which comes
// before the match itself when that text also occurs earlier, and an empty
// match gives position 0 and length 0.
[[nodiscard]] std::ptrdiff_t RegExPos(std::string_view pattern, std::string_view text, std::ptrdiff_t& length);

// The text of group groupIndex of the first match (0: the whole match);
// empty when there is no match, the group did not take part, or groupIndex
// is not below the number of groups (capture groups + 1); ignoring case.
[[nodiscard]] std::string GetRegExGroup(std::string_view pattern, std::string_view text, int groupIndex);

// Every match of pattern in text replaced. Options: always multi-line;
// ignoring case unless caseSensitive; "." also matches line breaks when
// singleLine. The replacement may refer to the match (the usual Perl
// dialect): "\N" or "$N" (N: one or two digits; two when the group exists),
// "${N}", "${name}", "\{name}" - a group's text (empty when the group did not
// take part or does not exist); "$&", "\&", "$0", "\0" - the whole match;
// "$`" / "$'" - the text before / after the match; "$_" - the whole text;
// "\\" and "$$" - one backslash / one dollar sign. Anything else is literal.
[[nodiscard]] std::string RegExReplace(std::string_view text, std::string_view pattern,
                                       std::string_view replacement, bool singleLine, bool caseSensitive);

// A wildcard ("*", "?") as a regular expression without anchors: first each
// of . [ ] ( ) ? * + { } ^ $ | \ gets a backslash in front and NUL becomes
// "\0"; then CR LF becomes "\r\n"; "\*" becomes ".*", "\?" becomes "." and
// "/" becomes "\/".
[[nodiscard]] std::string WildcardToRegEx(std::string_view wildcard);

}  // namespace qel
