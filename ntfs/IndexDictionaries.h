#pragma once
// The three dictionaries of an index root, keyed by MFT record number: the
// files of each folder, the folders themselves, and the sub-folders of each
// folder. Every operation takes the dictionary's reader/writer lock (shared
// to read, exclusive to change); observers of index entries are told about
// additions after the lock has been released.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/containers/Enumerable.h"
#include "core/containers/Observable.h"
#include "core/threading/ThreadingTypes.h"
#include "filters/NameMatcher.h"
#include "ntfs/FileEntryBlock.h"
#include "ntfs/MftEntryBatch.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftNameArena.h"
#include "ntfs/PackedMftEntries.h"

namespace qel {

using IMftItemDataObserver = IObserver<PMftItemData>;
using IMftItemDataObservable = IObservable<PMftItemData>;
using TMftItemDataObservable = TObservable<PMftItemData>;

// Tells the observers of a dictionary about the folders (or the other
// entries) of a batch added, after its lock has been released; nothing to do
// when nobody observes.
inline void NotifyMftItemsAdded(const TMftItemDataObservable& pObservers, const TMftEntryBatch& pEntries,
                                bool pFolders) {
  const auto observers = pObservers.ToArray();
  if (observers.empty()) return;
  for (const auto& entry : pEntries.Entries()) {
    if (entry.IsFolder() != pFolders) continue;
    const TMftItemData item = pEntries.View(entry).ToItemData();
    for (const auto& observer : observers) observer->Update(&item, TElementOperation::tvoAdd);
  }
}

// The files of one folder as they are now (the live list, not a copy): each
// call sees the changes made until then, whole entries only.
class IMftFileList : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::int64_t GetParent() const = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
  // The entry at the index, in the order added; raises
  // EArgumentOutOfRangeException for an index outside the list.
  [[nodiscard]] virtual TMftItemData GetItem(int pIndex) const = 0;
  [[nodiscard]] virtual std::vector<TMftItemData> ToArray() const = 0;
  // Each entry without copying its name, under the dictionary's shared lock:
  // the visitor must not change the dictionary.
  virtual void ForEach(const std::function<void(const TMftItemView&)>& pVisitor) const = 0;
};

// The file entries at one moment, independent of later changes, in the
// order they were added (storage order). It shares the dictionary's blocks
// of entries (a later change copies a block first) and keeps its names alive,
// so taking one costs a pointer per block. Positions of removed entries stay
// in the count and read as not live.
class TMftFileSnapshot {
 public:
  using TBlocks = std::vector<std::shared_ptr<const TFileEntryBlock>>;
  static constexpr std::uint32_t kBlockEntries = TFileEntryBlock::kEntries;

  TMftFileSnapshot() = default;
  TMftFileSnapshot(TBlocks blocks, std::size_t count, std::size_t liveCount,
                   std::shared_ptr<const TMftNameArena> names)
      : fBlocks(std::move(blocks)),
        fCount(count),
        fLiveCount(liveCount),
        fNameBlocks(names ? names->BlockStarts() : std::vector<const char*>{}),
        fNames(std::move(names)) {}

  // Positions, removed entries included.
  [[nodiscard]] std::size_t Count() const noexcept { return fCount; }
  // Entries that are live.
  [[nodiscard]] std::size_t EntryCount() const noexcept { return fLiveCount; }
  [[nodiscard]] const TBlocks& Blocks() const noexcept { return fBlocks; }

  // visit(position) for each live entry, in storage order.
  template <class F>
  void ForEachLive(F&& visit) const {
    for (std::size_t position = 0; position < fCount; ++position)
      if (IsLive(position)) visit(position);
  }

  [[nodiscard]] bool IsLive(std::size_t position) const noexcept { return !Block(position).IsDead(Offset(position)); }
  [[nodiscard]] const TPackedFileEntry& Packed(std::size_t position) const noexcept {
    return Block(position).Entries[Offset(position)];
  }
  [[nodiscard]] std::int64_t Parent(std::size_t position) const noexcept { return Block(position).Parent(Offset(position)); }
  [[nodiscard]] std::int64_t RecordNumber(std::size_t position) const noexcept {
    return Block(position).RecordNumber(Offset(position));
  }
  [[nodiscard]] std::string_view Name(std::size_t position) const noexcept {
    return TMftNameArena::NameAt(StoredName(Packed(position).Name));
  }
  [[nodiscard]] const char* StoredName(TMftNameArena::TRef name) const noexcept {
    return TMftNameArena::LocateIn(fNameBlocks, name);
  }
  [[nodiscard]] TMftItemView View(std::size_t position) const noexcept {
    const auto& block = Block(position);
    const auto offset = Offset(position);
    const auto& packed = block.Entries[offset];
    return ViewFileEntry(packed, block.Parent(offset), StoredName(packed.Name), block.ExtrasOf(offset));
  }

