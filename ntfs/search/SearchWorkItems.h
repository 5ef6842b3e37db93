#pragma once
// The work items of one search over the index roots, one per root on the
// engine's pool. An index work item copies its root's file lists and tests
// every record through a record wrapper, adding the hits to the result list
// of the results presenter; large copies are split among file-list work
// items that test their share in parallel and add their hits in one batch.
// While the root is still being filled, the work item also tests each record
// the fill adds (for roots of live volumes batched through an update queue).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Interfaces.h"
#include "core/containers/UpdateQueueInterface.h"
#include "core/threading/WorkItem.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ResultObjects.h"
#include "model/search/SearchInterfaces.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/search/MftItemDataWrapper.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/NotifiedRecordFilter.h"

namespace qel {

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
  [[nodiscard]] std::shared_ptr<TMftItemDataWrapper> NewWrapper() const;

  const std::shared_ptr<IBaseMftRoot> fMftRoot;
  const std::shared_ptr<IMultiExpression> fModifiedExpression;
  // Names are tested without their accents.
  const bool fUseNormalizedName;
};

using TMftFileLists = std::vector<std::shared_ptr<IMftFileList>>;

// Records for one file-list work item: a range of the lists of a shared
// copy, a range of a root's live lists (read in place, for roots that are
// not being filled), or records of their own (added by a fill).
struct TMftRecordBatch {
  std::shared_ptr<const TMftFileSnapshot> Snapshot;
  std::size_t FirstList = 0;
  std::size_t EndList = 0;
  std::vector<TMftItemData> Records;
  std::shared_ptr<const TMftFileLists> LiveLists;

  [[nodiscard]] std::size_t Count() const;
};

class TMftFileListSearchWorkItem : public TMftBaseSearchWorkItem {
 public:
  TMftFileListSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot,
                             TMftRecordBatch pFiles, std::shared_ptr<IMultiExpression> pExpression);

  // Tests the records from the last to the first and adds the hits in one
  // batch; a stopped item adds nothing.
  void DoWork() override;

 private:
  // False when the item stopped meanwhile.
  bool TestRecord(TMftItemDataWrapper& pWrapper, std::vector<PHierarchicalObject>& pHits, std::size_t& pTested);

  TMftRecordBatch fFiles;
};

class TVirtualMftSearchWorkItem : public TMftBaseSearchWorkItem, public virtual IMftItemDataObserver {
 public:
  // Records at most tested by the index work item itself; larger copies are
  // shared among file-list work items.
  static constexpr std::size_t kRecordsPerFileListItem = 16384;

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
  void SearchFileLists(const std::shared_ptr<const TMftFileSnapshot>& pSnapshot);
  // A root that is not being filled: its lists are read in place, shared
  // among file-list work items, without copying them first.
  void SearchLiveFileLists(const std::shared_ptr<IFileDictionary>& pFiles);
  // Queues file-list work items over ranges of lists of about the same
  // number of records, two per processor; false when there is too little
  // work to share.
  [[nodiscard]] bool ShareLists(std::size_t pTotal, const std::vector<std::size_t>& pListSizes,
                                const std::function<TMftRecordBatch(std::size_t, std::size_t)>& pBatch);
  void SearchFolders(const std::vector<TPair<std::int64_t, TMftHardlinkData>>& pFolders);
  void SearchContainersOfSnapshot(const TMftFileSnapshot& pSnapshot);
  // The observer while the root is being filled, else none.
  [[nodiscard]] std::shared_ptr<IMftItemDataObserver> ObserverWhileFilling();

  std::atomic<bool> fTraverseContainerFileForFolders{false};
  TNotifiedRecordFilter fNotified;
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
