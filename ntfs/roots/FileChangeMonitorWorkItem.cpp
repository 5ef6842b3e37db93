#include "ntfs/roots/FileChangeMonitorWorkItem.h"

#include <exception>
#include <utility>

#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/MainThreadQueue.h"
#include "core/logging/Debug.h"

namespace qel {

bool TFileChangeMonitorPathDataSlot::Hold(const std::shared_ptr<IPathData>& pPathData) {
  {
    std::lock_guard lock(fLock);
    if (!fReleased) {
      fPathData = pPathData;
      return true;
    }
  }
  if (const auto disposable = std::dynamic_pointer_cast<IDisposable>(pPathData)) disposable->Dispose();
  return false;
}

void TFileChangeMonitorPathDataSlot::Release() {
  std::shared_ptr<IPathData> released;
  {
    std::lock_guard lock(fLock);
    fReleased = true;
    released = std::move(fPathData);
  }
  // Outside the lock: disposing waits for a change being delivered.
  if (const auto disposable = std::dynamic_pointer_cast<IDisposable>(released)) disposable->Dispose();
}

std::shared_ptr<IPathData> TFileChangeMonitorPathDataSlot::Get() const {
  std::lock_guard lock(fLock);
  return fPathData;
}

TQelFileChangeMonitorWorkItem::TQelFileChangeMonitorWorkItem(
    TDirectoryChangeEvent pOnChange, std::string pDirectory, TPathChangeActions pEventFilter,
    const std::shared_ptr<ICancellationToken>& pCancellationToken, bool pRaiseEventsSynchronized, bool pRecursive,
    TNotifyEvent pOnWatchLimit, platform::TWatchAdder pWatchAdder)
    : TBasicWorkItem(pCancellationToken),
      fDirectory(std::move(pDirectory)),
      fPathData(std::make_shared<TFileChangeMonitorPathDataSlot>()),
      fOnChange(std::move(pOnChange)),
      fEventFilter(pEventFilter),
      fRecursive(pRecursive),
      fRaiseEventsSynchronized(pRaiseEventsSynchronized),
      fOnWatchLimit(std::move(pOnWatchLimit)),
      fWatchAdder(std::move(pWatchAdder)) {
  // The handler holds the slot, not the work item, which may be gone by the
  // time the token is cancelled.
  if (const auto cancellationEvent = std::dynamic_pointer_cast<ICancellationEvent>(pCancellationToken))
    cancellationEvent->SetOnCancel([slot = fPathData](TObject*) { slot->Release(); });
}

void TQelFileChangeMonitorWorkItem::DoWork() {
  if (!WaitWhilePaused()) return;
  TDebug::DebugLog("TQelFileChangeMonitorWorkItem started. Path: " + fDirectory);
  if (fDirectory.empty()) throw EInvalidOperation("Monitored directory path is not defined.");
  const auto pathData =
      New<TPathData>(fDirectory, NotifyMask(fEventFilter), fRecursive, fRaiseEventsSynchronized, fWatchAdder);
  if (fPathData->Hold(pathData)) Watch(pathData);
  TDebug::DebugLog("TQelFileChangeMonitorWorkItem finished. Path: " + fDirectory);
  fPathData->Release();
}

void TQelFileChangeMonitorWorkItem::Watch(const std::shared_ptr<IPathData>& pPathData) {
  if (pPathData->IsValid()) {
    pPathData->SetOnChange(fOnChange);
    pPathData->ListenForChange(pPathData->GetBufferSize());
  }
  // A folder that cannot be watched gives no error: the item waits until it
  // is cancelled.
  while (WaitWhilePaused()) {
    ReportWatchLimit(*pPathData);
    pPathData->ProcessBuffer(kWakeUpInterval);
  }
}

void TQelFileChangeMonitorWorkItem::ReportWatchLimit(const IPathData& pPathData) {
  if (fWatchLimitReported || pPathData.GetWatchState() != platform::TChangeWatchState::LimitReached) return;
  fWatchLimitReported = true;
  TDebug::DebugLog(
      "TQelFileChangeMonitorWorkItem: the system allows no further folder watches (fs.inotify.max_user_watches), "
      "watching ends. Path: " +
      fDirectory);
  if (!fOnWatchLimit) return;
  try {
    if (fRaiseEventsSynchronized)
      SynchronizeWithMainThread([this] { fOnWatchLimit(this); });
    else
      fOnWatchLimit(this);
  } catch (const std::exception& error) {
    TDebug::DebugLogException("Unexpected exception in FileIOCompletion.", &error);
  }
}

}  // namespace qel
