#include "enumerators/MetaRootOperations.h"

#include <algorithm>
#include <vector>

#include "core/xml/GenericsHelpers.h"
#include "model/RootOperations.h"

namespace qel {

void TMetaRootOperations::Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                                 const TShellCommand& pCommand, TObject*) {
  struct TRootShare {
    std::shared_ptr<IHierarchicalRoot> Root;
    THierarchicalObjects Objects;
  };
  std::vector<TRootShare> shares;
  for (const auto& object : pObjects) {
    if (!object) continue;
    auto root = object->GetRoot();
    if (!root) root = pRoot;
    auto share = std::ranges::find_if(
        shares, [&root](const TRootShare& candidate) { return TGenerics::IsSameObject(candidate.Root, root); });
    if (share == shares.end()) share = shares.insert(shares.end(), TRootShare{root, {}});
    share->Objects.push_back(object);
  }
  for (const auto& share : shares) {
    if (const auto operations = ResolveRootOperations(share.Root))
      operations->ExecuteCommandOnItems(share.Objects, pCommand);
  }
}

}  // namespace qel
