#include "enumerators/FolderHelpers.h"

#include <cstdint>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/files/FolderOperations.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/Format.h"
#include "core/text/MaskMatch.h"
#include "core/text/StringUtils.h"
#include "core/system/SysUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/Drives.h"
#include "enumerators/VolumeFacts.h"
#include "enumerators/VolumeInformation.h"
#include "model/ProgressControl.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/PathsFileSystem.h"

namespace qel {

using namespace platform::winerror;

namespace {

// Button results of the drive-root confirmation.
constexpr int kFolderHelpersYes = 6;
constexpr int kFolderHelpersNo = 7;

std::string FolderHelpersWithoutDelimiter(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

std::string FolderHelpersParentOf(std::string_view path) {
  const std::string folder = FolderHelpersWithoutDelimiter(path);
  const auto slash = folder.rfind('/');
  if (slash == std::string::npos || folder == "/") return {};
  return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

std::string FolderHelpersJoin(std::string_view folder, std::string_view name) {
  std::string result(folder);
  if (!result.ends_with('/')) result += '/';
  result += name;
  return result;
}

// One entry of a folder as the listing routines see it: links are not
// followed, but a link to a folder counts as a folder item.
struct TFolderHelpersEntry {
  std::string Name;
  bool IsFolder = false;
  bool IsLink = false;
};

// The entries of the folder; EOSError when it cannot be read.
std::vector<TFolderHelpersEntry> ReadFolderHelpersEntries(const std::string& folder) {
  platform::TDirectoryHandle handle;
  if (const std::uint32_t error = handle.Open(folder)) {
    // The folder's own status tells a missing path from one that is no folder.
    platform::TFileStatus status;
    const std::uint32_t statusError = platform::QueryFileStatus(folder, true, status);
    throw EOSError(statusError != ERROR_SUCCESS ? statusError : error, folder);
  }
  platform::TDirectoryReader reader(handle.Get());
  std::vector<TFolderHelpersEntry> result;
  platform::TDirectoryEntry entry;
  std::uint32_t error = ERROR_SUCCESS;
  while ((error = reader.Next(entry)) == ERROR_SUCCESS) {
    TFolderHelpersEntry item;
    item.Name = std::move(entry.Name);
    item.IsLink = entry.Type == platform::TDirectoryEntryType::SymbolicLink;
    item.IsFolder = entry.Type == platform::TDirectoryEntryType::Folder;
    if (item.IsLink || entry.Type == platform::TDirectoryEntryType::Unknown) {
      // A link counts as a folder when it leads to one.
      platform::TFileStatus status;
      if (platform::QueryFileStatus(TPath::Combine(folder, item.Name), true, status) == ERROR_SUCCESS)
        item.IsFolder = status.IsFolder();
      if (entry.Type == platform::TDirectoryEntryType::Unknown &&
          platform::QueryFileStatusAt(handle.Get(), item.Name, status) == ERROR_SUCCESS)
        item.IsLink = status.IsSymbolicLink();
    }
    result.push_back(std::move(item));
  }
  if (error != ERROR_NO_MORE_FILES) throw EOSError(error, folder);
  return result;
}

void AppendFileListLevel(const std::string& folder, std::string_view mask, bool fullPaths, bool recursive,
                         bool includeFolders, std::vector<std::string>& list) {
  std::vector<TFolderHelpersEntry> entries;
  try {
    entries = ReadFolderHelpersEntries(folder);
  } catch (const EOSError&) {
    return;
  }
  for (const auto& entry : entries) {
    const std::string fullPath = FolderHelpersJoin(folder, entry.Name);
    if (entry.IsFolder) {
      if (includeFolders) list.push_back(fullPaths ? fullPath : entry.Name);
      if (recursive && !entry.IsLink) AppendFileListLevel(fullPath, mask, fullPaths, recursive, includeFolders, list);
    } else if (mask.empty() || MatchesMask(entry.Name, mask)) {
      list.push_back(fullPaths ? fullPath : entry.Name);
    }
  }
}

void ConfirmFolderHelpersDriveDeletion(std::string_view path) {
  TTaskDialogProperties dialog;
  dialog.MessageTitle = Translate("Confirm Delete Operation");
  dialog.MessageText = Format(Translate("You are trying to delete all content on drive \"%s\"!"), {std::string(path)}) +
                       "\n\n" + Translate("Are you sure you want to proceed?");
  dialog.IconType = TQelDialogIcon::diQuestion;
  dialog.CustomButtons().Add(Translate("&Yes"), kFolderHelpersYes);
  dialog.CustomButtons().Add(Translate("&No"), kFolderHelpersNo);
  dialog.DefaultButton = kFolderHelpersNo;
  if (ShowTaskDialog(dialog) != kFolderHelpersYes) throw EOSError(ERROR_CANCELLED, path);
}

void RemoveFolderHelpersLink(const std::string& path) {
  if (const auto error = platform::DeleteFile(path); error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
    throw EOSError(error, path);
}

// The text goes before the extension of the last name; of a URL only the
// path changes.
std::string InsertFolderHelpersCopyText(const std::string& path, std::string_view text) {
  TURL url;
  if (TURL::IsURL(path) && TURL::TryParse(path, url) && !url.Path.empty()) {
    url.Path = TPath::AddFileNameInFix(FolderHelpersWithoutDelimiter(url.Path), text);
    return url.AsUrl();
  }
  return TPath::AddFileNameInFix(path, text);
}

}  // namespace

std::vector<std::string> GetSubFolderList(std::string_view pPath, bool pFullPaths) {
  std::vector<std::string> list;
  const std::string folder(pPath);
  try {
    for (const auto& entry : ReadFolderHelpersEntries(folder)) {
      if (!entry.IsFolder) continue;
      list.push_back(pFullPaths ? FolderHelpersJoin(folder, entry.Name) + "/" : entry.Name);
    }
  } catch (const EOSError&) {
  }
  return list;
}

std::vector<std::string> GetFileListRecursive(std::string_view pPath, bool pFullPaths, bool pRecursive,
                                              bool pIncludeFolders) {
  std::string folder(pPath);
  std::string mask;
  if (ContainsWildcard(pPath)) {
    mask = TPath::ExtractFileName(pPath);
    folder = TPath::ExtractFilePath(pPath);
  }
  std::vector<std::string> list;
  if (!folder.empty()) AppendFileListLevel(folder, mask, pFullPaths, pRecursive, pIncludeFolders, list);
  return list;
}

int GetFolderContentState(std::string_view pPath, bool pFilesOnly) {
  if (pPath.empty()) return kFolderStateUnknown;
  if (IsUncServer(pPath)) return kFolderHasEntries;
  try {
    for (const auto& entry : ReadFolderHelpersEntries(std::string(pPath))) {
      // Links are followed here: a link to a folder is a folder.
      if (!pFilesOnly || !entry.IsFolder) return kFolderHasEntries;
    }
    return kFolderEmpty;
  } catch (const EOSError&) {
    return kFolderStateUnknown;
  }
}

int RemoveFolder(std::string_view pPath, bool pRemoveEmptyParents) {
  const std::string folder = FolderHelpersWithoutDelimiter(pPath);
  if (platform::IsSymbolicLink(folder)) {
    RemoveFolderHelpersLink(folder);
  } else if (const auto error = RemoveDirectoryWithRetry(folder, true)) {
    throw EOSError(error, folder);
  }
  if (!pRemoveEmptyParents) return 1;
  const std::string parent = FolderHelpersParentOf(folder);
  return 1 + (parent.empty() ? 0 : RemoveEmptyParents(parent));
}

int RemoveEmptyParents(std::string_view pPath) {
  int removed = 0;
  for (std::string folder = FolderHelpersWithoutDelimiter(pPath); !folder.empty();
       folder = FolderHelpersParentOf(folder)) {
    if (GetFolderContentState(folder, false) != kFolderEmpty) break;
    if (const auto error = RemoveDirectoryWithRetry(folder, true)) throw EOSError(error, folder);
    ++removed;
  }
  return removed;
}

void DeleteFolderTree(std::string_view pPath, bool pForce, const std::shared_ptr<IQelProgressControl>& pProgress) {
  const std::string folder = FolderHelpersWithoutDelimiter(pPath);
  const bool volumeRoot = IsDriveRootPath(folder, false);
  if (volumeRoot) ConfirmFolderHelpersDriveDeletion(folder);
  TFolderDeletionOptions options;
  options.Force = pForce;
  options.KeepFolder = volumeRoot || IsRootPath(folder);
  if (pProgress) {
    options.IsCancelled = [&pProgress] { return pProgress->IsCancellationRequested(); };
    options.FileDeleted = [&pProgress] { pProgress->StepIt(); };
  }
  DeleteFolder(folder, options);
}

std::uint32_t TryDeleteFolderTree(std::string_view pPath, bool pForce) {
  try {
    DeleteFolderTree(pPath, pForce);
    return ERROR_SUCCESS;
  } catch (const EOSError& error) {
    return error.ErrorCode();
  }
}

bool IsLocalPath(std::string_view pPath) {
  if (!IsNetworkPath(pPath)) return true;
  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  for (const std::string_view scheme : {"smb://", "\\\\"}) {
    const std::string_view delimiter = scheme == "smb://" ? "/" : "\\";
    for (const std::string_view name : {std::string_view(host), std::string_view("LOCALHOST")}) {
      if (name.empty()) continue;
      if (StartsTextAscii(pPath, std::string(scheme) + std::string(name) + std::string(delimiter))) return true;
    }
  }
  return false;
}

bool IsOnOpticalDrive(std::string_view pFileName) {
  if (pFileName.empty()) return false;
  const auto volume = LocateVolumeOf(pFileName);
  return volume && GetCachedDriveType(volume->Root) == TDriveType::dtCdRom;
}

std::string GetUniquePath(std::string_view pPath, const TPathExistsTest& pExists) {
  const std::string path = FolderHelpersWithoutDelimiter(pPath);
  if (!pExists(path)) return path;
  const std::string copyText = Translate(" - Copy");
  const std::string candidate = InsertFolderHelpersCopyText(path, copyText);
  if (!pExists(candidate)) return candidate;
  // A target that answers "exists" for every name (a remote root that checks
  // nothing) must not keep the caller counting for ever.
  for (int number = 2; number <= kMaxUniquePathNumber; ++number) {
    std::string numbered = InsertFolderHelpersCopyText(path, copyText + " " + std::to_string(number));
    if (!pExists(numbered)) return numbered;
  }
  throw EOSError(ERROR_ALREADY_EXISTS, path);
}

std::string GetUniquePath(std::string_view pPath) {
  return GetUniquePath(pPath, [](const std::string& path) {
    platform::TFileStatus status;
    return platform::QueryFileStatus(path, false, status) == ERROR_SUCCESS;
  });
}

}  // namespace qel
