/*
 * Searches roots as work items on the search's thread pool. A root's item takes a snapshot of the
 * files, shares its scan with helper items, then walks the folders; while the root is still being
 * filled it also observes the dictionaries, and records that arrive later come in through Update.
 * Hits go to the result list in batches, and tested records are counted in the progress. Items
 * hold a share in the run from construction until Finished, and look for a pause or stop between
 * stretches of work.
 */
#include "ntfs/search/SearchWorkItems.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "columns/PatternTargets.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/UpdateQueue.h"
#include "core/files/File.h"
#include "core/threading/Processors.h"
#include "core/threading/ThreadUtils.h"
#include "core/threading/UpdateAggregator.h"
#include "core/threading/WorkerThreadPool.h"
#include "filters/MultiExpression.h"
#include "filters/NameRun.h"
#include "model/PresenterIDs.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/search/SearchResultList.h"
#include "model/search/SearchContainer.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/MftNameRuns.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/search/MftFileSystemData.h"
#include "ntfs/search/MftHitSources.h"
#include "ntfs/search/RemoteSearchWorkItems.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// Records tested between two checks for a pause or a stop in the loops over
// whole lists.
constexpr std::size_t kSearchStopCheckInterval = 256;
// Given to the aggregator that gathers records arriving during a fill into batches.
constexpr int kSearchUpdateIntervalMs = 500;
// The sleep between two looks at whether the fill has ended, hence about how late its end is
// noticed.
constexpr auto kSearchLiveWait = std::chrono::milliseconds(5);

// Null when the global options are of another kind; both callers below then take their setting as
// off.
TQELDiskSpaceGlobalOptions* SearchItemProductOptions() {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

bool SearchItemTraverseContainerFiles() {
  const auto* options = SearchItemProductOptions();
  return options != nullptr && options->GetTraverseContainerFiles();
}

bool SearchItemSkipOfflineFiles() {
  const auto* options = SearchItemProductOptions();
  return options != nullptr && options->GetDoNotDownloadOfflineFiles();
}

// Whether some column test of the tree uses one of the columns.
bool SearchItemContainsMetaDataExpression(const TExpressionPtr& pExpression, const TMetaDataArray& pMetaData) {
  bool found = false;
  TExpressionHelper::ForEachExpression(pExpression, [&](const TExpressionPtr& node) {
    if (found) return;
    if (const auto column = Supports<IMetaDataExpression>(node))
      found = std::find(pMetaData.begin(), pMetaData.end(), column->MetaData()) != pMetaData.end();
  });
  return found;
}

// The columns whose tests ask the file system for every record.
const TMetaDataArray& SearchItemSlowColumns() {
  static const TMetaDataArray columns{
      TViewTypeHelper::ToMetaData(TViewType::vt_Owner),
      TShellColumns::Author(),
      TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent),
      TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContentCaseInsensitive),
      TShellColumns::Photo_DateTaken(),
      TShellColumns::Keywords(),
  };
  return columns;
}

// Asks for the observable interface first and falls back to the two concrete dictionaries, which
// are reached through their Observers(). A dictionary that is none of these is passed over
// silently.
void SearchItemUnsubscribe(const std::shared_ptr<IInterface>& pDictionary,
                           const std::shared_ptr<IMftItemDataObserver>& pObserver) {
  if (const auto observable = Supports<IMftItemDataObservable>(pDictionary)) {
    observable->Unsubscribe(pObserver);
  } else if (const auto files = std::dynamic_pointer_cast<TFileDictionary>(pDictionary)) {
    files->Observers()->Unsubscribe(pObserver);
  } else if (const auto folders = std::dynamic_pointer_cast<TFolderDictionary>(pDictionary)) {
    folders->Observers()->Unsubscribe(pObserver);
  }
}

}  // namespace

// Joins the evaluated filter, if there is one, under a new And node and clones the result. The
// content filter is merged into the clone, not into the tree that holds the options' own filter.
// Without an evaluated filter the And node starts out empty.
std::shared_ptr<IMultiExpression> SearchItemModifiedExpression(const IMftSearchOptions& pRequest) {
  const auto query = New<TExpressionAnd>();
  if (const auto filter = pRequest.GetFilter(TMftSearchFilterKind::Evaluated)) query->Add(filter);
  auto expression = std::dynamic_pointer_cast<IMultiExpression>(query->Clone());
  const_cast<IMftSearchOptions&>(pRequest).MergeContentFilter(expression);
  return expression;
}

// --- TBaseSearchWorkItem ---

TBaseSearchWorkItem::TBaseSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IHierarchicalRoot> pRoot)
    : TBasicWorkItem(pSearch->GetSearchCancellationToken()),
      fSearch(std::move(pSearch)),
      fRoot(std::move(pRoot)),
      fTraverseContainerFiles(SearchItemTraverseContainerFiles()),
      fRunShare(fSearch->JoinSearchRun()) {
  SetFireOnWorkDoneSynchronized(false);
}

