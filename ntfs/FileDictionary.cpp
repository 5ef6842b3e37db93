#include "ntfs/FileDictionary.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/threading/SlimReaderWriterLock.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/MftNameArena.h"
#include "ntfs/NtfsNames.h"

namespace qel {

// Everything the dictionary holds, shared with the live lists it hands out
// and with snapshots, which may outlive it.
class TFileDictionary::TStore {
 public:
  using TPositions = std::vector<std::uint32_t>;

  mutable TSlimReaderWriterLock Lock;
  TFileDictionary::TSameName SameName = SameNtfsName;
  TMftNameArena Names;
  std::unordered_map<std::int64_t, TPositions> Folders;

  [[nodiscard]] TPackedFileEntry& At(std::uint32_t position) noexcept {
    return fBlocks[position / kBlockEntries][position % kBlockEntries];
  }
  [[nodiscard]] const TPackedFileEntry& At(std::uint32_t position) const noexcept {
    return fBlocks[position / kBlockEntries][position % kBlockEntries];
  }

  std::uint32_t Store(const TPackedFileEntry& entry, std::int64_t streamsSize) {
    std::uint32_t position;
    if (!fFree.empty()) {
      position = fFree.back();
      fFree.pop_back();
    } else {
      if (fUsed % kBlockEntries == 0) fBlocks.push_back(std::make_unique_for_overwrite<TPackedFileEntry[]>(kBlockEntries));
      position = fUsed++;
    }
    // A position freed or never used keeps no streams size.
    At(position) = entry;
    if (entry.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate) fStreamsSizes[position] = streamsSize;
    return position;
  }

  void Replace(std::uint32_t position, const TPackedFileEntry& entry, std::int64_t streamsSize) {
    At(position) = entry;
    if (entry.StreamsSize() == TPackedFileEntry::TStreamsSize::Separate)
      fStreamsSizes[position] = streamsSize;
    else if (!fStreamsSizes.empty())
      fStreamsSizes.erase(position);
  }

  [[nodiscard]] std::int64_t SeparateStreamsSize(std::uint32_t position, const TPackedFileEntry& packed) const {
    if (packed.StreamsSize() != TPackedFileEntry::TStreamsSize::Separate) return 0;
    const auto found = fStreamsSizes.find(position);
    return found == fStreamsSizes.end() ? 0 : found->second;
  }

  void Free(std::uint32_t position) {
    fStreamsSizes.erase(position);
    fFree.push_back(position);
  }

  void Append(std::int64_t parent, const TMftItemData& entry) {
    const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    const auto position = Store(PackFileEntry(entry, Names.Add(unique.Name, unique.DOSName)),
                                entry.MftFileSizeData.ADSSizeOnDisk);
    Folders[parent].push_back(position);
  }

  // Entries of one folder tend to follow each other: the folder's list is
  // looked up once for each run of them. The entries that are no folders;
  // answers how many.
  std::size_t AppendRange(const TMftEntryBatch& batch) {
    TPositions* positions = nullptr;
    std::int64_t parent = 0;
    std::size_t added = 0;
    for (const auto& entry : batch.Entries()) {
      if (entry.IsFolder()) continue;
      ++added;
      if (!positions || entry.Parent != parent) {
        parent = entry.Parent;
        positions = &Folders[parent];
      }
      TPackedFileEntry packed = entry.Packed;
      packed.Name = Names.AddStored(batch.StoredName(entry));
      positions->push_back(Store(packed, entry.StreamsSize));
    }
    return added;
  }

  [[nodiscard]] TMftItemView View(std::int64_t parent, std::uint32_t position) const noexcept {
    const auto& packed = At(position);
    return ViewFileEntry(packed, parent, Names.Locate(packed.Name), SeparateStreamsSize(position, packed));
  }

  // The position in the folder's list of the latest entry with a name that
  // SameName takes as equal.
  [[nodiscard]] std::optional<std::size_t> FindLatest(const TPositions& positions, std::string_view name) const {
    for (std::size_t i = positions.size(); i-- > 0;)
      if (SameName(Names.Name(At(positions[i]).Name), name)) return i;
    return std::nullopt;
  }

