// The fill of an index root: starting it, ending it, and the root's pool.

#include <algorithm>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/streams/Version.h"
#include "core/text/Format.h"
#include "core/threading/Future.h"
#include "core/threading/ThreadUtils.h"
#include "core/threading/WorkerPool.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "ntfs/MftVolumeInformation.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootOptions.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "platform/OsError.h"
#include "platform/SystemMemory.h"
#include "platform/VolumeHandle.h"
#include "platform/VolumeSource.h"

namespace qel {

namespace {

// A volume that is read from its source rather than through a mount: an
// image (or a partition of a disk image) mapped to the path, or the block
// device the path names. It counts as reachable while its source can be
// opened for reading.
bool IsReadableUnmountedVolume(const std::string& pPath) {
  const auto location = platform::LocateVolume(pPath);
  if (!location || location->Kind == platform::TVolumeSourceKind::MountedVolume) return false;
  if (platform::NormalizeVolumePath(location->Root) != platform::NormalizeVolumePath(pPath)) return false;
  return platform::TVolumeHandle::Open(location->Source).IsValid();
}

std::string MftRootVersionText() {
  return TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, {}, false, true) + ". " + TProductInfo::Bitness();
}

}  // namespace

void TBaseMftRoot::Scan() {
  // One fill at a time: whoever sets rsScanning runs it.
  if (!IncludeStatesInterlocked(StateField(), RootStateBit(rsScanning))) return;
  ExcludeStatesInterlocked(StateField(), RootStateBit(rsScanPending));
  PrepareScan();

  // A place that hangs (a lost network share) must not hold the caller: the
  // test runs on the pool and is given up after a while.
  // A check that raises (a server refusing the sign-in) leaves its message as
  // the reason the user is given.
  const auto self = std::dynamic_pointer_cast<TBaseMftRoot>(shared_from_this());
  KeepUnreachableReason({});
  const auto reachability = TFuture<bool>::CreateAndQueue(
      [self] {
        try {
          return self->IsRootAccessible();
        } catch (const Exception& error) {
          self->KeepUnreachableReason(error.Message());
          return false;
        } catch (const std::exception& error) {
          self->KeepUnreachableReason(error.what());
          return false;
        }
      },
      nullptr, GetScanThreads());
  bool reachable = false;
  if (reachability->TryGetValue(kReachabilityTimeoutMs, reachable) != TTaskStatus::Completed) reachable = false;
  if (!reachable) {
    const std::string reason = GetUnreachableReason();
    TCommonMessageManager::WriteDebug("Index root is not reachable (no such folder, or it did not answer in time): " +
                                      GetPath() + (reason.empty() ? std::string() : " (" + reason + ")"));
    ExcludeStatesInterlocked(StateField(), RootStateBit(rsAccessible));
    FinishScan();
    return;
  }

  SetScanTimeStamp(TQelFileTime::Now());
  AdjustStateForReachableRoot();
  const char* const kind = Supports<IVirtualMftRoot>(self) ? "<Virtual MFT INDEX start: " : "<MFT INDEX start: ";
  TCommonMessageManager::WriteDebug(kind + GetPath() + ">");

  const auto fill = CreateFillWorkItem();
  if (fFillAsync) {
    QueueFill(fill);
    return;
  }
  try {
    fill->DoWork();
  } catch (...) {
    FinishScan();
    throw;
  }
  FinishScan();
}

void TBaseMftRoot::AdjustStateForReachableRoot() {
  if (!MftRootAutomaticUpdatesDefault()) return;
  const TRootStates state = GetState();
  if (!HasState(state, rsAutomaticUpdates)) SetState(state | RootStateBit(rsAutomaticUpdates));
}

void TBaseMftRoot::QueueFill(const std::shared_ptr<TMftRootWorkItem>& pFill) {
  // The item holds the root until it has run, so the handler may use it.
  pFill->SetOnFillEnded([this] { FinishScan(); });
  fCurrentFill.Store(pFill);
  try {
    GetScanThreads()->AddWorkItem(pFill->AsWorkItem(), TPriority::Normal);
  } catch (...) {
    fCurrentFill.Store(nullptr);
    if (pFill->Claim()) FinishScan();
    throw;
  }
}

