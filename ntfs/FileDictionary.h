#pragma once
// The files of every folder of an index root: for each folder record number,
// the entries of the names in it that are not folders, in the order added.
// Entries live packed in blocks in the order added, names in an arena in the
// same order; each folder's entries are chained in that order.

#include <atomic>
#include <cstdint>
#include <memory>

#include "ntfs/IndexDictionaries.h"

namespace qel {

class TFileDictionary : public TDisposableObject, public virtual IFileDictionary {
 public:
  // Whether two names are the same name; NTFS ignores case.
  using TSameName = bool (*)(std::string_view, std::string_view);

  // pCapacity: the number of folders to make room for. pSameName decides
  // which entry Remove, Move and Rename take.
  explicit TFileDictionary(int pCapacity = 0, TSameName pSameName = nullptr);

  void Add(const TMftItemData& pEntry) override;
  void AddRange(const TMftEntryBatch& pEntries) override;
  bool Remove(std::int64_t pParent, std::string_view pName, TMftItemData& pEntry) override;
  bool Move(std::int64_t pOldParent, std::int64_t pNewParent, std::string_view pOldName,
            std::string_view pNewName) override;
  bool Rename(std::int64_t pParent, std::string_view pOldName, std::string_view pNewName) override;
  bool Update(const TMftItemData& pReplacement, std::int64_t pParent) override;
  bool Update(const IHierarchicalEnumerator& pEnumerator, std::int64_t pParent) override;
  [[nodiscard]] std::shared_ptr<IMftFileList> GetFiles(std::int64_t pParent) override;
  [[nodiscard]] std::uint64_t GetFileCount() const override { return fFileCount.load(std::memory_order_relaxed); }
  [[nodiscard]] TMftFileSnapshot GetSnapshot(const std::shared_ptr<IMftItemDataObserver>& pObserver,
                                             const std::shared_ptr<ICancellationIndicator>& pCancellation) override;
  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IMftFileList>>> GetEnumerator() override;

  // Drops every subscription.
  void Dispose() override;

  // Room for a fill: pEntries more entries take no further growth of the
  // chains (the room is reserved, not written).
  void Reserve(std::size_t pEntries);
  // Makes one piece of room ahead of the entries being added (a block of
  // entries or of names, its pages written), for a thread that has nothing
  // else to do while another adds: the adding thread then writes to mapped
  // memory instead of taking the page faults of fresh memory. Takes no lock
  // the adding thread holds for long. False when enough room is waiting.
  bool MakeRoomAhead();
  // Lets go of the room made ahead and not used (at the end of a fill).
  void DropRoomAhead();

  // Bytes of the names of removed entries and of replaced names, which stay
  // until the dictionary compacts itself; and of all names stored.
  [[nodiscard]] std::size_t DeadNameBytes() const;
  [[nodiscard]] std::size_t NameBytes() const;

  [[nodiscard]] const std::shared_ptr<IMftItemDataObservable>& Observers() const noexcept { return fItemDataObservers; }

  class TStore;

 private:
  // Replaces the first entry named exactly pName in the parent's list.
  bool ReplaceNamed(std::string_view pName, const TMftItemData& pReplacement, std::int64_t pParent);

  const std::shared_ptr<TStore> fStore;
  const std::shared_ptr<TMftItemDataObservable> fObserverSet;
  const std::shared_ptr<IMftItemDataObservable> fItemDataObservers;
  std::atomic<std::uint64_t> fFileCount{0};
};

}  // namespace qel
