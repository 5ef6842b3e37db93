#include "ntfs/roots/SharePointSearch.h"

#include "core/Exceptions.h"

namespace qel {

std::shared_ptr<IHierarchicalEnumerator> TSharePointSearchEnumerator::Create(
    const std::shared_ptr<IHierarchicalEnumerator>&, const std::string&, const THierarchicalEnumeratorOptions&) {
  return nullptr;
}

std::shared_ptr<IHierarchicalEnumerator> TSharePointSearchEnumerator::CreateForSearch(
    const std::shared_ptr<IExpression>&, const std::string& pPath, const THierarchicalEnumeratorOptions&) {
  throw ENotSupportedException("SharePoint search is not supported: " + pPath);
}

std::shared_ptr<ISharePointSearchService> CreateSharePointSearchService(const TURL&) { return nullptr; }

}  // namespace qel
