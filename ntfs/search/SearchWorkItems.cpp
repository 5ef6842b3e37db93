#include "ntfs/search/SearchWorkItems.h"

#include <algorithm>
#include <chrono>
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
#include "filters/MultiExpression.h"
#include "model/PresenterIDs.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/search/SearchContainer.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/search/MftFileSystemData.h"
#include "ntfs/search/RemoteSearchWorkItems.h"
#include "options/global/GlobalOptions.h"
#include "options/product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// Records tested between two checks for a pause or a stop in the loops over
// whole lists.
constexpr std::size_t kSearchStopCheckInterval = 256;
constexpr int kSearchUpdateIntervalMs = 500;
constexpr auto kSearchLiveWait = std::chrono::milliseconds(5);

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

std::shared_ptr<IMultiExpression> SearchItemModifiedExpression(const IMftSearchOptions& pRequest) {
  const auto query = New<TExpressionAnd>();
  if (const auto filter = pRequest.GetFilter(TMftSearchFilterKind::Evaluated)) query->Add(filter);
  auto expression = std::dynamic_pointer_cast<IMultiExpression>(query->Clone());
  const_cast<IMftSearchOptions&>(pRequest).MergeContentFilter(expression);
  return expression;
}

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

// --- TBaseSearchWorkItem ---

TBaseSearchWorkItem::TBaseSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IHierarchicalRoot> pRoot)
    : TBasicWorkItem(pSearch->GetSearchCancellationToken()),
      fSearch(std::move(pSearch)),
      fRoot(std::move(pRoot)),
      fTraverseContainerFiles(SearchItemTraverseContainerFiles()) {
  SetFireOnWorkDoneSynchronized(false);
}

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

bool TBaseSearchWorkItem::ShouldStop() { return ApplicationTerminating() || !WaitWhilePaused(); }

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

bool TMftBaseSearchWorkItem::Matches(const TMftItemDataWrapper& pWrapper) const {
  try {
    return fModifiedExpression->Matches(pWrapper)->Value() == TMatchResultValue::Match;
  } catch (const EOSError&) {
    // The file system could not answer (content unreadable): no hit.
    return false;
  }
}

bool TMftBaseSearchWorkItem::IsMatch(const TMftItemDataWrapper& pWrapper) {
  fSearch->GetSearchProgress()->IncSearched();
  if (ShouldStop()) return false;
  return Matches(pWrapper) && !ShouldStop();
}

void TMftBaseSearchWorkItem::AddIfMatches(const TMftItemDataWrapper& pWrapper) {
  if (IsMatch(pWrapper)) ResultList()->Add(TMftFileSystemData::Create(fRoot, pWrapper.Item()));
}

// --- TMftFileListSearchWorkItem ---

std::size_t TMftRecordBatch::Count() const {
  if (!Snapshot) return Records.size();
  std::size_t count = 0;
  for (std::size_t i = FirstList; i < EndList; ++i)
    count += LiveLists ? static_cast<std::size_t>((*LiveLists)[i]->GetCount()) : Snapshot->Lists()[i].Entries.size();
  return count;
}

TMftFileListSearchWorkItem::TMftFileListSearchWorkItem(std::shared_ptr<IMftSearch> pSearch,
                                                       std::shared_ptr<IBaseMftRoot> pRoot, TMftRecordBatch pFiles,
                                                       std::shared_ptr<IMultiExpression> pExpression)
    : TMftBaseSearchWorkItem(std::move(pSearch), std::move(pRoot), std::move(pExpression)), fFiles(std::move(pFiles)) {}

bool TMftFileListSearchWorkItem::TestRecord(TMftItemDataWrapper& pWrapper, std::vector<PHierarchicalObject>& pHits,
                                            std::size_t& pTested) {
  if (++pTested % kSearchStopCheckInterval == 0 && ShouldStop()) return false;
  SearchContainerFile(pWrapper);
  if (Matches(pWrapper)) pHits.push_back(TMftFileSystemData::Create(fRoot, pWrapper.Item()));
  return true;
}

