#include "ntfs/roots/SharePointSearch.h"

#include "cloud/SharepointSiteCollectionsEnumerator.h"
#include "core/Core.h"

namespace qel {

std::shared_ptr<ISharePointSearchService> CreateSharePointSearchService(const TURL& pURL) {
  // A host target ("sharepoint://host") is reached over https.
  return New<TSharePointSearchService>(TSharepointSiteCollectionsEnumerator::EvaluateProtocol(pURL),
                                       TAuthTypes{TAuthType::atADAL}, nullptr);
}

}  // namespace qel
