/*
 * Holds the settings of a folder watch under one lock and turns them into a work item on the
 * worker pool while watching is enabled. SetEnabled and SetDirectory start or stop that work item;
 * the other setters only store their value, which StartWatch passes on the next time a watch
 * starts. StopWatch forgets the work item and gives back its token, which the destructor,
 * SetDirectory and SetEnabled cancel after releasing the lock.
 */
#include "ntfs/roots/FileChangeMonitor.h"

#include <utility>

#include "core/threading/WorkerPool.h"

namespace qel {

namespace {

// An empty token means there was no watch to stop, for example when the monitor was enabled
// without a folder.
void CancelFileChangeWatch(const std::shared_ptr<TCancellationTokenEx>& pToken) {
  if (pToken) pToken->Cancel();
}

}  // namespace

TQelFileChangeMonitor::~TQelFileChangeMonitor() {
  std::shared_ptr<TCancellationTokenEx> running;
  {
    std::lock_guard lock(fLock);
    fOnChange = nullptr;
    fEnabled = false;
    running = StopWatch();
  }
  CancelFileChangeWatch(running);
}

std::string TQelFileChangeMonitor::GetDirectory() const {
  std::lock_guard lock(fLock);
  return fDirectory;
}

void TQelFileChangeMonitor::SetDirectory(const std::string& pDirectory) {
  std::shared_ptr<TCancellationTokenEx> stopped;
  {
    std::lock_guard lock(fLock);
    // Setting the same folder again leaves the running work item alone, so it cannot serve to
    // restart a watch; that takes disabling and enabling.
    if (pDirectory == fDirectory) return;
    // Must come before StartWatch, which overwrites the token: the old watch could no longer be
    // cancelled from here. Going from "a" to "b" queues the work item for "b" first and cancels
    // the one for "a" after the lock is released.
    if (fEnabled) stopped = StopWatch();
    fDirectory = pDirectory;
    if (fEnabled) StartWatch();
  }
  CancelFileChangeWatch(stopped);
}

TDirectoryChangeEvent TQelFileChangeMonitor::GetOnChange() const {
  std::lock_guard lock(fLock);
  return fOnChange;
}

void TQelFileChangeMonitor::SetOnChange(TDirectoryChangeEvent pOnChange) {
  std::lock_guard lock(fLock);
  fOnChange = std::move(pOnChange);
}

TPathChangeActions TQelFileChangeMonitor::GetEventFilter() const {
  std::lock_guard lock(fLock);
  return fEventFilter;
}

void TQelFileChangeMonitor::SetEventFilter(TPathChangeActions pEventFilter) {
  std::lock_guard lock(fLock);
  fEventFilter = pEventFilter;
}

bool TQelFileChangeMonitor::GetRecursive() const {
  std::lock_guard lock(fLock);
  return fRecursive;
}

void TQelFileChangeMonitor::SetRecursive(bool pRecursive) {
  std::lock_guard lock(fLock);
  fRecursive = pRecursive;
}

bool TQelFileChangeMonitor::GetEnabled() const {
  std::lock_guard lock(fLock);
  return fEnabled;
}

void TQelFileChangeMonitor::SetEnabled(bool pEnabled) {
  std::shared_ptr<TCancellationTokenEx> stopped;
  {
    std::lock_guard lock(fLock);
    if (pEnabled == fEnabled) return;
    fEnabled = pEnabled;
    if (pEnabled)
      StartWatch();
    else
      stopped = StopWatch();
  }
  CancelFileChangeWatch(stopped);
}

bool TQelFileChangeMonitor::GetRaiseEventsSynchronized() const {
  std::lock_guard lock(fLock);
  return fRaiseEventsSynchronized;
}

void TQelFileChangeMonitor::SetRaiseEventsSynchronized(bool pValue) {
  std::lock_guard lock(fLock);
  fRaiseEventsSynchronized = pValue;
}

TNotifyEvent TQelFileChangeMonitor::GetOnWatchLimit() const {
  std::lock_guard lock(fLock);
  return fOnWatchLimit;
}

void TQelFileChangeMonitor::SetOnWatchLimit(TNotifyEvent pOnWatchLimit) {
  std::lock_guard lock(fLock);
  fOnWatchLimit = std::move(pOnWatchLimit);
}

TNotifyEvent TQelFileChangeMonitor::GetOnFolderGone() const {
  std::lock_guard lock(fLock);
  return fOnFolderGone;
}

void TQelFileChangeMonitor::SetOnFolderGone(TNotifyEvent pOnFolderGone) {
  std::lock_guard lock(fLock);
  fOnFolderGone = std::move(pOnFolderGone);
}

void TQelFileChangeMonitor::SetWatchAdder(platform::TWatchAdder pWatchAdder) {
  std::lock_guard lock(fLock);
  fWatchAdder = std::move(pWatchAdder);
}

std::shared_ptr<TQelFileChangeMonitorWorkItem> TQelFileChangeMonitor::GetWorkItem() const {
  std::lock_guard lock(fLock);
  return fWorkItem;
}

void TQelFileChangeMonitor::StartWatch() {
  // The monitor stays enabled without a work item here, so a later SetDirectory with a non-empty
  // folder starts the watch.
  if (fDirectory.empty()) return;
  fCancellationToken = New<TCancellationTokenEx>();
  // The work item gets the same token that the monitor keeps, which is how cancelling reaches it.
  fWorkItem = New<TQelFileChangeMonitorWorkItem>(fOnChange, fDirectory, fEventFilter, fCancellationToken,
                                                 fRaiseEventsSynchronized, fRecursive, fOnWatchLimit, fOnFolderGone,
                                                 fWatchAdder);
  TWorkerPool::GlobalInstance()->AddWorkItem(fWorkItem, TPriority::Normal);
}

std::shared_ptr<TCancellationTokenEx> TQelFileChangeMonitor::StopWatch() {
  fWorkItem = nullptr;
  // Leaves the member empty, so stopping twice returns an empty token the second time.
  return std::exchange(fCancellationToken, nullptr);
}

}  // namespace qel
