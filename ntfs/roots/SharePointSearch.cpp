#include "ntfs/roots/SharePointSearch.h"

#include "core/Core.h"

namespace qel {

std::shared_ptr<ISharePointSearchService> CreateSharePointSearchService(const TURL& pURL) {
  return New<TSharePointSearchService>(pURL, TAuthTypes{TAuthType::atADAL}, nullptr);
}

}  // namespace qel
