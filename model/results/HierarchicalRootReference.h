#pragma once
// The reference of a result item to its root: it finds the root while the
// root lives and does not keep it alive. A weak reference of its own in each
// item would write to the root's one reference-count block from every thread
// that makes items, and that cache line would travel between the cores at
// every hit. Instead every thread shares one handle per root among the items
// it makes, and only that handle's count is written.

#include <memory>

#include "model/ResultObjects.h"

namespace qel {

class THierarchicalRootReference {
 public:
  THierarchicalRootReference() noexcept = default;
  explicit THierarchicalRootReference(const std::shared_ptr<IHierarchicalRoot>& root);

  // The root; empty once it is gone or after Reset.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> Lock() const;
  void Reset() noexcept { fHandle.reset(); }

  // The handle that items of one root share on one thread.
  struct THandle {
    const IHierarchicalRoot* Address = nullptr;
    std::weak_ptr<IHierarchicalRoot> Root;
  };

 private:
  std::shared_ptr<const THandle> fHandle;
};

}  // namespace qel
