#pragma once
// The fill of a virtual index root: one work item per folder. Each lists its
// folder through the folder's enumerator (getdents64 and statx relative to
// the folder's descriptor for local folders) and packs the entries on its own
// thread; the dictionaries take them a batch at a time under one lock each.
// A batch gets consecutive made-up numbers of the root, taken when it is
// added, so that the numbers of a dictionary block stay close to its first
// (and are kept in 16 bits). After each batch the work item queues a work
// item of its own for every sub-folder of it that can be entered, except the
// folder's first sub-folder, which it lists itself once its folder is done:
// the walk goes deep on each thread as well as wide over the pool, and that
// sub-folder opens inside its parent's still open folder. A folder
// that cannot be listed becomes one scan error of the root (after what it
// listed before the error). The fill ends when the last of its work items has
// ended; each looks at its status before every item and after every batch
// (paused it sleeps in 100 ms steps, cancelled it stops).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/MftEntryBatch.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/roots/MftRootWorkItem.h"

namespace qel {

// The work items of one fill that have not ended yet; the last to end calls
// the fill's end handler.
class TVirtualMftRootFill {
 public:
  // Before the first work item may end.
  void SetOnEnded(std::function<void()> pHandler) { fOnEnded = std::move(pHandler); }
  void Enter() noexcept { fPending.fetch_add(1); }
  void Leave();

 private:
  // The top work item is counted from the start.
  std::atomic<int> fPending{1};
  std::function<void()> fOnEnded;
};

class TVirtualMftRootWorkItem : public TMftRootWorkItem {
 public:
  // The parent record number of the items of the root folder.
  static constexpr std::int64_t kTopParentUID = 5;

  // The top work item: the root folder's enumerator is made when it runs.
  explicit TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot);
  // A sub-folder's work item of the same fill.
  TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot,
                          std::shared_ptr<IHierarchicalEnumerator> pEnumerator, std::int64_t pParentUID,
                          std::shared_ptr<TVirtualMftRootFill> pFill);

  // Lists the folder, then the sub-folders it kept for itself; a second
  // call does nothing.
  void DoWork() override;


 private:
  // An item cancelled or dropped before it ran counts as ended.
  void EndUnrun() override;
  [[nodiscard]] bool IsTopWorkItem() const noexcept { return fParentUID == kTopParentUID; }

  // A sub-folder listed and not yet queued: its enumerator and its entry's
  // place in the batch.
  struct TListedSubFolder {
    std::shared_ptr<IHierarchicalEnumerator> Enumerator;
    std::size_t Entry = 0;
  };
  // What a folder's listing holds until it is added. A work item that has
  // run holds none: the listing is borrowed from its thread, which keeps one
  // (at most a batch) for the next folder listed on it.
  struct TListing {
    TMftEntryBatch Entries;
    std::vector<TListedSubFolder> SubFolders;
  };
  // Entries go to the dictionaries at most this many at a time: a large
  // folder holds little memory while it is listed, and its sub-folders start
  // early.
  static constexpr std::size_t kBatchEntries = 4096;

  void ListFolder();
  // Numbers, adds and clears the listed entries, then queues their
  // sub-folders; false when the fill was cancelled meanwhile.
  bool AddListed(TListing& pListing);
  // Waits while paused; false once cancelled.
  bool ProceedWithFolder();
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> FolderEnumerator();
  void QueueSubFolder(std::shared_ptr<IHierarchicalEnumerator> pEnumerator, std::int64_t pUID);
  void AddFolderError(EOSError& pError);

  const std::shared_ptr<IVirtualMftRoot> fRoot;
  // The folder being listed: its number and its enumerator.
  std::int64_t fParentUID;
  std::shared_ptr<IHierarchicalEnumerator> fEnumerator;
  // The sub-folder that this work item lists after its folder.
  std::shared_ptr<IHierarchicalEnumerator> fKeptSubFolder;
  std::int64_t fKeptSubFolderUID = 0;
  // Whether the folder being listed has kept its sub-folder already.
  bool fKeptOne = false;
  const std::shared_ptr<TVirtualMftRootFill> fFill;
};

}  // namespace qel
