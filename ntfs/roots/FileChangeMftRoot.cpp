/*
 * Ties a change monitor to the root's state and makes index records for paths that appear after
 * the fill. SetState starts, pauses or frees the monitor before the base class stores the new
 * state, and the monitor's callbacks reach the root through weak pointers. FillRecordFromPath
 * reads a record on NTFS and otherwise falls back to RecordWithoutData, which draws on the made-up
 * number counter. fStateLock orders state changes, while fMonitorLock guards the monitor pointer
 * and is released before the monitor is switched on or off.
 */
#include "ntfs/roots/FileChangeMftRoot.h"

#include "core/Exceptions.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/URL.h"
#include "enumerators/NTApiEnumerator.h"
#include "enumerators/VolumeFacts.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/NtfsNames.h"
#include "platform/FileSystem.h"

namespace qel {

namespace {

// The name of the item the path ends in, a folder's trailing delimiter aside.
std::string FileChangeRootItemName(const std::string& pPath) {
  return TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(pPath));
}

// A URL, or a path whose volume cannot be located, counts as not NTFS: its names are compared
// exactly and its records get made-up numbers.
bool FileChangeRootOnNtfs(const std::string& pPath) {
  if (TURL::IsURL(pPath)) return false;
  const auto location = LocateVolumeOf(pPath);
  return location && FileSystemOfVolume(*location) == kNtfsFileSystemName;
}

bool FileChangeRootSameExactName(std::string_view pA, std::string_view pB) { return pA == pB; }

}  // namespace

// fNamesIgnoreCase is declared before fFolderPaths and so is initialised first; fFolderPaths
// copies its value. Swapping the two declarations would hand over an uninitialised flag.
TFileChangeMftRoot::TFileChangeMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent,
                                       bool pFillAsync)
    : THierarchicalMftRoot(pPath, pHasMftAccess, std::move(pWorkDoneEvent), pFillAsync),
      fNamesIgnoreCase(FileChangeRootOnNtfs(GetPath())),
      fFileChangeExcludes(DefaultFileChangeExcludes()),
      fFolderPaths(fNamesIgnoreCase),
      fUpdateQueue(New<TUpdateQueue<std::string>>()),
      fChangeObservers(New<TMftItemDataObservable>()) {}

std::vector<std::string> TFileChangeMftRoot::DefaultFileChangeExcludes() {
  std::vector<std::string> excludes;
  for (const auto folder : {TQelShellFolder::SF_APPDATA, TQelShellFolder::SF_LOCAL_APPDATA}) {
    const std::string path = GetSpecialFolderPath(folder);
    // A folder that the system does not report is skipped, so the list may be empty.
    if (!path.empty()) excludes.push_back(TPathUtils::IncludeTrailingPathDelimiter(path));
  }
  return excludes;
}

void TFileChangeMftRoot::SetFileChangeExcludes(std::vector<std::string> pExcludes) {
  std::lock_guard lock(fExcludesLock);
  fFileChangeExcludes = std::move(pExcludes);
}

std::vector<std::string> TFileChangeMftRoot::GetFileChangeExcludes() const {
  std::lock_guard lock(fExcludesLock);
  return fFileChangeExcludes;
}

void TFileChangeMftRoot::SubscribeToChanges(std::shared_ptr<IMftItemDataObserver> pObserver) {
  if (pObserver) fChangeObservers->Subscribe(std::move(pObserver));
}

void TFileChangeMftRoot::UnsubscribeFromChanges(const std::shared_ptr<IMftItemDataObserver>& pObserver) {
  fChangeObservers->Unsubscribe(pObserver);
}

// Runs for each reported change of an applied kind, on the thread that delivers it, hence the lock
// shared with SetFileChangeExcludes.
bool TFileChangeMftRoot::IsExcludedFromChanges(const std::string& pPath) const {
  std::lock_guard lock(fExcludesLock);
  return TPath::IsSubPathOf(std::span<const std::string>(fFileChangeExcludes), pPath, false);
}

// rsDisposed wins over rsAutomaticUpdates when both are set. A pause needs the old state to hold
// rsAutomaticUpdates, which is why the base class stores the new state last. The lock is recursive
// because DropAutomaticUpdates and ResetState already hold it when they change the state.
void TFileChangeMftRoot::SetState(TRootStates pState) {
  std::lock_guard lock(fStateLock);
  if (HasState(pState, rsDisposed))
    FreeChangeMonitor();
  else if (HasState(pState, rsAutomaticUpdates))
    EnableChangeMonitor(true);
  else if (HasState(GetState(), rsAutomaticUpdates) && !fKeepWatchingThroughReset)
    EnableChangeMonitor(false);
  THierarchicalMftRoot::SetState(pState);
}

