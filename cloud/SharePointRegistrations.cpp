#include "cloud/SharePointRegistrations.h"

#include <atomic>
#include <memory>
#include <string>

#include "cloud/SharePointService.h"
#include "cloud/SharepointEnumerator.h"
#include "cloud/SharepointOperations.h"
#include "cloud/SharepointSiteCollectionsEnumerator.h"
#include "enumerators/EnumeratorFactory.h"
#include "model/RootOperations.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

void RegisterSharePointStorage() {
  static std::atomic<bool> enumeratorRegistered{false};
  if (!enumeratorRegistered.exchange(true))
    THierarchicalEnumeratorFactory::RegisterEnumerator<TSharepointEnumerator>(true);
  TQelGlobalContainer::RegisterType<IRemoteStorageService, TSharePointStorageService>(
      std::string(TSharePointStorageService::ProtocolPrefix()))
      .DelegateTo([](const std::string& pPath) -> std::shared_ptr<IRemoteStorageService> {
        const auto* options = CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
        return New<TSharePointStorageService>(
            TSharepointSiteCollectionsEnumerator::EvaluateProtocol(TURL::Create(pPath)),
                                              options != nullptr ? options->GetAuthTypesToTest() : TAuthTypes{},
                                              nullptr);
      });
  TQelGlobalContainer::RegisterType<IRootOperations, TSharepointOperations,
                                    std::shared_ptr<IHierarchicalRoot>>(
      std::string(TSharePointStorageService::ProtocolPrefix()));
}

}  // namespace qel
