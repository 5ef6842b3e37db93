#pragma once
// The work items of one search over the index roots, one per root on the
// engine's pool. An index work item takes a snapshot of its root's files and
// scans it in storage order, split into contiguous ranges, one per processor,
// that file-list work items test in parallel; hits reach the result list of
// the results presenter in batches. A query that only looks at names is
// tested on the names alone; any other through a record wrapper.
// While the root is still being filled, the work item also tests each record
// the fill adds (for roots of live volumes batched through an update queue).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Interfaces.h"
#include "core/containers/UpdateQueueInterface.h"
#include "core/threading/WorkItem.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/NameMatcher.h"
#include "model/ResultObjects.h"
#include "model/search/ResultArena.h"
#include "model/search/SearchHitStore.h"
#include "model/search/SearchInterfaces.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftNameRuns.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/search/MftItemDataWrapper.h"
#include "ntfs/search/FolderRecordSet.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/NotifiedRecordFilter.h"

namespace qel {

// The work items' own expression of the request: its evaluated filter
// under an AND, cloned, with the content filter merged in.
[[nodiscard]] std::shared_ptr<IMultiExpression> SearchItemModifiedExpression(const IMftSearchOptions& pRequest);

class TBaseSearchWorkItem : public TBasicWorkItem {
 public:
  // The item's token is the engine's current one; its completion runs on the
  // worker thread.
  TBaseSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IHierarchicalRoot> pRoot);

  // A walked root gets a TVirtualMftSearchWorkItem, a root read from a table
  // a TMftSearchWorkItem, any other root a TSharepointSearchWorkItem.
  [[nodiscard]] static std::shared_ptr<IWorkItem> CreateForSearch(const std::shared_ptr<IMftSearch>& pSearch,
                                                                  const std::shared_ptr<IHierarchicalRoot>& pRoot);

  // The result list the search fills.
  [[nodiscard]] static PResultList ResultList();

  // The completion, then the item leaves its run; an item that never runs
  // leaves it when it is destroyed.
  void Finished() override;

 protected:
  // The program ends, or the item was cancelled (after waiting while paused).
  [[nodiscard]] bool ShouldStop();
  // Adds the item to the engine's pool unless the search was cancelled.
  void QueueOnSearchPool(std::shared_ptr<IWorkItem> pItem);
  // A ZIP file (not an offline one that may not be downloaded, when the
  // options say so) while the options let searches look into archives.
  [[nodiscard]] bool IsTraversableContainer(const IHierarchicalBase& pItem) const;
  // Searches the archive as a root of its own, in the same search.
  void SearchContainerFile(const IHierarchicalBase& pItem);

  const std::shared_ptr<IMftSearch> fSearch;
  const std::shared_ptr<IHierarchicalRoot> fRoot;
  const bool fTraverseContainerFiles;

 private:
  // Taken with the token: the item belongs to the run the token cancels.
  TSearchRun::TShare fRunShare;
};

class TMftBaseSearchWorkItem : public TBaseSearchWorkItem {
 public:
  TMftBaseSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot,
                         std::shared_ptr<IMultiExpression> pExpression);

 protected:
  // Counts the record as tested; a Match of the expression while the item
  // goes on. A record whose test fails for want of the file system (EOSError)
  // is no hit.
  [[nodiscard]] bool IsMatch(const TMftItemDataWrapper& pWrapper);
  // The same without counting or stop checks, for loops that do both in bulk.
  [[nodiscard]] bool Matches(const TMftItemDataWrapper& pWrapper) const;
  // Adds a hit of this root to the result list.
  void AddIfMatches(const TMftItemDataWrapper& pWrapper);
  // Adds the hits in one batch and empties the vector; false (adding
  // nothing) when the item stopped.
  bool AddHits(std::vector<PHierarchicalObject>& pHits);
  [[nodiscard]] std::shared_ptr<TMftItemDataWrapper> NewWrapper() const;
  // A cursor over the result list's arena for the hits one thread makes in
  // a loop; none when the list keeps no arena.
  [[nodiscard]] static std::optional<TResultArena::TCursor> HitCursor();

  const std::shared_ptr<IBaseMftRoot> fMftRoot;
  const std::shared_ptr<IMultiExpression> fModifiedExpression;
  // Names are tested without their accents.
  const bool fUseNormalizedName;
};

// Records for one file-list work item: a range of positions of a shared
// snapshot, or records of their own (added by a fill).
struct TMftRecordBatch {
  std::shared_ptr<const TMftFileSnapshot> Snapshot;
  std::size_t First = 0;
  std::size_t End = 0;
  std::vector<TMftItemData> Records;
  // The name test of the query when it only looks at names, else nullptr.
  std::shared_ptr<const TNameMatcher> Matcher;
  // The folders whose entries are searched; nullptr for all.
  std::shared_ptr<const TFolderRecordSet> Below;
  // The first position of the range no item has taken yet, shared by the
  // items that scan the range together: each takes the next piece whenever
  // it is done with one, so that a thread slowed down by other work leaves
  // its share to the others. nullptr: the item scans its range alone.
  std::shared_ptr<std::atomic<std::size_t>> Next;
  // Where the snapshot's hits are kept without their objects, when the
  // result list can; nullptr for records of their own.
  std::shared_ptr<const ISearchHitSource> HitSource;

