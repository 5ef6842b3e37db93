#include "ntfs/roots/VirtualMftRoot.h"

#include "core/Exceptions.h"
#include "enumerators/NTApiEnumerator.h"
#include "ntfs/roots/VirtualMftRootWorkItem.h"

namespace qel {

TVirtualMftRoot::TVirtualMftRoot(const std::string& pPath, TNotifyEvent pWorkDoneEvent, bool)
    : TFileChangeMftRoot(pPath, false, std::move(pWorkDoneEvent), true) {}

TVirtualMftRoot::TVirtualMftRoot(const std::shared_ptr<IScanRoots>&, const std::shared_ptr<IHierarchicalEnumerator>&,
                                 const std::string& pPath)
    : TVirtualMftRoot(pPath) {}

std::shared_ptr<TMftRootWorkItem> TVirtualMftRoot::CreateFillWorkItem() {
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
