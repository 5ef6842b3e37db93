#pragma once
// For tests that need roots in the search container's root collection: the
// test root class registered for the protocol prefix "rootstest:" and an
// enumerator factory that gives every path that prefix, for one scope. Roots
// made through Join leave the collection again when the scope ends.

#include <memory>
#include <string>
#include <vector>

#include "model/results/ScanRootTesting.h"
#include "model/search/SearchContainer.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"

namespace qel::testing {

template <class TRoot = TTestScanRoot>
class TScopedContainerRoots {
 public:
  TScopedContainerRoots() {
    TQelGlobalContainer::RegisterType<IHierarchicalRoot, TRoot, std::shared_ptr<IScanRoots>,
                                      std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest:");
    TQelGlobalContainer::Build();
  }
  ~TScopedContainerRoots() {
    for (const auto& root : fJoined) Roots()->Remove(root);
  }
  TScopedContainerRoots(const TScopedContainerRoots&) = delete;
  TScopedContainerRoots& operator=(const TScopedContainerRoots&) = delete;

  [[nodiscard]] static std::shared_ptr<IScanRoots> Roots() { return TSearchContainer::Instance()->GetSearchRoots(); }

  // The path's root, joined to the container's collection.
  std::shared_ptr<TRoot> Join(const std::string& pPath) {
    auto root = std::dynamic_pointer_cast<TRoot>(Roots()->CreateRootIfNotExists(pPath, true));
    fJoined.push_back(root);
    return root;
  }
  void Leave(const std::shared_ptr<TRoot>& pRoot) { Roots()->Remove(pRoot); }

 private:
  const TScopedServiceRemoval fRootClass{TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest:")};
  TScopedRootEnumeratorFactory fFactory;
  std::vector<std::shared_ptr<TRoot>> fJoined;
};

}  // namespace qel::testing
