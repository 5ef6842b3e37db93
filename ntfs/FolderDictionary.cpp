#include "ntfs/FolderDictionary.h"

#include <vector>

#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"

namespace qel {

TFolderDictionary::TFolderDictionary(int pCapacity)
    : fObserverSet(New<TMftItemDataObservable>()), fItemDataObservers(fObserverSet) {
  if (pCapacity > 0) fFolders.reserve(static_cast<std::size_t>(pCapacity));
}

void TFolderDictionary::ForgetName(std::int64_t record) {
  const auto found = fFolders.find(record);
  if (found != fFolders.end()) fDeadNameBytes += TMftNameArena::StoredSizeAt(fNames.Locate(found->second.Name));
}

void TFolderDictionary::Store(std::int64_t record, const TPackedFolderEntry& packed) {
  ForgetName(record);
  fFolders.insert_or_assign(record, packed);
  fNameIndexValid = false;
}

void TFolderDictionary::CompactNamesIfWasteful() {
  if (!TMftNameArena::WorthCompacting(fDeadNameBytes, fNames.StoredBytes())) return;
  TMftNameArena names;
  for (auto& [record, packed] : fFolders) packed.Name = names.AddStored(fNames.Locate(packed.Name));
  fNames = std::move(names);
  fDeadNameBytes = 0;
  fNameIndexValid = false;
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
  const auto found = fFolders.find(key);
  if (found == fFolders.end()) {
    value = TMftHardlinkData{};
    return false;
  }
  value = UnpackFolderEntry(found->second, key, fNames);
  return true;
}

bool TFolderDictionary::ContainsKey(const std::int64_t& key) const {
  TReadLock lock(fLock);
  return fFolders.contains(key);
}

std::shared_ptr<IEnumerator<std::int64_t>> TFolderDictionary::GetKeys() const {
  std::vector<std::int64_t> keys;
  {
    TReadLock lock(fLock);
    keys.reserve(fFolders.size());
    for (const auto& entry : fFolders) keys.push_back(entry.first);
  }
  return New<TDeletionSafeEnumerator<std::int64_t>>(std::move(keys));
}

int TFolderDictionary::GetCount() const {
  TReadLock lock(fLock);
  return static_cast<int>(fFolders.size());
}

std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> TFolderDictionary::GetEnumerator() {
  std::vector<TPair<std::int64_t, TMftHardlinkData>> pairs;
  {
    TReadLock lock(fLock);
    pairs.reserve(fFolders.size());
    for (const auto& [record, packed] : fFolders) pairs.emplace_back(record, UnpackFolderEntry(packed, record, fNames));
  }
  return New<TDeletionSafeEnumerator<TPair<std::int64_t, TMftHardlinkData>>>(std::move(pairs));
}

std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> TFolderDictionary::GetEnumerator(
    const std::shared_ptr<IMftItemDataObserver>& pObserver) {
  if (pObserver) fItemDataObservers->Subscribe(pObserver);
  return GetEnumerator();
}

std::vector<std::pair<std::int64_t, std::int64_t>> TFolderDictionary::GetParents() const {
  std::vector<std::pair<std::int64_t, std::int64_t>> parents;
  TReadLock lock(fLock);
  parents.reserve(fFolders.size());
  for (const auto& [record, packed] : fFolders) parents.emplace_back(record, packed.ParentFRN());
  return parents;
}

const std::vector<TFolderDictionary::TFolderNameRef>& TFolderDictionary::NameIndex() const {
  if (!fNameIndexValid) {
    fNameIndex.clear();
    fNameIndex.reserve(fFolders.size());
    for (const auto& [record, packed] : fFolders) fNameIndex.push_back({record, fNames.Locate(packed.Name)});
    fNameIndexValid = true;
  }
  return fNameIndex;
}

std::vector<TPair<std::int64_t, TMftHardlinkData>> TFolderDictionary::FindNames(const TNameMatcher& pMatcher) const {
  std::vector<std::int64_t> records;
  TReadLock lock(fLock);
  {
    const std::lock_guard indexLock(fNameIndexLock);
    for (const auto& folder : NameIndex())
      if (pMatcher.Matches(TMftNameArena::NameAt(folder.StoredName), true)) records.push_back(folder.Record);
  }
  std::vector<TPair<std::int64_t, TMftHardlinkData>> found;
  found.reserve(records.size());
  for (const auto record : records) found.emplace_back(record, UnpackFolderEntry(fFolders.at(record), record, fNames));
  return found;
}

void TFolderDictionary::Add(std::int64_t key, TMftHardlinkData value) {
  TWriteLock lock(fLock);
  if (fFolders.contains(key)) throw EArgumentException("Duplicates not allowed");
  const auto& unique = value.MftUniqueHardlinkData;
  Store(key, PackFolderEntry(value, fNames.Add(unique.Name, unique.DOSName)));
}

void TFolderDictionary::AddOrSetValue(std::int64_t key, TMftHardlinkData value) {
  TWriteLock lock(fLock);
  const auto& unique = value.MftUniqueHardlinkData;
  Store(key, PackFolderEntry(value, fNames.Add(unique.Name, unique.DOSName)));
  CompactNamesIfWasteful();
}

void TFolderDictionary::Remove(const std::int64_t& key) {
  TWriteLock lock(fLock);
  ForgetName(key);
  fFolders.erase(key);
  fNameIndexValid = false;
  CompactNamesIfWasteful();
}

void TFolderDictionary::Clear() {
  TWriteLock lock(fLock);
  fFolders.clear();
  fNames = TMftNameArena();
  fDeadNameBytes = 0;
  fNameIndexValid = false;
}

void TFolderDictionary::Add(const TMftItemData& pEntry) {
  {
    TWriteLock lock(fLock);
    const auto& unique = pEntry.MftHardlinkData.MftUniqueHardlinkData;
    Store(pEntry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber,
          PackFolderEntry(pEntry.MftHardlinkData, fNames.Add(unique.Name, unique.DOSName)));
    CompactNamesIfWasteful();
  }
  fItemDataObservers->Notify(&pEntry, TElementOperation::tvoAdd);
}

void TFolderDictionary::AddRange(const TMftEntryBatch& pEntries) {
  {
    TWriteLock lock(fLock);
    for (const auto& entry : pEntries.Entries())
      if (entry.IsFolder())
        Store(entry.Packed.MftRecordNumber(entry.Extras),
              PackFolderEntry(entry.Packed, entry.Extras, entry.Parent, fNames.AddStored(pEntries.StoredName(entry))));
    CompactNamesIfWasteful();
  }
  NotifyMftItemsAdded(*fObserverSet, pEntries, true);
}

void TFolderDictionary::Dispose() { fItemDataObservers->Dispose(); }

void TSubFolderDictionary::Add(std::int64_t pParent, std::int64_t pChild) {
  Exclusively([&](TInnerMap& map) { map[pParent].push_back(pChild); });
}

void TSubFolderDictionary::AddRange(std::span<const std::pair<std::int64_t, std::int64_t>> pChildrenAndParents) {
  Exclusively([&](TInnerMap& map) {
    for (const auto& [child, parent] : pChildrenAndParents) map[parent].push_back(child);
  });
}

void TSubFolderDictionary::Remove(std::int64_t parent, std::int64_t child) {
  Exclusively([&](TInnerMap& map) {
    const auto siblings = map.find(parent);
    if (siblings == map.end()) return;
    std::erase(siblings->second, child);
    if (siblings->second.empty()) map.erase(siblings);
  });
}

std::shared_ptr<IEnumerable<std::int64_t>> TSubFolderDictionary::GetSubFolders(std::int64_t pParent) {
  auto children = Exclusively([&](TInnerMap& map) { return map[pParent]; });
  return New<TDeletionSafeEnumerator<std::int64_t>>(std::move(children));
}

}  // namespace qel
