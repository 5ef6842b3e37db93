#pragma once
// The folder services that single-file operations need: creating
// a folder path with a template folder's properties, removing folders that
// became empty, and deleting a folder with its contents. (They live in core
// so that the layers above, the enumerators among them, can share them.)

#include <cstdint>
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

// Deletes a folder with its whole contents, never following links; 0 or the
// error code. force is accepted for callers that pass it; there is no
// read-only bit that would keep a Linux folder entry from being deleted.
std::uint32_t TryDeleteFolder(std::string_view path, bool force) noexcept;

}  // namespace qel
