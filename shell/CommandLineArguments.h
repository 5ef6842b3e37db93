#pragma once
// Parameters given as one text, the way programs of the other platform
// receive them, cut into the separate arguments that a started program gets.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The arguments of a parameter text by the usual rules of that platform's
// command lines:
// - blanks and tabs outside quotes separate arguments; a quoted "" is an
//   empty argument;
// - 2n backslashes before a quote give n backslashes, and the quote opens or
//   closes a quoted part; 2n+1 backslashes before a quote give n backslashes
//   and a literal quote; backslashes before anything else stay as they are;
// - inside a quoted part, two quotes in a row give one literal quote and end
//   the quoted part (three quotes after the opening one: a literal quote,
//   still quoted).
// The text is only the parameters: there is no program name at its start.
[[nodiscard]] std::vector<std::string> SplitCommandLineArguments(std::string_view parameters);

}  // namespace qel
