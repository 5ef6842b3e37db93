#include "enumerators/ShellRootOperationsTransfer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/Placeholders.h"
#include "enumerators/FileSystemRemoteStorageService.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ItemsNotDone.h"
#include "model/DragData.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

using namespace platform::winerror;

void RaiseTransferErrorIf(const std::uint32_t pError, const std::string& pPath) {
  if (pError != ERROR_SUCCESS) throw EOSError(pError, pPath);
}

// The device of the path's file system; 0 when it cannot be examined.
std::uint64_t TransferDeviceOf(const std::string& pPath) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(pPath, false, status) == ERROR_SUCCESS ? status.Device : 0;
}

std::string TransferWithoutTrailingSlash(std::string pPath) {
  while (pPath.size() > 1 && pPath.back() == '/') pPath.pop_back();
  return pPath;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> TransferFolderNames(const std::string& pFolder) {
  platform::TDirectoryStream stream;
  RaiseTransferErrorIf(stream.Open(pFolder), pFolder);
  std::vector<std::string> names;
  platform::TDirectoryEntry entry;
  std::uint32_t error = ERROR_SUCCESS;
  while ((error = stream.Next(entry)) == ERROR_SUCCESS)
    if (entry.Name != "." && entry.Name != "..") names.push_back(std::move(entry.Name));
  if (error != ERROR_NO_MORE_FILES) throw EOSError(error, pFolder);
  return names;
}

// The folder holding the path by its text ("/" for "/x"); empty for a name
// without folder and for "/".
std::string TransferTextParent(const std::string& pPath) {
  if (pPath == "/") return {};
  const auto slash = pPath.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : pPath.substr(0, slash);
}

// Files go through the storage service's copy, folders are made by it with
// the source folder as template: what arrives keeps the source's owner and
// access control list, and nothing that is there already is overwritten.
void CopyPathTreeWith(IRemoteStorageService& pStorage, const std::string& pSource, const std::string& pTarget,
                      std::vector<TItemNotDone>& pFailures) {
  platform::TFileStatus status;
  RaiseTransferErrorIf(platform::QueryFileStatus(pSource, false, status), pSource);
  if (!status.IsFolder() && !status.IsSymbolicLink()) {
    pStorage.CopyFile(pSource, pTarget);
    return;
  }
  if (LocalPathExists(pTarget)) throw EOSError(ERROR_FILE_EXISTS, pTarget);
  if (status.IsSymbolicLink()) {
    // Copied as the link it is, never what it points at.
    std::string linkTarget;
    RaiseTransferErrorIf(platform::ReadSymbolicLink(pSource, linkTarget), pSource);
    RaiseTransferErrorIf(platform::CreateSymbolicLink(pTarget, linkTarget), pTarget);
    return;
  }
  // Listed first: a target inside the source is not among its names.
  const std::vector<std::string> names = TransferFolderNames(pSource);
  pStorage.CreateFolder(TPath::GetParentFolder(pTarget), TPath::ExtractFileName(pTarget), pSource);
  // An entry that fails (gone meanwhile, unreadable, no room) is noted and
  // the others are still copied.
  for (const std::string& name : names) {
    const std::string source = TPath::Combine(pSource, name);
    try {
      CopyPathTreeWith(pStorage, source, TPath::Combine(pTarget, name), pFailures);
    } catch (...) {
      pFailures.push_back({source, ReasonOf(std::current_exception())});
    }
  }
}

}  // namespace

bool IsSameOrInsideFolderTree(const std::string& pSource, const std::string& pFolder) {
  platform::TFileStatus source;
  if (platform::QueryFileStatus(pSource, false, source) != ERROR_SUCCESS || !source.IsFolder()) return false;
  // The deepest existing folder of the target, then its real path: without
  // links, "." and "..", the parents by text are the parents on disk.
  std::string existing = TransferWithoutTrailingSlash(pFolder);
  std::string real;
  while (platform::RealPath(existing, real) != ERROR_SUCCESS) {
    existing = TransferTextParent(existing);
    if (existing.empty()) return false;
  }
  for (std::string folder = real; !folder.empty(); folder = TransferTextParent(folder)) {
    platform::TFileStatus status;
    if (platform::QueryFileStatus(folder, true, status) == ERROR_SUCCESS && status.Device == source.Device &&
        status.Inode == source.Inode)
      return true;
  }
  return false;
}

bool IsItemInFolder(const std::string& pPath, const std::string& pFolder) {
  const std::string path = TransferWithoutTrailingSlash(pPath);
  const std::string holder = TransferTextParent(path);
  if (holder.empty()) return false;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.empty() || name == "." || name == "..") return false;
  platform::TFileStatus item;
  platform::TFileStatus holderStatus;
  platform::TFileStatus folderStatus;
  return platform::QueryFileStatus(path, false, item) == ERROR_SUCCESS &&
         platform::QueryFileStatus(holder, true, holderStatus) == ERROR_SUCCESS &&
         platform::QueryFileStatus(pFolder, true, folderStatus) == ERROR_SUCCESS &&
         holderStatus.Device == folderStatus.Device && holderStatus.Inode == folderStatus.Inode;
}

void RefuseTransferIntoItself(const std::string& pSource, const std::string& pFolder) {
  if (IsSameOrInsideFolderTree(pSource, pFolder)) RaiseTransferIntoItself(pSource, pFolder);
}

