// The search box's file operations: the dialog over the checked (else the
// selected) results, and the result list cleaned up afterwards.

#include <memory>
#include <string>
#include <unordered_set>

#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "model/PresenterIDs.h"
#include "model/ProgressControl.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/SearchListPresenter.h"

namespace qel {

namespace {

// Whether the operation took its items away from where the list shows them.
// Keeping the items after a zip concerns the zip alone: a move always takes
// them.
bool OperationTookItemsAway(const TFileOperationOptions& pOptions) {
  using enum TFileOperationType;
  switch (pOptions.OperationType) {
    case DeleteOperation:
    case DeleteNoUndoOperation:
    case MoveOperation: return true;
    case ZipOperation: return !pOptions.Flags.Contains(TFileOperationFlag::KeepAfterZip);
    default: return false;
  }
}

}  // namespace

void TSearchBoxPresenter::OpenMoveDialog() {
  if (IsTerminating() || !fControls.ShowFileOperationDialog) return;
  const auto manager = GetPresenterManager();
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  if (!manager || !manager->TryGetPresenter(presenter_ids::Results, presenter)) return;
  const auto list = std::dynamic_pointer_cast<TQelResultListPresenter<IHierarchicalObject>>(presenter);
  if (!list) return;
  THierarchicalObjects objects = list->GetAsArray(TMarkState::ms_Checked);
  // Kept in a member because the operation can end after this method has returned:
  // FileOperationFinished takes rows only from the same marked set.
  fFileOperationItemMarkState = TMarkState::ms_Checked;
  if (objects.empty()) {
    fFileOperationItemMarkState = TMarkState::ms_Selected;
    // With nothing selected either, the dialog is still called, with an empty array.
    objects = list->GetAsArray(TMarkState::ms_Selected);
  }
  TFileOperationOptions options = fOptions->GetLastUsedFileOperationOptions();
  // A weak pointer, so that a long operation does not keep the presenter alive; the finish handler
  // only queues, and the lock is taken on the main thread.
  const std::weak_ptr<TQelBaseSearchPresenter> weak = weak_from_this();
  const int result = fControls.ShowFileOperationDialog(
      objects, options, fFileOperationItemMarkState,
      [weak](const TFileOperationOptions& pOptions, const THierarchicalObjects&,
             const THierarchicalObjects& pOperationErrors, bool pCancelled) {
        // The list is the main thread's; the presenter may be gone by then.
        QueueToMainThread([weak, pOptions, pOperationErrors, pCancelled] {
          if (const auto self = std::dynamic_pointer_cast<TSearchBoxPresenter>(weak.lock()))
            self->FileOperationFinished(pOptions, pOperationErrors, pCancelled);
        });
      });
  // The dialog edits the options in place, so a cancel drops those edits and the next opening
  // starts from the last confirmed ones.
  if (result != mrCancel) fOptions->SetLastUsedFileOperationOptions(options);
}

void TSearchBoxPresenter::FileOperationFinished(const TFileOperationOptions& pOptions,
                                                const THierarchicalObjects& pOperationErrors, bool pCancelled) {
  // Copies, zips that keep their items and cancelled operations leave the list as it is.
  if (fDisposed || pCancelled || !OperationTookItemsAway(pOptions)) return;
  const auto manager = GetPresenterManager();
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  if (!manager || !manager->TryGetPresenter(presenter_ids::Results, presenter)) return;
  const auto list = Supports<IQelBaseSearchListPresenter>(presenter);
  if (!list) return;
  // Shared rather than local, since the predicate below may be copied into the list's queued work
  // and called after this method has returned.
  auto failed = std::make_shared<std::unordered_set<std::string>>();
  for (const auto& item : pOperationErrors)
    if (item) failed->insert(item->GetFullPath());
  const auto summary = list->GetResultSummary();
  const auto progress = CreateProgressControl(
      0, TProgressDialogStrings::Create(Translate("Updating result lists"), {}, {}, {}, {}));
  // The count is over all rows, not just the marked ones; without a summary it is 0.
  progress->SetMax(summary ? summary->NumberOfItems(TMarkState::ms_All) : 0);
  // An item goes unless its full path is among the errors: if one.old and three.old were moved and
  // two.old failed, only the row of two.old stays. A null object does not match.
  list->RemoveMatchingItems(
      [failed](const PHierarchicalObject& pObject) { return pObject && !failed->contains(pObject->GetFullPath()); },
      fFileOperationItemMarkState, progress);
}

}  // namespace qel
