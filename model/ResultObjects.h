#pragma once
// The result objects as the result model sees them: the files, folders and
// file collections of a scanned or searched tree, the roots they belong to and
// their parents.

#include <memory>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/Object.h"
#include "core/containers/Enumerable.h"
#include "core/threading/Future.h"
#include "filters/PatternModel.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"

namespace qel {

class IHierarchicalRoot;
class IHierarchicalElement;

// A file, a folder or a collection of files in a result tree.
class IHierarchicalObject : public virtual IHierarchicalBase {
 public:
  [[nodiscard]] virtual THierarchicalObjectType GetObjectType() const = 0;
  // The root the object belongs to; empty when none.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalRoot> GetRoot() const = 0;
};

using THierarchicalObjects = std::vector<std::shared_ptr<IHierarchicalObject>>;
using THierarchicalObjectEnumerator = IEnumerator<std::shared_ptr<IHierarchicalObject>>;
// Its value is empty when the work was cancelled.
using THierarchicalObjectEnumeratorFuture = IFuture<std::shared_ptr<THierarchicalObjectEnumerator>>;

// A scanned or indexed root. Its own columns (the path delimiter, the
// protocol prefix) are asked of it as of any item.
class IHierarchicalRoot : public virtual IMetaDataFormatter {
 public:
  // The element that stands for the root folder.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalElement> GetRootElement() const = 0;
};

// A result object of a scanned tree, with its folder state and its members.
class IHierarchicalElement : public virtual IHierarchicalObject {
 public:
  // fsIsRoot marks a root, fsRemoving one on its way out of the tree.
  [[nodiscard]] virtual TFolderStates GetFolderState() const = 0;
  // The member items that the level includes, gathered in the background.
  [[nodiscard]] virtual std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel& pIncludedObjects) = 0;
};

template <class T>
class IHasParent : public virtual IInterface {
 public:
  // Empty at the top.
  [[nodiscard]] virtual std::shared_ptr<T> GetParent() const = 0;
};

}  // namespace qel