 private:
  [[nodiscard]] const TFileEntryBlock& Block(std::size_t position) const noexcept {
    return *fBlocks[position / kBlockEntries];
  }
  [[nodiscard]] static std::uint32_t Offset(std::size_t position) noexcept {
    return static_cast<std::uint32_t>(position % kBlockEntries);
  }

  TBlocks fBlocks;
  std::size_t fCount = 0;
  std::size_t fLiveCount = 0;
  std::vector<const char*> fNameBlocks;
  std::shared_ptr<const TMftNameArena> fNames;
};

class IFileDictionary : public virtual IDisposable {
 public:
  // Appends the entry to the list of its ParentFRN; observers get tvoAdd.
  virtual void Add(const TMftItemData& pEntry) = 0;
  // Adds those of the entries that are no folders, in their order, as Add
  // does, under one lock.
  virtual void AddRange(const TMftEntryBatch& pEntries) = 0;
  // Removes the latest entry of that name (compared by the dictionary's name
  // rule, by default as NTFS does: without regard to case) from the
  // parent's list; pEntry gets it, or an empty entry when there is none.
  virtual bool Remove(std::int64_t pParent, std::string_view pName, TMftItemData& pEntry) = 0;
  // Moves the entry of the old name to the new parent under the new name (the
  // old one when the new name is empty); observers get tvoAdd for it. True
  // also when there was no such entry.
  virtual bool Move(std::int64_t pOldParent, std::int64_t pNewParent, std::string_view pOldName,
                    std::string_view pNewName) = 0;
  virtual bool Rename(std::int64_t pParent, std::string_view pOldName, std::string_view pNewName) = 0;
  // Replaces the first entry whose name equals pReplacement's exactly (case
  // counts) by pReplacement, keeping the old record number and putting it
  // under pParent; no observer is told. False when there is none.
  virtual bool Update(const TMftItemData& pReplacement, std::int64_t pParent) = 0;
  // The same with the entry of the item the enumerator is on
  // (TMftItemData::AssignFromObject), found by the text of its name column.
  virtual bool Update(const IHierarchicalEnumerator& pEnumerator, std::int64_t pParent) = 0;
  // The parent's live list, created empty when missing.
  [[nodiscard]] virtual std::shared_ptr<IMftFileList> GetFiles(std::int64_t pParent) = 0;
  // Entries in all lists; read without the lock.
  [[nodiscard]] virtual std::uint64_t GetFileCount() const = 0;
  // Subscribes the observer first (when given), then takes the entries as
  // they are now (without copying them).
  [[nodiscard]] virtual TMftFileSnapshot GetSnapshot(const std::shared_ptr<IMftItemDataObserver>& pObserver,
                                                     const std::shared_ptr<ICancellationIndicator>& pCancellation) = 0;
  // The lists present now (the lists themselves stay live).
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<std::shared_ptr<IMftFileList>>> GetEnumerator() = 0;
};

class IFolderDictionary : public virtual ISimpleDictionary<std::int64_t, TMftHardlinkData>, public virtual IDisposable {
 public:
  using ISimpleDictionary<std::int64_t, TMftHardlinkData>::Add;
  using ISimpleDictionary<std::int64_t, TMftHardlinkData>::GetEnumerator;

  // Adds or replaces the folder under its record number (one name per
  // folder: a later name replaces the earlier); observers get tvoAdd.
  virtual void Add(const TMftItemData& pEntry) = 0;
  // Adds those of the entries that are folders, in their order, as Add
  // does, under one lock.
  virtual void AddRange(const TMftEntryBatch& pEntries) = 0;
  // Subscribes the observer (when given), then enumerates the folders.
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> GetEnumerator(
      const std::shared_ptr<IMftItemDataObserver>& pObserver) = 0;
  // Each folder's record number and its parent's, in the order the
  // enumerators give the folders.
  [[nodiscard]] virtual std::vector<std::pair<std::int64_t, std::int64_t>> GetParents() const = 0;
  // The folders whose names the matcher takes, in the enumerators' order;
  // only these are unpacked.
  [[nodiscard]] virtual std::vector<TPair<std::int64_t, TMftHardlinkData>> FindNames(
      const TNameMatcher& pMatcher) const = 0;
};

class ISubFolderDictionary : public virtual IInterface {
 public:
  // Appends the child to the parent's list (created when missing).
  virtual void Add(std::int64_t pParent, std::int64_t pChild) = 0;
  // Appends each (child, parent) pair's child as Add does, under one lock.
  virtual void AddRange(std::span<const std::pair<std::int64_t, std::int64_t>> pChildrenAndParents) = 0;
  // Takes the child out of the parent's list: a folder that left or moved is
  // no longer listed where it was. A list left empty goes.
  virtual void Remove(std::int64_t parent, std::int64_t child) = 0;
  // A copy of the parent's children, in the order added; leaves an empty
  // list behind for a parent without one.
  [[nodiscard]] virtual std::shared_ptr<IEnumerable<std::int64_t>> GetSubFolders(std::int64_t pParent) = 0;
};

}  // namespace qel
