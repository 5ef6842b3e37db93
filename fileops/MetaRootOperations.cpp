/*
 * Carries out commands on a selection whose objects may belong to different roots. The selection
 * is split into one share per root, and each share goes to the operations of its root; questions
 * about a single item go straight to that item's root. Deletion, compression and pasting into
 * local folders are handed to TFileOperation instead, which finishes on a pool thread. A finished
 * handler, where given, is called on the main thread with the affected and failed objects; without
 * one, errors of the share loop are rethrown to the caller. The context menu offers what the
 * shares have in common and runs the choice the same way.
 */
#include "fileops/MetaRootOperations.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/text/Placeholders.h"
#include "core/xml/GenericsHelpers.h"
#include "enumerators/ItemsNotDone.h"
#include "enumerators/ShellPathCommands.h"
#include "fileops/FileOperation.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "model/RootOperations.h"
#include "model/UserDialogs.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A stored exception can only be examined by throwing it again. The pointer must not be null, as
// rethrowing a null one is undefined.
bool MetaOpsIsCancellation(const std::exception_ptr& pError) {
  try {
    std::rethrow_exception(pError);
  } catch (const EOSError& error) {
    return error.ErrorCode() == platform::winerror::ERROR_CANCELLED;
  } catch (...) {
    return false;
  }
}

// The user reads why a command failed, on the main thread.
void MetaOpsShowError(const std::exception_ptr& pError) {
  // The pointer is captured by value and so keeps the exception alive until the queued call runs,
  // long after the catch block that took it has ended.
  auto show = [pError] {
    try {
      std::rethrow_exception(pError);
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    } catch (...) {
      ShowErrorDialog(Exception(Translate("The command failed for an unknown reason.")));
    }
  };
  if (IsMainThread())
    show();
  else
    QueueToMainThread(std::move(show));
}

void MetaOpsAppend(THierarchicalObjects& pTarget, const THierarchicalObjects& pSource) {
  pTarget.insert(pTarget.end(), pSource.begin(), pSource.end());
}

}  // namespace

// Used to tell the finished handler what was done. Commands without a counterpart, such as a
// rename or a custom verb, are reported as NoOperation.
TFileOperationType FileOperationTypeOf(const TShellCommand& pCommand) {
  switch (pCommand.Action()) {
    case TShellAction::saCopy: return TFileOperationType::CopyOperation;
    case TShellAction::saCut: return TFileOperationType::MoveOperation;
    case TShellAction::saPaste: return TFileOperationType::PasteOperation;
    case TShellAction::saDelete: return TFileOperationType::DeleteOperation;
    case TShellAction::saDeleteNoUndo: return TFileOperationType::DeleteNoUndoOperation;
    default: return TFileOperationType::NoOperation;
  }
}

// The form the container registration uses. Without a handler, failures of the share loop reach
// the caller as exceptions.
TMetaRootOperations::TMetaRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot)
    : TMetaRootOperations(std::move(pRoot), nullptr) {}

TMetaRootOperations::TMetaRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot,
                                         TOnOperationFinishedEvent pOnOperationFinished)
    : TBaseRootOperations(std::move(pRoot)), fOnOperationFinished(std::move(pOnOperationFinished)) {}

std::shared_ptr<IRootOperations> TMetaRootOperations::Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                             TOnOperationFinishedEvent pOnOperationFinished) {
  return New<TMetaRootOperations>(pRoot, std::move(pOnOperationFinished));
}

// Shares come in the order in which their roots first appear, and objects keep their order within
// a share: A1, B1, A2 gives A with A1 and A2, then B with B1. Null objects are skipped. An object
// without a root falls to pRoot, so a share's root is null when pRoot is null too. No share is
// ever empty, which callers rely on when they take its first object.
std::vector<TRootShare> TMetaRootOperations::SplitByRoot(const THierarchicalObjects& pObjects,
                                                         const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  // Callers with a possibly empty selection have to test it before they come here.
  if (pObjects.empty()) throw EInvalidArgumentValue("pObjects", "", "No objects to split by root.");
  std::vector<TRootShare> shares;
  for (const auto& object : pObjects) {
    if (!object) continue;
    auto root = object->GetRoot();
    if (!root) root = pRoot;
    auto share = std::ranges::find_if(
        shares, [&root](const TRootShare& candidate) { return TGenerics::IsSameObject(candidate.Root, root); });
    // Inserting may move the vector's storage, so the iterator is taken anew from insert before it
    // is used.
    if (share == shares.end()) share = shares.insert(shares.end(), TRootShare{root, {}});
    share->Objects.push_back(object);
  }
  return shares;
}

