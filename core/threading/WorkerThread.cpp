#include "core/threading/WorkerThread.h"

#include "core/MainThreadQueue.h"
#include "core/threading/WorkerThreadPool.h"

namespace qel {

TWorkerThread::TWorkerThread(TWorkerThreadPool& threadPool) : fPool(threadPool) {}

std::shared_ptr<IWorkItem> TWorkerThread::WorkItem() const {
  std::lock_guard lock(fItemLock);
  return fWorkItem;
}

void TWorkerThread::SetWorkItem(std::shared_ptr<IWorkItem> item) {
  std::lock_guard lock(fItemLock);
  fWorkItemClassName = item ? ShortTypeName(item->GetClassType()) : std::string();
  fWorkItem = std::move(item);
}

bool TWorkerThread::TerminateWorkItem() {
  // Outside the item lock: a descendant's Terminate may ask the pool about
  // its items, which takes this lock again.
  auto item = WorkItem();
  if (item) item->Terminate();
  if (Suspended()) Start();
  return item != nullptr;
}

void TWorkerThread::TerminatedSet() { TerminateWorkItem(); }

void TWorkerThread::SetPaused(bool value) {
  std::lock_guard lock(fItemLock);
  TQelThread::SetPaused(value);
  if (fWorkItem) fWorkItem->SetStatus(Paused() ? TTaskStatus::Paused : TTaskStatus::Running);
}

std::string TWorkerThread::HardTerminationText() const {
  std::lock_guard lock(fItemLock);
  if (fWorkItem) return "Terminating worker Thread with work item " + fWorkItemClassName + " the hard way.";
  return TQelThread::HardTerminationText();
}

void TWorkerThread::Execute() {
  if (CheckCanceled()) {
    SetStatus(TTaskStatus::Completed);
    return;
  }
  SetStatus(fPool.GetPaused() ? TTaskStatus::Paused : TTaskStatus::Running);
  NameThreadForDebugging(fPool.IsGlobalPool() ? "TWorkerThread in GlobalThreadPool" : ClassName());

  const bool entered = EnterForeignCode();
  try {
    fPool.ThreadStarted(*this);
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
  if (entered && !LeaveForeignCode()) return;

  while (!CheckCanceled()) {
    auto item = fPool.GetNextWorkItem(*this);
    if (!item) continue;
    if (!RunWorkItem(item)) return;
    SetWorkItem(nullptr);
    if (!fPool.WorkItemDone()) return;
    // The last reference to the item may hold the last one to this pool.
    EnterForeignCode();
    item.reset();
    if (!LeaveForeignCode()) return;
  }
  fPool.HandOnWakeUp();
  SetStatus(TTaskStatus::Completed);
}

bool TWorkerThread::RunWorkItem(const std::shared_ptr<IWorkItem>& item) {
  SetWorkItem(item);
  EnterForeignCode();
  try {
    // A finished item is not run again, a cancelled one gets no notification.
    if (!IsFinalStatus(item->GetStatus())) {
      {
        // Under the item lock, so that a pause arriving now reaches the item.
        std::lock_guard lock(fItemLock);
        item->SetStatus(Paused() ? TTaskStatus::Paused : TTaskStatus::Running);
      }
      try {
        item->DoWork();
      } catch (...) {
        // The error never reaches the item's creator: the item ends Canceled.
        item->SetStatus(TTaskStatus::Canceled);
        HandleUnhandledError(std::current_exception());
      }
      if (item->GetStatus() != TTaskStatus::Canceled) item->SetStatus(TTaskStatus::Completed);
      item->Finished();
    }
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
  return LeaveForeignCode();
}

}  // namespace qel
