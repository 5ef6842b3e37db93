#include "enumerators/RootOperations.h"

#include <set>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ShellPathCommands.h"
#include "model/ClipboardAccess.h"
#include "model/PathChangeObserver.h"
#include "model/ScanRoots.h"
#include "model/UserDialogs.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

TShellColumnId RootOperationsColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// The folder above a path or URL; empty at the top.
std::string RootOperationsParentOf(const std::string& pPath) {
  TURL url;
  if (TURL::IsURL(pPath) && TURL::TryParse(pPath, url)) return url.GetParentFolderURL().AsUrl();
  return TPath::GetParentFolder(pPath);
}

}  // namespace

std::string RootOperationsItemPath(const std::shared_ptr<IHierarchicalObject>& pItem) {
  return TURL::StripCredentials(pItem->GetFormattedString(RootOperationsColumn(TViewType::vt_FullPath)));
}

TBaseRootOperations::TBaseRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot)
    : fRoot(std::move(pRoot)), fOperation(TShellAction::saDefault) {}

TShellCommand TBaseRootOperations::ShowContextMenu(const THierarchicalObjects& pItems, const TPoint pPoint,
                                                   const TCommandMenu& pPopupMenu,
                                                   const TCommandMenuAnchor& pMenuAnchor,
                                                   TBeforeCommandEvent pBeforeCommand) {
  fBeforeCommand = std::move(pBeforeCommand);
  TCommandMenu menu = pPopupMenu;
  TCommandMenu& level = CommandMenuLevelOf(menu, pMenuAnchor);
  if (level.size() > 1) level.push_back(TCommandMenuItem::Separator());

  const std::shared_ptr<IHierarchicalObject> first = pItems.empty() ? nullptr : pItems.front();
  // Custom verbs (saUnknown) have no caption and run only through ExecuteCommand.
  for (auto ordinal = static_cast<int>(TShellAction::saDefault); ordinal < static_cast<int>(TShellAction::saUnknown);
       ++ordinal) {
    const auto action = static_cast<TShellAction>(ordinal);
    if (!SupportsCommand(action, first)) continue;
    // One "Delete" item: the one that can be undone.
    if (action == TShellAction::saDeleteNoUndo && SupportsCommand(TShellAction::saDelete, first)) continue;
    TCommandMenuItem item;
    item.Caption = GetCommandCaption(action);
    item.Command = TShellCommand(action);
    item.OnClick = [this, action] { MenuItemClick(action); };
    level.push_back(std::move(item));
  }

  fObjects = pItems;
  (void)ShowCommandMenu(menu, pPoint);
  return fOperation;
}

void TBaseRootOperations::MenuItemClick(const TShellAction pAction) {
  fOperation = TShellCommand(pAction);
  if (!DoBeforeCommand(fOperation)) return;
  if (pAction == TShellAction::saCreateNewFolder) {
    fOperation.Destination = Translate("New Folder");
    const auto name =
        QueryString(TProductInfo::Title(), Translate("Please enter the new name:"), fOperation.Destination);
    if (!name || name->empty()) return;
    fOperation.Destination = *name;
  }
  // A rename needs the caller's editor: it reaches the caller as the result.
  if (pAction == TShellAction::saRename) return;
  // The program's operations across roots ("virtual", registered at start-up)
  // give the command the file-operation engine's logs and questions; without
  // them this root runs it itself.
  std::shared_ptr<IRootOperations> across;
  if (TQelGlobalContainer::TryResolve<IRootOperations>(across, "virtual", fRoot) && across)
    across->ExecuteCommandOnItems(fObjects, fOperation);
  else
    ExecuteCommandOnItems(fObjects, fOperation);
}

void TBaseRootOperations::ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) {
  const TShellAction action = pCommand.Action();
  if (action == TShellAction::saCopyPath) {
    std::vector<std::string> paths;
    for (const auto& item : pItems) paths.push_back(RootOperationsItemPath(item));
    PutPathTextsOnClipboard(paths);
    return;
  }
  if ((action == TShellAction::saCopy || action == TShellAction::saCut) && pCommand.Destination.empty()) {
    // Through the virtual call, so that a subclass's copy-as-path applies.
    ExecuteCommandOnItems(pItems, TShellCommand(TShellAction::saCopyPath));
    if (action == TShellAction::saCut) GetClipboardAccess()->SetPreferredDropEffect(kDropEffectMove);
    return;
  }
  if (action == TShellAction::saDeleteNoUndo && !ShowDeleteConfirmation(pItems, true))
    throw EOSError(ERROR_CANCELLED);
  for (const auto& item : pItems) ExecuteCommand(item, pCommand);
}

void TBaseRootOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                         const TShellCommand& pCommand) {
  switch (pCommand.Action()) {
    case TShellAction::saCopyPath: GetClipboardAccess()->SetText(RootOperationsItemPath(pItem)); return;
    case TShellAction::saCopy:
      if (pCommand.Destination.empty()) ExecuteCommandOnItems({pItem}, pCommand);
      return;
    case TShellAction::saDefault:
    case TShellAction::saProperties: return;
    default: throw sys::ENotImplemented(pCommand.ToString(true) + " is not implemented in " + ClassName());
  }
}

bool TBaseRootOperations::SupportsCommand(const TShellCommand& pCommand,
                                          const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (pCommand == TShellAction::saCopyPath) return true;
  return CanOperate() && SupportsCommandCore(pCommand, pItem);
}

std::shared_ptr<IDataObject> TBaseRootOperations::GetDataObject(const THierarchicalObjects&) { return nullptr; }