void TMetaRootOperations::Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                                 const TShellCommand& pCommand, TObject* pSender) {
  // A sender of this class passes its finished handler on to the new operation; with any other
  // sender, or none, the command runs without a handler.
  const auto* meta = dynamic_cast<const TMetaRootOperations*>(pSender);
  Invoke(pRoot, pObjects, pCommand, meta ? meta->fOnOperationFinished : nullptr);
}

void TMetaRootOperations::Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                                 const TShellCommand& pCommand, TOnOperationFinishedEvent pOnOperationFinished) {
  if (pObjects.empty()) return;
  // The object lives only until this statement ends. Work that goes on in the engine therefore
  // holds copies of the handler and never a pointer to this object.
  Create(pRoot, std::move(pOnOperationFinished))->ExecuteCommandOnItems(pObjects, pCommand);
}

// The item's own root comes first, then the root this object was made for. The result is null when
// there is neither, and callers have to test for that.
std::shared_ptr<IRootOperations> TMetaRootOperations::OperationsFor(
    const std::shared_ptr<IHierarchicalObject>& pItem) const {
  std::shared_ptr<IHierarchicalRoot> root = pItem ? pItem->GetRoot() : nullptr;
  if (!root) root = GetRootObject();
  return root ? ResolveRootOperations(root) : nullptr;
}

bool TMetaRootOperations::SupportsCommandCore(const TShellCommand& pCommand,
                                              const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto operations = OperationsFor(pItem);
  return operations && operations->SupportsCommand(pCommand, pItem);
}

// Only the first object of each share is asked and stands for the rest. For an empty list of
// shares the answer is true.
bool TMetaRootOperations::AllSharesSupport(const std::vector<TRootShare>& pShares, const TShellAction pAction) const {
  return std::ranges::all_of(pShares, [this, pAction](const TRootShare& share) {
    const auto operations = OperationsFor(share.Objects.front());
    return operations && operations->SupportsCommand(pAction, share.Objects.front());
  });
}

// Returns the chosen command, or saDefault when nothing was chosen. A rename is only returned, not
// run; other choices have already been dealt with by then.
TShellCommand TMetaRootOperations::ShowContextMenu(const THierarchicalObjects& pItems, const TPoint pPoint,
                                                   const TCommandMenu& pPopupMenu,
                                                   const TCommandMenuAnchor& pMenuAnchor,
                                                   TBeforeCommandEvent pBeforeCommand) {
  fMenuBeforeCommand = std::move(pBeforeCommand);
  // Reset on each call, or a menu closed without a choice would return the command of the previous
  // one.
  fChosen = TShellCommand(TShellAction::saDefault);
  TCommandMenu menu = pPopupMenu;
  // A reference into the local copy, so the added items appear in the menu shown while the
  // caller's menu stays as it was.
  TCommandMenu& level = CommandMenuLevelOf(menu, pMenuAnchor);
  if (level.size() > 1) level.push_back(TCommandMenuItem::Separator());

  const std::vector<TRootShare> shares = pItems.empty() ? std::vector<TRootShare>{} : SplitByRoot(pItems, GetRootObject());
  // With no shares AllSharesSupport would agree to every action, and a menu without a selection
  // would offer them all.
  if (!shares.empty()) {
    // Custom verbs (saUnknown) have no caption and run only through ExecuteCommand.
    for (auto ordinal = static_cast<int>(TShellAction::saDefault);
         ordinal < static_cast<int>(TShellAction::saUnknown); ++ordinal) {
      const auto action = static_cast<TShellAction>(ordinal);
      if (!AllSharesSupport(shares, action)) continue;
      // One "Delete" item: the one that can be undone.
      if (action == TShellAction::saDeleteNoUndo && AllSharesSupport(shares, TShellAction::saDelete)) continue;
      TCommandMenuItem item;
      item.Caption = GetCommandCaption(action);
      item.Command = TShellCommand(action);
      // Refers to this object and to the caller's list without copying either, so the click has to
      // be handled before this method returns.
      item.OnClick = [this, action, &pItems] { MenuCommandChosen(action, pItems); };
      level.push_back(std::move(item));
    }
  }
  (void)ShowCommandMenu(menu, pPoint);
  return fChosen;
}