void TBaseSearchWorkItem::Finished() {
  TBasicWorkItem::Finished();
  // Left after the base class has finished. As the share was joined in the constructor, the run
  // cannot end while this item still waits in the pool or works.
  fRunShare.Leave();
}

// The virtual kind must be asked for first: such a root is handed on as an IBaseMftRoot as well,
// so the second test would give it the item that queues a fill's records. Whatever is neither goes
// to the SharePoint item.
std::shared_ptr<IWorkItem> TBaseSearchWorkItem::CreateForSearch(const std::shared_ptr<IMftSearch>& pSearch,
                                                                const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (std::dynamic_pointer_cast<IVirtualMftRoot>(pRoot))
    return New<TVirtualMftSearchWorkItem>(pSearch, std::dynamic_pointer_cast<IBaseMftRoot>(pRoot))->AsWorkItem();
  if (const auto root = std::dynamic_pointer_cast<IBaseMftRoot>(pRoot))
    return New<TMftSearchWorkItem>(pSearch, root)->AsWorkItem();
  return New<TSharepointSearchWorkItem>(pSearch, pRoot)->AsWorkItem();
}

PResultList TBaseSearchWorkItem::ResultList() {
  return TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
}

// May block, since a paused search holds the calling thread here. Callers take true as the order
// to drop what they have not yet added.
bool TBaseSearchWorkItem::ShouldStop() { return ApplicationTerminating() || !WaitWhilePaused(); }

// An item that is refused here is dropped without telling the caller. Its share in the run leaves
// when it is destroyed, so a dropped item does not hold the run open.
void TBaseSearchWorkItem::QueueOnSearchPool(std::shared_ptr<IWorkItem> pItem) {
  // A cancelled search must not make itself a new pool.
  if (IsCancellationRequested()) return;
  try {
    fSearch->GetThreadPool()->AddWorkItem(std::move(pItem), TPriority::Normal);
  } catch (const EInvalidOperation&) {
    // The pool is being freed: the search has ended.
  }
}

bool TBaseSearchWorkItem::IsTraversableContainer(const IHierarchicalBase& pItem) const {
  if (!fTraverseContainerFiles || pItem.IsFolder()) return false;
  if (!TFile::HasExtension(pItem.GetObjectName(), ".zip")) return false;
  return !(SearchItemSkipOfflineFiles() && pItem.GetAttributes().Contains(12));
}

// Called for records whether or not they match, because a file inside an archive may match where
// the archive itself does not. The archive becomes a root with a work item of its own; if no root
// comes back, nothing is queued.
void TBaseSearchWorkItem::SearchContainerFile(const IHierarchicalBase& pItem) {
  if (!IsTraversableContainer(pItem)) return;
  const auto root = fSearch->GetSearchRoots()->CreateRootIfNotExists(pItem.GetFullPath(), true);
  if (root) QueueOnSearchPool(CreateForSearch(fSearch, root));
}

// --- TMftBaseSearchWorkItem ---

TMftBaseSearchWorkItem::TMftBaseSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot,
                                               std::shared_ptr<IMultiExpression> pExpression)
    : TBaseSearchWorkItem(pSearch, pRoot),
      fMftRoot(std::move(pRoot)),
      fModifiedExpression(std::move(pExpression)),
      fUseNormalizedName(pSearch->GetSearchOptions()->GetFlags().Contains(TSearchFlag::MatchNormalizedText)) {}

std::shared_ptr<TMftItemDataWrapper> TMftBaseSearchWorkItem::NewWrapper() const {
  return New<TMftItemDataWrapper>(fMftRoot, fUseNormalizedName);
}

// Empty when the result list has no arena; the callers then pass a null cursor on to Create.
std::optional<TResultArena::TCursor> TMftBaseSearchWorkItem::HitCursor() {
  auto arena = TSearchResultList::ArenaOf(ResultList());
  if (!arena) return std::nullopt;
  return std::optional<TResultArena::TCursor>(std::in_place, std::move(arena));
}

bool TMftBaseSearchWorkItem::Matches(const TMftItemDataWrapper& pWrapper) const {
  try {
    return fModifiedExpression->Matches(pWrapper)->Value() == TMatchResultValue::Match;
  } catch (const EOSError&) {
    // The file system could not answer (content unreadable): no hit.
    return false;
  }
}

// Counts the record itself, so a caller must not add it to the progress again; Matches alone
// counts nothing. The second look for a stop comes after the test because a test may take long,
// and a hit found by a search stopped meanwhile is dropped.
bool TMftBaseSearchWorkItem::IsMatch(const TMftItemDataWrapper& pWrapper) {
  fSearch->GetSearchProgress()->IncSearched();
  if (ShouldStop()) return false;
  return Matches(pWrapper) && !ShouldStop();
}

