#pragma once
// Helpers on arrays of result objects: appending, counting, ancestry, and
// replacing file collections by their files.

#include <cstddef>
#include <memory>
#include <ranges>
#include <utility>

#include "model/ResultObjects.h"

namespace qel {

// Appends pSource to pTarget.
void AppendHierarchicalObjects(THierarchicalObjects& pTarget, const THierarchicalObjects& pSource);

// pTarget becomes the items of the list (any range of result objects), in its order.
template <std::ranges::input_range R>
requires std::convertible_to<std::ranges::range_reference_t<R>, std::shared_ptr<IHierarchicalObject>>
void ListToHierarchicalObjects(THierarchicalObjects& pTarget, R&& pList) {
  THierarchicalObjects items;
  if constexpr (std::ranges::sized_range<R>) items.reserve(std::ranges::size(pList));
  for (auto&& item : pList) items.emplace_back(std::forward<decltype(item)>(item));
  pTarget = std::move(items);
}

[[nodiscard]] inline std::size_t ArrayCount(const THierarchicalObjects& pArray) noexcept { return pArray.size(); }

// Whether pAncestor lies above pDescendant, at most pMaxLevels folder levels
// up (file collections on the way do not count); both must belong to the same
// root. An object is not its own ancestor, nor its sibling's. With the
// unlimited level the root's top object is the ancestor of everything in it.
[[nodiscard]] bool IsAncestorOf(const std::shared_ptr<IHierarchicalObject>& pAncestor,
                                const std::shared_ptr<IHierarchicalObject>& pDescendant, int pMaxLevels);

// Replaces each file collection that can list its members by its files,
// which go to the end of the array; every other object keeps its place.
// Waits for the collections' enumerations.
void ExpandFileCollections(THierarchicalObjects& pObjects);

}  // namespace qel
