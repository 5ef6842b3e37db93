#include "core/threading/WorkItem.h"

#include <chrono>
#include <thread>

#include "core/MainThreadQueue.h"

namespace qel {

TBasicWorkItem::TBasicWorkItem(std::shared_ptr<ICancellationIndicator> cancellationToken,
                               TWorkDoneEvent onWorkDone)
    : fOnWorkDone(std::move(onWorkDone)), fCancellationToken(std::move(cancellationToken)) {}

void TBasicWorkItem::Terminate() { fStatus.store(TTaskStatus::Canceled); }

TWorkDoneEvent TBasicWorkItem::GetOnWorkDone() const {
  std::lock_guard lock(fOnWorkDoneLock);
  return fOnWorkDone;
}

void TBasicWorkItem::SetOnWorkDone(TWorkDoneEvent onWorkDone) {
  std::lock_guard lock(fOnWorkDoneLock);
  fOnWorkDone = std::move(onWorkDone);
}

void TBasicWorkItem::SetStatus(TTaskStatus status) {
  if (status == TTaskStatus::Canceled) {
    if (fStatus.load() != TTaskStatus::Canceled) Terminate();
    return;
  }
  // Pausing, resuming and starting race with cancellations from other
  // threads; a cancelled or completed item must not come back to life.
  auto current = fStatus.load();
  while (!IsFinalStatus(current) && !fStatus.compare_exchange_weak(current, status)) {
  }
}

TTaskStatus TBasicWorkItem::GetStatus() {
  if (fCancellationToken && fCancellationToken->IsCancellationRequested()) SetStatus(TTaskStatus::Canceled);
  return fStatus.load();
}

bool TBasicWorkItem::IsCancellationRequested() const {
  return fStatus.load() == TTaskStatus::Canceled ||
         (fCancellationToken && fCancellationToken->IsCancellationRequested());
}

bool TBasicWorkItem::WaitFor() {
  using namespace std::chrono_literals;
  while (!IsFinalStatus(GetStatus())) std::this_thread::sleep_for(1ms);
  return true;
}

bool TBasicWorkItem::WaitWhilePaused() {
  using namespace std::chrono_literals;
  while (GetStatus() == TTaskStatus::Paused) std::this_thread::sleep_for(100ms);
  return GetStatus() != TTaskStatus::Canceled;
}

void TBasicWorkItem::Finished() {
  if (GetStatus() == TTaskStatus::Canceled) return;
  if (FireOnWorkDoneSynchronized() && !IsMainThread()) {
    if (!HasWorkDoneHandler()) return;
    // The posted call holds the item; the status is tested again when it
    // runs, so an item cancelled meanwhile notifies nothing.
    QueueToMainThread([self = shared_from_this()] { self->Finished(); });
    return;
  }
  WorkDone();
  if (auto onWorkDone = GetOnWorkDone()) onWorkDone(AsWorkItem());
}

}  // namespace qel
