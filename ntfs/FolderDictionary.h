#pragma once
// The folders of an index root by their own record number: dates,
// attributes, parent and name of each (sizes are not kept). Entries are kept
// packed one after another, names in an arena; reading hands out whole
// copies. Enumerating goes by the entries' positions, which a removal changes
// (the last folder takes the place of the removed one).

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/threading/SlimReaderWriterLock.h"
#include "ntfs/DenseRecordTable.h"
#include "ntfs/FolderLinkMap.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftNameArena.h"

namespace qel {

class TFolderDictionary : public TDisposableObject, public virtual IFolderDictionary {
 public:
  // pCapacity: the folders expected; room for them is reserved, not written.
  explicit TFolderDictionary(int pCapacity = 0);

  bool TryGetValue(const std::int64_t& key, TMftHardlinkData& value) const override;
  [[nodiscard]] bool ContainsKey(const std::int64_t& key) const override;
  [[nodiscard]] std::shared_ptr<IEnumerator<std::int64_t>> GetKeys() const override;
  [[nodiscard]] int GetCount() const override;
  [[nodiscard]] std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> GetEnumerator() override;
  // Raises EArgumentException when the record is present.
  void Add(std::int64_t key, TMftHardlinkData value) override;
  void AddOrSetValue(std::int64_t key, TMftHardlinkData value) override;
  void Remove(const std::int64_t& key) override;
  void Clear() override;

  void Add(const TMftItemData& pEntry) override;
  void AddRange(const TMftEntryBatch& pEntries) override;
  [[nodiscard]] std::shared_ptr<IEnumerator<TPair<std::int64_t, TMftHardlinkData>>> GetEnumerator(
      const std::shared_ptr<IMftItemDataObserver>& pObserver) override;
  [[nodiscard]] std::vector<std::pair<std::int64_t, std::int64_t>> GetParents() const override;
  [[nodiscard]] std::vector<TPair<std::int64_t, TMftHardlinkData>> FindNames(const TNameMatcher& pMatcher) const override;

  // Drops every subscription.
  void Dispose() override;

  [[nodiscard]] const std::shared_ptr<IMftItemDataObservable>& Observers() const noexcept { return fItemDataObservers; }

  // Bytes of the names of removed folders and of replaced names, which stay
  // until the dictionary compacts its names; and of all names stored.
  [[nodiscard]] std::size_t DeadNameBytes() const;
  [[nodiscard]] std::size_t NameBytes() const;

 private:
  // Under the exclusive lock. lastAccess: the date kept beside the entry
  // when it says so.
  void Store(std::int64_t record, const TPackedFolderEntry& packed, std::uint64_t lastAccess);
  // Under the exclusive lock: the folder with its name added to the arena.
  void StoreNamed(std::int64_t record, const TMftHardlinkData& value);
  [[nodiscard]] TMftHardlinkData Unpack(std::int64_t record, const TPackedFolderEntry& packed) const;
  // Under the exclusive lock: the folder's name is no longer used.
  void ForgetName(std::int64_t record);
  // Under the exclusive lock.
  void CompactNamesIfWasteful();

  mutable TSlimReaderWriterLock fLock;
  TMftNameArena fNames;
  std::size_t fDeadNameBytes = 0;
  // In a row, so that FindNames reads the folders' names without a cache
  // miss per folder.
  TDenseRecordTable<TPackedFolderEntry> fFolders;
  // The last access dates of the folders that were accessed after their
  // last change.
  TDenseRecordTable<std::uint64_t> fLastAccessDates;
  const std::shared_ptr<TMftItemDataObservable> fObserverSet;
  const std::shared_ptr<IMftItemDataObservable> fItemDataObservers;
};

// The sub-folders of each folder, by record number, in the order added:
// each parent's children form a chain through one array of all children,
// so that a parent takes no list of its own.
class TSubFolderDictionary : public TInterfacedObject, public virtual ISubFolderDictionary {
 public:
  // pCapacity: the number of parents to make room for.
  explicit TSubFolderDictionary(int pCapacity = 0);

  void Add(std::int64_t pParent, std::int64_t pChild) override;
  void AddRange(std::span<const std::pair<std::int64_t, std::int64_t>> pChildrenAndParents) override;
  void Remove(std::int64_t parent, std::int64_t child) override;
  [[nodiscard]] std::shared_ptr<IEnumerable<std::int64_t>> GetSubFolders(std::int64_t pParent) override;
  // Whether the parent has a list, even an empty one.
  [[nodiscard]] bool ContainsKey(std::int64_t pParent) const;

 private:
  static constexpr std::uint32_t kNoChild = TFolderLinks::kNone;

  // Under the exclusive lock.
  void Append(std::int64_t parent, std::int64_t child);

  mutable TSlimReaderWriterLock fLock;
  // Each parent's chain through fChildren.
  TDenseRecordTable<TFolderLinks> fParents;
  std::vector<std::int64_t> fChildren;
  std::vector<std::uint32_t> fNextChild;
  // Positions of fChildren freed by Remove, chained through fNextChild.
  std::uint32_t fFreeChild = kNoChild;
};

}  // namespace qel
