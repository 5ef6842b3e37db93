#include "ntfs/FileDictionary.h"

#include <mutex>
#include <optional>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/threading/SlimReaderWriterLock.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/FileEntryBlock.h"
#include "ntfs/FolderLinkMap.h"
#include "ntfs/MftNameArena.h"
#include "ntfs/NtfsNames.h"

namespace qel {

// Everything the dictionary holds, shared with the live lists it hands out.
// Entries lie in blocks in the order added; each folder's entries form a
// chain through fNext in that order, so that appending, removing and moving
// never shift other entries. Removed entries stay as dead positions until the
// dead names outweigh the live ones, when Compact starts afresh.
class TFileDictionary::TStore {
 public:
  using TBlock = TFileEntryBlock;
  static constexpr std::uint32_t kNone = TFolderLinks::kNone;
  static constexpr std::uint32_t kBlockEntries = TBlock::kEntries;

  mutable TSlimReaderWriterLock Lock;
  TFileDictionary::TSameName SameName = SameNtfsName;
  TFolderLinkMap Folders;

  [[nodiscard]] const TPackedFileEntry& At(std::uint32_t position) const noexcept {
    return fBlocks[position / kBlockEntries]->Entries[position % kBlockEntries];
  }
  [[nodiscard]] std::string_view NameAt(std::uint32_t position) const noexcept { return fNames->Name(At(position).Name); }
  [[nodiscard]] std::int64_t RecordNumber(std::uint32_t position) const noexcept {
    return fBlocks[position / kBlockEntries]->RecordNumber(position % kBlockEntries);
  }
  [[nodiscard]] std::uint32_t Next(std::uint32_t position) const noexcept { return fNext[position]; }
  [[nodiscard]] std::size_t LiveCount() const noexcept { return fLive; }
  [[nodiscard]] std::size_t DeadNameBytes() const noexcept { return fDeadNameBytes; }
  [[nodiscard]] std::size_t NameBytes() const noexcept { return fNames->StoredBytes(); }

  [[nodiscard]] TMftItemView View(std::uint32_t position) const noexcept {
    const auto& block = *fBlocks[position / kBlockEntries];
    const auto offset = position % kBlockEntries;
    const auto& packed = block.Entries[offset];
    return ViewFileEntry(packed, block.Parent(offset), fNames->Locate(packed.Name), block.ExtrasOf(offset));
  }

  // visit(position) along the folder's chain, in the order added, while it
  // answers true.
  template <class F>
  void ForEachInFolder(std::int64_t parent, F&& visit) const {
    const auto* links = Folders.Find(parent);
    for (auto position = links ? links->First : kNone; position != kNone; position = fNext[position])
      if (!visit(position)) return;
  }

  void Append(std::int64_t parent, const TMftItemData& entry) {
    const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    TFileEntryExtras extras;
    const auto packed = PackFileEntry(entry, fNames->Add(unique.Name, unique.DOSName), extras);
    Push(parent, packed, extras);
  }

  // The entries that are no folders; answers how many. Their names are
  // copied in the arena's form, as the batch already holds them.
  std::size_t AppendRange(const TMftEntryBatch& batch) {
    std::size_t added = 0;
    HandSpareNameBlocksOver();
    // A batch holds the entries of a folder together: its chain is looked up
    // once for them (the folder table does not change while they go in).
    TFolderLinks* links = nullptr;
    std::int64_t linksParent = 0;
    for (const auto& entry : batch.Entries()) {
      if (entry.IsFolder()) continue;
      ++added;
      TPackedFileEntry packed = entry.Packed;
      packed.Name = fNames->AddStored(batch.StoredName(entry));
      if (!links || entry.Parent != linksParent) {
        links = Folders.FindOrAdd(entry.Parent).first;
        linksParent = entry.Parent;
      }
      Push(*links, entry.Parent, packed, entry.Extras);
    }
    return added;
  }

  // Takes the latest entry of the name (by SameName) out of its folder.
  [[nodiscard]] std::optional<TMftItemData> Extract(std::int64_t parent, std::string_view name) {
    auto* links = Folders.Find(parent);
    if (!links) return std::nullopt;
    std::uint32_t found = kNone;
    std::uint32_t before = kNone;
    for (std::uint32_t position = links->First, previous = kNone; position != kNone;
         previous = position, position = fNext[position]) {
      if (!SameName(NameAt(position), name)) continue;
      found = position;
      before = previous;
    }
    if (found == kNone) return std::nullopt;
    auto entry = View(found).ToItemData();
    links->Unlink(found, before, fNext);
    fDeadNameBytes += TMftNameArena::StoredSizeAt(fNames->Locate(At(found).Name));
    MutableBlock(found).MarkDead(found % kBlockEntries);
    --fLive;
    return entry;
  }

