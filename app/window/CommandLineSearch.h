#pragma once
// The search a command line asks for: its folders (and drive roots and
// addresses) become search paths, its other words the search text. Switches
// and the values of the switches that take one are neither.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TCommandLineSearch {
  std::vector<std::string> SearchPaths;
  std::vector<std::string> Patterns;

  // A path or a pattern was found.
  [[nodiscard]] bool Found() const noexcept { return !SearchPaths.empty() || !Patterns.empty(); }
};

// Splits the command line at blanks (a double-quoted word may hold blanks)
// and sorts its words. A word that pIsSearchPath accepts is a search path,
// even when it starts like a switch ("/" or "-"), unless it follows a switch
// that takes a value; other switches and such values are skipped; any other
// word is a pattern, its single quotes turned into double quotes.
// A file URL of this machine ("file:///...", "file://localhost/...") is
// added as its percent-decoded local path: file managers and desktop
// launchers hand folders over in that form.
// A word whose trimmed text a list already holds is not added again.
[[nodiscard]] TCommandLineSearch SplitCommandLineSearch(std::string_view pCommandLine,
                                                        const std::function<bool(const std::string&)>& pIsSearchPath);

// The search path a command-line word names: the local path of a file URL of
// this machine, else the word itself.
[[nodiscard]] std::string CommandLineSearchPath(const std::string& pWord);

// An existing folder, a drive or share root, an address of a scheme the
// enumerators read (file, http, https, smb, shell), or an NTFS volume image
// file named by its absolute path. A query word such as "content:x" is none.
[[nodiscard]] bool IsCommandLineSearchPath(const std::string& pWord);

}  // namespace qel