void TMftBaseSearchWorkItem::AddIfMatches(const TMftItemDataWrapper& pWrapper) {
  if (IsMatch(pWrapper)) ResultList()->Add(TMftFileSystemData::Create(fRoot, pWrapper.Item()));
}

// False means stopped, with the hits left in the vector and not added; an empty vector is a
// success. After an add the vector is empty and has given its memory away, so the caller can fill
// it again at once.
bool TMftBaseSearchWorkItem::AddHits(std::vector<PHierarchicalObject>& pHits) {
  if (ShouldStop()) return false;
  if (pHits.empty()) return true;
  ResultList()->AddRange(std::exchange(pHits, {}));
  return true;
}

// --- TMftFileListSearchWorkItem ---

TMftFileListSearchWorkItem::TMftFileListSearchWorkItem(std::shared_ptr<IMftSearch> pSearch,
                                                       std::shared_ptr<IBaseMftRoot> pRoot, TMftRecordBatch pFiles,
                                                       std::shared_ptr<IMultiExpression> pExpression)
    : TMftBaseSearchWorkItem(std::move(pSearch), std::move(pRoot), std::move(pExpression)), fFiles(std::move(pFiles)) {}

// Adds to pTested before anything else, so the first look for a stop comes at the 256th record.
// When that look says stop, the record is counted but not tested, and false tells the caller to
// give up the batch.
bool TMftFileListSearchWorkItem::TestRecord(TMftItemDataWrapper& pWrapper, std::vector<PHierarchicalObject>& pHits,
                                            std::size_t& pTested, TResultArena::TCursor* pCursor) {
  if (++pTested % kSearchStopCheckInterval == 0 && ShouldStop()) return false;
  SearchContainerFile(pWrapper);
  if (Matches(pWrapper)) pHits.push_back(TMftFileSystemData::Create(fRoot, pWrapper.Item(), pCursor));
  return true;
}

// The range must not be empty and must lie within one block, as the block is found from pFirst
// alone. Hits are appended as positions in the whole snapshot. If a block held 1,000 entries,
// 2,300 to 3,000 would be block 2 with base 2,000 and offsets 300 to 1,000, and a hit at offset
// 450 would be stored as 2,450.
void TMftFileListSearchWorkItem::ScanBlock(std::size_t pFirst, std::size_t pEnd, TMftItemDataWrapper& pWrapper,
                                           std::vector<std::uint32_t>& pHits) {
  const auto& snapshot = *fFiles.Snapshot;
  const auto& block = *snapshot.Blocks()[pFirst / TMftFileSnapshot::kBlockEntries];
  const auto base = pFirst - pFirst % TMftFileSnapshot::kBlockEntries;
  const auto first = static_cast<std::uint32_t>(pFirst - base);
  const auto end = static_cast<std::uint32_t>(pEnd - base);
  const auto* below = fFiles.Below.get();
  // Entries removed from the index, or outside the folders searched.
  const auto passedOver = [&](std::uint32_t offset) {
    return block.IsDead(offset) || (below && !below->Contains(block.Parent(offset)));
  };
  if (const auto* matcher = fFiles.Matcher.get()) {
    // The hot loop: names read in place, in runs that lie one after another
    // in the arena, each run tested in one call; entries passed over are
    // tested along and their hits dropped, which costs less than cutting
    // the runs at them. A block's names take at most 64 MiB, far below what
    // a run can hold.
    const auto storedAt = [&](std::uint32_t i) {
      // The entries are read only for their names' references: fetched
      // ahead, so that the wait for memory overlaps the work on earlier
      // names; 64 entries (28 cache lines) cover the wait, 16 did not.
      __builtin_prefetch(&block.Entries[std::min(first + i + 64, end - 1)]);
      return snapshot.StoredName(block.Entries[first + i].Name);
    };
    fNameRuns.ForEach(end - first, storedAt, [&](std::uint32_t runFirst, const TNameRun& run) {
      // Cleared rather than made anew, so that its memory serves run after run.
      fRunHits.clear();
      matcher->MatchesRun(run, false, fRunHits);
      for (const auto hit : fRunHits) {
        // Three counts add up here: hit is counted from the run's start, runFirst from the first
        // name asked for, and first from the block's start. With first 100, runFirst 20 and hit 3
        // the entry is at offset 123 of the block.
        const std::uint32_t offset = first + runFirst + hit;
        if (!passedOver(offset)) pHits.push_back(static_cast<std::uint32_t>(base + offset));
      }
    });
  } else {
    // Without a matcher the whole expression is evaluated, which may even read file content, so
    // entries passed over are sorted out before the test and not after it.
    for (std::uint32_t offset = first; offset < end; ++offset) {
      if (passedOver(offset)) continue;
      pWrapper.Assign(snapshot.View(base + offset));
      if (Matches(pWrapper)) pHits.push_back(static_cast<std::uint32_t>(base + offset));
    }
  }
  // Archives take a second pass, so that the name loop above needs no views of the records. It
  // looks at hits and misses alike.
  if (!fTraverseContainerFiles) return;
  for (std::uint32_t offset = first; offset < end; ++offset) {
    if (passedOver(offset)) continue;
    pWrapper.Assign(snapshot.View(base + offset));
    SearchContainerFile(pWrapper);
  }
}