std::shared_ptr<IDropTarget> TBaseRootOperations::GetDropTarget(const std::shared_ptr<IHierarchicalObject>&) {
  return nullptr;
}

bool TBaseRootOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (pItem && pItem->GetObjectType() == THierarchicalObjectType::htFileCollection)
    throw EInvalidOperation(ClassName() + ".CheckIfValid() does not support THierarchicalObjectType.htFileCollection");
  return true;
}

std::shared_ptr<IStream> TBaseRootOperations::GetStream(const std::shared_ptr<IHierarchicalObject>&, bool) {
  return nullptr;
}

bool TBaseRootOperations::CanOperate() { return !fRoot || HasState(fRoot->GetState(), rsAccessible); }

std::string TBaseRootOperations::GetCommandCaption(const TShellAction pAction) {
  return GetShellActionCaption(pAction, true);
}

void TBaseRootOperations::NotifyRemoved(const THierarchicalObjects& pItems) {
  for (const auto& item : pItems) NotifyViaRoot(item, TElementOperation::tvoRemove);
}

bool TBaseRootOperations::SupportsCommandCore(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) {
  return false;
}

bool TBaseRootOperations::DoBeforeCommand(const TShellCommand& pCommand) const {
  if (!fBeforeCommand) return true;
  bool proceed = true;
  fBeforeCommand(pCommand, proceed);
  return proceed;
}

void TBaseRootOperations::NotifyViaRoot(const std::string& pPath, const TElementOperation pOperation) {
  std::shared_ptr<IScanRoots> scanRoots;
  if (pPath.empty() || !TQelGlobalContainer::TryResolve(scanRoots) || !scanRoots) return;
  const THierarchicalObjectTypes foldersAndFiles{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile};
  for (const auto& root : GetRootsWithPath(*scanRoots, pPath)) {
    try {
      if (const auto object =
              root->GetObjectForPath(pPath, pOperation == TElementOperation::tvoAdd, foldersAndFiles, nullptr)) {
        NotifyViaRoot(object, pOperation);
        continue;
      }
      // The object is not in the tree: the folders above it changed.
      std::set<std::string> visited{pPath};
      for (std::string parent = RootOperationsParentOf(pPath); !parent.empty() && visited.insert(parent).second;
           parent = RootOperationsParentOf(parent)) {
        if (const auto folder = root->GetObjectForPath(parent, false, {THierarchicalObjectType::htFolder}, nullptr))
          NotifyViaRoot(folder, TElementOperation::tvoChanged);
      }
    } catch (const ENotImplemented&) {
      // A root without objects for paths (an index root) keeps itself
      // current from the file system's own change reports.
    }
  }
}

void TBaseRootOperations::NotifyViaRoot(const std::shared_ptr<IHierarchicalObject>& pObject,
                                        const TElementOperation pOperation) {
  if (!pObject) return;
  switch (pOperation) {
    case TElementOperation::tvoAdd:
    case TElementOperation::tvoChanged:
      // Something changed at the object, so it reads its content again.
      if (const auto refreshable = Supports<IRefreshable>(pObject)) refreshable->Refresh(true);
      return;
    case TElementOperation::tvoRemove: break;
    default: return;
  }
  const auto observer = Supports<IPathChangeObserver>(pObject->GetRoot());
  const std::string path = pObject->GetFormattedString(RootOperationsColumn(TViewType::vt_FullPath));
  const auto disposable = Supports<IDisposable>(pObject);
  if (pObject->GetObjectType() == THierarchicalObjectType::htFolder) {
    if (disposable)
      disposable->Dispose();
    else if (!path.empty() && observer)
      observer->PathChanged(kPathChangeFolderRemoved, path, {});
  } else if (!path.empty() && observer) {
    observer->PathChanged(kPathChangeFileRemoved, path, {});
  } else if (disposable) {
    disposable->Dispose();
  }
}

std::string TBaseRootOperations::GetUniquePath(const std::string& pPath, IRootOperations& pRootOperations) {
  return qel::GetUniquePath(pPath, [&pRootOperations](const std::string& candidate) {
    return pRootOperations.CheckIfValid(THierarchicalBaseDummy::Create(candidate, {}, nullptr));
  });
}

std::string TBaseRootOperations::GetUniquePath(const std::string& pPath) { return GetUniquePath(pPath, *this); }

std::string TBaseRootOperations::GetUniqueTargetPath(const std::string& pFolder, const std::string& pSource) {
  std::string target = pFolder;
  if (!target.ends_with('/')) target += '/';
  return GetUniquePath(target + TPath::ExtractFileName(pSource));
}

std::shared_ptr<ITemporaryFile> TBaseRootOperations::DownloadToTemporaryFile(
    const std::shared_ptr<IRemoteStorageService>& pRemoteStorageProvider,
    const std::shared_ptr<IHierarchicalObject>& pSource, const std::int64_t pMaxObjectSize) {
  if (pMaxObjectSize != kNoDownloadSizeLimit &&
      pSource->GetPlainValue(RootOperationsColumn(TViewType::vt_Size)) > pMaxObjectSize)
    return nullptr;
  try {
    const std::string extension = pSource->GetFormattedString(RootOperationsColumn(TViewType::vt_Extension));
    auto temporary = TTemporaryFile::Construct(extension);
    pRemoteStorageProvider->DownloadFile(pSource, temporary->GetFilePath());
    return temporary;
  } catch (const EOSError&) {
    return nullptr;
  }
}

}  // namespace qel
