#pragma once
// Reading slow columns ahead of an export: a walk over the list's folders on
// a private pool queues one work item per folder that asks each file of the
// folder for those columns once, so that the metadata cache holds them when
// the export reaches the file. Only the cache is warmed; the export neither
// waits for it nor writes anything different.

#include <memory>

#include "columns/ShellColumnId.h"
#include "core/Interfaces.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItem.h"
#include "model/RecursionLevel.h"
#include "model/ResultObjects.h"

namespace qel {

class TPrefetchMetaDataWorkItem : public TBasicWorkItem {
 public:
  TPrefetchMetaDataWorkItem(std::shared_ptr<THierarchicalObjectEnumeratorFuture> pFiles, TRecursionLevel pRecursionLevel,
                            TMetaDataArray pColumns, std::shared_ptr<ICancellationIndicator> pCancellationToken);

  // Whether a column is slow enough to be read ahead.
  [[nodiscard]] static bool NeedsPrefetch(const TShellColumnId& pMetaData);

  // Each included file's columns, stopping at a cancellation.
  void DoWork() override;

 private:
  [[nodiscard]] bool Proceed();

  const std::shared_ptr<THierarchicalObjectEnumeratorFuture> fFiles;
  const TRecursionLevel fRecursionLevel;
  const TMetaDataArray fColumns;
};

// The CPU share the preparation's pool may use: 100 - 5 x processors, 60 to 80 percent.
[[nodiscard]] int PrefetchCpuLimit(int pLogicalProcessors) noexcept;

// Walks the items and their folders, queueing a work item on pPool for the
// files of each folder (when there are columns to read).
void PrefetchFolder(const std::shared_ptr<IInterface>& pEnumerable, const TRecursionLevel& pRecursionLevel,
                    const TMetaDataArray& pColumns, const std::shared_ptr<ICancellationIndicator>& pCancellation,
                    const std::shared_ptr<IWorkerThreadPool>& pPool);

}  // namespace qel