// Hands positions to the list in one of two ways. A list that keeps hits compact takes the
// positions together with their source; otherwise result objects are made from the snapshot's
// views. False means stopped, and hits not yet handed over are then lost to the search; on success
// pHits is empty for the next batch.
bool TMftFileListSearchWorkItem::AddSnapshotHits(std::vector<std::uint32_t>& pHits, TResultArena::TCursor* pCursor) {
  // Result objects are made and added in short runs, so that the list takes
  // each one while it is still in the processor's cache.
  constexpr std::size_t kHitRun = 256;
  if (ShouldStop()) return false;
  if (pHits.empty()) return true;
  const auto list = ResultList();
  if (auto* const results = dynamic_cast<TSearchResultList*>(list.get());
      results != nullptr && fFiles.HitSource && results->KeepsHitsCompact()) {
    results->AddHits(fFiles.HitSource, pHits);
    pHits.clear();
    return true;
  }
  const auto& snapshot = *fFiles.Snapshot;
  std::vector<PHierarchicalObject> objects;
  for (std::size_t first = 0; first < pHits.size(); first += kHitRun) {
    const std::size_t end = std::min(pHits.size(), first + kHitRun);
    // Needed on each round, because AddHits gives the vector's memory away with its contents.
    objects.reserve(end - first);
    for (std::size_t hit = first; hit < end; ++hit)
      objects.push_back(TMftFileSystemData::Create(fRoot, snapshot.View(pHits[hit]), pCursor));
    if (!AddHits(objects)) return false;
  }
  pHits.clear();
  return true;
}

// Gives out work in one of two ways. Without a shared counter the item's own range is handed over
// once, and fRangeTaken refuses the second call. With one, the items on all threads draw pieces
// from it: for an end of 1,000 and pieces of 300 they would start at 0, 300, 600 and 900, the last
// cut to 100 entries, and a start of 1,200 is refused. Relaxed order is enough, since the counter
// merely divides the positions and the snapshot is constant.
bool TMftFileListSearchWorkItem::TakePiece(std::size_t& pFirst, std::size_t& pEnd) {
  if (!fFiles.Next) {
    if (std::exchange(fRangeTaken, true)) return false;
    pFirst = fFiles.First;
    pEnd = fFiles.End;
    return pFirst < pEnd;
  }
  pFirst = fFiles.Next->fetch_add(kSharedPiece, std::memory_order_relaxed);
  if (pFirst >= fFiles.End) return false;
  pEnd = std::min(fFiles.End, pFirst + kSharedPiece);
  return true;
}

bool TMftFileListSearchWorkItem::ScanSnapshot(TMftItemDataWrapper& pWrapper) {
  // Hits wait in batches of this many; the first batch goes at once, so that
  // the list shows something while the rest is scanned. A batch is made
  // into result objects right after the block that filled it, while the
  // block's entries and names are still in the processor's cache: with
  // batches of 4,096 they were not, and a frequent name took 15-20 % longer.
  constexpr std::size_t kHitBatch = 256;
  std::vector<std::uint32_t> hits;
  // A block may add its whole length past a batch's size.
  hits.reserve(kHitBatch + TMftFileSnapshot::kBlockEntries);
  auto cursor = HitCursor();
  TResultArena::TCursor* const hitCursor = cursor ? &*cursor : nullptr;
  bool added = false;
  std::size_t position = 0;
  std::size_t pieceEnd = 0;
  while (TakePiece(position, pieceEnd)) {
    while (position < pieceEnd) {
      // Pauses and stops are looked at once per block, not per entry.
      if (ShouldStop()) return false;
      // The next block boundary after position, also when a range starts in the middle of a block.
      // With blocks of 1,000, position 2,300 gives 3,000; a piece ending at 2,600 is then cut
      // there by the line below. This keeps ScanBlock within one block.
      const std::size_t blockEnd =
          position - position % TMftFileSnapshot::kBlockEntries + TMftFileSnapshot::kBlockEntries;
      const std::size_t end = std::min(pieceEnd, blockEnd);
      ScanBlock(position, end, pWrapper, hits);
      // The whole stretch counts as tested, including entries that were passed over.
      fSearch->GetSearchProgress()->AddSearched(static_cast<std::int32_t>(end - position));
      position = end;
      if ((!added && !hits.empty()) || hits.size() >= kHitBatch) {
        if (!AddSnapshotHits(hits, hitCursor)) return false;
        added = true;
      }
    }
  }
  // The last hits, fewer than a batch. A stop is looked for once more inside, so a stopped item
  // does not add them.
  return AddSnapshotHits(hits, hitCursor);
}

