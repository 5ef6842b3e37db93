#pragma once
// The result objects as the result model sees them: the files, folders and
// file collections of a scanned or searched tree, the roots they belong to and
// their parents.

#include <memory>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/Interfaces.h"
#include "core/Object.h"
#include "core/containers/Enumerable.h"
#include "core/threading/Future.h"
#include "filters/PatternModel.h"
#include "model/HierarchicalEnumerator.h"
#include "model/ImageProvider.h"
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
  // The icon of that kind for a longest edge of size pixels; none by default.
  // A member of the item's own interface, not a further base: a base of its
  // own would add a pointer to every search hit.
  [[nodiscard]] virtual TProvidedImage GetImage(TImageKind, int) const { return {}; }
};

using THierarchicalObjects = std::vector<std::shared_ptr<IHierarchicalObject>>;
using THierarchicalObjectEnumerator = IEnumerator<std::shared_ptr<IHierarchicalObject>>;
// Its value is empty when the work was cancelled.
using THierarchicalObjectEnumeratorFuture = IFuture<std::shared_ptr<THierarchicalObjectEnumerator>>;

// A scanned or indexed root. Its own columns (the path delimiter, the
// protocol prefix) are asked of it as of any item.
class IHierarchicalRoot : public virtual IMetaDataFormatter {
 public:
  // The enumerator of an item of this root, or of the root itself when
  // pObject is empty or the root element; empty when no enumerator serves it.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> GetItemEnumerator(
      THierarchicalEnumeratorFlags pFlags, const std::shared_ptr<IHierarchicalBase>& pObject) = 0;
  // The object at a path below the root, walking down from pStart (default:
  // the root element); empty when the path is not below it or names nothing
  // of the wanted types. pCreate makes missing members.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalObject> GetObjectForPath(
      const std::string& pPath, bool pCreate, THierarchicalObjectTypes pTypes,
      const std::shared_ptr<IHierarchicalElement>& pStart) = 0;
  [[nodiscard]] virtual std::string GetPath() const = 0;
  // The element that stands for the root folder.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalElement> GetRootElement() const = 0;
  [[nodiscard]] virtual TRootStates GetState() const = 0;
  virtual void SetState(TRootStates pState) = 0;
  [[nodiscard]] virtual std::string GetTypeName() const = 0;
  virtual void Scan() = 0;
  virtual void Dispose() = 0;
};

// A result object of a scanned tree, with its folder state and its members.
class IHierarchicalElement : public virtual IHierarchicalObject {
 public:
  // fsIsRoot marks a root, fsRemoving one on its way out of the tree.
  [[nodiscard]] virtual TFolderStates GetFolderState() const = 0;
  // The member items that the level includes, gathered in the background.
  [[nodiscard]] virtual std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel& pIncludedObjects) = 0;
  // The member of that name and one of the types; pCreate makes a missing
  // one. An empty name with htFileCollection alone is the element's own
  // collection of files. Empty when there is none.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string& pName, bool pCreate,
                                                                          THierarchicalObjectTypes pTypes) = 0;
};

// A result item that stands for several objects (the files of a folder
// gathered into one row); the views draw it in bold.
class IFileCollectionItem : public virtual IInterface {
 public:
  // The member objects, in their order.
  [[nodiscard]] virtual THierarchicalObjects GetFileCollectionItems() const = 0;
};

// Something with a caption for the user.
class IHasTitle : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string GetTitle() const = 0;
};

template <class T>
class IHasParent : public virtual IInterface {
 public:
  // Empty at the top.
  [[nodiscard]] virtual std::shared_ptr<T> GetParent() const = 0;
};

}  // namespace qel