void TMftFileListSearchWorkItem::DoWork() {
  const auto wrapper = NewWrapper();
  std::vector<PHierarchicalObject> hits;
  std::size_t tested = 0;
  bool completed = true;
  if (fFiles.LiveLists) {
    // The visitor runs under the dictionary's shared lock: it only tests and collects.
    const auto& lists = *fFiles.LiveLists;
    for (std::size_t i = fFiles.EndList; completed && i-- > fFiles.FirstList;) {
      lists[i]->ForEach([&](const TMftItemView& view) {
        if (!completed) return;
        wrapper->Assign(view);
        completed = TestRecord(*wrapper, hits, tested);
      });
    }
  } else if (fFiles.Snapshot) {
    const auto& lists = fFiles.Snapshot->Lists();
    for (std::size_t i = fFiles.EndList; completed && i-- > fFiles.FirstList;) {
      const auto& list = lists[i];
      for (std::size_t j = list.Entries.size(); completed && j-- > 0;) {
        wrapper->Assign(TMftFileSnapshot::View(list, list.Entries[j]));
        completed = TestRecord(*wrapper, hits, tested);
      }
    }
  } else {
    for (std::size_t i = fFiles.Records.size(); completed && i-- > 0;) {
      wrapper->Assign(fFiles.Records[i]);
      completed = TestRecord(*wrapper, hits, tested);
    }
  }
  fSearch->GetSearchProgress()->AddSearched(static_cast<std::int32_t>(tested));
  // A stopped item adds nothing of what it found.
  if (!completed || ShouldStop() || hits.empty()) return;
  ResultList()->AddRange(New<TDeletionSafeEnumerator<PHierarchicalObject>>(std::move(hits)));
}

// --- TVirtualMftSearchWorkItem ---

TVirtualMftSearchWorkItem::TVirtualMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch,
                                                     std::shared_ptr<IBaseMftRoot> pRoot)
    : TMftBaseSearchWorkItem(pSearch, std::move(pRoot), SearchItemModifiedExpression(*pSearch->GetSearchOptions())) {
  if (SearchItemContainsMetaDataExpression(fModifiedExpression, SearchItemSlowColumns()))
    fSearch->GetSearchOptions()->IncludeFlag(TSearchFlag::MultiThreading);
}

std::shared_ptr<IMftItemDataObserver> TVirtualMftSearchWorkItem::AsObserver() {
  return std::dynamic_pointer_cast<IMftItemDataObserver>(shared_from_this());
}

std::shared_ptr<IMftItemDataObserver> TVirtualMftSearchWorkItem::ObserverWhileFilling() {
  return HasState(fMftRoot->GetState(), rsScanning) ? AsObserver() : nullptr;
}

bool TVirtualMftSearchWorkItem::TryIndexServerSearch() {
  auto item = TIndexServerSearchWorkItem::CreateWorkItem(fSearch, fRoot);
  if (!item) return false;
  fSearch->GetSearchOptions()->IncludeFilterFlag(TSearchFilterFlag::IndexServer);
  QueueOnSearchPool(std::move(item));
  return true;
}

void TVirtualMftSearchWorkItem::DoWork() {
  // The root's estimate counts from now on.
  fSearch->GetSearchProgress()->DecMarquee();
  if (TryIndexServerSearch()) return;
  if (!WaitWhilePaused()) return;
  if (HasState(fMftRoot->GetState(), rsScanPending)) fMftRoot->Scan();
  const auto files = fMftRoot->GetFiles();
  const auto folders = fMftRoot->GetFolders();
  if (!files || !folders) return;

  const auto observer = AsObserver();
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
  const bool slowTests = fSearch->GetSearchOptions()->GetFlags().Contains(TSearchFlag::MultiThreading);
  if (filesWanted && !ObserverWhileFilling() && !slowTests && !fTraverseContainerFiles) {
    SearchLiveFileLists(files);
  } else if (filesWanted) {
    const auto filling = ObserverWhileFilling();
    auto snapshot = std::make_shared<const TMftFileSnapshot>(files->GetSnapshot(filling, CancellationIndicator()));
    if (filling) fNotified.SetFiles(snapshot, release);
    if (!WaitWhilePaused()) return;
    SearchFileLists(snapshot);
  }
  if (!WaitWhilePaused()) return;
  if (filterFlags.Contains(TSearchFilterFlag::FoldersFilter)) {
    const auto filling = ObserverWhileFilling();
    const auto pairs = std::make_shared<const std::vector<TPair<std::int64_t, TMftHardlinkData>>>(
        TDeletionSafeEnumerator<TPair<std::int64_t, TMftHardlinkData>>::CreateEnumerable(
            folders->GetEnumerator(filling)));
    if (filling) fNotified.SetFolders(pairs, release);
    if (!filesWanted && fTraverseContainerFiles) {
      // Only the folders inside archives are looked for among the files.
      fTraverseContainerFileForFolders.store(true);
      const auto fillingFiles = ObserverWhileFilling();
      const auto snapshot =
          std::make_shared<const TMftFileSnapshot>(files->GetSnapshot(fillingFiles, CancellationIndicator()));
      if (fillingFiles) fNotified.SetFiles(snapshot, release);
      SearchContainersOfSnapshot(*snapshot);
    }
    if (!WaitWhilePaused()) return;
    SearchFolders(*pairs);
  }
  // Live phase: the fill's records arrive through Update.
  while (HasState(fMftRoot->GetState(), rsScanning) && WaitWhilePaused()) std::this_thread::sleep_for(kSearchLiveWait);
}

