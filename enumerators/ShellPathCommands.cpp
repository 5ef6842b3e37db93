#include "enumerators/ShellPathCommands.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/Placeholders.h"
#include "core/threading/COMThread.h"
#include "enumerators/Drives.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ItemsNotDone.h"
#include "enumerators/ShellRootOperationsDropTarget.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/ClipboardAccess.h"
#include "model/ProgressControl.h"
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

void RunWhileTheWindowWaits(const std::function<void()>& pWork) {
  if (!IsMainThread()) {
    pWork();
    return;
  }
  std::atomic<bool> finished = false;
  std::exception_ptr failure;
  const auto worker = TCOMThread::Run([&finished, &failure, &pWork] {
    try {
      pWork();
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
  });
  while (!finished) TSystem::Delay(10);
  worker->WaitFor();
  if (failure) std::rethrow_exception(failure);
}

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
  if (!MayPastePathsInto(*files, pFolder, move)) return;
  if (!move) {
    PastePathsWithProgress(*files, pFolder, TPathTransfer::Copy);
    return;
  }
  try {
    PastePathsWithProgress(*files, pFolder, TPathTransfer::Move);
  } catch (const EItemsNotDone& error) {
    // Those left where they were stay cut, for another try.
    std::vector<std::string> notDone;
    for (const auto& item : error.Items()) notDone.push_back(item.Path);
    clipboard->SetFileList(notDone);
    clipboard->SetPreferredDropEffect(kDropEffectMove);
    throw;
  }
  // The moved paths no longer exist; pasting them again would only fail.
  clipboard->SetText({});
}

bool MayPastePathsInto(const std::vector<std::string>& pPaths, const std::string& pFolder, const bool pMove) {
  // A folder pasted into itself is refused with a message, not passed over,
  // also when only the paths' texts show it (a link to the folder).
  for (const std::string& path : pPaths) {
    RefuseTransferIntoItself(path, pFolder);
    if (HoldsFolderByText(path, pFolder)) RaiseTransferIntoItself(path, pFolder);
  }
  // With only this effect allowed the drop rules answer none exactly when it
  // cannot be carried out: here, a move to where the files already are.
  const std::uint32_t effect = pMove ? kDropEffectMove : kDropEffectCopy;
  return ChooseDropEffect(effect, 0, pPaths, pFolder) == effect;
}

void PastePathsWithProgress(const std::vector<std::string>& pPaths, const std::string& pFolder,
                            const TPathTransfer pTransfer) {
  std::vector<TItemNotDone> failures;
  std::exception_ptr stop;
  RunWhileTheWindowWaits([&] {
    const auto progress = CreateProgressControl(pdoAutoTime, Translate("Items"));
    progress->SetMax(static_cast<std::int32_t>(pPaths.size()));
    progress->Show();
    for (const std::string& path : pPaths) {
      if (progress->IsCancellationRequested()) {
        stop = std::make_exception_ptr(EOSError(ERROR_CANCELLED));
        break;
      }
      // One item that fails leaves the others to be tried; the user hears of
      // every one left undone.
      try {
        TransferPathsIntoFolder({path}, pFolder, pTransfer);
      } catch (const EItemsNotDone& error) {
        // A folder copied in part: the entries left out are named; a move
        // left the folder where it was.
        if (pTransfer == TPathTransfer::Move)
          failures.push_back({path, error.Items().front().Path + ": " + error.Items().front().Reason});
        else
          failures.insert(failures.end(), error.Items().begin(), error.Items().end());
      } catch (...) {
        failures.push_back({path, ReasonOf(std::current_exception())});
      }
      progress->StepIt(1, path);
    }
    progress->Close();
  });
  if (stop) std::rethrow_exception(stop);
  if (!failures.empty())
    throw EItemsNotDone(FormatPlaceholders(Translate("Not everything could be pasted into \"{0}\". Left out ({1}):"),
                                           pFolder, std::to_string(failures.size())),
                        std::move(failures));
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
