#include "core/files/FolderOperations.h"

#include <optional>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/FileInternal.h"
#include "core/paths/FolderUtils.h"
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

std::uint32_t TryDeleteFolder(std::string_view path, bool) noexcept {
  try {
    return platform::DeleteTree(WithoutTrailingDelimiters(path));
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace qel
