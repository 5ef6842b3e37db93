#pragma once
// The files and folders this program created itself. Opening one to everyone
// (TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder) is allowed for these
// only, so a user's own files are never made world-writable.

#include <string_view>

namespace qel {

class TProgramCreatedPaths {
 public:
  TProgramCreatedPaths() = delete;

  // Called by the code that has just created the file or folder.
  static void Record(std::string_view path);
  static void Forget(std::string_view path);
  [[nodiscard]] static bool Contains(std::string_view path);
};

}  // namespace qel
