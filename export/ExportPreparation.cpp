/*
 * Loads slow column values in the background before the export asks for them. StartPreparation
 * copies the list, picks the slow visible columns and queues a walk on a thread pool. The walk
 * descends through the folders and queues one work item per folder, which formats the wanted
 * columns of its files so that the metadata cache holds them. The progress object is passed along
 * as the cancellation token throughout.
 */
#include "export/ExportPreparation.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/containers/Enumerable.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/Processors.h"
#include "core/threading/WorkerThreadPool.h"
#include "export/BaseExport.h"
#include "export/ExportOptionsAccess.h"
#include "model/MetaDataCache.h"
#include "model/ProgressControl.h"

namespace qel {

namespace {

using TItemEnumerable = IEnumerable<std::shared_ptr<IMetaDataFormatter>>;

// A copy of the top items, so that the list may change while the walk runs.
class TSnapshotList : public TInterfacedObject, public virtual TItemEnumerable {
 public:
  explicit TSnapshotList(std::vector<std::shared_ptr<IMetaDataFormatter>> pItems) : fItems(std::move(pItems)) {}
  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IMetaDataFormatter>>> GetEnumerator() override {
    return New<TEnumerator>(fItems);
  }

 private:
  class TEnumerator : public TInterfacedObject, public virtual IEnumerator<std::shared_ptr<IMetaDataFormatter>> {
   public:
    // Refers to the list's items instead of copying them, so the list must outlive its
    // enumerators.
    explicit TEnumerator(const std::vector<std::shared_ptr<IMetaDataFormatter>>& pItems) : fItems(pItems) {}
    [[nodiscard]] std::shared_ptr<IMetaDataFormatter> GetCurrent() const override {
      // The index is one ahead of the item: 0 means that MoveNext has not been called, and gives
      // null. With two items it goes to 1 and 2, then MoveNext returns false and the index stays
      // at 2.
      return fIndex > 0 && fIndex <= fItems.size() ? fItems[fIndex - 1] : nullptr;
    }
    bool MoveNext() override { return fIndex < fItems.size() && ++fIndex <= fItems.size(); }
    [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IMetaDataFormatter>>> GetEnumerator() override {
      return New<TEnumerator>(fItems);
    }

   private:
    const std::vector<std::shared_ptr<IMetaDataFormatter>>& fItems;
    std::size_t fIndex = 0;
  };

