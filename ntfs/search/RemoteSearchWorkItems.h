#pragma once
// The work items of roots that are not searched by walking an index: a
// SharePoint root is searched by its search service, and any root may be
// answered by the central index server when one is configured. Each runs an
// enumerator of search hits and turns the hits into result objects. The
// enumerators come through factories: the index server's makes none until
// its client exists, the SharePoint one is that of the SharePoint roots.

#include <functional>
#include <memory>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/xml/Guid.h"
#include "filters/ExpressionInterfaces.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/search/SearchWorkItems.h"

namespace qel {

// The column in which a search enumerator tells how many hits the service found.
inline constexpr TShellColumnId kTotalHitsColumn{GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 7};

// (query, exclude filter, root path, enumerator options, filter flags) -> the
// hits of the index server; empty when the server is not in use.
using TIndexServerEnumeratorFactory = std::function<std::shared_ptr<IHierarchicalEnumerator>(
    const TExpressionPtr&, const TExpressionPtr&, const std::string&, const THierarchicalEnumeratorOptions&,
    TSearchFilterFlags)>;
// (query, root path, enumerator options) -> the hits of the SharePoint search.
using TSharepointSearchEnumeratorFactory = std::function<std::shared_ptr<IHierarchicalEnumerator>(
    const TExpressionPtr&, const std::string&, const THierarchicalEnumeratorOptions&)>;

// An empty function brings the default back.
void SetIndexServerEnumeratorFactory(TIndexServerEnumeratorFactory pFactory);
void SetSharepointSearchEnumeratorFactory(TSharepointSearchEnumeratorFactory pFactory);

class TJSONSearchWorkItem : public TBaseSearchWorkItem {
 public:
  using TBaseSearchWorkItem::TBaseSearchWorkItem;

  // Adds every hit of the enumerator, untested.
  void DoWork() override;

 protected:
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> CreateEnumerator() = 0;
  // The root's estimate: the service's total.
  void SetEstimateFrom(IHierarchicalEnumerator& pEnumerator);
};

class TSharepointSearchWorkItem : public TJSONSearchWorkItem {
 public:
  using TJSONSearchWorkItem::TJSONSearchWorkItem;

  // Adds the hits inside their reported folder that match the query without
  // its content tests, and, for a files-only or folders-only search, only
  // hits of that kind. A service error ends the item with one scan error.
  void DoWork() override;

 protected:
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> CreateEnumerator() override;

 private:
  // The query without content tests, limited to files or folders when the
  // request asks for one kind only.
  [[nodiscard]] TExpressionPtr HitFilter() const;
};

class TIndexServerSearchWorkItem : public TJSONSearchWorkItem {
 public:
  TIndexServerSearchWorkItem(std::shared_ptr<IMftSearch> pSearch, std::shared_ptr<IHierarchicalRoot> pRoot,
                             std::shared_ptr<IHierarchicalEnumerator> pEnumerator);

  // Empty when the index server does not answer for the root.
  [[nodiscard]] static std::shared_ptr<IWorkItem> CreateWorkItem(const std::shared_ptr<IMftSearch>& pSearch,
                                                                 const std::shared_ptr<IHierarchicalRoot>& pRoot);

 protected:
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> CreateEnumerator() override { return fEnumerator; }

 private:
  const std::shared_ptr<IHierarchicalEnumerator> fEnumerator;
};

}  // namespace qel