// The caller's callback sees the command first and can stop it. A stopped command, or a new folder
// for which no name was given, is not run, but fChosen keeps it and ShowContextMenu still returns
// it.
void TMetaRootOperations::MenuCommandChosen(const TShellAction pAction, const THierarchicalObjects& pItems) {
  fChosen = TShellCommand(pAction);
  bool proceed = true;
  if (fMenuBeforeCommand) fMenuBeforeCommand(fChosen, proceed);
  if (!proceed) return;
  if (pAction == TShellAction::saCreateNewFolder) {
    const auto name = QueryString(TProductInfo::Title(), Translate("Please enter the new name:"),
                                  Translate("New Folder"));
    if (!name || name->empty()) return;
    // The name travels in the command's Destination, which ExecuteCommandOnItems passes on to the
    // root's operations.
    fChosen.Destination = *name;
  }
  // A rename needs the caller's editor: it reaches the caller as the result.
  if (pAction != TShellAction::saRename) ExecuteCommandOnItems(pItems, fChosen);
}

// An empty result means that the command is carried out root by root. Pasting is missing here
// because its way depends on the target folder, not on the command alone.
std::optional<TFileOperationType> TMetaRootOperations::EngineOperationOf(const TShellCommand& pCommand) {
  if (pCommand.Action() == TShellAction::saDelete) return TFileOperationType::DeleteOperation;
  if (pCommand.Action() == TShellAction::saDeleteNoUndo) return TFileOperationType::DeleteNoUndoOperation;
  if (pCommand.Equals("compress")) return TFileOperationType::CompressOperation;
  if (pCommand.Equals("decompress")) return TFileOperationType::DeCompressOperation;
  return std::nullopt;
}

// Takes one of three ways: a paste into a local folder and the commands of EngineOperationOf go to
// the engine, while the rest run here, share after share. A failing share doesn't stop the others.
// With shares A, B and C and a failure in B, the objects of A and C are reported as affected,
// those of B as errors, along with B's exception.
void TMetaRootOperations::ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) {
  if (pItems.empty()) return;
  // For a paste the first item is the folder to paste into.
  if (pCommand.Action() == TShellAction::saPaste && PastesThroughEngine(pItems.front())) {
    PasteThroughEngine(pItems.front(), pCommand);
    return;
  }
  // Deletion and compression get the engine's questions, log and undo.
  if (const auto type = EngineOperationOf(pCommand)) {
    TFileOperationOptions options;
    options.Create({}, *type, {}, TFileCollisionBehavior::KeepExisting, 0);
    // Stays empty when there is no handler. Otherwise it captures a copy of the handler, since
    // this object may be gone when the engine ends.
    TOnOperationFinishedEvent finished;
    if (fOnOperationFinished)
      finished = [handler = fOnOperationFinished](const TFileOperationOptions& pOptions,
                                                  const THierarchicalObjects& pAffected,
                                                  const THierarchicalObjects& pErrors, bool pCancelled) {
        // The engine ends on a thread of its pool; the views hear it on the main thread.
        QueueToMainThread([handler, pOptions, pAffected, pErrors, pCancelled] {
          handler(pOptions, pAffected, pErrors, pCancelled);
        });
      };
    TFileOperation::Execute(pItems, options, std::move(finished));
    return;
  }
  THierarchicalObjects affected;
  THierarchicalObjects errors;
  // Only the first failure is kept for the message or the rethrow; the objects of later failures
  // still go into the error list.
  std::exception_ptr firstError;
  bool cancelled = false;
  for (const auto& share : SplitByRoot(pItems, GetRootObject())) {
    const auto operations = share.Root ? ResolveRootOperations(share.Root) : nullptr;
    if (!operations) {
      // Nothing can carry the command out here: the caller hears of it.
      MetaOpsAppend(errors, share.Objects);
      continue;
    }
    // The catch for EItemsNotDone has to stand before the general one, which would count the whole
    // share as failed. If a share has three objects and the exception names one, one goes to the
    // errors and two to the affected.
    try {
      operations->ExecuteCommandOnItems(share.Objects, pCommand);
      MetaOpsAppend(affected, share.Objects);
    } catch (const EItemsNotDone& error) {
      // Some were done: the items named failed, the share's others did not.
      for (const auto& object : share.Objects)
        (object && error.Contains(object->GetFullPath()) ? errors : affected).push_back(object);
      if (!firstError) firstError = std::current_exception();
    } catch (...) {
      const auto error = std::current_exception();
      if (MetaOpsIsCancellation(error)) {
        // Cancelling ends the whole command. The share being worked on and those after it appear
        // in neither list, as nothing is known of the one and the others were not started.
        cancelled = true;
        if (!firstError) firstError = error;
        break;
      }
      MetaOpsAppend(errors, share.Objects);
      if (!firstError) firstError = error;
    }
  }
  if (fOnOperationFinished) {
    // The handler hears which items failed, the user why.
    if (firstError && !cancelled) MetaOpsShowError(firstError);
    ReportFinished(pCommand, std::move(affected), std::move(errors), cancelled);
    return;
  }
  // Reached only without a handler, and only after the remaining shares had their turn or the user
  // cancelled.
  if (firstError) std::rethrow_exception(firstError);
}