std::shared_ptr<TMftRootWorkItem> TBaseMftRoot::CreateFillWorkItem() {
  return New<TMftRootWorkItem>(std::dynamic_pointer_cast<IBaseMftRoot>(shared_from_this()));
}

bool TBaseMftRoot::IsRootAccessible() {
  if (TURL::IsURL(GetPath())) {
    // The operations of the root's own kind know how to reach it (a WebDAV
    // server is asked over HTTP). The address keeps its final "/": it is
    // the folder's address, and the one the fill asks.
    const auto operations = GetRootOperations();
    if (!operations) throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED, GetPath());
    return operations->CheckIfValid(THierarchicalBaseDummy::Create(
        GetPath(), {}, std::dynamic_pointer_cast<IHierarchicalRoot>(shared_from_this())));
  }
  const std::string path = TPath::ExcludeTrailingPathDelimiter(GetPath());
  if (GetProtocolPrefix() == "zip:") return true;
  return DirectoryExistsNT(path) || IsReadableUnmountedVolume(path);
}

std::string TBaseMftRoot::GetUnreachableReason() const {
  std::lock_guard lock(fErrorsLock);
  return fUnreachableReason;
}

void TBaseMftRoot::KeepUnreachableReason(const std::string& pReason) {
  std::lock_guard lock(fErrorsLock);
  fUnreachableReason = pReason;
}

void TBaseMftRoot::FinishScan() {
  if (ApplicationTerminating()) return;
  fCurrentFill.Store(nullptr);
  const bool failed = fFillFailed.exchange(false);
  // A cancelled or failed refill leaves the index that searches read as it was.
  if (!IsCancellationRequested() && !failed) PublishFilledIndex();
  const bool reached = HasRootState(rsAccessible);
  const bool cancelled = IsCancellationRequested() || !reached;
  // A root that was never reached ran no fill: its time stamp is an earlier
  // scan's, or none.
  const auto durationMs =
      reached ? static_cast<std::int64_t>(TQelFileTime::Now().Date() - GetScanTimeStamp().Date()) / 10000 : 0;
  const std::string path = GetPath();
  if (cancelled) {
    TCommonMessageManager::WriteDebug(Format("<INDEX CANCELED: Duration: %d ms. Path: \"", {durationMs}) + path +
                                      "\". Version: " + MftRootVersionText() + ">");
  } else if (failed) {
    TCommonMessageManager::WriteDebug(Format("<INDEX FAILED: Duration: %d ms. Path: \"", {durationMs}) + path +
                                      "\". Version: " + MftRootVersionText() + ">");
  } else {
    const auto files = static_cast<double>(GetFiles()->GetFileCount());
    const auto folders = static_cast<double>(GetFolders()->GetCount());
    TCommonMessageManager::WriteDebug(Format("<INDEX: Duration: %d ms. Path: \"", {durationMs}) + path + "\". " +
                                      Format("%.0n files, %.0n folders", {files, folders}) +
                                      ". Version: " + MftRootVersionText() + ">");
  }

  // The old index is freed by now (unless a search still reads it), and so
  // is what the fill needed on the way. Without this the allocator keeps the
  // freed pages: every refill of a large root left the resident set larger.
  // Before the fill counts as ended, so that whoever waits for that end
  // finds the memory given back.
  if (fFillReplacesIndex.exchange(false)) platform::ReleaseFreedMemory();
  ExcludeStatesInterlocked(StateField(), RootStateBit(rsScanning));
  // A fill that failed leaves an index that must not pass for the volume's.
  const bool complete = !cancelled && !failed;
  if (complete) IncludeStatesInterlocked(StateField(), RootStateBit(rsScanned));
  const TRootStates state = GetState();
  if (complete && HasState(state, rsScanned) && !HasState(state, rsDisposed) && !HasState(state, rsTerminated)) {
    StoreEstimates();
    fRootObservers->Notify(std::dynamic_pointer_cast<IHierarchicalRoot>(shared_from_this()),
                           TElementOperation::tvoFinished);
  }
  TMftVolumeInformationCache::RemoveMftVolumeInformation(path);
}