// Called under fMonitorLock, and every handler is attached before the monitor is first enabled, so
// no early change goes unheard.
std::shared_ptr<TQelFileChangeMonitor> TFileChangeMftRoot::CreateChangeMonitor() {
  auto monitor = std::make_shared<TQelFileChangeMonitor>();
  monitor->SetDirectory(GetPath());
  // Applied on the monitor's pool thread: the dictionaries take their own locks.
  monitor->SetRaiseEventsSynchronized(false);
  TPathChangeActions filter;
  for (const auto action : {TPathChangeAction::pcChangeFileName, TPathChangeAction::pcChangeDirName,
                            TPathChangeAction::pcChangeAttributes, TPathChangeAction::pcChangeSize,
                            TPathChangeAction::pcChangeLastWrite, TPathChangeAction::pcChangeCreation})
    filter.Include(action);
  monitor->SetEventFilter(filter);
  // The monitor may outlive the root's last owner by a change being delivered.
  const std::weak_ptr<TBaseRoot> weak = std::dynamic_pointer_cast<TBaseRoot>(shared_from_this());
  monitor->SetOnChange([weak](TDirectoryChangeAction pAction, const std::string& pNewPath, const std::string& pOldPath) {
    if (const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock()))
      root->OnFileChange(pAction, pNewPath, pOldPath);
  });
  // A watch that misses folders would miss their changes: the root no
  // longer claims live updates.
  monitor->SetOnWatchLimit([weak](TObject*) {
    if (const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock())) root->DropAutomaticUpdates();
  });
  FollowFolderReturn(*monitor);
  return monitor;
}

void TFileChangeMftRoot::DropAutomaticUpdates() {
  // Held across reading and writing the state, so that a state change on another thread is not
  // overwritten with stale bits.
  std::lock_guard lock(fStateLock);
  SetState(GetState() & ~RootStateBit(rsAutomaticUpdates));
}

void TFileChangeMftRoot::EnableChangeMonitor(bool pEnable) {
  std::shared_ptr<TQelFileChangeMonitor> monitor;
  {
    std::lock_guard lock(fMonitorLock);
    // A disposed root never watches again.
    if (fMonitorFreed.load()) return;
    // Made once and kept through pauses. A pause before watching ever started finds no monitor and
    // creates none.
    if (pEnable && !fChangeNotifier) fChangeNotifier = CreateChangeMonitor();
    monitor = fChangeNotifier;
    fWatching.store(pEnable);
  }
  // Outside the lock: stopping waits for a change being delivered.
  if (monitor) monitor->SetEnabled(pEnable);
}

std::shared_ptr<TQelFileChangeMonitor> TFileChangeMftRoot::GetChangeMonitor() const {
  std::lock_guard lock(fMonitorLock);
  return fChangeNotifier;
}

// Each step may yield null, when no monitor, work item or path data exists yet; all of these
// answer false.
bool TFileChangeMftRoot::IsChangeWatchSet() const {
  const auto monitor = GetChangeMonitor();
  const auto item = monitor ? monitor->GetWorkItem() : nullptr;
  const auto pathData = item ? item->GetPathData() : nullptr;
  return pathData && pathData->IsValid();
}

void TFileChangeMftRoot::FreeChangeMonitor() {
  std::shared_ptr<TQelFileChangeMonitor> monitor;
  {
    std::lock_guard lock(fMonitorLock);
    // Set under the same lock that EnableChangeMonitor checks it under, so no new monitor can be
    // created afterwards. A second call finds the pointer empty and does nothing more.
    fMonitorFreed.store(true);
    fWatching.store(false);
    monitor = std::move(fChangeNotifier);
  }
  if (monitor) monitor->SetEnabled(false);
}

// The monitor is stopped before the queue is cleared, and the aggregator is disposed with neither
// fAggregatorLock nor fApplyLock held, since its procedure, ProcessUpdateQueue, takes fApplyLock.
// Taking fApplyLock last lets a change that is being applied finish before the held-back changes
// are dropped.
void TFileChangeMftRoot::Dispose() {
  THierarchicalMftRoot::Dispose();
  FreeChangeMonitor();
  fUpdateQueue->Clear();
  std::shared_ptr<TUpdateAggregator> aggregator;
  {
    std::lock_guard lock(fAggregatorLock);
    aggregator = std::move(fUpdateAggregator);
  }
  if (aggregator) aggregator->Dispose();
  std::lock_guard lock(fApplyLock);
  fHoldChanges = false;
  fChangesDuringFill.clear();
}