bool HoldsFolderByText(const std::string& pSource, const std::string& pFolder) {
  const std::string source = TransferWithoutTrailingSlash(pSource);
  const std::string folder = TransferWithoutTrailingSlash(pFolder);
  return source == folder || folder.starts_with(source == "/" ? source : source + "/");
}

void RaiseTransferIntoItself(const std::string& pSource, const std::string& pFolder) {
  throw EOSError(FormatPlaceholders(Translate("The folder \"{0}\" cannot be copied or moved into \"{1}\": that is "
                                              "the folder itself or a folder inside it."),
                                    pSource, pFolder),
                 ERROR_INVALID_PARAMETER);
}

bool LocalPathExists(const std::string& pPath) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(pPath, false, status) == ERROR_SUCCESS;
}

void CopyPathTree(const std::string& pSource, const std::string& pTarget) {
  if (LocalPathExists(pTarget)) throw EOSError(ERROR_FILE_EXISTS, pTarget);
  const std::string target = TransferWithoutTrailingSlash(pTarget);
  RefuseTransferIntoItself(pSource, TransferTextParent(target));
  const auto storage = New<TFileSystemRemoteStorageService>(TPath::GetParentFolder(target));
  const std::string source = TransferWithoutTrailingSlash(pSource);
  std::vector<TItemNotDone> failures;
  CopyPathTreeWith(*storage, source, target, failures);
  if (!failures.empty())
    throw EItemsNotDone(FormatPlaceholders(Translate("Not everything in \"{0}\" could be copied to \"{1}\". Left out ({2}):"),
                                           source, target, std::to_string(failures.size())),
                        std::move(failures));
}

std::string TransferPathIntoFolder(const std::string& pSource, const std::string& pFolder,
                                   const TPathTransfer pTransfer) {
  if (pTransfer != TPathTransfer::Link) RefuseTransferIntoItself(pSource, pFolder);
  const std::string source = TransferWithoutTrailingSlash(pSource);
  // Moved to where it is: nothing changes, and no copy's name is given.
  if (pTransfer == TPathTransfer::Move && IsItemInFolder(source, pFolder)) return source;
  const std::string target = GetUniquePath(TPath::Combine(pFolder, TPath::ExtractFileName(source)));
  switch (pTransfer) {
    case TPathTransfer::Copy: CopyPathTree(source, target); break;
    case TPathTransfer::Link: RaiseTransferErrorIf(platform::CreateSymbolicLink(target, source), target); break;
    case TPathTransfer::Move: {
      // A rename keeps everything and never replaces a name taken meanwhile.
      const std::uint32_t error = platform::RenamePath(source, target, false);
      if (error != ERROR_NOT_SAME_DEVICE) {
        RaiseTransferErrorIf(error, source);
        break;
      }
      // Another file system: copied, then the source goes. A copy that fails
      // half-way (a full disk) is taken away again, so that the source stays
      // whole in one place and no half folder is left behind.
      // A name taken meanwhile by someone else is never the copy's to remove:
      // in the copy's own new folder no name clashes.
      try {
        CopyPathTree(source, target);
      } catch (const EOSError& error) {
        if (error.ErrorCode() != ERROR_FILE_EXISTS && error.ErrorCode() != ERROR_ALREADY_EXISTS)
          (void)platform::DeleteTree(target);
        throw;
      } catch (...) {
        (void)platform::DeleteTree(target);
        throw;
      }
      RaiseTransferErrorIf(platform::DeleteTree(source), source);
      break;
    }
  }
  return target;
}

std::uint32_t ChooseDropEffect(const std::uint32_t pAllowed, const std::uint32_t pKeyState,
                               const std::vector<std::string>& pPaths, const std::string& pFolder) {
  if (pPaths.empty()) return kDropEffectNone;
  const std::string folder = TransferWithoutTrailingSlash(pFolder);
  bool sameFileSystem = true;
  bool allInFolder = true;
  const dev_t folderDevice = TransferDeviceOf(folder);
  for (const std::string& raw : pPaths) {
    const std::string path = TransferWithoutTrailingSlash(raw);
    // Nothing goes into itself.
    if (path == folder || folder.starts_with(path == "/" ? path : path + "/") || IsSameOrInsideFolderTree(raw, folder))
      return kDropEffectNone;
    if (TransferDeviceOf(path) != folderDevice) sameFileSystem = false;
    if (TPath::GetParentFolder(path) != folder && TPath::GetParentFolder(path) != folder + "/" &&
        !IsItemInFolder(path, folder))
      allInFolder = false;
  }
  const bool control = (pKeyState & kDragKeyControl) != 0;
  const bool shift = (pKeyState & kDragKeyShift) != 0;
  std::uint32_t effect = sameFileSystem ? kDropEffectMove : kDropEffectCopy;
  if ((control && shift) || (pKeyState & kDragKeyAlt) != 0)
    effect = kDropEffectLink;
  else if (control)
    effect = kDropEffectCopy;
  else if (shift)
    effect = kDropEffectMove;
  if ((pAllowed & effect) == 0) {
    effect = kDropEffectNone;
    for (const std::uint32_t candidate : {kDropEffectCopy, kDropEffectMove, kDropEffectLink})
      if ((pAllowed & candidate) != 0) {
        effect = candidate;
        break;
      }
  }
  // Moving items to where they are changes nothing.
  if (effect == kDropEffectMove && allInFolder) return kDropEffectNone;
  return effect;
}

}  // namespace qel
