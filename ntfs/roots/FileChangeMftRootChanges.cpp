// How a reported change becomes a change of the index: the change callback,
// the folder paths, creations, removals, renames and moves, and the queue of
// files to re-read.

#include <exception>
#include <unordered_set>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/threading/Future.h"
#include "enumerators/NTApiEnumerator.h"
#include "ntfs/NtfsNames.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

std::string ChangedPathWithoutDelimiter(const std::string& pPath) {
  std::string path = pPath;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

// The folder that holds the path.
std::string ChangedPathParent(const std::string& pPath) {
  const std::string path = ChangedPathWithoutDelimiter(pPath);
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string ChangedPathName(const std::string& pPath) {
  const std::string path = ChangedPathWithoutDelimiter(pPath);
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsAppliedChangeKind(TDirectoryChangeAction pAction) {
  using enum TDirectoryChangeAction;
  return pAction == dcFileCreate || pAction == dcFolderCreate || pAction == dcDelete || pAction == dcFileChange ||
         pAction == dcFileRename || pAction == dcFolderRename;
}

}  // namespace

bool TFileChangeMftRoot::CanApplyChanges() const {
  return !HasState(GetState(), rsDisposed) && !IsCancellationRequested();
}

void TFileChangeMftRoot::OnFileChange(TDirectoryChangeAction pAction, const std::string& pNewPath,
                                      const std::string& pOldPath) {
  using enum TDirectoryChangeAction;
  if (!IsAppliedChangeKind(pAction) || pNewPath.empty() || HasState(GetState(), rsDisposed)) return;
  TFileChangeMonitorData change{pNewPath, pOldPath, pAction};
  const bool rename = pAction == dcFileRename || pAction == dcFolderRename;
  const bool newExcluded = IsExcludedFromChanges(pNewPath);
  const bool oldExcluded = rename && IsExcludedFromChanges(pOldPath);
  if (newExcluded && (!rename || oldExcluded)) return;
  // A move across the border of an excluded folder: the item went away, or
  // appeared.
  if (rename && newExcluded) change = {pOldPath, {}, dcDelete};
  if (rename && oldExcluded) change = {pNewPath, {}, pAction == dcFolderRename ? dcFolderCreate : dcFileCreate};

  std::lock_guard lock(fApplyLock);
  // Held back while a fill runs: the fill may still add what the change
  // touches.
  if (fHoldChanges) {
    fChangesDuringFill.push_back(std::move(change));
    return;
  }
  ApplyChange(change);
}

void TFileChangeMftRoot::PrepareScan() {
  {
    std::lock_guard lock(fApplyLock);
    fHoldChanges = true;
    fChangesDuringFill.clear();
    fFolderPaths.Clear();
    // The fill reads every file as it is now: what waited for a re-read is
    // in it.
    fUpdateQueue->Clear();
  }
  THierarchicalMftRoot::PrepareScan();
}

void TFileChangeMftRoot::FinishScan() {
  {
    // Applied to the new index before searches read it, and while the root
    // still counts as being filled, so that searches that follow the fill
    // receive what the changes add. The changes are kept by path and find
    // their folders under the new numbers. A cancelled fill drops them: the
    // next fill reads the place as it is then.
    std::lock_guard lock(fApplyLock);
    const auto changes = std::move(fChangesDuringFill);
    fChangesDuringFill.clear();
    fHoldChanges = false;
    if (CanApplyChanges()) {
      PublishFilledIndex();
      for (const auto& change : changes) ApplyChange(change);
    }
  }
  THierarchicalMftRoot::FinishScan();
}

void TFileChangeMftRoot::ApplyChange(const TFileChangeMonitorData& pChange) {
  try {
    ApplyChangeKind(pChange);
  } catch (const std::exception& error) {
    TDebug::DebugLogException("TFileChangeMftRoot: change not applied: " + pChange.Newpath, &error);
  } catch (...) {
    TDebug::DebugLog("TFileChangeMftRoot: change not applied: " + pChange.Newpath);
  }
}

void TFileChangeMftRoot::ApplyChangeKind(const TFileChangeMonitorData& pChange) {
  using enum TDirectoryChangeAction;
  if (!CanApplyChanges()) return;
  const std::string& path = pChange.Newpath;
  if (pChange.Event == dcDelete) {
    RemovePath(path);
    return;
  }
  // A change of the watched folder itself says that changes were lost.
  if (pChange.Event == dcFileChange && IsRootPath(path)) {
    RefreshAfterLostChanges();
    return;
  }
  std::int64_t parent = -1;
  if (!TryGetFolderRecordNumber(ChangedPathParent(path), parent)) return;
  switch (pChange.Event) {
    case dcFileCreate: AddCreated(parent, path, false); break;
    case dcFolderCreate: AddCreated(parent, path, true); break;
    case dcFileChange: QueueUpdate(path); break;
    case dcFileRename: RenameFile(parent, path, pChange.OldPath); break;
    case dcFolderRename: RenameFolder(parent, path, pChange.OldPath); break;
    default: break;
  }
}

bool TFileChangeMftRoot::IsRootPath(const std::string& pPath) const { return TPath::Equals(pPath, GetPath()); }

bool TFileChangeMftRoot::TryGetFolderRecordNumber(const std::string& pPath, std::int64_t& pRecord) {
  if (IsRootPath(pPath)) {
    pRecord = kRootFolderMftRecordNumber;
    return true;
  }
  BuildFolderPaths();
  return fFolderPaths.TryGet(pPath, pRecord);
}

void TFileChangeMftRoot::BuildFolderPaths() {
  if (fFolderPaths.IsBuilt()) return;
  const std::string rootPath = GetPath();
  const auto folders = GetFolders()->GetEnumerator();
  while (folders->MoveNext()) {
    if (!CanApplyChanges()) return;
    const auto& folder = folders->GetCurrent();
    const auto& unique = folder.Value.MftUniqueHardlinkData;
    const std::string path = GetPathOfRecord(unique.ParentFRN, unique.Name);
    // A folder whose path cannot be built ("calculating...") is left out.
    if (path.starts_with(rootPath)) fFolderPaths.Set(path, folder.Key);
  }
  fFolderPaths.MarkBuilt();
}

bool TFileChangeMftRoot::HoldsFile(std::int64_t pParent, const std::string& pName) {
  bool held = false;
  GetFiles()->GetFiles(pParent)->ForEach([&](const TMftItemView& pView) {
    if (!held && (NamesIgnoreCase() ? SameNtfsName(pView.Name, pName) : pView.Name == pName)) held = true;
  });
  return held;
}

void TFileChangeMftRoot::NotifyChange(const TMftItemData& pEntry, TElementOperation pOperation) {
  fChangeObservers->Notify(&pEntry, pOperation);
}

void TFileChangeMftRoot::NotifyFolderChange(std::int64_t pRecord, const TMftHardlinkData& pFolder,
                                            TElementOperation pOperation) {
  TMftItemData entry;
  entry.MftHardlinkData = pFolder;
  entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = pRecord;
  entry.MftFileSizeData.Reset();
  entry.NumberOfHardlinks = 1;
  NotifyChange(entry, pOperation);
}

void TFileChangeMftRoot::AddCreated(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  if (!pFolder) {
    // A second creation of a name held already (a replayed change, or one
    // the watch reports twice) is a change of that entry.
    if (HoldsFile(pParent, ChangedPathName(pPath)))
      QueueUpdate(pPath);
    else
      AddRecordForPath(pParent, pPath, false);
    return;
  }
  std::int64_t record = -1;
  TMftHardlinkData held;
  if (fFolderPaths.TryGet(pPath, record) && GetFolders()->TryGetValue(record, held)) {
    TMftItemData entry = FillRecordFromPath(pParent, pPath, true);
    entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = record;
    AdjustMftItemAttributes(entry);
    GetFolders()->Add(entry);
    NotifyChange(entry, TElementOperation::tvoChanged);
    return;
  }
  AddFolder(pParent, pPath);
}

void TFileChangeMftRoot::AddFolder(std::int64_t pParent, const std::string& pPath) {
  TMftItemData entry = FillRecordFromPath(pParent, pPath, true);
  AdjustMftItemAttributes(entry);
  const std::int64_t record = entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber;
  const bool folder = entry.Isfolder();
  AddItem(entry);
  NotifyChange(entry, TElementOperation::tvoAdd);
  if (!folder) return;
  fFolderPaths.Set(pPath, record);
  GetSubFolderDictionary()->Add(pParent, record);
}

void TFileChangeMftRoot::AddTree(std::int64_t pParent, const std::string& pPath) {
  AddFolder(pParent, pPath);
  std::int64_t record = -1;
  if (!fFolderPaths.TryGet(pPath, record)) return;
  platform::TDirectoryHandle folder;
  if (folder.Open(pPath, false) != platform::winerror::ERROR_SUCCESS) return;
  platform::TDirectoryReader reader(folder.Get());
  platform::TDirectoryEntry item;
  while (reader.Next(item) == platform::winerror::ERROR_SUCCESS) {
    if (!CanApplyChanges()) return;
    const std::string child = TPath::Combine(pPath, item.Name);
    bool isFolder = item.Type == platform::TDirectoryEntryType::Folder;
    if (item.Type == platform::TDirectoryEntryType::Unknown) {
      platform::TFileStatus status;
      isFolder = platform::QueryFileStatusAt(folder.Get(), item.Name, status) == platform::winerror::ERROR_SUCCESS && status.IsFolder();
    }
    if (isFolder)
      AddTree(record, child);
    else
      AddCreated(record, child, false);
  }
}

void TFileChangeMftRoot::RemoveFilesOf(std::int64_t pFolder) {
  const auto files = GetFiles();
  for (const auto& entry : files->GetFiles(pFolder)->ToArray()) {
    TMftItemData removed;
    if (files->Remove(pFolder, entry.MftHardlinkData.MftUniqueHardlinkData.Name, removed))
      NotifyChange(removed, TElementOperation::tvoRemove);
  }
}

void TFileChangeMftRoot::RemovePath(const std::string& pPath) {
  BuildFolderPaths();
  // A folder goes with everything below it.
  const auto folders = fFolderPaths.TakeSubtree(pPath);
  if (!folders.empty()) {
    const auto folderDictionary = GetFolders();
    const auto subFolders = GetSubFolderDictionary();
    for (const std::int64_t folder : folders) {
      RemoveFilesOf(folder);
      TMftHardlinkData held;
      const bool found = folderDictionary->TryGetValue(folder, held);
      if (found) subFolders->Remove(held.MftUniqueHardlinkData.ParentFRN, folder);
      folderDictionary->Remove(folder);
      if (found) NotifyFolderChange(folder, held, TElementOperation::tvoRemove);
    }
    return;
  }
  std::int64_t parent = -1;
  if (!TryGetFolderRecordNumber(ChangedPathParent(pPath), parent)) return;
  TMftItemData removed;
  if (GetFiles()->Remove(parent, ChangedPathName(pPath), removed)) NotifyChange(removed, TElementOperation::tvoRemove);
}

void TFileChangeMftRoot::RenameFile(std::int64_t pNewParent, const std::string& pNewPath,
                                    const std::string& pOldPath) {
  const auto files = GetFiles();
  std::int64_t oldParent = -1;
  TMftItemData entry;
  const bool held = TryGetFolderRecordNumber(ChangedPathParent(pOldPath), oldParent) &&
                    files->Remove(oldParent, ChangedPathName(pOldPath), entry);
  if (!held) {
    // The index never held the old name: the file is new to it.
    AddCreated(pNewParent, pNewPath, false);
    return;
  }
  NotifyChange(entry, TElementOperation::tvoRemove);
  // A rename over an existing file replaces it.
  TMftItemData replaced;
  if (files->Remove(pNewParent, ChangedPathName(pNewPath), replaced))
    NotifyChange(replaced, TElementOperation::tvoRemove);
  auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
  unique.ParentFRN = pNewParent;
  unique.Name = ChangedPathName(pNewPath);
  files->Add(entry);
  NotifyChange(entry, TElementOperation::tvoAdd);
  QueueUpdate(pNewPath);
}

void TFileChangeMftRoot::RenameFolder(std::int64_t pNewParent, const std::string& pNewPath,
                                      const std::string& pOldPath) {
  std::int64_t record = -1;
  BuildFolderPaths();
  if (!fFolderPaths.TryGet(pOldPath, record)) {
    // A folder the index never held: added with what it holds.
    AddTree(pNewParent, pNewPath);
    return;
  }
  // A rename over an empty folder replaces it.
  if (std::int64_t replaced = -1; fFolderPaths.TryGet(pNewPath, replaced) && replaced != record) RemovePath(pNewPath);
  TMftHardlinkData folder;
  if (GetFolders()->TryGetValue(record, folder)) {
    TMftItemData entry;
    entry.MftHardlinkData = folder;
    auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    const std::int64_t oldParent = unique.ParentFRN;
    NotifyFolderChange(record, folder, TElementOperation::tvoRemove);
    unique.Name = ChangedPathName(pNewPath);
    unique.ParentFRN = pNewParent;
    AdjustMftItemAttributes(entry);
    GetFolders()->Add(entry);
    NotifyFolderChange(record, entry.MftHardlinkData, TElementOperation::tvoAdd);
    if (oldParent != pNewParent) {
      GetSubFolderDictionary()->Remove(oldParent, record);
      GetSubFolderDictionary()->Add(pNewParent, record);
    }
  }
  // The paths of everything below follow the folder.
  fFolderPaths.MoveSubtree(pOldPath, pNewPath);
}

void TFileChangeMftRoot::QueueUpdate(const std::string& pPath) {
  fUpdateQueue->Enqueue(TElementOperation::tvoAdd, pPath);
  std::shared_ptr<TUpdateAggregator> aggregator;
  {
    std::lock_guard lock(fAggregatorLock);
    if (!fUpdateAggregator && !HasState(GetState(), rsDisposed)) {
      const std::weak_ptr<TBaseRoot> weak = std::dynamic_pointer_cast<TBaseRoot>(shared_from_this());
      fUpdateAggregator = New<TUpdateAggregator>(
          [weak] {
            if (const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock()))
              root->ProcessUpdateQueue();
          },
          true, kUpdateIntervalMs, true);
    }
    aggregator = fUpdateAggregator;
  }
  if (aggregator) aggregator->Execute();
}

void TFileChangeMftRoot::ProcessUpdateQueue() {
  if (!CanApplyChanges()) return;
  auto lists = fUpdateQueue->ExtractAll();
  // Many writes to one file make one re-read.
  std::unordered_set<std::string> reread;
  for (const auto& path : lists[TElementOperation::tvoAdd]) {
    if (!reread.insert(path).second) continue;
    std::lock_guard lock(fApplyLock);
    if (!CanApplyChanges()) return;
    // A fill runs: the file is read again once the new index is in place.
    if (fHoldChanges) {
      fChangesDuringFill.push_back({path, {}, TDirectoryChangeAction::dcFileChange});
      continue;
    }
    try {
      std::int64_t parent = -1;
      if (!TryGetFolderRecordNumber(ChangedPathParent(path), parent)) continue;
      RereadChangedFile(parent, path);
    } catch (const EOSError&) {
      // Gone or unreadable: that file only; the rest of the batch goes on.
      TDebug::DebugLog("TFileChangeMftRoot.TryChangeItem error: " + path);
    } catch (const std::exception& error) {
      TDebug::DebugLogException("TFileChangeMftRoot.TryChangeItem error: " + path, &error);
    }
  }
}

void TFileChangeMftRoot::RereadChangedFile(std::int64_t pParent, const std::string& pPath) {
  const auto enumerator = TCustomNTApiEnumerator::CreateForObject(pPath);
  if (GetFiles()->Update(*enumerator, pParent)) {
    const std::string name = ChangedPathName(pPath);
    for (const auto& entry : GetFiles()->GetFiles(pParent)->ToArray())
      if (entry.MftHardlinkData.MftUniqueHardlinkData.Name == name) NotifyChange(entry, TElementOperation::tvoChanged);
    return;
  }
  // Not held (a folder is no file to update): the file is new to the index.
  if (enumerator->IsFolder()) return;
  AddRecordForPath(pParent, pPath, false);
}

void TFileChangeMftRoot::RefreshAfterLostChanges() {
  TDebug::DebugLog("TFileChangeMftRoot: changes were lost, the index is filled again. Path: " + GetPath());
  // Not on the monitor's thread: refreshing stops and starts the watch.
  const std::weak_ptr<TBaseRoot> weak = std::dynamic_pointer_cast<TBaseRoot>(shared_from_this());
  (void)TFuture<bool>::CreateAndQueue([weak] {
    const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock());
    if (!root || HasState(root->GetState(), rsDisposed)) return false;
    const bool updates = HasState(root->GetState(), rsAutomaticUpdates);
    root->Refresh(true);
    const TRootStates state = root->GetState();
    if (updates && !HasState(state, rsDisposed) && !HasState(state, rsAutomaticUpdates))
      root->SetState(state | RootStateBit(rsAutomaticUpdates));
    return true;
  });
}

}  // namespace qel