// A batch is either a range of a snapshot or a plain list of records, such as those gathered
// during a fill. The snapshot way adds hits as it goes; the list way holds them until every record
// has been tested.
void TMftFileListSearchWorkItem::DoWork() {
  const auto wrapper = NewWrapper();
  if (fFiles.Snapshot) {
    (void)ScanSnapshot(*wrapper);
    return;
  }
  std::vector<PHierarchicalObject> hits;
  std::size_t tested = 0;
  bool completed = true;
  auto cursor = HitCursor();
  // Runs from the last record to the first; an empty list ends at once, before the index can wrap
  // below zero.
  for (std::size_t i = fFiles.Records.size(); completed && i-- > 0;) {
    wrapper->Assign(fFiles.Records[i]);
    completed = TestRecord(*wrapper, hits, tested, cursor ? &*cursor : nullptr);
  }
  fSearch->GetSearchProgress()->AddSearched(static_cast<std::int32_t>(tested));
  // A stopped item adds nothing of what it found.
  if (completed) (void)AddHits(hits);
}

// --- TVirtualMftSearchWorkItem ---

TVirtualMftSearchWorkItem::TVirtualMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch,
                                                     std::shared_ptr<IBaseMftRoot> pRoot)
    : TMftBaseSearchWorkItem(pSearch, std::move(pRoot), SearchItemModifiedExpression(*pSearch->GetSearchOptions())),
      // Normalised names are the wrapper's work: such a query is tested through it.
      fMatcher(fUseNormalizedName ? nullptr : CompileNameMatcher(*fModifiedExpression)) {
  // Set in the constructor because SearchFileLists reads the flag when it divides the files. The
  // flag lies in the search's options, so items of other roots that read it later see it too.
  if (SearchItemContainsMetaDataExpression(fModifiedExpression, SearchItemSlowColumns()))
    fSearch->GetSearchOptions()->IncludeFlag(TSearchFlag::MultiThreading);
}

// Works only once a shared pointer owns the item, so it must not be called from a constructor.
std::shared_ptr<IMftItemDataObserver> TVirtualMftSearchWorkItem::AsObserver() {
  return std::dynamic_pointer_cast<IMftItemDataObserver>(shared_from_this());
}

// Null outside a fill, and the dictionaries are then copied without an observer. The state is
// asked anew for each copy, so a fill that ends between files and folders is observed for the
// files alone.
std::shared_ptr<IMftItemDataObserver> TVirtualMftSearchWorkItem::ObserverWhileFilling() {
  return HasState(fMftRoot->GetState(), rsScanning) ? AsObserver() : nullptr;
}

// True means that the index server's item has taken over this root and DoWork has nothing left to
// do. The filter flag is set before the item is queued, so that it is in place when the item
// starts.
bool TVirtualMftSearchWorkItem::TryIndexServerSearch() {
  auto item = TIndexServerSearchWorkItem::CreateWorkItem(fSearch, fRoot);
  if (!item) return false;
  fSearch->GetSearchOptions()->IncludeFilterFlag(TSearchFilterFlag::IndexServer);
  QueueOnSearchPool(std::move(item));
  return true;
}