  // Takes the entry out of its folder's list; the caller holds the lock.
  [[nodiscard]] std::optional<TMftItemData> Extract(std::int64_t parent, std::string_view name) {
    const auto folder = Folders.find(parent);
    if (folder == Folders.end()) return std::nullopt;
    const auto index = FindLatest(folder->second, name);
    if (!index) return std::nullopt;
    const std::uint32_t position = folder->second[*index];
    auto entry = View(parent, position).ToItemData();
    folder->second.erase(folder->second.begin() + static_cast<std::ptrdiff_t>(*index));
    Free(position);
    return entry;
  }

 private:
  static constexpr std::uint32_t kBlockEntries = 4096;

  std::vector<std::unique_ptr<TPackedFileEntry[]>> fBlocks;
  std::vector<std::uint32_t> fFree;
  std::uint32_t fUsed = 0;
  std::unordered_map<std::uint32_t, std::int64_t> fStreamsSizes;
};

namespace {

using TStore = TFileDictionary::TStore;

// The live list of one folder. Folders are never taken out of the store, so
// the list of positions stays where it is.
class TMftFileList : public TInterfacedObject, public virtual IMftFileList {
 public:
  TMftFileList(std::shared_ptr<const TStore> store, std::int64_t parent, const TStore::TPositions& positions)
      : fStore(std::move(store)), fParent(parent), fPositions(positions) {}

  [[nodiscard]] std::int64_t GetParent() const override { return fParent; }

  [[nodiscard]] int GetCount() const override {
    TReadLock lock(fStore->Lock);
    return static_cast<int>(fPositions.size());
  }

  [[nodiscard]] TMftItemData GetItem(int pIndex) const override {
    TReadLock lock(fStore->Lock);
    if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= fPositions.size()) throw EArgumentOutOfRangeException();
    return fStore->View(fParent, fPositions[static_cast<std::size_t>(pIndex)]).ToItemData();
  }

  [[nodiscard]] std::vector<TMftItemData> ToArray() const override {
    std::vector<TMftItemData> items;
    ForEach([&](const TMftItemView& view) { items.push_back(view.ToItemData()); });
    return items;
  }

  void ForEach(const std::function<void(const TMftItemView&)>& pVisitor) const override {
    TReadLock lock(fStore->Lock);
    for (const auto position : fPositions) pVisitor(fStore->View(fParent, position));
  }

 private:
  const std::shared_ptr<const TStore> fStore;
  const std::int64_t fParent;
  const TStore::TPositions& fPositions;
};

}  // namespace

std::size_t TMftFileSnapshot::EntryCount() const noexcept {
  std::size_t count = 0;
  for (const auto& list : fLists) count += list.Entries.size();
  return count;
}

TFileDictionary::TFileDictionary(int pCapacity, TSameName pSameName)
    : fStore(std::make_shared<TStore>()), fObserverSet(New<TMftItemDataObservable>()), fItemDataObservers(fObserverSet) {
  if (pSameName != nullptr) fStore->SameName = pSameName;
  if (pCapacity > 0) fStore->Folders.reserve(static_cast<std::size_t>(pCapacity));
}

void TFileDictionary::Add(const TMftItemData& pEntry) {
  {
    TWriteLock lock(fStore->Lock);
    fStore->Append(pEntry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, pEntry);
    fFileCount.fetch_add(1, std::memory_order_relaxed);
  }
  fItemDataObservers->Notify(&pEntry, TElementOperation::tvoAdd);
}

void TFileDictionary::AddRange(const TMftEntryBatch& pEntries) {
  {
    TWriteLock lock(fStore->Lock);
    fFileCount.fetch_add(fStore->AppendRange(pEntries), std::memory_order_relaxed);
  }
  NotifyMftItemsAdded(*fObserverSet, pEntries, false);
}

