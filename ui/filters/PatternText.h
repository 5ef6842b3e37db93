#pragma once
// Texts of the pattern manager's entries: the path form a typed pattern
// takes, and the "<||" mark of unchecked entries in text lists.

#include <string>
#include <string_view>

namespace qel {

// A text holding "/" becomes a path pattern: without "*" or "?" it gets
// "*" behind; then, unless it starts at the root ("/") or with a wildcard,
// "*" in front ("/data" → "/data*", "Temp/Sub" → "*Temp/Sub*"). Other texts
// stay as they are.
[[nodiscard]] std::string AutoFormatForPaths(std::string_view pText);

struct TCheckedText {
  std::string Text;
  bool Checked = true;
};

// A text starting with "<||" (any letter case) is unchecked and loses the mark.
[[nodiscard]] TCheckedText SplitUncheckedMark(std::string_view pText);

}  // namespace qel
