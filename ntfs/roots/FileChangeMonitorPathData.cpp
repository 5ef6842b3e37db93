/*
 * Runs the watch of one folder and passes its changes to a callback. The constructor starts the
 * watch, and each ProcessBuffer call reads a batch of records, stores the new watch state and
 * delivers the batch directly or through the main thread. The delivery lock guards the callback,
 * while the atomics let other threads ask for state without waiting for a delivery.
 */
#include "ntfs/roots/FileChangeMonitorPathData.h"

#include <exception>
#include <utility>

#include "core/MainThreadQueue.h"
#include "core/logging/Debug.h"
#include "platform/FileSystem.h"

namespace qel {

namespace {

// A failed status query counts as an ordinary folder: 0x10000 (65536) bytes instead of 0x40000
// (262144).
int PathDataInitialBufferSize(const std::string& pFilePath) {
  platform::TFileStatus status;
  const bool mountRoot = platform::QueryFileStatus(pFilePath, true, status) == 0 && status.MountRoot;
  return mountRoot ? TPathData::kMountRootBufferSize : TPathData::kFolderBufferSize;
}

}  // namespace

// Members are initialized in the order of their declaration, so fFilePath must stay declared
// before fBufferSize and fWatch, which read it after the parameter was moved from.
TPathData::TPathData(std::string pFilePath, std::uint32_t pNotifyMask, bool pRecursive,
                     bool pRaiseEventsSynchronized, platform::TWatchAdder pWatchAdder)
    : fFilePath(std::move(pFilePath)),
      fBufferSize(PathDataInitialBufferSize(fFilePath)),
      fWatch(fFilePath, pNotifyMask, pRecursive, std::move(pWatchAdder)),
      fWatchState(platform::TChangeWatchState::NotStarted),
      fRaiseEventsSynchronized(pRaiseEventsSynchronized) {
  fWatch.SetBufferSize(static_cast<std::size_t>(fBufferSize.load()));
  fWatchState.store(fWatch.Start());
}

void TPathData::Dispose() {
  // Set before taking the lock, so that a delivery in progress stops before its next record
  // instead of finishing the batch.
  fDisposed.store(true);
  std::lock_guard delivery(fDeliveryLock);
  fOnChange = nullptr;
}

bool TPathData::IsValid() const {
  return !fDisposed.load() && fWatchState.load() == platform::TChangeWatchState::Watching;
}

void TPathData::SetOnChange(TDirectoryChangeEvent pOnChange) {
  std::lock_guard delivery(fDeliveryLock);
  if (!fDisposed.load()) fOnChange = std::move(pOnChange);
}

TDirectoryChangeEvent TPathData::GetOnChange() const {
  std::lock_guard delivery(fDeliveryLock);
  return fOnChange;
}

bool TPathData::ListenForChange(int pBufferSize) {
  if (!IsValid()) return false;
  if (pBufferSize >= 0) {
    fWatch.SetBufferSize(static_cast<std::size_t>(pBufferSize));
    // Keeps the size the watch reports, which callers then see, rather than the one requested.
    fBufferSize.store(static_cast<int>(fWatch.BufferSize()));
  }
  return true;
}

void TPathData::ProcessBuffer(std::chrono::milliseconds pTimeout) {
  if (fDisposed.load()) fWatch.Close();
  std::vector<platform::TChangeRecord> records;
  fWatch.Wait(pTimeout, records);
  fWatchState.store(fWatch.State());
  // Without a callback the records already read are dropped, not kept for a later one.
  if (records.empty() || !GetOnChange()) return;
  // The lambda refers to the local records, so this relies on the call returning only after the
  // lambda has run.
  if (GetRaiseEventsSynchronized())
    SynchronizeWithMainThread([this, &records] { DeliverChanges(records); });
  else
    DeliverChanges(records);
}

void TPathData::DeliverChanges(const std::vector<platform::TChangeRecord>& pRecords) {
  std::lock_guard delivery(fDeliveryLock);
  for (const auto& record : pRecords) {
    // Disposing clears the callback; a callback may dispose its own watch.
    if (fDisposed.load() || !fOnChange) return;
    const auto change = TFileChangeMonitorData::FromRecord(record);
    // A copy: the callback may replace itself.
    const TDirectoryChangeEvent onChange = fOnChange;
    try {
      onChange(change.Event, change.Newpath, change.OldPath);
    } catch (const std::exception& error) {
      TDebug::DebugLogException("Unexpected exception in FileIOCompletion.", &error);
    } catch (...) {
      TDebug::DebugLog("Unexpected exception in FileIOCompletion.");
    }
  }
}

}  // namespace qel
