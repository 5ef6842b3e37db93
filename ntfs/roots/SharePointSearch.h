#pragma once
// What the SharePoint index root uses of SharePoint search: the protocol
// prefix, the search enumerator and the search service. Searching SharePoint
// is not available yet: the enumerator and the service are not made, and a
// search raises ENotSupportedException.

#include <memory>
#include <string>
#include <string_view>

#include "core/paths/URL.h"
#include "filters/ExpressionInterfaces.h"
#include "model/HierarchicalEnumerator.h"
#include "model/RemoteStorageService.h"

namespace qel {

// A root whose searches run through an enumerator of their own instead of an index.
class IHasSearchEnumerator : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> GetSearchEnumerator(const std::string& pPath) = 0;
};

// The storage service of SharePoint search.
class ISharePointSearchService : public virtual IRemoteStorageService {};

class TSharepointEnumerator {
 public:
  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "sharepoint:"; }
};

class TSharePointSearchEnumerator {
 public:
  // The enumerator over the search hits below the path; none yet.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> Create(const std::shared_ptr<IHierarchicalEnumerator>& pParent,
                                                                       const std::string& pPath,
                                                                       const THierarchicalEnumeratorOptions& pOptions);
  // The hits of a search for the expression below the path: raises
  // ENotSupportedException.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForSearch(
      const std::shared_ptr<IExpression>& pSearchExpression, const std::string& pPath,
      const THierarchicalEnumeratorOptions& pOptions);
};

// The search service of a SharePoint address; none yet.
[[nodiscard]] std::shared_ptr<ISharePointSearchService> CreateSharePointSearchService(const TURL& pURL);

}  // namespace qel