// Works in a fixed order: a pending scan, the files' snapshot and its helper items, the folders,
// this thread's share of the files, then the wait for the end of a fill. The method stays until
// then because leaving it unsubscribes the observer, and the fill's later records would no longer
// arrive.
void TVirtualMftSearchWorkItem::DoWork() {
  // The root's estimate counts from now on.
  fSearch->GetSearchProgress()->DecMarquee();
  if (TryIndexServerSearch()) return;
  if (!WaitWhilePaused()) return;
  // Comes before the dictionaries are fetched. If either is still missing afterwards the item ends
  // without results, and WorkDone reports the root if it is not accessible.
  if (HasState(fMftRoot->GetState(), rsScanPending)) fMftRoot->Scan();
  const auto files = fMftRoot->GetFiles();
  const auto folders = fMftRoot->GetFolders();
  if (!files || !folders) return;
  // Set before the observer is given to a dictionary, because Update reads it, possibly on another
  // thread.
  fBelow = TFolderRecordSet::ForSearchPaths(*folders, fRoot->GetPath(), fSearch->GetSearchPaths());

  const auto observer = AsObserver();
  // Unsubscribes on every way out from here on, early returns and exceptions included. It holds
  // references, so the three locals must be declared before it in order to outlive it.
  struct TUnsubscribe {
    const std::shared_ptr<IFileDictionary>& Files;
    const std::shared_ptr<IFolderDictionary>& Folders;
    const std::shared_ptr<IMftItemDataObserver>& Observer;
    ~TUnsubscribe() {
      SearchItemUnsubscribe(Files, Observer);
      SearchItemUnsubscribe(Folders, Observer);
    }
  } unsubscribe{files, folders, observer};

  const auto release = [this](const TMftItemData& record) { TestAddedRecord(record); };
  const TSearchFilterFlags filterFlags = fSearch->GetSearchOptions()->GetFilterFlags();
  const bool filesWanted = filterFlags.Contains(TSearchFilterFlag::FilesFilter);
  // This thread's share of the files, scanned after the folders, so that
  // the folders are searched while the other threads scan the files.
  std::shared_ptr<TMftFileListSearchWorkItem> ownShare;
  if (filesWanted) {
    const auto filling = ObserverWhileFilling();
    auto snapshot = std::make_shared<const TMftFileSnapshot>(files->GetSnapshot(filling, CancellationIndicator()));
    if (filling) fNotified.SetFiles(snapshot, release);
    if (!WaitWhilePaused()) return;
    ownShare = SearchFileLists(snapshot);
  }
  if (!WaitWhilePaused()) return;
  if (filterFlags.Contains(TSearchFilterFlag::FoldersFilter)) {
    const auto filling = ObserverWhileFilling();
    // A name-only query outside a fill reads the names in place; a fill
    // needs the whole copy to tell its notifications apart.
    const auto pairs = std::make_shared<const std::vector<TPair<std::int64_t, TMftHardlinkData>>>(
        fMatcher && !filling ? folders->FindNames(*fMatcher)
                             : TDeletionSafeEnumerator<TPair<std::int64_t, TMftHardlinkData>>::CreateEnumerable(
                                   folders->GetEnumerator(filling)));
    if (filling) fNotified.SetFolders(pairs, release);
    if (!filesWanted && fTraverseContainerFiles) {
      // Only the folders inside archives are looked for among the files.
      fTraverseContainerFileForFolders.store(true);
      // The flag must be set before this call hands over the observer. TestAddedRecord reads it,
      // and without it a file reported by the fill could become a hit of a search for folders.
      const auto fillingFiles = ObserverWhileFilling();
      const auto snapshot =
          std::make_shared<const TMftFileSnapshot>(files->GetSnapshot(fillingFiles, CancellationIndicator()));
      if (fillingFiles) fNotified.SetFiles(snapshot, release);
      SearchContainersOfSnapshot(*snapshot);
    }
    if (!WaitWhilePaused()) return;
    // FindNames returned just the matching folders, and SearchFolders counts those it walks; the
    // others are counted here. Of 5,000 folders with 40 matches, 4,960 are added now and 40 later.
    if (fMatcher && !filling)
      fSearch->GetSearchProgress()->AddSearched(static_cast<std::int32_t>(folders->GetCount()) -
                                                static_cast<std::int32_t>(pairs->size()));
    SearchFolders(pairs);
  }
  // Called directly instead of being queued. If the helpers have already drawn all pieces, it
  // returns without scanning.
  if (ownShare) ownShare->DoWork();
  // Live phase: the fill's records arrive through Update.
  while (HasState(fMftRoot->GetState(), rsScanning) && WaitWhilePaused()) std::this_thread::sleep_for(kSearchLiveWait);
}

// The counter is left null, so the batch is a range for one item until SearchFileLists gives it a
// shared one.
TMftRecordBatch TVirtualMftSearchWorkItem::SnapshotRange(const std::shared_ptr<const TMftFileSnapshot>& pSnapshot,
                                                         const std::shared_ptr<const ISearchHitSource>& pHitSource,
                                                         std::size_t pFirst, std::size_t pEnd) const {
  return TMftRecordBatch{pSnapshot, pFirst, pEnd, {}, fMatcher, fBelow, nullptr, pHitSource};
}

// Divides the files in one of three ways: small ranges on the pool for slow tests, the whole list
// on this thread when it is short or one processor is usable, or pieces drawn by several items. In
// the last case the item returned is this thread's share, which the caller must run; null means
// that nothing is left for it to do.
std::shared_ptr<TMftFileListSearchWorkItem> TVirtualMftSearchWorkItem::SearchFileLists(
    const std::shared_ptr<const TMftFileSnapshot>& pSnapshot) {
  const std::size_t count = pSnapshot->Count();
  if (count == 0) return nullptr;
  const auto hitSource = std::make_shared<const TMftSnapshotHitSource>(fRoot, pSnapshot);
  if (fSearch->GetSearchOptions()->GetFlags().Contains(TSearchFlag::MultiThreading)) {
    // Slow column tests: many small ranges, in parallel.
    for (std::size_t first = 0; first < count; first += kSlowTestRange) {
      if (!WaitWhilePaused()) return nullptr;
      QueueOnSearchPool(New<TMftFileListSearchWorkItem>(fSearch, fMftRoot,
                                                        SnapshotRange(pSnapshot, hitSource, first, std::min(count, first + kSlowTestRange)),
                                                        fModifiedExpression)
                            ->AsWorkItem());
    }
    return nullptr;
  }
  const std::size_t workers =
      count < kScanSingleThreadedBelow ? 1 : static_cast<std::size_t>(GetNumberOfUsableProcessors());
  TMftRecordBatch range = SnapshotRange(pSnapshot, hitSource, 0, count);
  if (workers < 2 || IsCancellationRequested()) {
    New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, std::move(range), fModifiedExpression)->DoWork();
    return nullptr;
  }
  // The items are queued at once and must run at once: the pool may not
  // start their threads one by one.
  const auto pool = fSearch->GetThreadPool();
  if (pool->MinWorkerThreads() < static_cast<int>(workers)) pool->SetMinWorkerThreads(static_cast<int>(workers));
  // The items get copies of the range, but the copies point to this one counter, so no position is
  // scanned twice.
  range.Next = std::make_shared<std::atomic<std::size_t>>(0);
  // Starts at 1 because the calling thread is a worker too: with 8 processors 7 items are queued
  // and the eighth is returned. Pieces are drawn and not assigned, so a thread that comes late
  // leaves no gap.
  for (std::size_t worker = 1; worker < workers; ++worker)
    QueueOnSearchPool(New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, range, fModifiedExpression)->AsWorkItem());
  return New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, std::move(range), fModifiedExpression);
}

