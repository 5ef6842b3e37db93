#include "model/ResultObjectArrays.h"

#include <cstddef>

#include "columns/ViewTypes.h"
#include "core/Object.h"
#include "core/xml/GenericsHelpers.h"
#include "model/RecursionLevel.h"

namespace qel {
namespace {

std::shared_ptr<IHierarchicalObject> ParentOfResultObject(const std::shared_ptr<IHierarchicalObject>& object) {
  const auto hasParent = Supports<IHasParent<IHierarchicalObject>>(object);
  return hasParent ? hasParent->GetParent() : nullptr;
}

}  // namespace

void AppendHierarchicalObjects(THierarchicalObjects& pTarget, const THierarchicalObjects& pSource) {
  // A copy first: the source may be the target itself.
  THierarchicalObjects source = pSource;
  pTarget.insert(pTarget.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
}

bool IsAncestorOf(const std::shared_ptr<IHierarchicalObject>& pAncestor,
                  const std::shared_ptr<IHierarchicalObject>& pDescendant, int pMaxLevels) {
  if (!pAncestor || !pDescendant) return false;
  const auto root = pAncestor->GetRoot();
  if (!root || !TGenerics::IsSameObject(root, pDescendant->GetRoot())) return false;
  if (pMaxLevels == TRecursionLevel::kUnlimited && TGenerics::IsSameObject(pAncestor, root->GetRootElement()))
    return true;

  const auto ancestorHasParent = Supports<IHasParent<IHierarchicalObject>>(pAncestor);
  const auto descendantHasParent = Supports<IHasParent<IHierarchicalObject>>(pDescendant);
  if (ancestorHasParent && descendantHasParent &&
      TGenerics::IsSameObject(ancestorHasParent->GetParent(), descendantHasParent->GetParent()))
    return false;

  // File collections are no folder level of their own.
  auto budget = pMaxLevels;
  for (auto current = pDescendant; current && budget >= 0;) {
    if (TGenerics::IsSameObject(current, pAncestor)) return true;
    current = ParentOfResultObject(current);
    if (current && current->GetObjectType() != THierarchicalObjectType::htFileCollection) --budget;
  }
  return false;
}

void ExpandFileCollections(THierarchicalObjects& pObjects) {
  const auto filesOnly =
      TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
                              {THierarchicalObjectType::htFile}, nullptr);
  for (auto index = pObjects.size(); index-- > 0;) {
    const auto object = pObjects[index];
    if (!object || object->GetObjectType() != THierarchicalObjectType::htFileCollection) continue;
    const auto collection = Supports<IHierarchicalElement>(object);
    if (!collection) continue;
    const auto future = collection->GetEnumeratorFiltered(filesOnly);
    if (const auto files = future ? future->GetValue() : nullptr) {
      while (files->MoveNext()) pObjects.push_back(files->GetCurrent());
    }
    pObjects.erase(pObjects.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

}  // namespace qel
