#include "model/results/HierarchicalRootReference.h"

#include <array>
#include <cstddef>

namespace qel {

namespace {

// The handles this thread made last, for the few roots whose items it makes
// in turn. A handle keeps only the root's reference-count block, never the
// root itself.
class TThreadRootHandles {
 public:
  std::shared_ptr<const THierarchicalRootReference::THandle> For(const std::shared_ptr<IHierarchicalRoot>& root) {
    for (const auto& handle : fHandles) {
      // The address alone could name a new root made where a gone one was;
      // the reference-count block cannot, while the handle holds it.
      if (handle && handle->Address == root.get() && !handle->Root.owner_before(root) &&
          !root.owner_before(handle->Root))
        return handle;
    }
    auto made = std::make_shared<const THierarchicalRootReference::THandle>(
        THierarchicalRootReference::THandle{root.get(), root});
    fHandles[fNext] = made;
    fNext = (fNext + 1) % fHandles.size();
    return made;
  }

 private:
  std::array<std::shared_ptr<const THierarchicalRootReference::THandle>, 4> fHandles;
  std::size_t fNext = 0;
};

thread_local TThreadRootHandles tHierarchicalRootHandles;

}  // namespace

THierarchicalRootReference::THierarchicalRootReference(const std::shared_ptr<IHierarchicalRoot>& root) {
  if (root) fHandle = tHierarchicalRootHandles.For(root);
}

std::shared_ptr<IHierarchicalRoot> THierarchicalRootReference::Lock() const {
  return fHandle ? fHandle->Root.lock() : nullptr;
}

}  // namespace qel
