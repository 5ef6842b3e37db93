#include "core/files/FolderOperations.h"

#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/FileInternal.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/ShellPaths.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;
using files_detail::FolderOf;

namespace {

std::string WithoutTrailingDelimiters(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

// Gives the template folder's owner, list and times to the created folder.
void ApplyTemplate(const std::string& folder, const std::string& templateFolder, TPreservationFlags flags) {
  if (flags.Contains(TPreservationFlag::pfSecurity)) {
    platform::TFileStatus status;
    if (const auto error = platform::QueryFileStatus(templateFolder, true, status))
      throw EOSError(error, templateFolder);
    if (const auto error = platform::ChangeOwner(folder, status.OwnerId, -1, true)) throw EOSError(error, folder);
    const auto transfer = GetFileSecurityTransfer();
    const auto list = transfer->ReadAccessControlList(templateFolder);
    if (list) transfer->WriteAccessControlList(folder, *list);
  }
  if (flags.Contains(TPreservationFlag::pfTimeStamps)) {
    const TFileTimes times = TFile::GetTimes(templateFolder);
    if (times.HasValue()) TFile::SetTimeStamps(folder, times, false, 0);
  }
}

}  // namespace

void CreateFolderPath(std::string_view path, std::string_view templateFolder, TPreservationFlags flags) {
  if (path.empty()) throw EOSError(ERROR_INVALID_PARAMETER);
  const std::string target = WithoutTrailingDelimiters(path);
  // The missing folders, deepest first.
  std::vector<std::string> missing;
  for (std::string current = target; !current.empty() && !PathIsFolder(current); current = FolderOf(current)) {
    missing.push_back(current);
    if (current == "/") break;
  }
  // Copying time stamps keeps those of the folder that receives the new
  // one: creating an entry would change its last-write time.
  std::string existingParent;
  TFileTimes parentTimes;
  if (flags.Contains(TPreservationFlag::pfTimeStamps) && !missing.empty()) {
    existingParent = FolderOf(missing.back());
    if (!existingParent.empty()) parentTimes = TFile::TryGetTimes(existingParent);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const auto error = platform::CreateFolder(*folder, 0777);
    // Someone else may have made it meanwhile; only a folder will do.
    if (error != ERROR_SUCCESS && !(error == ERROR_ALREADY_EXISTS && PathIsFolder(*folder)))
      throw EOSError(error, path);
  }
  if (parentTimes.HasValue()) (void)TFile::TrySetTimeStamps(existingParent, parentTimes, 0);
  if (flags.Empty() || templateFolder.empty() || missing.empty()) return;

  std::optional<EOSError> firstError;
  std::string templatePart = WithoutTrailingDelimiters(templateFolder);
  for (const auto& folder : missing) {
    if (templatePart.empty()) break;
    try {
      ApplyTemplate(folder, templatePart, flags);
    } catch (const EOSError& error) {
      if (!firstError) firstError = error;
    }
    if (templatePart == "/") break;
    templatePart = FolderOf(templatePart);
  }
  if (firstError) throw *firstError;
}

std::uint32_t TryRemoveFolder(std::string_view path, bool parentsToo, int& removedCount) noexcept {
  try {
    std::string folder = WithoutTrailingDelimiters(path);
    if (const auto error = platform::RemoveFolder(folder)) return error;
    int removed = 1;
    while (parentsToo) {
      folder = FolderOf(folder);
      if (folder.empty() || folder == "/") break;
      if (platform::RemoveFolder(folder) != ERROR_SUCCESS) break;
      ++removed;
    }
    removedCount += removed;
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

std::uint32_t RemoveDirectoryWithRetry(std::string_view path, bool retry) {
  const std::string folder = WithoutTrailingDelimiters(path);
  auto error = platform::RemoveFolder(folder);
  if (error == ERROR_DIR_NOT_EMPTY && retry) {
    platform::SleepMilliseconds(50);
    error = platform::RemoveFolder(folder);
  }
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_SUCCESS;
  return error;
}

namespace {

struct TFolderDeletionEntry {
  std::string Name;
  bool IsFolder = false;
  bool IsLink = false;
};

// All entries of the folder, read before anything in it is deleted.
std::vector<TFolderDeletionEntry> ReadFolderDeletionEntries(const std::string& folder) {
  platform::TDirectoryHandle handle;
  if (const auto error = handle.Open(folder, false)) throw EOSError(error, folder);
  platform::TDirectoryReader reader(handle.Get());
  std::vector<TFolderDeletionEntry> entries;
  platform::TDirectoryEntry entry;
  for (;;) {
    const auto error = reader.Next(entry);
    if (error == ERROR_NO_MORE_FILES) break;
    if (error != ERROR_SUCCESS) throw EOSError(error, folder);
    TFolderDeletionEntry item{entry.Name, entry.Type == platform::TDirectoryEntryType::Folder,
                              entry.Type == platform::TDirectoryEntryType::SymbolicLink};
    if (entry.Type == platform::TDirectoryEntryType::Unknown) {
      platform::TFileStatus status;
      if (const auto statusError = platform::QueryFileStatusAt(handle.Get(), entry.Name, status))
        throw EOSError(statusError, folder + "/" + entry.Name);
      item.IsFolder = status.IsFolder();
      item.IsLink = status.IsSymbolicLink();
    }
    entries.push_back(std::move(item));
  }
  return entries;
}

void RemoveFolderDeletionLink(const std::string& path) {
  if (const auto error = platform::DeleteFile(path); error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
    throw EOSError(error, path);
}

void DeleteFolderContents(const std::string& folder, const TFolderDeletionOptions& options, bool keepFolder) {
  for (const auto& entry : ReadFolderDeletionEntries(folder)) {
    if (options.IsCancelled && options.IsCancelled()) throw EOSError(ERROR_CANCELLED, folder);
    const std::string fullPath = (folder == "/" ? folder : folder + "/") + entry.Name;
    if (entry.IsLink) {
      RemoveFolderDeletionLink(fullPath);
    } else if (entry.IsFolder) {
      DeleteFolderContents(fullPath, options, false);
    } else {
      // Ownership stays off: the user named the folder, not who owns its items.
      TDeleteOptions deleteOptions;
      deleteOptions.Force = options.Force;
      int removedFolders = 0;
      TFile::Delete(fullPath, deleteOptions, removedFolders);
      if (options.FileDeleted) options.FileDeleted();
    }
  }
  if (keepFolder) return;
  auto error = RemoveDirectoryWithRetry(folder, true);
  if (error != ERROR_SUCCESS && options.Force) {
    platform::TFileStatus status;
    if (platform::QueryFileStatus(folder, false, status) == ERROR_SUCCESS && !status.OwnerCanWrite()) {
      TFile::ClearReadOnly(folder);
      error = RemoveDirectoryWithRetry(folder, true);
    }
  }
  if (error != ERROR_SUCCESS) throw EOSError(error, folder);
}

}  // namespace

void DeleteFolder(std::string_view path, const TFolderDeletionOptions& options) {
  const std::string folder = WithoutTrailingDelimiters(path);
  platform::TFileStatus status;
  if (platform::QueryFileStatus(folder, false, status) == ERROR_SUCCESS && status.IsSymbolicLink()) {
    RemoveFolderDeletionLink(folder);
    return;
  }
  DeleteFolderContents(folder, options, options.KeepFolder);
}

std::uint32_t TryDeleteFolder(std::string_view path, bool force) noexcept {
  try {
    TFolderDeletionOptions options;
    options.Force = force;
    options.KeepFolder = IsRootPath(WithoutTrailingDelimiters(path));
    DeleteFolder(path, options);
    return ERROR_SUCCESS;
  } catch (const EOSError& error) {
    return error.ErrorCode();
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace qel
