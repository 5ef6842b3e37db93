#pragma once
// What the SharePoint index root uses of SharePoint search: the folder
// enumerator's protocol prefix, the Graph search enumerator and its service.

#include <memory>
#include <string>

#include "cloud/SharePointSearchEnumerator.h"
#include "cloud/SharePointSearchService.h"
#include "cloud/SharepointEnumerator.h"
#include "core/paths/URL.h"
#include "model/HierarchicalEnumerator.h"

namespace qel {

// A root whose searches run through an enumerator of their own instead of an index.
class IHasSearchEnumerator : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> GetSearchEnumerator(const std::string& pPath) = 0;
};

// The Graph search service of a SharePoint address, signed in through Azure AD.
[[nodiscard]] std::shared_ptr<ISharePointSearchService> CreateSharePointSearchService(const TURL& pURL);

}  // namespace qel
