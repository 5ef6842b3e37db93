#pragma once
// The element that stands for the folder of an index root (or any folder
// above it): a placeholder that knows its path and its root, gives its parent
// folder as another such element, and has no members of its own.

#include <memory>
#include <string>

#include "model/ResultObjects.h"
#include "model/results/HierarchicalBaseDummy.h"

namespace qel {

class THierarchicalElementDummy : public THierarchicalBaseDummy,
                                  public virtual IHierarchicalElement,
                                  public virtual IHasParent<IHierarchicalObject> {
 public:
  THierarchicalElementDummy(const std::string& pFullPath, const std::shared_ptr<IHierarchicalRoot>& pRoot);

  // The placeholder's folder state (256).
  [[nodiscard]] TFolderStates GetFolderState() const override;
  // A new element for the parent folder of the path, on the same root; empty
  // above the top.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetParent() const override;
  // The element has no members: ENotImplemented.
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel& pIncludedObjects) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string& pName, bool pCreate,
                                                                   THierarchicalObjectTypes pTypes) override;
};

}  // namespace qel
