/*
 * Carries out shell commands on items inside a ZIP archive by handing them to the root's storage
 * service. ExecuteCommand picks the action: open, copy, rename and new folder are handled here,
 * and the rest goes to the base class. Opening extracts into a new temporary folder and passes the
 * resulting local path to a handler that the program installs with SetZipOpenFileHandler. That
 * handler is process-wide state behind a mutex, while the operations themselves reach the archive
 * through RequireZipService.
 */
#include "enumerators/ZipOperations.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/files/TemporaryFiles.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "fileops/zip/ZipPaths.h"
#include "model/ClipboardAccess.h"
#include "options/locator/ServiceLocator.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

// Constructed on first use, so a handler can be installed even while other units are still
// initialising.
std::mutex& ZipOpenHandlerLock() {
  static std::mutex lock;
  return lock;
}

// Access the returned reference only while holding ZipOpenHandlerLock.
TZipOpenFileHandler& ZipOpenHandler() {
  static TZipOpenFileHandler handler;
  return handler;
}

void ZipOpenLocalFile(const std::string& pPath) {
  TZipOpenFileHandler handler;
  {
    // The handler is copied under the lock and called after its release. The mutex is not
    // recursive, so a handler that calls SetZipOpenFileHandler would otherwise deadlock.
    const std::lock_guard lock(ZipOpenHandlerLock());
    handler = ZipOpenHandler();
  }
  if (handler)
    handler(pPath);
  else
    TCommonMessageManager::WriteDebug("TZipOperations: no program to open " + pPath);
}

// A new, empty folder among the temporary files, with a trailing "/".
std::string ZipOperationsNewTemporaryFolder() {
  // A file standing at this path would block a folder of the same name, so it is deleted first.
  // The result is ignored because there may be nothing to delete.
  const std::string path = TTemporaryFiles::Get("");
  (void)platform::DeleteFile(path);
  CreateFolderPath(path);
  return path + "/";
}

// The user's choice before an item is opened: a program may need other files
// of the archive, so the user is asked; any other file is run at once.
int ZipOperationsOpenChoice(const std::string& pName) {
  if (!TFile::HasExtension(pName, ".exe")) return kZipRunAnywayChoice;
  TTaskDialogProperties dialog;
  dialog.DialogCaption = Translate("ZIP-compressed folder");
  dialog.MessageText =
      Translate("The application might be dependent on other compressed files inside this folder. Consider "
                "extracting all files before running the application.");
  dialog.IconType = TQelDialogIcon::diWarning;
  dialog.CustomButtons().Add(Translate("Extract files"), kZipExtractFilesChoice);
  dialog.CustomButtons().Add(Translate("Run anyway"), kZipRunAnywayChoice);
  // kTaskDialogClosed matches neither custom button, so OpenItem takes it as a cancel.
  dialog.DefaultButton = kTaskDialogClosed;
  return ShowTaskDialog(std::as_const(dialog));
}

}  // namespace

void SetZipOpenFileHandler(TZipOpenFileHandler pHandler) {
  const std::lock_guard lock(ZipOpenHandlerLock());
  ZipOpenHandler() = std::move(pHandler);
}

// Asked anew for each command, so a root with another kind of service fails with a clear message
// instead of a null pointer later.
std::shared_ptr<IZipStorageService> TZipOperations::RequireZipService() {
  auto service = Supports<IZipStorageService>(GetRemoteStorageService());
  if (!service) throw EInvalidOperation(Translate("A ZipStorageService is required to perform operations."));
  return service;
}

void TZipOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                    const TShellCommand& pCommand) {
  switch (pCommand.Action()) {
    case TShellAction::saDefault:
    case TShellAction::saOpen: OpenItem(pItem); return;
    // The destination may lie in this archive, in another one or outside; the service tells them
    // apart. The notification follows the copy, so a copy that throws announces nothing.
    case TShellAction::saCopy: {
      const auto service = Supports<IRemoteStorageService>(RequireZipService());
      service->CopyFile(pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)),
                        pCommand.Destination);
      NotifyViaRoot(pCommand.Destination, TElementOperation::tvoAdd);
      return;
    }
    // For rename and new folder, Destination carries a bare name, not a path.
    case TShellAction::saRename: RequireZipService()->RenameObject(pItem, pCommand.Destination); return;
    case TShellAction::saCreateNewFolder: CreateFolderInItem(pItem, pCommand.Destination); return;
    default: TBaseRemoteStorageRootOperations::ExecuteCommand(pItem, pCommand); return;
  }
}