void TFileChangeMftRoot::ResetState() {
  {
    std::lock_guard lock(fStateLock);
    const bool watching = HasState(GetState(), rsAutomaticUpdates) && !HasState(GetState(), rsDisposed);
    // A watch stopped and set again would miss what changes in between,
    // after the refill has read it.
    fKeepWatchingThroughReset = watching;
    THierarchicalMftRoot::ResetState();
    fKeepWatchingThroughReset = false;
    // Calls the base class directly: the bit is put back without going through
    // EnableChangeMonitor, as the watch never stopped.
    if (watching) THierarchicalMftRoot::SetState(GetState() | RootStateBit(rsAutomaticUpdates));
  }
  // The next made-up number is 2147483648 again. Clearing the folder paths also resets their built
  // flag, so the next lookup collects them from the index under its current record numbers.
  fUIDCounter.store(kLastUnusedRecordNumber);
  fFolderPaths.Clear();
}

// Uses the same case rule as fFolderPaths, so that files and folders of one root match names
// alike.
std::shared_ptr<IFileDictionary> TFileChangeMftRoot::CreateFileDictionary(int pCapacity) const {
  return New<TFileDictionary>(pCapacity, fNamesIgnoreCase ? SameNtfsName : FileChangeRootSameExactName);
}

// Answers a record even when the path has already vanished: a failed status query or an EOSError
// leads to RecordWithoutData. Other exceptions pass to the caller.
TMftItemData TFileChangeMftRoot::FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  // Only an NTFS volume has record numbers; its mount's cache is ahead of
  // the device, so the record is read through the mount, with the file's
  // inode (the driver's record number) as number.
  if (!fNamesIgnoreCase) return RecordWithoutData(pParent, pPath, pFolder);
  try {
    const std::string path = TPath::ExcludeTrailingPathDelimiter(pPath);
    platform::TFileStatus status;
    if (platform::QueryFileStatus(path, false, status) != 0) return RecordWithoutData(pParent, pPath, pFolder);
    const auto enumerator = TCustomNTApiEnumerator::CreateForObject(path);
    TMftItemData entry;
    entry.AssignFromObject(*enumerator, static_cast<std::int64_t>(status.Inode), pParent);
    // The name is taken from the reported path, so "/m/dir/" gives "dir".
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = FileChangeRootItemName(pPath);
    entry.MftHardlinkData.MftUniqueHardlinkData.DOSName = false;
    return entry;
  } catch (const EOSError&) {
    return RecordWithoutData(pParent, pPath, pFolder);
  }
}

// Each call uses up one made-up number, so two calls for the same path give different records.
// pFolder alone decides the folder attribute here.
TMftItemData TFileChangeMftRoot::RecordWithoutData(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  TMftItemData entry;
  auto& common = entry.MftHardlinkData.MftCommonHardlinkData;
  // The earliest file time rather than none: the item exists, its dates are
  // only not known.
  const TQelFileTime earliest = TQelFileTime::FromInt64(1);
  common.CreationDate = earliest;
  common.LastChangeDate = earliest;
  common.LastAccessDate = earliest;
  common.MftRecordNumber = NextMadeUpRecordNumber();
  common.Attributes = TAttributes::FromBits(pFolder ? file_attribute::kDirectory : 0);
  auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
  unique.ParentFRN = pParent;
  unique.Name = FileChangeRootItemName(pPath);
  unique.DOSName = false;
  // Marked unknown rather than zero, which would pass for an empty file.
  entry.MftFileSizeData = {TMftFileSizeData::kUnknownSize, TMftFileSizeData::kUnknownSize,
                           TMftFileSizeData::kUnknownSize};
  entry.NumberOfHardlinks = -1;
  return entry;
}

// The entry is adjusted before it is added, and observers are told last, so they see what the
// index holds. This updates neither fFolderPaths nor the sub-folder dictionary; AddFolder does
// that for folders.
void TFileChangeMftRoot::AddRecordForPath(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  TMftItemData entry = FillRecordFromPath(pParent, pPath, pFolder);
  AdjustMftItemAttributes(entry);
  AddItem(entry);
  NotifyChange(entry, TElementOperation::tvoAdd);
}

}  // namespace qel
