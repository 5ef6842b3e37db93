#pragma once
// The desktop's lists that suggested paths come from, parsed: the file
// manager's bookmarks (GTK's bookmarks file) and the recently used documents
// (recently-used.xbel). Damaged or hostile text gives fewer entries, never
// an error.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The most a source file is read of.
inline constexpr std::size_t kMaxSearchPathSourceBytes = 8 * 1024 * 1024;

// The local folders of a bookmarks text: one "file://" URI a line, percent
// encoded, optionally followed by a blank and a label. Other schemes and
// relative paths are skipped, a broken escape stays as written; trailing "/"
// removed.
[[nodiscard]] std::vector<std::string> ParseGtkBookmarks(std::string_view text);

// The local paths of the bookmarks of a recently-used.xbel text, in file
// order; nullopt when the text is no such file.
[[nodiscard]] std::optional<std::vector<std::string>> ParseRecentlyUsedFiles(std::string_view text);

// Each path's folder: the path itself when it is a folder, else its parent;
// each folder once, in the order of first appearance.
[[nodiscard]] std::vector<std::string> FoldersOfRecentFiles(const std::vector<std::string>& paths);

}  // namespace qel