bool TMetaRootOperations::PastesThroughEngine(const std::shared_ptr<IHierarchicalObject>& pFolder) const {
  if (!pFolder || !pFolder->IsFolder()) return false;
  const auto root = pFolder->GetRoot() ? pFolder->GetRoot() : GetRootObject();
  // Only a folder of the local file system: the engine copies there with
  // the file layer; archives, shares and disk images paste through their
  // own roots, which know how to write into them.
  const std::string path = pFolder->GetFullPath();
  // The checks run from left to right, so the disk is asked only for an absolute path in a plain
  // place. An empty or relative path is refused by the test for the slash.
  return IsPlainPlace(root) && path.starts_with('/') && DirectoryExistsNT(path);
}

// Checks what the clipboard holds and starts the engine on the target folder; PasteFinished deals
// with the result.
void TMetaRootOperations::PasteThroughEngine(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                             const TShellCommand& pCommand) {
  const auto clipboard = GetClipboardAccess();
  const auto files = clipboard ? clipboard->GetFileList() : std::nullopt;
  // Without a clipboard there is no file list either, so clipboard can be used without a test from
  // here on.
  if (!files || files->empty()) return;
  // Tests the one bit, so an effect that allows both copying and moving counts as a move.
  const bool move = (clipboard->GetPreferredDropEffect() & kDropEffectMove) != 0;
  const std::string folder = pFolder->GetFullPath();
  bool mayPaste = false;
  try {
    // A plain false ends the paste without a report. An exception goes to the caller when there is
    // no handler; otherwise the user reads it and the target folder is reported as the failed
    // item.
    mayPaste = MayPastePathsInto(*files, folder, move);
  } catch (...) {
    if (!fOnOperationFinished) throw;
    MetaOpsShowError(std::current_exception());
    ReportFinished(pCommand, {}, {pFolder}, false);
    return;
  }
  if (!mayPaste) return;
  TFileOperationOptions options;
  options.Create({}, TFileOperationType::PasteOperation, {}, TFileCollisionBehavior::KeepExisting, 0);
  TFileOperation::Execute({pFolder}, options, PasteFinished(folder));
}

// The handler and the folder are captured by value and this object is not, so the result can still
// be reported after it is gone.
TOnOperationFinishedEvent TMetaRootOperations::PasteFinished(const std::string& pFolder) const {
  return [handler = fOnOperationFinished, pFolder](const TFileOperationOptions& pOptions,
                                                   const THierarchicalObjects& pAffected,
                                                   const THierarchicalObjects& pErrors, bool pCancelled) {
    // The engine ends on a thread of its pool; the clipboard and the user are
    // reached on the main thread.
    QueueToMainThread([handler, pFolder, pOptions, pAffected, pErrors, pCancelled] {
      // Null entries are passed over, so the number in the message matches the paths listed.
      std::vector<TItemNotDone> left;
      for (const auto& item : pErrors)
        if (item)
          left.push_back(
              {item->GetFullPath(), item->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error))});
      // The options handed back decide this, not the PasteOperation that the engine was started
      // with. After a copy or a cancelled move the clipboard is left alone.
      if (pOptions.OperationType == TFileOperationType::MoveOperation && !pCancelled) {
        // The moved paths no longer exist; those left stay cut, for another try.
        const auto clipboard = GetClipboardAccess();
        if (left.empty()) {
          clipboard->SetText({});
        } else {
          std::vector<std::string> paths;
          for (const auto& item : left) paths.push_back(item.Path);
          // If one of three cut files fails, the clipboard then holds that one alone. The move
          // effect has to be set again with it, because PasteThroughEngine reads it to tell a move
          // from a copy on the next try.
          clipboard->SetFileList(paths);
          clipboard->SetPreferredDropEffect(kDropEffectMove);
        }
      }
      if (!left.empty() && !pCancelled)
        ShowErrorDialog(EItemsNotDone(
            FormatPlaceholders(Translate("Not everything could be pasted into \"{0}\". Left out ({1}):"), pFolder,
                               std::to_string(left.size())),
            left));
      // The user heard of the paths left out: the handler is not to tell again.
      if (handler) handler(pOptions, pAffected, {}, pCancelled);
    });
  };
}