void TZipOperations::OpenItem(const std::shared_ptr<IHierarchicalObject>& pItem) {
  // Fetched before the dialog, so that a root without an archive service fails before the user is
  // asked anything.
  const auto service = RequireZipService();
  const std::string inner = GetPathInZipArchive(pItem->GetFullPath());
  const int choice = ZipOperationsOpenChoice(ExtractZipItemName(inner));
  // Cancelling returns before the temporary folder is made and leaves nothing on disk.
  if (choice != kZipExtractFilesChoice && choice != kZipRunAnywayChoice) return;
  const std::string folder = ZipOperationsNewTemporaryFolder();
  std::optional<std::string> target;
  // For "bin/setup.exe", extracting all keeps the structure and opens folder + "bin/setup.exe",
  // next to its neighbours. Running anyway writes just that item and opens folder + "setup.exe".
  if (choice == kZipExtractFilesChoice) {
    service->ExtractAll(folder, "*");
    target = ResolveZipExtractionPath(folder, inner);
  } else {
    target = ResolveZipExtractionPath(folder, ExtractZipItemName(inner));
    if (target) Supports<IRemoteStorageService>(service)->DownloadFile(pItem, *target);
  }
  // An empty target means the entry name gives no path inside the folder. Nothing may be opened
  // then.
  if (!target) throw EOSError(ERROR_ACCESS_DENIED, inner);
  ZipOpenLocalFile(*target);
}

void TZipOperations::CreateFolderInItem(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pName) {
  // No item passes this check and reaches the service as null. The type is tested before the name,
  // so a file with an empty name gets this message.
  if (pItem && pItem->GetObjectType() == THierarchicalObjectType::htFile)
    throw EInvalidOperation(Translate("Creating a subfolder of a file is not possible."));
  if (pName.empty()) throw EInvalidOperation(Translate("A folder needs a name."));
  RequireZipService()->CreateFolderIn(pName, pItem);
  NotifyViaRoot(pItem, TElementOperation::tvoChanged);
}

bool TZipOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (!TBaseRemoteStorageRootOperations::CheckIfValid(pItem)) return false;
  if (!pItem) return true;
  const std::string path = pItem->GetFullPath();
  // The archive's own path, with or without a trailing "/", has no entry name to look up and
  // counts as valid without reading the archive.
  if (TPath::ExcludeTrailingPathDelimiter(path) == GetZipArchivePath(path)) return true;
  const auto names = RequireZipService()->GetZipFile()->GetFileNames();
  const std::string inner = GetPathInZipArchive(path);
  // Items of an index root name their folders without the trailing "/".
  const std::string folder = IncludeTrailingZipDelimiter(inner);
  // An item "docs/sub" matches the listed name "docs/sub/" through the second comparison. Both are
  // exact, so "DOCS/sub" matches neither.
  return std::any_of(names->begin(), names->end(),
                     [&](const std::string& name) { return name == inner || name == folder; });
}

std::shared_ptr<IStream> TZipOperations::GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool /*pForce*/) {
  // Folders and a missing item return before the service is asked, so they give null even on a
  // root without an archive service.
  if (!pItem || pItem->GetObjectType() != THierarchicalObjectType::htFile) return nullptr;
  return RequireZipService()->GetZipFile()->GetStream(GetPathInZipArchive(pItem->GetFullPath()));
}

bool TZipOperations::SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) {
  // No item is treated like a folder.
  const auto type = pItem ? pItem->GetObjectType() : THierarchicalObjectType::htFolder;
  switch (pCommand.Action()) {
    case TShellAction::saDefault:
    case TShellAction::saOpen:
    case TShellAction::saCopy:
    case TShellAction::saDelete:
    case TShellAction::saDeleteNoUndo: return true;
    case TShellAction::saPaste:
      // Without an item the clipboard is not read. With one, paste depends on a file list being
      // there, and a clipboard that cannot be read counts as having none.
      if (!pItem) return true;
      try {
        return GetClipboardAccess()->GetFileList().has_value();
      } catch (const EClipboardException&) {
        return false;
      }
    case TShellAction::saRename: return type != THierarchicalObjectType::htFileCollection;
    case TShellAction::saCreateNewFolder: return type != THierarchicalObjectType::htFile;
    default: return false;
  }
}

void RegisterZipOperations() {
  // The name is the protocol prefix of archive roots; the root is passed to the constructor.
  TQelGlobalContainer::RegisterType<IRootOperations, TZipOperations, std::shared_ptr<IHierarchicalRoot>>("zip:");
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kZipOperationsRegistered = [] {
  RegisterZipOperations();
  return true;
}();

}  // namespace

}  // namespace qel