// Looks for archives alone: nothing is matched, and nothing is added to the progress.
void TVirtualMftSearchWorkItem::SearchContainersOfSnapshot(const TMftFileSnapshot& pSnapshot) {
  const auto wrapper = NewWrapper();
  for (std::size_t position = 0; position < pSnapshot.Count(); ++position) {
    if (position % kSearchStopCheckInterval == 0 && !WaitWhilePaused()) return;
    if (!pSnapshot.IsLive(position)) continue;
    wrapper->Assign(pSnapshot.View(position));
    SearchContainerFile(*wrapper);
  }
}

void TVirtualMftSearchWorkItem::SearchFolders(
    const std::shared_ptr<const std::vector<TPair<std::int64_t, TMftHardlinkData>>>& pFolders) {
  constexpr std::size_t kFolderHitBatch = 1024;
  // One record serves all folders. The fields set here hold for each of them, and the loop
  // replaces just the hardlink data.
  TMftItemData record;
  record.MftFileSizeData.Reset();
  record.NumberOfHardlinks = 1;
  const auto wrapper = NewWrapper();
  // Hits as indexes of the folder entries when the list keeps them so,
  // else as objects.
  const auto list = ResultList();
  auto* const results = dynamic_cast<TSearchResultList*>(list.get());
  const std::shared_ptr<const ISearchHitSource> source =
      results != nullptr && results->KeepsHitsCompact() ? std::make_shared<const TMftFolderHitSource>(fRoot, pFolders)
                                                        : nullptr;
  std::vector<std::uint32_t> places;
  std::vector<PHierarchicalObject> hits;
  // Used both inside the loop and after it. Either way a stop is looked for first, so that a
  // stopped search adds nothing more.
  const auto addHits = [&] {
    if (!source) return AddHits(hits);
    if (ShouldStop()) return false;
    if (!places.empty()) results->AddHits(source, places);
    places.clear();
    return true;
  };
  auto cursor = HitCursor();
  bool added = false;
  std::size_t tested = 0;
  const auto& folders = *pFolders;
  for (std::size_t place = 0; place < folders.size(); ++place) {
    const auto& pair = folders[place];
    // Looks for a stop at the first folder and then at every 256th after it.
    if (tested++ % kSearchStopCheckInterval == 0 && ShouldStop()) break;
    if (fBelow && !fBelow->Contains(pair.Value.MftUniqueHardlinkData.ParentFRN)) continue;
    // A name-only query builds the record of hits alone.
    if (fMatcher && !fMatcher->Matches(pair.Value.MftUniqueHardlinkData.Name, true)) continue;
    record.MftHardlinkData = pair.Value;
    wrapper->Assign(record);
    // With a matcher the name test above has already decided; the full expression is for queries
    // that have none.
    if (!fMatcher && !Matches(*wrapper)) continue;
    if (source)
      places.push_back(static_cast<std::uint32_t>(place));
    else
      hits.push_back(TMftFileSystemData::Create(fRoot, wrapper->Item(), cursor ? &*cursor : nullptr));
    // The first hit goes out at once so that the list shows something, later ones in batches of
    // 1,024. One of the two vectors stays empty, so the sum is the number of hits waiting.
    if (added && places.size() + hits.size() < kFolderHitBatch) continue;
    if (!addHits()) break;
    added = true;
  }
  fSearch->GetSearchProgress()->AddSearched(static_cast<std::int32_t>(tested));
  (void)addHits();
}

