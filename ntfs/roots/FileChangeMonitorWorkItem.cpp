#include "ntfs/roots/FileChangeMonitorWorkItem.h"

#include <exception>
#include <utility>

#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/MainThreadQueue.h"
#include "core/logging/Debug.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// Nothing, or no folder, is found under the path.
bool IsMissingFolder(const std::string& pPath) {
  platform::TFileStatus status;
  const std::uint32_t error = platform::QueryFileStatus(pPath, true, status);
  if (error == 0) return !status.IsFolder();
  return error == platform::winerror::ERROR_FILE_NOT_FOUND || error == platform::winerror::ERROR_PATH_NOT_FOUND;
}

}  // namespace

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
    TNotifyEvent pOnWatchLimit, TNotifyEvent pOnFolderGone, platform::TWatchAdder pWatchAdder)
    : TBasicWorkItem(pCancellationToken),
      fDirectory(std::move(pDirectory)),
      fPathData(std::make_shared<TFileChangeMonitorPathDataSlot>()),
      fOnChange(std::move(pOnChange)),
      fEventFilter(pEventFilter),
      fRecursive(pRecursive),
      fRaiseEventsSynchronized(pRaiseEventsSynchronized),
      fOnWatchLimit(std::move(pOnWatchLimit)),
      fOnFolderGone(std::move(pOnFolderGone)),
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
    ReportFolderGone(*pPathData);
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
  RaiseWatchEvent(fOnWatchLimit);
}

void TQelFileChangeMonitorWorkItem::ReportFolderGone(const IPathData& pPathData) {
  if (fFolderGoneSettled) return;
  // A watch that ran has ended: its folder went away (or reading failed,
  // which leaves the owner as far behind). One that could not start counts
  // when the folder is missing, looked at once; a folder that cannot be read
  // is left alone.
  const auto state = pPathData.GetWatchState();
  const bool cannotOpen = state == platform::TChangeWatchState::CannotOpen;
  const bool gone = state == platform::TChangeWatchState::Ended || (cannotOpen && IsMissingFolder(fDirectory));
  fFolderGoneSettled = gone || cannotOpen;
  if (!gone) return;
  TDebug::DebugLog("TQelFileChangeMonitorWorkItem: the watched folder is gone, watching ends. Path: " + fDirectory);
  RaiseWatchEvent(fOnFolderGone);
}

void TQelFileChangeMonitorWorkItem::RaiseWatchEvent(const TNotifyEvent& pHandler) {
  if (!pHandler) return;
  try {
    if (fRaiseEventsSynchronized)
      SynchronizeWithMainThread([this, &pHandler] { pHandler(this); });
    else
      pHandler(this);
  } catch (const std::exception& error) {
    TDebug::DebugLogException("Unexpected exception in FileIOCompletion.", &error);
  }
}

}  // namespace qel