  const std::vector<std::shared_ptr<IMetaDataFormatter>> fItems;
};

TRecursionLevel FilesOnlyLevel() {
  return TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited,
                                 false, {THierarchicalObjectType::htFile}, nullptr);
}

}  // namespace

TPrefetchMetaDataWorkItem::TPrefetchMetaDataWorkItem(std::shared_ptr<THierarchicalObjectEnumeratorFuture> pFiles,
                                                     TRecursionLevel pRecursionLevel, TMetaDataArray pColumns,
                                                     std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TBasicWorkItem(std::move(pCancellationToken)),
      fFiles(std::move(pFiles)),
      fRecursionLevel(std::move(pRecursionLevel)),
      fColumns(std::move(pColumns)) {}

bool TPrefetchMetaDataWorkItem::NeedsPrefetch(const TShellColumnId& pMetaData) {
  return TMetaDataCache::IsSlowColumn(pMetaData);
}

// Asked between files and between columns. A paused item keeps its worker thread and looks again
// every 100 ms; cancelling changes the status, so it also ends a pause.
bool TPrefetchMetaDataWorkItem::Proceed() {
  while (GetStatus() == TTaskStatus::Paused) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return GetStatus() != TTaskStatus::Canceled;
}

void TPrefetchMetaDataWorkItem::DoWork() {
  const auto files = fFiles ? fFiles->GetValue() : nullptr;
  // No future or no enumerator means there is nothing to load.
  if (!files) return;
  while (files->MoveNext()) {
    if (!Proceed()) return;
    const auto file = files->GetCurrent();
    if (!file || !fRecursionLevel.ShouldInclude(file, false)) continue;
    for (const auto& column : fColumns) {
      if (!Proceed()) return;
      // Only the cache keeps the value.
      (void)file->GetFormattedString(column);
    }
  }
}

// Five percent less per processor, held between 60 and 80: up to four processors give 80, six give
// 70, eight or more give 60.
int PrefetchCpuLimit(int pLogicalProcessors) noexcept { return std::clamp(100 - 5 * pLogicalProcessors, 60, 80); }

void PrefetchFolder(const std::shared_ptr<IInterface>& pEnumerable, const TRecursionLevel& pRecursionLevel,
                    const TMetaDataArray& pColumns, const std::shared_ptr<ICancellationIndicator>& pCancellation,
                    const std::shared_ptr<IWorkerThreadPool>& pPool) {
  // An item the recursion level leaves out ends its whole branch: neither its files nor its
  // subfolders are visited.
  if (const auto item = Supports<IMetaDataFormatter>(pEnumerable); item && !pRecursionLevel.ShouldInclude(item, true))
    return;
  if (const auto element = Supports<IHierarchicalElement>(pEnumerable);
      element && element->GetObjectType() != THierarchicalObjectType::htFile && !pColumns.empty()) {
    // Queued, not run here, so the walk goes on to the next folder while other threads load the
    // files.
    pPool->AddWorkItem(New<TPrefetchMetaDataWorkItem>(element->GetEnumeratorFiltered(FilesOnlyLevel()),
                                                      pRecursionLevel, pColumns, pCancellation),
                       TPriority::Normal);
  }
  std::shared_ptr<IEnumerator<std::shared_ptr<IMetaDataFormatter>>> children;
  if (const auto element = Supports<IHierarchicalElement>(pEnumerable)) {
    // A file has nothing below it; its values are loaded by the work item of its folder.
    if (element->GetObjectType() == THierarchicalObjectType::htFile) return;
    // The folders below; their files come through their own work items.
    const auto future = element->GetEnumeratorFiltered(
        TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited,
                                false, {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFileCollection},
                                nullptr));
    const auto folders = future ? future->GetValue() : nullptr;
    while (folders && folders->MoveNext()) {
      // Checked before each descent, so a cancelled walk stops without queueing further folders.
      if (pCancellation && pCancellation->IsCancellationRequested()) return;
      PrefetchFolder(folders->GetCurrent(), pRecursionLevel, pColumns, pCancellation, pPool);
    }
    // Elements end here, so one that can also be enumerated as a list is not walked twice.
    return;
  }
  // Reached by plain lists such as the snapshot; their top items are then walked one by one.
  if (const auto enumerable = Supports<TItemEnumerable>(pEnumerable)) children = enumerable->GetEnumerator();
  while (children && children->MoveNext()) {
    if (pCancellation && pCancellation->IsCancellationRequested()) return;
    PrefetchFolder(children->GetCurrent(), pRecursionLevel, pColumns, pCancellation, pPool);
  }
}

// Creates the pool at first use without a lock. Several threads may build one at the same time,
// but a single pool gets stored and all of them return that one.
std::shared_ptr<IWorkerThreadPool> TBaseExport::GetPrefetchPool() {
  if (auto pool = std::atomic_load(&fPrefetchPool)) return pool;
  const auto* options = ExportProgramOptions();
  auto created = NewThreadPool<TWorkerThreadPool>();
  // At least one thread, also without options or with a setting of zero.
  created->SetMaxRunningThreads(std::max(1, options != nullptr ? options->GetMaximumThreads() : 1));
  created->SetMaxCpuUsage(PrefetchCpuLimit(GetNumberOfProcessors()));
  std::shared_ptr<IWorkerThreadPool> expected;
  std::shared_ptr<IWorkerThreadPool> candidate = created;
  // Succeeds while the stored pool is still null. On failure the exchange puts the stored pool
  // into expected, which is returned after the surplus one is disposed.
  if (std::atomic_compare_exchange_strong(&fPrefetchPool, &expected, candidate)) return candidate;
  // Another caller's pool won.
  created->Dispose();
  return expected;
}

void TBaseExport::StartPreparation(const TExportList& pList, const IViewTypeColumnsPtr& pColumns) {
  const auto* options = ExportProgramOptions();
  // Does nothing unless prefetching is switched on, more than one thread is allowed and the export
  // includes files.
  if (options == nullptr || !options->GetPrefetchFiles() || options->GetMaximumThreads() <= 1 ||
      !fWalkLevel.HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFile))
    return;
  std::shared_ptr<IInterface> snapshot = pList;
  // A list that is itself an item is passed on as it is. Any other is copied here, before the walk
  // starts on another thread.
  if (!Supports<IMetaDataFormatter>(pList) && pList) {
    std::vector<std::shared_ptr<IMetaDataFormatter>> items;
    for (const auto& item : *pList) items.push_back(item);
    snapshot = New<TSnapshotList>(std::move(items));
  }
  TMetaDataArray columns;
  if (pColumns) {
    const auto visible = pColumns->GetVisibleEnumerator(MediaType());
    // Takes the columns visible in this medium, and of these the slow ones; the rest are quick
    // enough to be read during the export.
    while (visible && visible->MoveNext())
      if (const auto column = visible->GetCurrent(); column && TPrefetchMetaDataWorkItem::NeedsPrefetch(column->GetMetaData()))
        columns.push_back(column->GetMetaData());
  }
  const auto progress = Progress();
  progress->SetMarquee(true);
  const auto status = Supports<IStatusProgress>(progress);
  if (status) status->SetStatusCaption(Translate("Preparation: Loading file information asynchronously"));
  const auto pool = GetPrefetchPool();
  // Copied so that the lambda needs no access to the exporter's members while it runs on another
  // thread.
  const TRecursionLevel level = fWalkLevel;
  std::shared_ptr<ICancellationIndicator> token = progress;
  pool->AddWorkItem(New<TAsyncProcedure>([snapshot, level, columns, token, pool] {
                      PrefetchFolder(snapshot, level, columns, token, pool);
                    },
                                         token,
                                         [progress, status] {
                                           // The walk merely queues the file work, so values may
                                           // still be loading when the caption is cleared.
                                           progress->SetMarquee(false);
                                           if (status) status->SetStatusCaption({});
                                         }),
                    TPriority::Normal);
}

}  // namespace qel