void TBaseMftRoot::StoreEstimates() {
  const TItemCount counts{static_cast<std::int64_t>(GetFiles()->GetFileCount()), GetFolders()->GetCount()};
  fEstimatedFileCount.store(counts.Files);
  fEstimatedFolderCount.store(counts.Folders);
  StoreMftRootEstimatedItemCount(GetPath(), counts);
}

void TBaseMftRoot::PrepareScan() {
  // An index's large arrays and name blocks are then unmapped when a refill
  // frees them, instead of staying in the heap.
  platform::KeepLargeAllocationsMapped();
  fTotalObjectsFound.store(0);
  fFillFailed.store(false);
  if (GetEstimatedFileCount() == 0 || GetEstimatedFolderCount() == 0) {
    const std::int64_t records = GetMftEntryCount();
    const std::int64_t files = records == -1 ? 0 : records * 9 / 10;
    fEstimatedFileCount.store(files);
    fEstimatedFolderCount.store(records == -1 ? 0 : records - files);
  }
  // Sized for the folders expected, so that its index is not rebuilt as the
  // fill adds them.
  const auto folders = New<TFolderDictionary>(GetEstimatedFolderCount());
  const auto files = CreateFileDictionary(static_cast<int>(std::int64_t{GetEstimatedFolderCount()} * 4 / 3));
  fFillFolders.Store(folders);
  fFillFiles.Store(files);
  const bool holdsIndex = GetFiles()->GetFileCount() > 0 || GetFolders()->GetCount() > 0;
  fFillReplacesIndex.store(holdsIndex);
  if (!KeepsIndexDuringRefill() || !holdsIndex) {
    fFolders.Store(folders);
    fFiles.Store(files);
  }
  ResetCancellationToken();
}

void TBaseMftRoot::PublishFilledIndex() {
  fFolders.Store(fFillFolders.Load());
  fFiles.Store(fFillFiles.Load());
}

void TBaseMftRoot::ResetState() {
  const TRootStates disposed = GetState() & RootStateBit(rsDisposed);
  SetState(disposed | RootStateBit(rsScanPending) | RootStateBit(rsAccessible));
  fEstimatedFileCount.store(kUnknownEstimate);
  fEstimatedFolderCount.store(kUnknownEstimate);
}

void TBaseMftRoot::Rescan() {
  ResetState();
  Scan();
  if (fWorkDoneEvent) fWorkDoneEvent(this);
}

void TBaseMftRoot::Refresh(bool) {
  Terminate();
  Rescan();
}

std::shared_ptr<IWorkerThreadPool> TBaseMftRoot::GetScanThreads() {
  std::lock_guard lock(fScanThreadsLock);
  if (!fScanThreads) {
    auto config = TWorkerPoolConfig::Create();
    config.MaxRunningThreads = MftRootMaximumThreads();
    // The fill's helpers start at once rather than one by one as the pool
    // grows.
    config.MinRunningThreads =
        std::min(config.MaxRunningThreads, TMftRootWorkItem::FillThreadCount(TMftRootWorkItem::TFillSettings{}));
    fScanThreads = TWorkerPool::CreateInstance(config);
  }
  return fScanThreads;
}

void TBaseMftRoot::Terminate() {
  TBaseRoot::Terminate();
  std::shared_ptr<IWorkerThreadPool> pool;
  {
    std::lock_guard lock(fScanThreadsLock);
    pool.swap(fScanThreads);
  }
  if (pool) pool->Dispose();
  // A fill that never started will not end by itself.
  if (const auto fill = fCurrentFill.Exchange(nullptr); fill && fill->Claim()) FinishScan();
}

void TBaseMftRoot::Dispose() {
  Terminate();
  fRootObservers->Dispose();
  TBaseRoot::Dispose();
  TMftVolumeInformationCache::RemoveMftVolumeInformation(GetPath());
}

}  // namespace qel