// Called by the dictionaries while a fill is under way; operations other than an add are ignored.
// A paused search holds the caller here. Records outside the folders searched are turned away
// before Admit sees them, and a record that Admit refuses is not tested here. The callback given
// to fNotified in DoWork leads to TestAddedRecord directly.
void TVirtualMftSearchWorkItem::Update(const PMftItemData& pRecord, TElementOperation pOperation) {
  if (pOperation != TElementOperation::tvoAdd || pRecord == nullptr) return;
  if (!WaitWhilePaused()) return;
  const TMftItemData record = *pRecord;
  if (fBelow && !fBelow->Contains(record.MftHardlinkData.MftUniqueHardlinkData.ParentFRN)) return;
  if (!fNotified.Admit(record)) return;
  TestAddedRecord(record);
}

// Tests the record at once, on the calling thread, with a wrapper of its own because DoWork may be
// using another meanwhile. When files are gone through just for their archives, a file is not
// tested as a hit but is still opened as a container.
void TVirtualMftSearchWorkItem::TestAddedRecord(const TMftItemData& pRecord) {
  const auto wrapper = NewWrapper();
  wrapper->Assign(pRecord);
  if (!fTraverseContainerFileForFolders.load() || pRecord.Isfolder()) AddIfMatches(*wrapper);
  SearchContainerFile(*wrapper);
}

// Adds an error for a root that is not accessible once the work is over. The path stands in for
// the reason when the root is of another kind or gives none; a search without an error list gets
// no entry.
void TVirtualMftSearchWorkItem::WorkDone() {
  TMftBaseSearchWorkItem::WorkDone();
  if (HasState(fRoot->GetState(), rsAccessible)) return;
  const std::string path = fRoot->GetPath();
  // The check's own error (a server refusing the sign-in) tells the user more than the path.
  const auto mftRoot = std::dynamic_pointer_cast<TBaseMftRoot>(fMftRoot);
  const std::string reason = mftRoot ? mftRoot->GetUnreachableReason() : std::string();
  if (const auto errors = fSearch->GetScanErrors())
    errors->Add(THierarchicalBaseDummy::Create(path, reason.empty() ? path : reason, nullptr));
}

// --- TMftSearchWorkItem ---

TMftSearchWorkItem::TMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot)
    : TVirtualMftSearchWorkItem(std::move(pSearch), std::move(pRoot)), fUpdateQueue(New<TUpdateQueue<TMftItemData>>()) {}

// The aggregator is made here and not in the constructor, because weak_from_this yields an empty
// pointer until a shared pointer owns the item.
void TMftSearchWorkItem::AfterConstruction() {
  TVirtualMftSearchWorkItem::AfterConstruction();
  // The aggregator holds the item weakly: a pending run does not keep it.
  std::weak_ptr<TBasicWorkItem> weak = weak_from_this();
  fUpdateAggregator = New<TUpdateAggregator>(
      [weak] {
        // Once the item is gone the lock fails and a late run does nothing; otherwise self keeps
        // the item alive during the call.
        if (const auto self = std::dynamic_pointer_cast<TMftSearchWorkItem>(weak.lock())) self->ProcessUpdateQueue();
      },
      true, kSearchUpdateIntervalMs, true);
}

// Also covers an item destroyed without having reached WorkDone, where the queue is otherwise
// cleared or handed on.
TMftSearchWorkItem::~TMftSearchWorkItem() {
  fUpdateQueue->Clear();
  if (const auto disposable = Supports<IDisposable>(fUpdateAggregator)) disposable->Dispose();
}

// Replaces the direct test by a queue, so that a fill reporting many records leads to batches and
// not to a work item for each. Without an aggregator the record waits for WorkDone.
void TMftSearchWorkItem::TestAddedRecord(const TMftItemData& pRecord) {
  fUpdateQueue->Enqueue(TElementOperation::tvoAdd, pRecord);
  if (fUpdateAggregator) fUpdateAggregator->Execute();
}

// Empties the queue in one step and makes the records one batch; an empty queue makes no item.
// When the search has stopped, the queue is left as it is for WorkDone or the destructor to clear.
void TMftSearchWorkItem::ProcessUpdateQueue() {
  if (ShouldStop()) return;
  auto pending = fUpdateQueue->ExtractAll();
  auto& added = pending[TElementOperation::tvoAdd];
  if (added.empty()) return;
  // The null snapshot sends the new item down the record list way of DoWork. No matcher is given,
  // so the full expression is tested, and no folder set, since Update has already checked the
  // parent.
  QueueOnSearchPool(New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, TMftRecordBatch{nullptr, 0, 0, std::move(added), nullptr, nullptr, nullptr, nullptr},
                                                    fModifiedExpression)
                        ->AsWorkItem());
}

void TMftSearchWorkItem::WorkDone() {
  TVirtualMftSearchWorkItem::WorkDone();
  if (!WaitWhilePaused()) {
    fUpdateQueue->Clear();
  } else {
    // Records of the fill's last moments still wait for their batch.
    ProcessUpdateQueue();
  }
  // Comes last, after the remaining records have been handed on, and ends the timed runs for this
  // item.
  if (const auto disposable = Supports<IDisposable>(fUpdateAggregator)) disposable->Dispose();
}

}  // namespace qel
