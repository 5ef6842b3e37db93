/*
 * Stores folders by record number, with their names in a shared arena, and keeps a list of
 * children for each parent. Writes go through Store, which overwrites the record's entry and
 * counts the bytes of a replaced name as dead; once enough are dead, CompactNamesIfWasteful moves
 * the live names to a new arena. Reads hand out copies made under the lock, so their results need
 * no lock afterwards. Observers are called after the exclusive lock has been released. The
 * sub-folder lists have their own lock and are changed separately from the folders.
 */
#include "ntfs/FolderDictionary.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "filters/NameRun.h"
#include "ntfs/MftNameRuns.h"

namespace qel {

// fItemDataObservers is set from fObserverSet, which must therefore stay declared first in the
// class. Both point to one object: NotifyMftItemsAdded takes the concrete type, subscribers use
// the interface.
TFolderDictionary::TFolderDictionary(int pCapacity)
    : fObserverSet(New<TMftItemDataObservable>()), fItemDataObservers(fObserverSet) {
  if (pCapacity > 0) fFolders.ReserveArrays(static_cast<std::size_t>(pCapacity));
}

void TFolderDictionary::ForgetName(std::int64_t record) {
  if (const auto* found = fFolders.Find(record))
    fDeadNameBytes += TMftNameArena::StoredSizeAt(fNames.Locate(found->Name));
}

void TFolderDictionary::Store(std::int64_t record, const TPackedFolderEntry& packed, std::uint64_t lastAccess) {
  const auto [stored, added] = fFolders.FindOrAdd(record);
  // The old name is measured before the entry is overwritten, since its reference is lost
  // afterwards.
  if (!added) fDeadNameBytes += TMftNameArena::StoredSizeAt(fNames.Locate(stored->Name));
  *stored = packed;
  // The date table must follow the entry: when the new entry needs no separate date, one left
  // under this record by the previous value is dropped.
  if (packed.SeparateLastAccess())
    *fLastAccessDates.FindOrAdd(record).first = lastAccess;
  else if (!fLastAccessDates.Empty())
    fLastAccessDates.Remove(record);
}

void TFolderDictionary::StoreNamed(std::int64_t record, const TMftHardlinkData& value) {
  const auto& unique = value.MftUniqueHardlinkData;
  std::uint64_t lastAccess = 0;
  const auto packed = PackFolderEntry(value, fNames.Add(unique.Name, unique.DOSName), lastAccess);
  Store(record, packed, lastAccess);
}

TMftHardlinkData TFolderDictionary::Unpack(std::int64_t record, const TPackedFolderEntry& packed) const {
  const auto* lastAccess = packed.SeparateLastAccess() ? fLastAccessDates.Find(record) : nullptr;
  return UnpackFolderEntry(packed, record, fNames, lastAccess ? *lastAccess : 0);
}

void TFolderDictionary::CompactNamesIfWasteful() {
  if (!TMftNameArena::WorthCompacting(fDeadNameBytes, fNames.StoredBytes())) return;
  TMftNameArena names;
  // The walk copies the names that folders still refer to and rewrites their references for the
  // new arena. It reads from the old arena, so fNames is replaced after the walk, not before.
  fFolders.ForEachMutable(
      [&](std::int64_t, TPackedFolderEntry& packed) { packed.Name = names.AddStored(fNames.Locate(packed.Name)); });
  fNames = std::move(names);
  fDeadNameBytes = 0;
}

std::size_t TFolderDictionary::DeadNameBytes() const {
  TReadLock lock(fLock);
  return fDeadNameBytes;
}

std::size_t TFolderDictionary::NameBytes() const {
  TReadLock lock(fLock);
  return fNames.StoredBytes();
}

bool TFolderDictionary::TryGetValue(const std::int64_t& key, TMftHardlinkData& value) const {
  TReadLock lock(fLock);
  const auto* found = fFolders.Find(key);
  if (!found) {
    value = TMftHardlinkData{};
    return false;
  }
  value = Unpack(key, *found);
  return true;
}

bool TFolderDictionary::ContainsKey(const std::int64_t& key) const {
  TReadLock lock(fLock);
  return fFolders.Find(key) != nullptr;
}

std::shared_ptr<IEnumerator<std::int64_t>> TFolderDictionary::GetKeys() const {
  std::vector<std::int64_t> keys;
  {
    // The keys are copied under the lock and enumerated without it; later changes do not show.
    TReadLock lock(fLock);
    keys.reserve(fFolders.Size());
    fFolders.ForEach([&](std::int64_t record, const TPackedFolderEntry&) { keys.push_back(record); });
  }
  return New<TDeletionSafeEnumerator<std::int64_t>>(std::move(keys));
}

int TFolderDictionary::GetCount() const {
  TReadLock lock(fLock);
  return static_cast<int>(fFolders.Size());
}

std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> TFolderDictionary::GetEnumerator() {
  std::vector<TPair<std::int64_t, TMftHardlinkData>> pairs;
  {
    TReadLock lock(fLock);
    pairs.reserve(fFolders.Size());
    fFolders.ForEach([&](std::int64_t record, const TPackedFolderEntry& packed) {
      pairs.emplace_back(record, Unpack(record, packed));
    });
  }
  return New<TDeletionSafeEnumerator<TPair<std::int64_t, TMftHardlinkData>>>(std::move(pairs));
}

std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> TFolderDictionary::GetEnumerator(
    const std::shared_ptr<IMftItemDataObserver>& pObserver) {
  // Subscribing before the copy leaves no gap: a folder stored before the copy is in it, one
  // stored later is told to the observer. One added in between may come both ways.
  if (pObserver) fItemDataObservers->Subscribe(pObserver);
  return GetEnumerator();
}

std::vector<std::pair<std::int64_t, std::int64_t>> TFolderDictionary::GetParents() const {
  std::vector<std::pair<std::int64_t, std::int64_t>> parents;
  TReadLock lock(fLock);
  parents.reserve(fFolders.Size());
  fFolders.ForEach(
      [&](std::int64_t record, const TPackedFolderEntry& packed) { parents.emplace_back(record, packed.ParentFRN()); });
  return parents;
}

std::vector<TPair<std::int64_t, TMftHardlinkData>> TFolderDictionary::FindNames(const TNameMatcher& pMatcher) const {
  // Folders kept in the order they were added mostly name one stretch of the
  // arena, so the matcher reads runs of names in one pass each. Taken a slice
  // at a time, so that the runs' offsets stay in the processor's cache.
  constexpr std::uint32_t kFolderNameSlice = 4096;
  constexpr std::uint32_t kFolderPrefetchAhead = 32;
  std::vector<std::uint32_t> matched;
  TMftNameRuns runs;
  // Held to the end: a removal could change what the positions in matched stand for before they
  // are unpacked.
  TReadLock lock(fLock);
  const auto names = fNames.BlockStarts();
  const auto count = static_cast<std::uint32_t>(fFolders.Size());
  for (std::uint32_t first = 0; first < count; first += kFolderNameSlice) {
    const auto storedAt = [&](std::uint32_t i) {
      // Of each entry only the name's reference is read; later entries are
      // asked for early, so that their wait for memory overlaps this one's.
      __builtin_prefetch(&fFolders.ValueAt(std::min(first + i + kFolderPrefetchAhead, count - 1)));
      return TMftNameArena::LocateIn(names, fFolders.ValueAt(first + i).Name);
    };
    runs.ForEach(std::min(kFolderNameSlice, count - first), storedAt, [&](std::uint32_t runFirst, const TNameRun& run) {
      // MatchesRun appends positions counted from the start of the run, so those added by this
      // call are shifted to table positions: in the second slice (first is 4096), entry 3 of a run
      // starting at 10 becomes 4109. Hits below before are shifted already.
      const auto before = matched.size();
      pMatcher.MatchesRun(run, true, matched);
      for (auto hit = before; hit < matched.size(); ++hit) matched[hit] += first + runFirst;
    });
  }
  std::vector<TPair<std::int64_t, TMftHardlinkData>> found;
  found.reserve(matched.size());
  for (const auto at : matched) {
    const auto record = fFolders.KeyAt(at);
    found.emplace_back(record, Unpack(record, fFolders.ValueAt(at)));
  }
  return found;
}

void TFolderDictionary::Add(std::int64_t key, TMftHardlinkData value) {
  TWriteLock lock(fLock);
  // Checked before StoreNamed, so that a refused folder leaves no unused name in the arena.
  if (fFolders.Find(key)) throw EArgumentException("Duplicates not allowed");
  StoreNamed(key, value);
}

void TFolderDictionary::AddOrSetValue(std::int64_t key, TMftHardlinkData value) {
  TWriteLock lock(fLock);
  StoreNamed(key, value);
  CompactNamesIfWasteful();
}

void TFolderDictionary::Remove(const std::int64_t& key) {
  TWriteLock lock(fLock);
  // ForgetName looks the entry up, so it comes before the removal. For an unknown record it counts
  // nothing.
  ForgetName(key);
  fFolders.Remove(key);
  fLastAccessDates.Remove(key);
  CompactNamesIfWasteful();
}

void TFolderDictionary::Clear() {
  TWriteLock lock(fLock);
  fFolders.Clear();
  fLastAccessDates.Clear();
  fNames = TMftNameArena();
  fDeadNameBytes = 0;
}

void TFolderDictionary::Add(const TMftItemData& pEntry) {
  {
    TWriteLock lock(fLock);
    StoreNamed(pEntry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, pEntry.MftHardlinkData);
    CompactNamesIfWasteful();
  }
  fItemDataObservers->Notify(&pEntry, TElementOperation::tvoAdd);
}

void TFolderDictionary::AddRange(const TMftEntryBatch& pEntries) {
  {
    TWriteLock lock(fLock);
    for (const auto& entry : pEntries.Entries()) {
      if (!entry.IsFolder()) continue;
      std::uint64_t lastAccess = 0;
      const auto packed =
          PackFolderEntry(entry.Packed, entry.Extras, entry.Parent, fNames.AddStored(pEntries.StoredName(entry)), lastAccess);
      // A record that comes twice in the batch is stored twice: the later entry stays, and the
      // earlier one's name counts as dead.
      Store(entry.Packed.MftRecordNumber(entry.Extras), packed, lastAccess);
    }
    CompactNamesIfWasteful();
  }
  NotifyMftItemsAdded(*fObserverSet, pEntries, true);
}

void TFolderDictionary::Dispose() { fItemDataObservers->Dispose(); }

TSubFolderDictionary::TSubFolderDictionary(int pCapacity) {
  if (pCapacity > 0) fParents.Reserve(static_cast<std::size_t>(pCapacity));
}

void TSubFolderDictionary::Append(std::int64_t parent, std::int64_t child) {
  // A freed position is used first, the last freed before the others; the arrays grow when none is
  // free. Either way fNextChild[at] is kNoChild before the position is linked as the new end of
  // the chain.
  std::uint32_t at = fFreeChild;
  if (at != kNoChild) {
    fFreeChild = fNextChild[at];
    fChildren[at] = child;
    fNextChild[at] = kNoChild;
  } else {
    at = static_cast<std::uint32_t>(fChildren.size());
    fChildren.push_back(child);
    fNextChild.push_back(kNoChild);
  }
  fParents.FindOrAdd(parent).first->Append(at, fNextChild);
}

void TSubFolderDictionary::Add(std::int64_t pParent, std::int64_t pChild) {
  TWriteLock lock(fLock);
  Append(pParent, pChild);
}

void TSubFolderDictionary::AddRange(std::span<const std::pair<std::int64_t, std::int64_t>> pChildrenAndParents) {
  TWriteLock lock(fLock);
  for (const auto& [child, parent] : pChildrenAndParents) Append(parent, child);
}

void TSubFolderDictionary::Remove(std::int64_t parent, std::int64_t child) {
  TWriteLock lock(fLock);
  auto* chain = fParents.Find(parent);
  if (!chain) return;
  // Every link to the child goes; its positions are kept for later children.
  for (std::uint32_t at = chain->First, before = kNoChild; at != kNoChild;) {
    // Read before Unlink, which clears the link that is then reused for the free chain. After a
    // removal before stays as it was, so an equal child that follows is unlinked from the same
    // predecessor.
    const auto next = fNextChild[at];
    if (fChildren[at] != child) {
      before = at;
    } else {
      chain->Unlink(at, before, fNextChild);
      fNextChild[at] = fFreeChild;
      fFreeChild = at;
    }
    at = next;
  }
  if (chain->First == kNoChild) fParents.Remove(parent);
}

std::shared_ptr<IEnumerable<std::int64_t>> TSubFolderDictionary::GetSubFolders(std::int64_t pParent) {
  std::vector<std::int64_t> children;
  {
    TWriteLock lock(fLock);
    // FindOrAdd may insert an empty list, hence the exclusive lock for what looks like a read.
    for (auto at = fParents.FindOrAdd(pParent).first->First; at != kNoChild; at = fNextChild[at])
      children.push_back(fChildren[at]);
  }
  return New<TDeletionSafeEnumerator<std::int64_t>>(std::move(children));
}

bool TSubFolderDictionary::ContainsKey(std::int64_t pParent) const {
  TReadLock lock(fLock);
  return fParents.Find(pParent) != nullptr;
}

}  // namespace qel
