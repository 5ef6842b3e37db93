#pragma once
// The folder services that single-file operations need: creating
// a folder path with a template folder's properties, removing folders that
// became empty, and deleting a folder with its contents. (They live in core
// so that the layers above, the enumerators among them, can share them.)

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/files/File.h"

namespace qel {

// Creates the folder and every missing parent (an existing folder is no
// error). Each created folder takes, by the flags, the owner and
// access-control list (pfSecurity) and the time stamps (pfTimeStamps) of
// the corresponding folder of the template: the template itself for the
// folder, its parents for the parents. With pfTimeStamps the existing
// folder that receives the new ones keeps its time stamps. Raises EOSError 87 for an empty path
// and EOSError with the code and path when creation fails; a property that
// cannot be applied raises EOSError after all folders were created.
// Ownership is never taken here.
void CreateFolderPath(std::string_view path, std::string_view templateFolder, TPreservationFlags flags);

// Removes the folder when it is empty and, with parentsToo, its parents as
// long as they become empty. 0 and the number of removed folders added to
// removedCount; or the error code of the folder itself (removedCount unchanged).
std::uint32_t TryRemoveFolder(std::string_view path, bool parentsToo, int& removedCount) noexcept;

// rmdir of the folder: 0 when removed or already gone. A folder that is not
// empty yet is tried once more after 50 ms with retry (a handle that is
// just closing). Otherwise the error code.
[[nodiscard]] std::uint32_t RemoveDirectoryWithRetry(std::string_view path, bool retry);

// How DeleteFolder treats what it meets besides deleting it.
struct TFolderDeletionOptions {
  // Clears the read-only state of files and of an emptied folder that
  // resists removal.
  bool Force = false;
  // Empties the folder but keeps it (a volume root).
  bool KeepFolder = false;
  // Asked before each item; true stops the deletion with EOSError 1223 and the folder.
  std::function<bool()> IsCancelled;
  // Told after each deleted file.
  std::function<void()> FileDeleted;
};

// Deletes the folder with its whole contents. Symbolic links are removed,
// never what they point to; a link given as path is removed alone.
// Ownership is never taken: an item the user may not delete stops the
// deletion with EOSError 5 (what was deleted stays deleted). Raises EOSError
// with the code and the path concerned.
void DeleteFolder(std::string_view path, const TFolderDeletionOptions& options);
// DeleteFolder with force as asked, a volume root ("/") emptied and kept:
// 0 or the error code.
std::uint32_t TryDeleteFolder(std::string_view path, bool force) noexcept;

}  // namespace qel
