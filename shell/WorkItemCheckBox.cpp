/*
 * Asks the selection list for an item's state on a worker and passes the finished work item to the
 * viewer. DoWork fills the result fields before WorkDone hands them over, and Terminate cuts the
 * link to the viewer.
 */
#include "shell/WorkItemCheckBox.h"

#include <exception>
#include <utility>

#include "shell/SelectionList.h"

namespace qel {

TCheckBoxWorkItem::TCheckBoxWorkItem(std::shared_ptr<IItemIdList> item, TQelSelectionList& selectionList,
                                     std::weak_ptr<ICheckBoxViewer> viewer, const std::int64_t tag,
                                     std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TBasicWorkItem(std::move(cancellationToken)),
      fItem(std::move(item)),
      fSelectionList(selectionList),
      fViewer(std::move(viewer)) {
  SetTag(tag);
}

void TCheckBoxWorkItem::DoWork() {
  const TTaskStatus status = GetStatus();
  // Leaving here keeps the state at ssUnused.
  if (status == TTaskStatus::Canceled || (status == TTaskStatus::Paused && !WaitWhilePaused())) return;
  try {
    fCheckState = fSelectionList.IsPIDLSelected(fItem, fIsSubItemOf);
  } catch (const std::exception&) {
    fCheckState = TQelSelectionState::ssDisabled;
  }
}

void TCheckBoxWorkItem::Terminate() {
  {
    const std::lock_guard lock(fViewerLock);
    fViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TCheckBoxWorkItem::WorkDone() {
  std::shared_ptr<ICheckBoxViewer> viewer;
  {
    const std::lock_guard lock(fViewerLock);
    // The viewer is called after the lock is released, so it may terminate this item from its
    // callback without a deadlock on fViewerLock.
    viewer = fViewer.lock();
  }
  if (viewer) viewer->SetCheckBoxState(*this);
}

}  // namespace qel