// Needs fOnOperationFinished to be set; both callers test it first. On the main thread the handler
// runs before this method returns, from another thread at some later time, which is why the lists
// are moved into the closure.
void TMetaRootOperations::ReportFinished(const TShellCommand& pCommand, THierarchicalObjects pAffected,
                                         THierarchicalObjects pErrors, const bool pCancelled) const {
  // Only the operation type and the destination are filled in; the handler gets defaults for the
  // other options.
  TFileOperationOptions options;
  options.OperationType = FileOperationTypeOf(pCommand);
  options.Destination = pCommand.Destination;
  auto report = [handler = fOnOperationFinished, options = std::move(options), affected = std::move(pAffected),
                 errors = std::move(pErrors), pCancelled] { handler(options, affected, errors, pCancelled); };
  if (IsMainThread())
    report();
  else
    QueueToMainThread(std::move(report));
}

// Unlike the queries below, which answer null or false when there are no operations, a command
// that can't be carried out throws. The finished handler is not involved here.
void TMetaRootOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                         const TShellCommand& pCommand) {
  const auto operations = OperationsFor(pItem);
  if (!operations) throw EInvalidOperation("The item's root offers no operations.");
  operations->ExecuteCommand(pItem, pCommand);
}

// A selection within one root gets that root's own data object unchanged. For several roots a new
// object is built from the paths, share by share: A1, B1, A2 is dragged as A1, A2, B1.
std::shared_ptr<IDataObject> TMetaRootOperations::GetDataObject(const THierarchicalObjects& pItems) {
  if (pItems.empty()) return nullptr;
  const auto shares = SplitByRoot(pItems, GetRootObject());
  std::vector<std::shared_ptr<IDataObject>> parts;
  for (const auto& share : shares) {
    const auto operations = share.Root ? ResolveRootOperations(share.Root) : nullptr;
    auto part = operations ? operations->GetDataObject(share.Objects) : nullptr;
    // A drag carries the whole selection or nothing.
    if (!part) return nullptr;
    parts.push_back(std::move(part));
  }
  if (parts.size() == 1) return parts.front();
  TDragData data;
  for (const auto& part : parts) {
    // Only the paths are taken over from each part into the merged data.
    const TDragData partData = part->GetDragData();
    data.Paths.insert(data.Paths.end(), partData.Paths.begin(), partData.Paths.end());
  }
  return New<TDragDataObject>(std::move(data));
}

std::shared_ptr<IDropTarget> TMetaRootOperations::GetDropTarget(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  const auto operations = OperationsFor(pFolder);
  return operations ? operations->GetDropTarget(pFolder) : nullptr;
}

// False means either that the root finds the item invalid or that no operations exist to ask.
bool TMetaRootOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto operations = OperationsFor(pItem);
  return operations && operations->CheckIfValid(pItem);
}

std::shared_ptr<IStream> TMetaRootOperations::GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                        const bool pForce) {
  const auto operations = OperationsFor(pItem);
  return operations ? operations->GetStream(pItem, pForce) : nullptr;
}

// Makes this class available under the key "virtual". It is built from a root alone, so an
// instance obtained this way has no finished handler.
void RegisterMetaRootOperations() {
  TQelGlobalContainer::RegisterType<IRootOperations, TMetaRootOperations, std::shared_ptr<IHierarchicalRoot>>(
      "virtual");
}

}  // namespace qel
