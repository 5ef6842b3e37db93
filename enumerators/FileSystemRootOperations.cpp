/*
 * Carries out delete, new folder, copy and owner commands on file-system items and decides which
 * commands their volume offers; what it does not handle itself goes on to
 * TBaseShellRootOperations. Deletes of several items pass from ExecuteCommandOnItems through
 * DeleteWithProgress, which arranges the thread, to DeleteNow, which asks, expands file
 * collections and works item by item. A change is announced through the root after the work on
 * disk has succeeded. SupportsCommandCore combines the flags of the volume with the answer of the
 * base. The operations are registered for their path prefixes during static initialisation, so the
 * container has to be built after that.
 */
#include "enumerators/FileSystemRootOperations.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "columns/Attributes.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/ComStream.h"
#include "core/files/File.h"
#include "core/files/FolderOperations.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/Placeholders.h"
#include "enumerators/FileSystemRemoteStorageService.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ItemsNotDone.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "enumerators/VolumeInformation.h"
#include "enumerators/WebDavRootOperations.h"
#include "model/KeyboardModifiers.h"
#include "model/ProgressControl.h"
#include "model/ResultObjectArrays.h"
#include "model/UserDialogs.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

// File-system flags of a volume (GetVolumeInformation's values).
constexpr std::uint32_t kVolumeKeepsAccessControl = 0x00000008;
constexpr std::uint32_t kVolumeCompressesFiles = 0x00000010;
constexpr std::uint32_t kVolumeIsReadOnly = 0x00080000;
// This bit and the next are tested against the attributes of a file, not against the flags of a
// volume.
constexpr std::uint32_t kOfflineFileAttribute = 0x1000;
constexpr std::uint32_t kCompressedFileAttribute = 0x800;

// A missing item needs no deleting.
bool DeletedOrMissing(const std::uint32_t pError) {
  // A parent folder that is gone gives the path error instead of the file error; both mean that
  // nothing is left to delete.
  return pError == ERROR_SUCCESS || pError == ERROR_FILE_NOT_FOUND || pError == ERROR_PATH_NOT_FOUND;
}

// Deletes the item for good: a folder with its contents, read-only files too.
std::uint32_t TryDeleteFileSystemItem(const std::shared_ptr<IHierarchicalObject>& pItem) {
  // The outcome comes back as an error code, so the caller chooses what a missing item means:
  // ExecuteCommand throws for it, DeleteNow lets it pass through DeletedOrMissing.
  return TryDeletePathForGood(pItem->GetFullPath());
}

}  // namespace

void TFileSystemRootOperations::ExecuteCommandOnItems(const THierarchicalObjects& pItems,
                                                      const TShellCommand& pCommand) {
  switch (pCommand.Action()) {
    case TShellAction::saCreateNewFolder: {
      // The size is tested first, so front() is not reached for an empty list; a null item is
      // refused in the same way.
      if (pItems.size() != 1 || !pItems.front())
        throw EInvalidArgumentValue(Translate("A new folder is made for one selected folder or file."));
      // A file's row stands for its folder: the new folder goes beside it.
      // A failure (a taken name is never one) reaches the caller.
      const auto& item = pItems.front();
      const std::string folder = item->IsFolder() ? item->GetFullPath() : TPath::GetParentFolder(item->GetFullPath());
      // The announced path is the one CreateNewFolderIn returned, since it can differ from the
      // requested name: a taken "Reports" becomes "Reports (1)".
      NotifyViaRoot(CreateNewFolderIn(folder, pCommand.Destination), TElementOperation::tvoAdd);
      return;
    }
    // Shift held goes past the trash, as in a file manager.
    case TShellAction::saDelete: DeleteWithProgress(pItems, !IsShiftKeyDown(), false, !IsNoGui()); return;
    case TShellAction::saDeleteNoUndo: DeleteWithProgress(pItems, false, false, !IsNoGui()); return;
    default: TBaseShellRootOperations::ExecuteCommandOnItems(pItems, pCommand); return;
  }
}

void TFileSystemRootOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                               const TShellCommand& pCommand) {
  const std::string path = pItem->GetFullPath();
  switch (pCommand.Action()) {
    case TShellAction::saCopy:
      // Leaving the switch hands the command to the base call at the end; folders and copies
      // without a destination go that way.
      if (pItem->IsFolder() || pCommand.Destination.empty()) break;
      TFile::Copy(path, pCommand.Destination);
      NotifyViaRoot(pCommand.Destination, TElementOperation::tvoAdd);
      return;
    case TShellAction::saDeleteNoUndo:
      if (const std::uint32_t error = TryDeleteFileSystemItem(pItem); error != ERROR_SUCCESS)
        throw EOSError(error, path);
      NotifyRemoved({pItem});
      return;
    case TShellAction::saDelete:
      // A folder goes through DeleteNow, so its failure arrives as EItemsNotDone; the failure of a
      // single file keeps its own EOSError. Neither way asks a question here.
      if (pItem->IsFolder())
        DeleteWithProgress({pItem}, true, false, false);
      else
        DeleteFileWithUndo(pItem);
      return;
    case TShellAction::saUnknown:
      // The verb has no action value of its own and is recognised by its text; other unknown verbs
      // go on to the base.
      if (pCommand.Equals("setowner")) {
        TFile::SetOwner(path, pCommand.Destination);
        NotifyViaRoot(pItem, TElementOperation::tvoChanged);
        return;
      }
      break;
    default: break;
  }
  TBaseShellRootOperations::ExecuteCommand(pItem, pCommand);
}

bool TFileSystemRootOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  return TBaseShellRootOperations::CheckIfValid(pItem) && LocalPathExists(pItem->GetFullPath());
}

std::shared_ptr<IStream> TFileSystemRootOperations::GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                              const bool pForce) {
  if (!pItem || pItem->IsFolder()) return nullptr;
  // An offline file would be recalled by reading it.
  if (!pForce && (TAttributesHelper::ToFileAttributes(pItem->GetAttributes()) & kOfflineFileAttribute) != 0) return nullptr;
  const std::string path = pItem->GetFullPath();
  const int handle = TFile::OpenForReading(path);
  // Zero is a valid descriptor, so just negative values count as a failed open.
  if (handle < 0) return nullptr;
  return New<TFileDescriptorStream>(handle, path);
}

void TFileSystemRootOperations::DeleteWithProgress(const THierarchicalObjects& pObjects, const bool pAllowUndo,
                                                   bool /*pAsync*/, const bool pShowConfirmation) {
  if (pObjects.empty()) throw EInvalidArgumentValue("The passed pObjects must not be empty");
  // The questions and the work must not block the main thread: they run on a
  // worker while the main thread keeps handling events. The caller still
  // hears the real outcome (refused, failed, done), so that nothing is taken
  // for deleted that is still there.
  if (pShowConfirmation) {
    // The lambda borrows the parameters by reference, so this call has to last until the delete
    // has finished.
    RunWhileTheWindowWaits([&] { DeleteNow(pObjects, pAllowUndo, true); });
    return;
  }
  DeleteNow(pObjects, pAllowUndo, pShowConfirmation);
}

void TFileSystemRootOperations::DeleteNow(THierarchicalObjects pObjects, const bool pAllowUndo,
                                          const bool pShowConfirmation) {
  if (pShowConfirmation && (!WarnForSystemFolders(pObjects, TFileOperationType::DeleteOperation) ||
                            !ShowDeleteConfirmation(pObjects, !pAllowUndo)))
    throw EOSError(ERROR_CANCELLED);
  // The questions above are about the objects as selected; from here the list holds the members of
  // file collections. It is this function's own copy, so the caller's list keeps its contents.
  ExpandFileCollections(pObjects);
  const auto progress = CreateProgressControl(pdoAutoTime, Translate("Items"));
  progress->SetMax(static_cast<std::int32_t>(pObjects.size()));
  progress->Show();
  // An item that cannot be deleted leaves the others to be tried; the
  // caller then hears exactly which items are still there.
  std::vector<TItemNotDone> failures;
  try {
    for (const auto& object : pObjects) {
      // Thrown outside the inner try, so a cancel ends the loop instead of being noted as the
      // failure of one item. Items deleted before it stay deleted.
      if (progress->IsCancellationRequested()) throw EOSError(ERROR_CANCELLED);
      try {
        // Paths of any length go straight to the trash.
        if (pAllowUndo) {
          // This call announces the removal itself; the branch below has to do that on its own.
          DeleteFileWithUndo(object);
        } else {
          if (const std::uint32_t error = TryDeleteFileSystemItem(object); !DeletedOrMissing(error))
            throw EOSError(error, object->GetFullPath());
          NotifyViaRoot(object, TElementOperation::tvoRemove);
        }
      } catch (...) {
        failures.push_back({object->GetFullPath(), ReasonOf(std::current_exception())});
      }
      // Failed items step too, so that the count reaches the maximum set above.
      progress->StepIt(1, object->GetFullPath());
    }
  } catch (...) {
    progress->Close();
    throw;
  }
  progress->Close();
  if (!failures.empty())
    throw EItemsNotDone(FormatPlaceholders(Translate("{0} of {1} items could not be deleted:"),
                                           std::to_string(failures.size()), std::to_string(pObjects.size())),
                        std::move(failures));
}

