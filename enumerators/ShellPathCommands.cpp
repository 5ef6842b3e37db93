#include "enumerators/ShellPathCommands.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/paths/Path.h"
#include "enumerators/Drives.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ShellRootOperationsDropTarget.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/ClipboardAccess.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/Process.h"
#include "platform/Trash.h"

namespace qel {

using namespace platform::winerror;

namespace {

std::mutex gShellPathCommandsLock;

TProgramStarter& ShellPathProgramStarter() {
  static TProgramStarter starter;
  return starter;
}

TShellPathCommandSlot& ShellPathSlot() {
  static TShellPathCommandSlot slot;
  return slot;
}

TShellPathCommandSlot CurrentShellPathSlot() {
  const std::lock_guard lock(gShellPathCommandsLock);
  return ShellPathSlot();
}

constexpr int kShellPathNewFolderTries = 10000;

}  // namespace

void SetProgramStarter(TProgramStarter pStarter) {
  const std::lock_guard lock(gShellPathCommandsLock);
  ShellPathProgramStarter() = std::move(pStarter);
}

void StartProgramFromPath(const std::string& pProgram, const std::vector<std::string>& pArguments,
                          const std::string& pWorkingFolder, platform::TProcessExitHandler pOnExit) {
  const std::string path = platform::FindProgramInPath(pProgram);
  if (path.empty()) throw EOSError(ERROR_FILE_NOT_FOUND, pProgram);
  TProgramStarter starter;
  {
    const std::lock_guard lock(gShellPathCommandsLock);
    starter = ShellPathProgramStarter();
  }
  const std::uint32_t error =
      starter ? starter(path, pArguments, pWorkingFolder)
      : pOnExit ? platform::StartWatchedProcess(path, pArguments, pWorkingFolder, std::move(pOnExit))
                : platform::StartProcess(path, pArguments, pWorkingFolder);
  if (error != ERROR_SUCCESS) throw EOSError(error, pProgram);
}

void PutPathsOnClipboard(const std::vector<std::string>& pPaths, const bool pCut) {
  // The clipboard's file list, which a paste (here or in a file manager) takes.
  GetClipboardAccess()->SetFileList(pPaths);
  if (pCut) GetClipboardAccess()->SetPreferredDropEffect(kDropEffectMove);
}

void PutPathTextsOnClipboard(const std::vector<std::string>& pPaths) {
  std::string text;
  for (const auto& path : pPaths) {
    if (!text.empty()) text += '\n';
    text += path;
  }
  GetClipboardAccess()->SetText(text);
}

void PasteClipboardInto(const std::string& pFolder) {
  const auto clipboard = GetClipboardAccess();
  const auto files = clipboard->GetFileList();
  if (!files || files->empty()) return;
  const bool move = (clipboard->GetPreferredDropEffect() & kDropEffectMove) != 0;
  const std::uint32_t effect = move ? kDropEffectMove : kDropEffectCopy;
  // A folder pasted into itself is refused with a message, not passed over.
  for (const std::string& path : *files) RefuseTransferIntoItself(path, pFolder);
  // With only this effect allowed the drop rules answer none exactly when it
  // cannot be carried out.
  if (ChooseDropEffect(effect, 0, *files, pFolder) != effect) return;
  TransferPathsIntoFolder(*files, pFolder, move ? TPathTransfer::Move : TPathTransfer::Copy);
  // The moved paths no longer exist; pasting them again would only fail.
  if (move) clipboard->SetText({});
}

void MovePathToTrash(const std::string& pPath) {
  if (IsDriveRootPath(pPath, false)) throw EOSError(ERROR_NOT_SUPPORTED, pPath);
  // The trash takes paths of any length: the item goes there directly.
  platform::TTrashedItem trashed;
  if (const std::uint32_t error = platform::MoveToTrash(pPath, trashed); error != ERROR_SUCCESS)
    throw EOSError(error, pPath);
}

std::uint32_t TryDeletePathForGood(const std::string& pPath) {
  // A link to a folder is removed itself, never what it points to.
  platform::TFileStatus status;
  const bool folder = platform::QueryFileStatus(pPath, false, status) == ERROR_SUCCESS && status.IsFolder();
  return folder ? TryDeleteFolderTree(pPath, true) : TFile::TryDelete(pPath, true);
}

std::string RenamePathInFolder(const std::string& pPath, const std::string& pNewName) {
  if (TPath::ExtractFileName(pPath) == pNewName) return {};
  if (pNewName.empty() || pNewName.find('/') != std::string::npos || pNewName == "." || pNewName == "..")
    throw EOSError(ERROR_INVALID_NAME, pNewName);
  const std::string target = TPath::Combine(TPath::GetParentFolder(pPath), pNewName);
  // The rename refuses an existing target itself, so that a name taken
  // between a check and the rename is never replaced.
  if (const std::uint32_t error = platform::RenamePath(pPath, target, false); error == ERROR_ALREADY_EXISTS)
    throw EOSError(ERROR_FILE_EXISTS, target);
  else if (error != ERROR_SUCCESS)
    throw EOSError(error, pPath);
  return target;
}

std::string CreateNewFolderIn(const std::string& pFolder, const std::string& pName) {
  if (pName.empty() || pName.find('/') != std::string::npos || pName == "." || pName == "..")
    throw EOSError(ERROR_INVALID_NAME, pName);
  std::string path = TPath::Combine(pFolder, pName);
  // mkdir refuses a taken name itself, so an existing folder is never
  // mistaken for the new one.
  std::uint32_t error = platform::CreateFolder(path, 0777);
  for (int number = 1; error == ERROR_ALREADY_EXISTS && number < kShellPathNewFolderTries; ++number) {
    path = TPath::Combine(pFolder, pName + " (" + std::to_string(number) + ")");
    error = platform::CreateFolder(path, 0777);
  }
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
  return path;
}

void SetShellPathCommandSlot(TShellPathCommandSlot pSlot) {
  const std::lock_guard lock(gShellPathCommandsLock);
  ShellPathSlot() = std::move(pSlot);
}

bool ShellPathCommandSupported(const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
  const TShellPathCommandSlot slot = CurrentShellPathSlot();
  return slot.Supports && slot.Execute && slot.Supports(pCommand, pPaths);
}

bool ExecuteShellPathCommand(const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
  const TShellPathCommandSlot slot = CurrentShellPathSlot();
  if (!slot.Supports || !slot.Execute || !slot.Supports(pCommand, pPaths)) return false;
  slot.Execute(pCommand, pPaths);
  return true;
}

}  // namespace qel