  // Replaces the entry at the position in place (it keeps its place in its
  // folder); a name that changes leaves the old one dead.
  void Replace(std::uint32_t position, const TMftItemData& replacement) {
    const auto& unique = replacement.MftHardlinkData.MftUniqueHardlinkData;
    auto name = At(position).Name;
    if (fNames->Name(name) != unique.Name || fNames->IsDosName(name) != unique.DOSName) {
      fDeadNameBytes += TMftNameArena::StoredSizeAt(fNames->Locate(name));
      name = fNames->Add(unique.Name, unique.DOSName);
    }
    auto& block = MutableBlock(position);
    const auto offset = position % kBlockEntries;
    TFileEntryExtras extras;
    const auto packed = PackFileEntry(replacement, name, extras);
    block.Put(offset, packed, extras);
    block.SetParent(offset, unique.ParentFRN);
  }

  [[nodiscard]] TMftFileSnapshot Snapshot() const {
    TMftFileSnapshot::TBlocks blocks(fBlocks.begin(), fBlocks.end());
    // Full blocks are shared; the one still filling is copied, so that
    // appends never write where a snapshot reads.
    if (fCount % kBlockEntries != 0) blocks.back() = std::make_shared<const TBlock>(*fBlocks.back());
    return TMftFileSnapshot(std::move(blocks), fCount, fLive, fNames);
  }

  // Starts afresh with the live entries, in their order, once the dead names
  // take more room than the live ones: a root that lives long under changes
  // keeps its size. Snapshots keep the old blocks and names.
  void CompactIfWasteful() {
    if (!TMftNameArena::WorthCompacting(fDeadNameBytes, fNames->StoredBytes())) return;
    const auto blocks = std::move(fBlocks);
    const auto names = std::move(fNames);
    const auto count = fCount;
    fBlocks.clear();
    fNext.clear();
    fNames = std::make_shared<TMftNameArena>();
    fCount = 0;
    fLive = 0;
    fDeadNameBytes = 0;
    Folders.ForEachMutable([](std::int64_t, TFolderLinks& links) { links = TFolderLinks{}; });
    for (std::uint32_t position = 0; position < count; ++position) {
      const auto& block = *blocks[position / kBlockEntries];
      const auto offset = position % kBlockEntries;
      if (block.IsDead(offset)) continue;
      TPackedFileEntry packed = block.Entries[offset];
      packed.Name = fNames->AddStored(names->Locate(packed.Name));
      Push(block.Parent(offset), packed, block.ExtrasOf(offset));
    }
  }

  void Reserve(std::size_t entries) {
    if (fCount + entries > fNext.capacity()) fNext.reserve(fCount + entries);
  }

  // One block of entries or of names made ahead, whichever has less room
  // waiting; false when both have enough. Under no lock but the room's own.
  bool MakeRoomAhead() {
    enum class TKind { Entries, Names } kind;
    {
      const std::lock_guard lock(fRoomLock);
      const bool entriesWanted = fSpareBlocks.size() + fEntryBlocksBeingMade < kEntryBlocksAhead;
      const bool namesWanted = fSpareNameBlocks.size() + fNameBlocksBeingMade < kNameBlocksAhead;
      if (!entriesWanted && !namesWanted) return false;
      kind = entriesWanted ? TKind::Entries : TKind::Names;
      ++(kind == TKind::Entries ? fEntryBlocksBeingMade : fNameBlocksBeingMade);
    }
    // Made without the lock: writing the pages is the work.
    std::shared_ptr<TBlock> block;
    std::unique_ptr<char[]> names;
    try {
      if (kind == TKind::Entries)
        block = std::make_shared<TBlock>();
      else
        names = TMftNameArena::MakeSpareBlock();
    } catch (const std::bad_alloc&) {
    }
    const bool made = block || names;
    const std::lock_guard lock(fRoomLock);
    if (kind == TKind::Entries) {
      --fEntryBlocksBeingMade;
      if (block) fSpareBlocks.push_back(std::move(block));
    } else {
      --fNameBlocksBeingMade;
      if (names) fSpareNameBlocks.push_back(std::move(names));
    }
    return made;
  }

