#pragma once
// Free routines over the local file system that the rest of the program
// calls instead of raw system calls: listing the sub-folders or files of a
// folder, the content state of a folder, deleting a folder tree with links
// left intact, removing emptied folders with their emptied parents, and the
// free name for a copy. Folder tests and folder creation live in
// core/paths/FolderUtils.h and core/files/FolderOperations.h, which also
// holds the tree deletion and the retried folder removal used here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FolderOperations.h"

namespace qel {

class IQelProgressControl;

// The sub-folders of the folder (symbolic links to folders included), as full
// paths with a trailing "/" or as names. An unreadable folder ends the walk
// quietly with what was found.
[[nodiscard]] std::vector<std::string> GetSubFolderList(std::string_view pPath, bool pFullPaths);

// The files of the folder, as full paths or names; pIncludeFolders adds the
// folders themselves, pRecursive the entries of every sub-folder (symbolic
// links to folders are listed, never entered). A last path component with
// wildcards is a mask for files at every level. Unreadable folders are
// skipped quietly.
[[nodiscard]] std::vector<std::string> GetFileListRecursive(std::string_view pPath, bool pFullPaths, bool pRecursive,
                                                            bool pIncludeFolders);

// The answers of GetFolderContentState.
inline constexpr int kFolderEmpty = 0;
inline constexpr int kFolderHasEntries = 1;
inline constexpr int kFolderStateUnknown = 2;

// 0 when the folder holds no entry (pFilesOnly: no entry other than folders),
// 1 when it does, 2 when that cannot be told (empty path, unreadable or
// missing folder). Never raises for system errors.
[[nodiscard]] int GetFolderContentState(std::string_view pPath, bool pFilesOnly);

// Removes the empty folder (a symbolic link: the link) and, with
// pRemoveEmptyParents, its parents while they are empty; answers the number
// removed. Raises EOSError with the code and the path.
int RemoveFolder(std::string_view pPath, bool pRemoveEmptyParents);
// Removes the folder and its parents while they are empty, stopping at the
// first that holds anything or cannot be examined; answers the number removed.
int RemoveEmptyParents(std::string_view pPath);

// DeleteFolder (core/files/FolderOperations.h) of the folder with its
// whole contents, links removed and never followed, ownership never taken.
// A volume root asks the user first (No: EOSError 1223) and is emptied, not
// removed. pForce clears the read-only state of files and of the emptied
// folder. The progress object, when given, is asked for cancellation before
// each item (EOSError 1223 with the folder) and advanced by one per deleted file.
void DeleteFolderTree(std::string_view pPath, bool pForce,
                      const std::shared_ptr<IQelProgressControl>& pProgress = nullptr);
// DeleteFolderTree without progress: 0 or the error code.
[[nodiscard]] std::uint32_t TryDeleteFolderTree(std::string_view pPath, bool pForce);

// True unless the path is a network path; a share on this computer
// (smb://<this host's DNS name>/..., smb://localhost/..., or the UNC forms
// of both) counts as local.
[[nodiscard]] bool IsLocalPath(std::string_view pPath);
// The file lies on a mounted optical disc or disc image (iso9660, udf, or a
// device of the optical-drive driver).
[[nodiscard]] bool IsOnOpticalDrive(std::string_view pFileName);

// Tells whether a path exists (for a copy's free name on any storage).
using TPathExistsTest = std::function<bool(const std::string& pPath)>;

// The path itself when it does not exist; else the path with " - Copy"
// before its extension ("report - Copy.txt", "data - Copy",
// "archive.tar - Copy.gz"), then " - Copy 2", " - Copy 3", ... until one
// does not exist. Raises EOSError ERROR_ALREADY_EXISTS when every number up
// to kMaxUniquePathNumber is taken.
inline constexpr int kMaxUniquePathNumber = 100000;
[[nodiscard]] std::string GetUniquePath(std::string_view pPath, const TPathExistsTest& pExists);
// The same for the local file system (a link counts as existing).
[[nodiscard]] std::string GetUniquePath(std::string_view pPath);

}  // namespace qel