void TVirtualMftSearchWorkItem::SearchFileLists(const std::shared_ptr<const TMftFileSnapshot>& pSnapshot) {
  const auto& lists = pSnapshot->Lists();
  if (fSearch->GetSearchOptions()->GetFlags().Contains(TSearchFlag::MultiThreading)) {
    // Slow column tests: one work item per folder, in parallel.
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!WaitWhilePaused()) return;
      QueueOnSearchPool(
          New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, TMftRecordBatch{pSnapshot, i, i + 1, {}, nullptr},
                                          fModifiedExpression)
              ->AsWorkItem());
    }
    return;
  }
  std::vector<std::size_t> sizes;
  sizes.reserve(lists.size());
  for (const auto& list : lists) sizes.push_back(list.Entries.size());
  const auto shared = ShareLists(pSnapshot->EntryCount(), sizes, [&pSnapshot](std::size_t first, std::size_t end) {
    return TMftRecordBatch{pSnapshot, first, end, {}, nullptr};
  });
  if (shared) return;
  const auto wrapper = NewWrapper();
  for (std::size_t i = lists.size(); i-- > 0;) {
    const auto& list = lists[i];
    for (std::size_t j = list.Entries.size(); j-- > 0;) {
      wrapper->Assign(TMftFileSnapshot::View(list, list.Entries[j]));
      AddIfMatches(*wrapper);
      if (IsCancellationRequested()) return;
      SearchContainerFile(*wrapper);
    }
  }
}

bool TVirtualMftSearchWorkItem::ShareLists(std::size_t pTotal, const std::vector<std::size_t>& pListSizes,
                                           const std::function<TMftRecordBatch(std::size_t, std::size_t)>& pBatch) {
  const auto processors = static_cast<std::size_t>(std::max(1, GetNumberOfProcessors()));
  if (pTotal <= kRecordsPerFileListItem || processors < 2) return false;
  const std::size_t share = std::max(kRecordsPerFileListItem, (pTotal + 2 * processors - 1) / (2 * processors));
  std::size_t first = 0;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < pListSizes.size(); ++i) {
    counted += pListSizes[i];
    if (counted < share && i + 1 < pListSizes.size()) continue;
    if (!WaitWhilePaused()) return true;
    QueueOnSearchPool(New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, pBatch(first, i + 1), fModifiedExpression)
                          ->AsWorkItem());
    first = i + 1;
    counted = 0;
  }
  return true;
}

void TVirtualMftSearchWorkItem::SearchLiveFileLists(const std::shared_ptr<IFileDictionary>& pFiles) {
  auto lists = std::make_shared<TMftFileLists>(
      TDeletionSafeEnumerator<std::shared_ptr<IMftFileList>>::CreateEnumerable(pFiles->GetEnumerator()));
  std::vector<std::size_t> sizes;
  sizes.reserve(lists->size());
  std::size_t total = 0;
  for (const auto& list : *lists) {
    sizes.push_back(static_cast<std::size_t>(list->GetCount()));
    total += sizes.back();
  }
  const std::shared_ptr<const TMftFileLists> shared = lists;
  // Small roots are tested by this item itself, as one batch.
  if (ShareLists(total, sizes, [&shared](std::size_t first, std::size_t end) {
        return TMftRecordBatch{nullptr, first, end, {}, shared};
      }))
    return;
  if (!shared->empty())
    New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, TMftRecordBatch{nullptr, 0, shared->size(), {}, shared},
                                    fModifiedExpression)
        ->DoWork();
}