  // Under the write lock.
  void DropRoomAhead() {
    {
      const std::lock_guard lock(fRoomLock);
      fSpareBlocks.clear();
      fSpareNameBlocks.clear();
    }
    fNames->DropSpareBlocks();
  }

 private:
  // Blocks made ahead that may wait at a time: enough for the entries of a
  // few chunks of the table, little beside the index.
  static constexpr std::size_t kEntryBlocksAhead = 4;
  static constexpr std::size_t kNameBlocksAhead = 2;

  // A block for the next entries: one made ahead, else a new one.
  std::shared_ptr<TBlock> TakeSpareBlock() {
    {
      const std::lock_guard lock(fRoomLock);
      if (!fSpareBlocks.empty()) {
        auto block = std::move(fSpareBlocks.back());
        fSpareBlocks.pop_back();
        return block;
      }
    }
    return std::make_shared<TBlock>();
  }
  // Under the write lock: the name blocks made ahead go to the arena before
  // it needs one.
  void HandSpareNameBlocksOver() {
    if (fNames->SpareBlockCount() > 0) return;
    const std::lock_guard lock(fRoomLock);
    for (auto& block : fSpareNameBlocks) fNames->AddSpareBlock(std::move(block));
    fSpareNameBlocks.clear();
  }

  void Push(std::int64_t parent, const TPackedFileEntry& packed, const TFileEntryExtras& extras) {
    Push(*Folders.FindOrAdd(parent).first, parent, packed, extras);
  }
  // The same with the parent's chain already found.
  void Push(TFolderLinks& links, std::int64_t parent, const TPackedFileEntry& packed, const TFileEntryExtras& extras) {
    if (fCount % kBlockEntries == 0) {
      fBlocks.push_back(TakeSpareBlock());
      fBlocks.back()->RecordBase = extras.RecordNumber;
    }
    const std::uint32_t position = fCount;
    const auto offset = position % kBlockEntries;
    // The last block is never shared while it has room: snapshots copy it.
    auto& block = *fBlocks.back();
    block.Put(offset, packed, extras);
    block.SetParent(offset, parent);
    if (offset + 1 == kBlockEntries) block.Seal();
    fNext.push_back(kNone);
    links.Append(position, fNext);
    ++fCount;
    ++fLive;
  }

  // The block of the position, copied first when a snapshot shares it.
  TBlock& MutableBlock(std::uint32_t position) {
    auto& block = fBlocks[position / kBlockEntries];
    if (block.use_count() > 1) {
      block = std::make_shared<TBlock>(*block);
    } else {
      // A snapshot that let go of the block on another thread did so with a
      // release decrement of its count. Taking and dropping a reference is an
      // acquire-release change of that count, which reads from the decrement:
      // the snapshot's reads happen before the writes that follow. (A fence
      // after the count's relaxed read would do too, but ThreadSanitizer
      // cannot follow fences.)
      [[maybe_unused]] const std::shared_ptr<TBlock> acquired = block;
    }
    return *block;
  }

  std::vector<std::shared_ptr<TBlock>> fBlocks;
  std::vector<std::uint32_t> fNext;
  std::uint32_t fCount = 0;
  std::size_t fLive = 0;
  std::shared_ptr<TMftNameArena> fNames = std::make_shared<TMftNameArena>();
  std::size_t fDeadNameBytes = 0;
  // Room made ahead by other threads (MakeRoomAhead), guarded by its own
  // lock so that making it never waits for the adding thread.
  std::mutex fRoomLock;
  std::vector<std::shared_ptr<TBlock>> fSpareBlocks;
  std::vector<std::unique_ptr<char[]>> fSpareNameBlocks;
  std::size_t fEntryBlocksBeingMade = 0;
  std::size_t fNameBlocksBeingMade = 0;
};

namespace {

using TStore = TFileDictionary::TStore;

// The live list of one folder: its chain in the store, read under the lock.
class TMftFileList : public TInterfacedObject, public virtual IMftFileList {
 public:
  TMftFileList(std::shared_ptr<const TStore> store, std::int64_t parent) : fStore(std::move(store)), fParent(parent) {}

  [[nodiscard]] std::int64_t GetParent() const override { return fParent; }

