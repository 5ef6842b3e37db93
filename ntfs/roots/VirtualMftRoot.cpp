#include "ntfs/roots/VirtualMftRoot.h"

#include "core/Exceptions.h"
#include "core/threading/WorkerThreadPool.h"
#include "enumerators/NTApiEnumerator.h"
#include "ntfs/roots/MftRootOptions.h"
#include "ntfs/roots/VirtualMftRootWorkItem.h"

namespace qel {

TVirtualMftRoot::TVirtualMftRoot(const std::string& pPath, TNotifyEvent pWorkDoneEvent, bool)
    : TFileChangeMftRoot(pPath, false, std::move(pWorkDoneEvent), true) {}

TVirtualMftRoot::TVirtualMftRoot(const std::shared_ptr<IScanRoots>&, const std::shared_ptr<IHierarchicalEnumerator>&,
                                 const std::string& pPath)
    : TVirtualMftRoot(pPath) {}

std::shared_ptr<TMftRootWorkItem> TVirtualMftRoot::CreateFillWorkItem() {
  // The walk is a burst of short per-folder items. A pool adds a thread
  // above its minimum only every 400 ms and while the machine is not busy,
  // so a walk of a few seconds would run on one or two threads: every
  // thread of the pool may start as soon as there is work for it.
  if (const auto pool = std::dynamic_pointer_cast<TWorkerThreadPool>(GetScanThreads()))
    pool->SetMinWorkerThreads(MftRootMaximumThreads());
  return New<TVirtualMftRootWorkItem>(std::dynamic_pointer_cast<IVirtualMftRoot>(shared_from_this()));
}

TMftItemData TVirtualMftRoot::FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  try {
    const auto enumerator = TCustomNTApiEnumerator::CreateForObject(pPath);
    TMftItemData entry;
    entry.AssignFromObject(*enumerator, NextUID(), pParent);
    return entry;
  } catch (const EOSError&) {
    return RecordWithoutData(pParent, pPath, pFolder);
  }
}

}  // namespace qel