void TVirtualMftSearchWorkItem::SearchContainersOfSnapshot(const TMftFileSnapshot& pSnapshot) {
  const auto wrapper = NewWrapper();
  std::size_t visited = 0;
  const auto& lists = pSnapshot.Lists();
  for (std::size_t i = lists.size(); i-- > 0;) {
    const auto& list = lists[i];
    for (std::size_t j = list.Entries.size(); j-- > 0;) {
      if (++visited % kSearchStopCheckInterval == 0 && !WaitWhilePaused()) return;
      wrapper->Assign(TMftFileSnapshot::View(list, list.Entries[j]));
      SearchContainerFile(*wrapper);
    }
  }
}

void TVirtualMftSearchWorkItem::SearchFolders(const std::vector<TPair<std::int64_t, TMftHardlinkData>>& pFolders) {
  TMftItemData record;
  record.MftFileSizeData.Reset();
  record.NumberOfHardlinks = 1;
  const auto wrapper = NewWrapper();
  for (const auto& pair : pFolders) {
    if (!WaitWhilePaused()) return;
    record.MftHardlinkData = pair.Value;
    wrapper->Assign(record);
    AddIfMatches(*wrapper);
  }
}

void TVirtualMftSearchWorkItem::Update(const PMftItemData& pRecord, TElementOperation pOperation) {
  if (pOperation != TElementOperation::tvoAdd || pRecord == nullptr) return;
  if (!WaitWhilePaused()) return;
  const TMftItemData record = *pRecord;
  if (!fNotified.Admit(record)) return;
  TestAddedRecord(record);
}

void TVirtualMftSearchWorkItem::TestAddedRecord(const TMftItemData& pRecord) {
  const auto wrapper = NewWrapper();
  wrapper->Assign(pRecord);
  if (!fTraverseContainerFileForFolders.load() || pRecord.Isfolder()) AddIfMatches(*wrapper);
  SearchContainerFile(*wrapper);
}

void TVirtualMftSearchWorkItem::WorkDone() {
  TMftBaseSearchWorkItem::WorkDone();
  if (HasState(fRoot->GetState(), rsAccessible)) return;
  const std::string path = fRoot->GetPath();
  if (const auto errors = fSearch->GetScanErrors()) errors->Add(THierarchicalBaseDummy::Create(path, path, nullptr));
}

// --- TMftSearchWorkItem ---

TMftSearchWorkItem::TMftSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IBaseMftRoot> pRoot)
    : TVirtualMftSearchWorkItem(std::move(pSearch), std::move(pRoot)), fUpdateQueue(New<TUpdateQueue<TMftItemData>>()) {}

void TMftSearchWorkItem::AfterConstruction() {
  TVirtualMftSearchWorkItem::AfterConstruction();
  // The aggregator holds the item weakly: a pending run does not keep it.
  std::weak_ptr<TBasicWorkItem> weak = weak_from_this();
  fUpdateAggregator = New<TUpdateAggregator>(
      [weak] {
        if (const auto self = std::dynamic_pointer_cast<TMftSearchWorkItem>(weak.lock())) self->ProcessUpdateQueue();
      },
      true, kSearchUpdateIntervalMs, true);
}

TMftSearchWorkItem::~TMftSearchWorkItem() {
  fUpdateQueue->Clear();
  if (const auto disposable = Supports<IDisposable>(fUpdateAggregator)) disposable->Dispose();
}

void TMftSearchWorkItem::TestAddedRecord(const TMftItemData& pRecord) {
  fUpdateQueue->Enqueue(TElementOperation::tvoAdd, pRecord);
  if (fUpdateAggregator) fUpdateAggregator->Execute();
}

void TMftSearchWorkItem::ProcessUpdateQueue() {
  if (ShouldStop()) return;
  auto pending = fUpdateQueue->ExtractAll();
  auto& added = pending[TElementOperation::tvoAdd];
  if (added.empty()) return;
  QueueOnSearchPool(New<TMftFileListSearchWorkItem>(fSearch, fMftRoot, TMftRecordBatch{nullptr, 0, 0, std::move(added), nullptr},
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
  if (const auto disposable = Supports<IDisposable>(fUpdateAggregator)) disposable->Dispose();
}

}  // namespace qel
