#pragma once
// The folders of an index root by their own record number: dates,
// attributes, parent and name of each (sizes are not kept). Entries are kept
// packed, names in an arena; reading hands out whole copies.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/containers/ConcurrentDictionary.h"
#include "core/threading/SlimReaderWriterLock.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftNameArena.h"

namespace qel {

class TFolderDictionary : public TDisposableObject, public virtual IFolderDictionary {
 public:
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
  // Under the exclusive lock.
  void Store(std::int64_t record, const TPackedFolderEntry& packed);
  // Under the exclusive lock: the folder's name is no longer used.
  void ForgetName(std::int64_t record);
  // Under the exclusive lock.
  void CompactNamesIfWasteful();

  // Each folder's record and where its name is stored, one after another:
  // FindNames reads them in a row instead of walking the nodes of the map,
  // which costs a cache miss per folder. Made on the first FindNames after
  // a change (under the shared lock, so guarded by fNameIndexLock); every
  // change under the exclusive lock drops it.
  struct TFolderNameRef {
    std::int64_t Record;
    const char* StoredName;
  };
  [[nodiscard]] const std::vector<TFolderNameRef>& NameIndex() const;

  mutable TSlimReaderWriterLock fLock;
  TMftNameArena fNames;
  std::size_t fDeadNameBytes = 0;
  std::unordered_map<std::int64_t, TPackedFolderEntry> fFolders;
  mutable std::mutex fNameIndexLock;
  mutable std::vector<TFolderNameRef> fNameIndex;
  mutable bool fNameIndexValid = false;
  const std::shared_ptr<TMftItemDataObservable> fObserverSet;
  const std::shared_ptr<IMftItemDataObservable> fItemDataObservers;
};

// The sub-folders of each folder, by record number, in the order added.
class TSubFolderDictionary : public TConcurrentDictionary<std::int64_t, std::vector<std::int64_t>>,
                             public virtual ISubFolderDictionary {
 public:
  using TConcurrentDictionary::TConcurrentDictionary;
  using TConcurrentDictionary::Add;
  using TConcurrentDictionary::Remove;

  void Add(std::int64_t pParent, std::int64_t pChild) override;
  void AddRange(std::span<const std::pair<std::int64_t, std::int64_t>> pChildrenAndParents) override;
  void Remove(std::int64_t parent, std::int64_t child) override;
  [[nodiscard]] std::shared_ptr<IEnumerable<std::int64_t>> GetSubFolders(std::int64_t pParent) override;

 private:
  // Runs work on the map under the exclusive lock.
  template <class F>
  auto Exclusively(F work) {
    struct TGuard {
      TSubFolderDictionary& Owner;
      ~TGuard() { Owner.ReleaseExclusive(); }
    };
    AcquireExclusive();
    const TGuard guard{*this};
    return work(fDictionary);
  }
};

}  // namespace qel
