#pragma once
// A collection of scan roots: each path's root once, found by path, the oldest
// dropped first when the collection is full.

#include <memory>
#include <string>
#include <vector>

#include "core/containers/Enumerable.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/ResultObjects.h"

namespace qel {

class IScanRoots : public virtual IEnumerable<std::shared_ptr<IHierarchicalRoot>> {
 public:
  // Marks the root disposed and takes it out; the root object itself lives on
  // with its holders.
  virtual void Remove(const std::shared_ptr<IHierarchicalRoot>& pRoot) = 0;
  // The root of the path, made when there is none; pJoin adds a new root to
  // this collection.
  virtual std::shared_ptr<IHierarchicalRoot> CreateRootIfNotExists(const std::string& pPath, bool pJoin) = 0;
  // Empty when no root of the collection stands for the path.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string& pPath) = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
  // The oldest root; empty when there is none.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalRoot> First() const = 0;
};

// The grouping root that holds the roots of a collection as its members
// while scans are grouped; it carries rsVirtualRoot.
class IVirtualRoot : public virtual IInterface {
 public:
  virtual void Add(const std::shared_ptr<IHierarchicalRoot>& pRoot) = 0;
  virtual void Remove(const std::shared_ptr<IHierarchicalRoot>& pRoot) = 0;
};

// Hears of the roots that join (tvoAdd) and leave (tvoRemove) a collection.
class IRootObserver : public virtual IObserver<std::shared_ptr<IHierarchicalRoot>> {};

// The roots of the path and of each parent folder (a URL's parent-folder
// URL), the path's own root first and the topmost last.
[[nodiscard]] std::vector<std::shared_ptr<IHierarchicalRoot>> GetRootsWithPath(IScanRoots& pRoots,
                                                                                const std::string& pPath);

}  // namespace qel