bool TFileSystemRootOperations::CreateNewFolder(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                                const std::string& pName) {
  std::string path;
  try {
    path = CreateNewFolderIn(pFolder->GetFullPath(), pName);
  } catch (const EOSError&) {
    return false;
  }
  // Outside the try, so that an error raised while announcing is not mistaken for a folder that
  // could not be made.
  NotifyViaRoot(path, TElementOperation::tvoAdd);
  return true;
}

void TFileSystemRootOperations::DeleteFileWithUndo(const std::shared_ptr<IHierarchicalObject>& pItem) {
  try {
    TFileSystemRemoteStorageService::DeleteWithUndo(pItem);
  } catch (const EOSError& error) {
    if (!DeletedOrMissing(error.ErrorCode())) throw;
  }
  // Reached for a missing item as well, so the root also hears of items that had vanished before
  // the delete.
  NotifyViaRoot(pItem, TElementOperation::tvoRemove);
}

bool TFileSystemRootOperations::FillPathCollection(const THierarchicalObjects& pItems,
                                                   std::vector<std::string>& pPaths, const TShellAction pAction) {
  // Expanding changes the list, so it works on a copy.
  THierarchicalObjects items = pItems;
  if (pAction != TShellAction::saExplore && pAction != TShellAction::saPaste) ExpandFileCollections(items);
  for (const auto& item : items) {
    if (!item) throw EArgumentNilException("THierarchicalElements must not contain \"nil\"");
    if (item->GetObjectType() == THierarchicalObjectType::htFileCollection) continue;
    pPaths.push_back(item->GetFullPath());
  }
  // Paths are appended without clearing, so entries the caller already had in pPaths count for the
  // result too.
  return !pPaths.empty();
}

bool TFileSystemRootOperations::SupportsCommandCore(const TShellCommand& pCommand,
                                                    const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto& root = GetRootObject();
  const std::string rootPath = root ? root->GetPath() : std::string();
  if (TPath::IsNetworkRoot(rootPath)) return false;
  // These commands are answered before the volume is looked up, so its flags play no part in them.
  if (pCommand.In({TShellAction::saDefault, TShellAction::saCopy, TShellAction::saRename, TShellAction::saProperties,
                   TShellAction::saOpenWith, TShellAction::saCopyPath}))
    return TBaseShellRootOperations::SupportsCommandCore(pCommand, pItem);
  std::string volumePath = rootPath;
  // A root without a path borrows the volume of the item; with neither, the next line offers
  // nothing.
  if (volumePath.empty() && pItem) volumePath = TPath::GetDrive(pItem->GetFullPath(), false);
  if (volumePath.empty()) return false;
  const std::uint32_t flags = TVolumeInformationCache::GetDriveInformation(volumePath)->FileSystemFlags();
  // For flags 0x00080008 the volume keeps owners but is read-only: writable is false, and
  // "setowner" is refused although its own bit is set.
  const bool writable = (flags & kVolumeIsReadOnly) == 0;
  if (pCommand.Equals("compress") || pCommand.Equals("decompress")) {
    if ((flags & kVolumeCompressesFiles) == 0 || !writable) return false;
    if (!pItem) return true;
    // An item is offered just the command that would change it: with bit 0x800 set "decompress",
    // without it "compress". With no item both are offered.
    const bool compressed = (TFile::GetAttributes(pItem->GetFullPath()) & kCompressedFileAttribute) != 0;
    return pCommand.Equals("decompress") ? compressed : !compressed;
  }
  if (pCommand.Equals("setowner")) return (flags & kVolumeKeepsAccessControl) != 0 && writable;
  return TBaseShellRootOperations::SupportsCommandCore(pCommand, pItem) && writable;
}

void RegisterFileSystemRootOperations() {
  for (const char* prefix : {"file:", "vdisk:"})
    TQelGlobalContainer::RegisterType<IRootOperations, TFileSystemRootOperations, std::shared_ptr<IHierarchicalRoot>>(
        prefix);
  // A WebDAV root may be an address rather than a mounted share.
  TQelGlobalContainer::RegisterType<IRootOperations, TWebDavRootOperations, std::shared_ptr<IHierarchicalRoot>>(
      "webdav:");
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kFileSystemRootOperationsRegistered = [] {
  // The call sits in the initialiser of a namespace-scope constant so that it runs without being
  // asked for; nothing reads the value.
  RegisterFileSystemRootOperations();
  return true;
}();

}  // namespace

}  // namespace qel
