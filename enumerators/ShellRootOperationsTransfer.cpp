#include "enumerators/ShellRootOperationsTransfer.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "enumerators/FolderHelpers.h"
#include "model/DragData.h"
#include "platform/OsError.h"

namespace qel {

namespace {

namespace stdfs = std::filesystem;

[[noreturn]] void RaiseTransferError(const std::error_code& pError, const std::string& pPath) {
  throw EOSError(platform::WinErrorFromErrno(pError.value()), pPath);
}

// The device of the path's file system; 0 when it cannot be examined.
dev_t TransferDeviceOf(const std::string& pPath) {
  struct stat status {};
  return ::lstat(pPath.c_str(), &status) == 0 ? status.st_dev : 0;
}

std::string TransferWithoutTrailingSlash(std::string pPath) {
  while (pPath.size() > 1 && pPath.back() == '/') pPath.pop_back();
  return pPath;
}

}  // namespace

bool LocalPathExists(const std::string& pPath) {
  struct stat status {};
  return ::lstat(pPath.c_str(), &status) == 0;
}

void CopyPathTree(const std::string& pSource, const std::string& pTarget) {
  if (LocalPathExists(pTarget)) throw EOSError(platform::winerror::ERROR_FILE_EXISTS, pTarget);
  std::error_code error;
  stdfs::copy(pSource, pTarget, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, error);
  if (error) RaiseTransferError(error, pSource);
}

std::string TransferPathIntoFolder(const std::string& pSource, const std::string& pFolder,
                                   const TPathTransfer pTransfer) {
  const std::string source = TransferWithoutTrailingSlash(pSource);
  const std::string target = GetUniquePath(TPath::Combine(pFolder, TPath::ExtractFileName(source)));
  std::error_code error;
  switch (pTransfer) {
    case TPathTransfer::Copy: CopyPathTree(source, target); break;
    case TPathTransfer::Link:
      stdfs::create_symlink(source, target, error);
      if (error) RaiseTransferError(error, target);
      break;
    case TPathTransfer::Move:
      stdfs::rename(source, target, error);
      if (error == std::errc::cross_device_link) {
        // Another file system: copied, then the source goes.
        CopyPathTree(source, target);
        error.clear();
        stdfs::remove_all(source, error);
      }
      if (error) RaiseTransferError(error, source);
      break;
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
    if (path == folder || folder.starts_with(path == "/" ? path : path + "/")) return kDropEffectNone;
    if (TransferDeviceOf(path) != folderDevice) sameFileSystem = false;
    if (TPath::GetParentFolder(path) != folder && TPath::GetParentFolder(path) != folder + "/") allInFolder = false;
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
