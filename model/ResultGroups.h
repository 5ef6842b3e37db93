#pragma once
// Results in groups, such as files of equal content: a heading row names the
// group and lists its members as its children, and each member knows the
// heading of its group. Exports indent the members under their heading.

#include <memory>

#include "core/Object.h"

namespace qel {

// A row that heads a group of results.
class IResultGroup : public virtual IInterface {};

// A result that may belong to a group.
class IGroupedItem : public virtual IInterface {
 public:
  // The heading of the item's group; empty when it belongs to none.
  [[nodiscard]] virtual std::shared_ptr<IResultGroup> GetGroup() const = 0;
};

// The item is a member of a group with a heading.
[[nodiscard]] inline bool IsGroupMember(const std::shared_ptr<IInterface>& pItem) {
  const auto grouped = Supports<IGroupedItem>(pItem);
  return grouped && grouped->GetGroup() != nullptr;
}

}  // namespace qel