bool TFileDictionary::Remove(std::int64_t pParent, std::string_view pName, TMftItemData& pEntry) {
  pEntry = TMftItemData{};
  TWriteLock lock(fStore->Lock);
  auto removed = fStore->Extract(pParent, pName);
  if (!removed) return false;
  pEntry = std::move(*removed);
  fFileCount.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

bool TFileDictionary::Move(std::int64_t pOldParent, std::int64_t pNewParent, std::string_view pOldName,
                           std::string_view pNewName) {
  std::optional<TMftItemData> moved;
  {
    TWriteLock lock(fStore->Lock);
    moved = fStore->Extract(pOldParent, pOldName);
    if (moved) {
      auto& unique = moved->MftHardlinkData.MftUniqueHardlinkData;
      unique.ParentFRN = pNewParent;
      if (!pNewName.empty()) unique.Name = std::string(pNewName);
      fStore->Append(pNewParent, *moved);
    }
  }
  if (moved) fItemDataObservers->Notify(&*moved, TElementOperation::tvoAdd);
  return true;
}

bool TFileDictionary::Rename(std::int64_t pParent, std::string_view pOldName, std::string_view pNewName) {
  return Move(pParent, pParent, pOldName, pNewName);
}

bool TFileDictionary::Update(const TMftItemData& pReplacement, std::int64_t pParent) {
  return ReplaceNamed(pReplacement.MftHardlinkData.MftUniqueHardlinkData.Name, pReplacement, pParent);
}

bool TFileDictionary::Update(const IHierarchicalEnumerator& pEnumerator, std::int64_t pParent) {
  // The enumerator is asked before the lock is taken; the record number is
  // the old entry's either way.
  TMftItemData replacement;
  replacement.AssignFromObject(pEnumerator, -1, pParent);
  return ReplaceNamed(pEnumerator.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)), replacement,
                      pParent);
}

bool TFileDictionary::ReplaceNamed(std::string_view pName, const TMftItemData& pReplacement, std::int64_t pParent) {
  TWriteLock lock(fStore->Lock);
  const auto folder = fStore->Folders.find(pParent);
  if (folder == fStore->Folders.end()) return false;
  for (const auto position : folder->second) {
    const auto& packed = fStore->At(position);
    if (fStore->Names.Name(packed.Name) != pName) continue;
    TMftItemData replacement = pReplacement;
    replacement.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = packed.MftRecordNumber();
    auto& unique = replacement.MftHardlinkData.MftUniqueHardlinkData;
    unique.ParentFRN = pParent;
    const bool sameName = fStore->Names.Name(packed.Name) == unique.Name && fStore->Names.IsDosName(packed.Name) == unique.DOSName;
    const auto storedName = sameName ? packed.Name : fStore->Names.Add(unique.Name, unique.DOSName);
    fStore->Replace(position, PackFileEntry(replacement, storedName), replacement.MftFileSizeData.ADSSizeOnDisk);
    return true;
  }
  return false;
}

std::shared_ptr<IMftFileList> TFileDictionary::GetFiles(std::int64_t pParent) {
  TWriteLock lock(fStore->Lock);
  const auto& positions = fStore->Folders[pParent];
  return New<TMftFileList>(fStore, pParent, positions);
}

TMftFileSnapshot TFileDictionary::GetSnapshot(const std::shared_ptr<IMftItemDataObserver>& pObserver,
                                              const std::shared_ptr<ICancellationIndicator>& pCancellation) {
  if (pObserver) fItemDataObservers->Subscribe(pObserver);
  std::vector<TMftFileSnapshot::TList> lists;
  TReadLock lock(fStore->Lock);
  lists.reserve(fStore->Folders.size());
  for (const auto& [parent, positions] : fStore->Folders) {
    if (pCancellation && pCancellation->IsCancellationRequested()) break;
    auto& list = lists.emplace_back();
    list.Parent = parent;
    list.Entries.reserve(positions.size());
    for (const auto position : positions) {
      const auto& packed = fStore->At(position);
      list.Entries.push_back(
          {packed, fStore->SeparateStreamsSize(position, packed), fStore->Names.Locate(packed.Name)});
    }
  }
  return TMftFileSnapshot(fStore, std::move(lists));
}

std::shared_ptr<IEnumerator<std::shared_ptr<IMftFileList>>> TFileDictionary::GetEnumerator() {
  std::vector<std::shared_ptr<IMftFileList>> lists;
  {
    TReadLock lock(fStore->Lock);
    lists.reserve(fStore->Folders.size());
    for (const auto& [parent, positions] : fStore->Folders) lists.push_back(New<TMftFileList>(fStore, parent, positions));
  }
  return New<TDeletionSafeEnumerator<std::shared_ptr<IMftFileList>>>(std::move(lists));
}

void TFileDictionary::Dispose() { fItemDataObservers->Dispose(); }

}  // namespace qel
