#pragma once
// The list file that hands many selected paths to the program ("/IMPORT
// <file>"): a new file of its own (mode 0600) in the user's own folder
// "$XDG_RUNTIME_DIR/tolvane" (mode 0700; without XDG_RUNTIME_DIR
// "<temporary folder>/tolvane-<uid>"), one path per line in double quotes,
// UTF-8, lines ended by CR LF. The receiving program reads each line trimmed
// and without its enclosing quotes, so only a line break cannot be carried.

#include <span>
#include <stdexcept>
#include <string>

namespace qel::contextmenu {

// A path that no list line can carry, or a folder or file that cannot be
// made safely; the message says which.
class EPathListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder the list files go to, created when missing. Raises
// EPathListError when it is not a folder or another user owns it.
[[nodiscard]] std::string PathListFolder();
// Raises EPathListError for a path holding a line break, before anything is written.
void CheckListablePaths(std::span<const std::string> paths);
// Writes the list and answers the file's path; raises EPathListError.
[[nodiscard]] std::string WritePathListFile(std::span<const std::string> paths);

}  // namespace qel::contextmenu