  [[nodiscard]] int GetCount() const override {
    TReadLock lock(fStore->Lock);
    // Counted along the chain: a count per folder would cost every folder
    // four bytes for a question seldom asked.
    int count = 0;
    fStore->ForEachInFolder(fParent, [&](std::uint32_t) { return ++count > 0; });
    return count;
  }

  [[nodiscard]] TMftItemData GetItem(int pIndex) const override {
    TReadLock lock(fStore->Lock);
    std::optional<TMftItemData> item;
    int index = 0;
    if (pIndex >= 0) {
      fStore->ForEachInFolder(fParent, [&](std::uint32_t position) {
        if (index++ < pIndex) return true;
        item = fStore->View(position).ToItemData();
        return false;
      });
    }
    if (!item) throw EArgumentOutOfRangeException();
    return std::move(*item);
  }

  [[nodiscard]] std::vector<TMftItemData> ToArray() const override {
    std::vector<TMftItemData> items;
    ForEach([&](const TMftItemView& view) { items.push_back(view.ToItemData()); });
    return items;
  }

  void ForEach(const std::function<void(const TMftItemView&)>& pVisitor) const override {
    TReadLock lock(fStore->Lock);
    fStore->ForEachInFolder(fParent, [&](std::uint32_t position) {
      pVisitor(fStore->View(position));
      return true;
    });
  }

 private:
  const std::shared_ptr<const TStore> fStore;
  const std::int64_t fParent;
};

}  // namespace

TFileDictionary::TFileDictionary(int pCapacity, TSameName pSameName)
    : fStore(std::make_shared<TStore>()), fObserverSet(New<TMftItemDataObservable>()), fItemDataObservers(fObserverSet) {
  if (pSameName != nullptr) fStore->SameName = pSameName;
  if (pCapacity > 0) fStore->Folders.ReserveArrays(static_cast<std::size_t>(pCapacity));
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
  fStore->CompactIfWasteful();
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
      fStore->CompactIfWasteful();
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
  std::uint32_t found = TStore::kNone;
  fStore->ForEachInFolder(pParent, [&](std::uint32_t position) {
    if (fStore->NameAt(position) != pName) return true;
    found = position;
    return false;
  });
  if (found == TStore::kNone) return false;
  TMftItemData replacement = pReplacement;
  replacement.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = fStore->RecordNumber(found);
  replacement.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = pParent;
  fStore->Replace(found, replacement);
  fStore->CompactIfWasteful();
  return true;
}

std::shared_ptr<IMftFileList> TFileDictionary::GetFiles(std::int64_t pParent) {
  {
    TWriteLock lock(fStore->Lock);
    (void)fStore->Folders.FindOrAdd(pParent);
  }
  return New<TMftFileList>(fStore, pParent);
}

TMftFileSnapshot TFileDictionary::GetSnapshot(const std::shared_ptr<IMftItemDataObserver>& pObserver,
                                              const std::shared_ptr<ICancellationIndicator>&) {
  if (pObserver) fItemDataObservers->Subscribe(pObserver);
  TReadLock lock(fStore->Lock);
  return fStore->Snapshot();
}

std::size_t TFileDictionary::DeadNameBytes() const {
  TReadLock lock(fStore->Lock);
  return fStore->DeadNameBytes();
}

std::size_t TFileDictionary::NameBytes() const {
  TReadLock lock(fStore->Lock);
  return fStore->NameBytes();
}

std::shared_ptr<IEnumerator<std::shared_ptr<IMftFileList>>> TFileDictionary::GetEnumerator() {
  std::vector<std::shared_ptr<IMftFileList>> lists;
  {
    TReadLock lock(fStore->Lock);
    lists.reserve(fStore->Folders.Size());
    fStore->Folders.ForEach(
        [&](std::int64_t parent, const TFolderLinks&) { lists.push_back(New<TMftFileList>(fStore, parent)); });
  }
  return New<TDeletionSafeEnumerator<std::shared_ptr<IMftFileList>>>(std::move(lists));
}

void TFileDictionary::Dispose() { fItemDataObservers->Dispose(); }

void TFileDictionary::Reserve(std::size_t pEntries) {
  TWriteLock lock(fStore->Lock);
  fStore->Reserve(pEntries);
}

bool TFileDictionary::MakeRoomAhead() { return fStore->MakeRoomAhead(); }

void TFileDictionary::DropRoomAhead() {
  TWriteLock lock(fStore->Lock);
  fStore->DropRoomAhead();
}

}  // namespace qel
