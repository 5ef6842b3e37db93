#pragma once
// The two-way link between the items a presenter shows and the nodes of the
// control that shows them: which node holds an item, and how the control
// shows it (selected, checked, expanded ...).

#include <memory>

#include "core/Object.h"
#include "model/ResultModelTypes.h"

namespace qel {

template <class TItem, class TNode>
class IModelViewMapper : public virtual IInterface {
 public:
  // The item's node; false (pNode untouched) when the item has none.
  virtual bool TryGetNode(const std::shared_ptr<TItem>& pItem, TNode& pNode) const = 0;
  [[nodiscard]] virtual bool Contains(const std::shared_ptr<TItem>& pItem) const = 0;
  // Records the pair; an item that is mapped already is refused with an error.
  virtual void Add(const std::shared_ptr<TItem>& pItem, TNode pNode) = 0;
  // Forgets every pair, removing their nodes from the control.
  virtual void Reset() = 0;
  // Whether the control shows the item in the state.
  [[nodiscard]] virtual bool GetStateInView(const std::shared_ptr<TItem>& pItem, TViewState pViewState) const = 0;
};

}  // namespace qel
