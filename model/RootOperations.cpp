#include "model/RootOperations.h"

#include <string>

#include "columns/ViewTypes.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

std::shared_ptr<IRootOperations> ResolveRootOperations(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (!pRoot || HasState(pRoot->GetState(), rsDisposed)) return nullptr;
  if (auto own = Supports<IRootOperations>(pRoot)) return own;
  const std::string prefix = pRoot->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix));
  if (prefix.empty()) return nullptr;
  std::shared_ptr<IRootOperations> operations;
  (void)TQelGlobalContainer::TryResolve(operations, prefix, pRoot);
  return operations;
}

}  // namespace qel
