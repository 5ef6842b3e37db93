#pragma once
// The guesses a pattern row makes from what is typed into it, kept apart
// from the widgets: whether a text looks like a regular expression, whether
// a regular expression holds a backslash that escapes nothing, and whether
// the target should follow a typed name or path.

#include <string>
#include <string_view>

#include "columns/ShellColumnId.h"

namespace qel {

// A "|"; two backslashes anywhere but at the very start (a network path's
// leading pair does not count); or a "(" before the first ")".
[[nodiscard]] bool LooksLikeRegularExpression(std::string_view text);

// Backslashes are read in pairs; one left alone (a trailing one too) means
// the text has an unescaped path delimiter.
[[nodiscard]] bool HasUnescapedBackslash(std::string_view text);

// A wildcard row's target follows the guess from its text exactly when one
// of the two is a name target and the other the path target: a path typed
// into a name row makes it a path row, a name typed into a path row a name row.
[[nodiscard]] bool ShouldFollowGuessedTarget(const TShellColumnId& selected, const TShellColumnId& guessed);

// A path typed into the preview's path list: an enclosing pair of double
// quotes and one trailing "/" removed ("/" itself stays).
[[nodiscard]] std::string CleanTypedPath(std::string_view text);

}  // namespace qel