  [[nodiscard]] std::size_t Count() const { return Snapshot ? End - First : Records.size(); }
};

class TMftFileListSearchWorkItem : public TMftBaseSearchWorkItem {
 public:
  TMftFileListSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot,
                             TMftRecordBatch pFiles, std::shared_ptr<IMultiExpression> pExpression);

  // Tests the records and adds the hits in batches, the first as soon as
  // there is one; a stopped item adds nothing more.
  void DoWork() override;

 private:
  // False when the item stopped meanwhile.
  bool TestRecord(TMftItemDataWrapper& pWrapper, std::vector<PHierarchicalObject>& pHits, std::size_t& pTested,
                  TResultArena::TCursor* pCursor);
  // Positions taken at once from a range scanned together: one block. Taking
  // it is one atomic add beside the test of thousands of names, and a thread
  // that the system sets aside for a while holds back no more than that
  // block, so that the threads end together.
  static constexpr std::size_t kSharedPiece = TMftFileSnapshot::kBlockEntries;

  // The next piece of the range to scan; false when none is left.
  bool TakePiece(std::size_t& pFirst, std::size_t& pEnd);
  // The range of the snapshot, a block at a time; false when stopped.
  bool ScanSnapshot(TMftItemDataWrapper& pWrapper);
  // Tests one block's share of the range; hits as positions.
  void ScanBlock(std::size_t pFirst, std::size_t pEnd, TMftItemDataWrapper& pWrapper, std::vector<std::uint32_t>& pHits);
  // Makes the result objects of the positions and adds them; false when stopped.
  bool AddSnapshotHits(std::vector<std::uint32_t>& pHits, TResultArena::TCursor* pCursor);

  TMftRecordBatch fFiles;
  // Scratch of the name runs, reused from block to block.
  TMftNameRuns fNameRuns;
  std::vector<std::uint32_t> fRunHits;
  // A range scanned alone is one piece, taken once.
  bool fRangeTaken = false;
};

class TVirtualMftSearchWorkItem : public TMftBaseSearchWorkItem, public virtual IMftItemDataObserver {
 public:
  // Snapshots below this many positions are scanned by the index work item
  // alone: handing a range to another thread costs more than testing it.
  static constexpr std::size_t kScanSingleThreadedBelow = 1000;
  // Positions per file-list work item when each test asks the file system
  // (owner, content, ...): small, so that the slow tests run in parallel.
  static constexpr std::size_t kSlowTestRange = 64;

  TVirtualMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot);

  void DoWork() override;
  // A record the fill added: tested at once (unless the copy held it).
  void Update(const PMftItemData& pRecord, TElementOperation pOperation) override;

 protected:
  // An unreachable root becomes one scan error of the search.
  void WorkDone() override;
  // Tests records the fill added; the live-volume item batches them instead.
  virtual void TestAddedRecord(const TMftItemData& pRecord);
  // The item as the dictionaries' observer.
  [[nodiscard]] std::shared_ptr<IMftItemDataObserver> AsObserver();

 private:
  // The index server answers for the root instead; counts the item as started.
  [[nodiscard]] bool TryIndexServerSearch();
  // Queues the items that scan the snapshot together, one per usable
  // processor but this thread's, and answers this thread's, to run once it
  // has searched the folders; a snapshot too small to share is scanned at
  // once and nullptr answered.
  [[nodiscard]] std::shared_ptr<TMftFileListSearchWorkItem> SearchFileLists(
      const std::shared_ptr<const TMftFileSnapshot>& pSnapshot);
  [[nodiscard]] TMftRecordBatch SnapshotRange(const std::shared_ptr<const TMftFileSnapshot>& pSnapshot,
                                              const std::shared_ptr<const ISearchHitSource>& pHitSource,
                                              std::size_t pFirst, std::size_t pEnd) const;
  void SearchFolders(const std::shared_ptr<const std::vector<TPair<std::int64_t, TMftHardlinkData>>>& pFolders);
  void SearchContainersOfSnapshot(const TMftFileSnapshot& pSnapshot);
  // The observer while the root is being filled, else none.
  [[nodiscard]] std::shared_ptr<IMftItemDataObserver> ObserverWhileFilling();

  std::atomic<bool> fTraverseContainerFileForFolders{false};
  TNotifiedRecordFilter fNotified;
  // Compiled once per search; shared by every range.
  const std::shared_ptr<const TNameMatcher> fMatcher;
  // Set before the item subscribes to the dictionaries, then only read.
  std::shared_ptr<const TFolderRecordSet> fBelow;
};

class TMftSearchWorkItem : public TVirtualMftSearchWorkItem {
 public:
  TMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot);
  ~TMftSearchWorkItem() override;

  void AfterConstruction() override;

 protected:
  // Drops what is still queued when the item was cancelled; ends the batching.
  void WorkDone() override;
  // Queued; tested in batches at most every 500 ms.
  void TestAddedRecord(const TMftItemData& pRecord) override;

 private:
  void ProcessUpdateQueue();

  const std::shared_ptr<IUpdateQueue<TMftItemData>> fUpdateQueue;
  std::shared_ptr<IExecutable> fUpdateAggregator;
};

}  // namespace qel
