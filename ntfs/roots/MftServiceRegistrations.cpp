#include "ntfs/roots/MftServiceRegistrations.h"

#include <atomic>
#include <memory>
#include <string>

#include "enumerators/NTApiEnumerator.h"
#include "enumerators/WebDavEnumerator.h"
#include "model/HierarchicalEnumerator.h"
#include "model/ScanRoots.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/SharePointSearch.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/roots/VirtualSharepointMftRoot.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// The arguments with which the root collection makes a root: owner, the
// enumerator of the path, the path.
template <class TRoot>
void RegisterMftRootClass(const std::string& pProtocolPrefix) {
  TQelGlobalContainer::RegisterType<IHierarchicalRoot, TRoot, std::shared_ptr<IScanRoots>,
                                    std::shared_ptr<IHierarchicalEnumerator>, std::string>(pProtocolPrefix);
}

}  // namespace

void RegisterMftServices() {
  static std::atomic<bool> registered{false};
  if (registered.exchange(true)) return;
  // The registry keeps its one instance itself, so that whoever resolves
  // the roots reaches the roots the search engine made.
  TQelGlobalContainer::RegisterType<IScanRoots, TMftRoots>().DelegateTo(
      []() -> std::shared_ptr<IScanRoots> { return TMftRoots::Instance(); });
  RegisterMftRootClass<TVirtualMftRoot>(TNTApiEnumerator::ProtocolPrefix());
  RegisterMftRootClass<TVirtualMftRoot>(TWebDavEnumerator::ProtocolPrefix());
  RegisterMftRootClass<TVirtualSharepointMftRoot>(std::string(TSharepointEnumerator::ProtocolPrefix()));
  RegisterMftRootClass<TVirtualMftRoot>(kZipProtocolPrefix);
}

void BuildMftServices() {
  RegisterMftServices();
  TMftRoots::InstallMftRootLookup();
  TQelGlobalContainer::Build();
}

}  // namespace qel
