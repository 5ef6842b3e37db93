#pragma once
// What a presenter tells about how it shows an item: walks that include only
// selected, checked, initialised or expanded items ask it.

#include <memory>

#include "core/Object.h"
#include "model/ResultModelTypes.h"

namespace qel {

template <class T>
class IViewStateProvider : public virtual IInterface {
 public:
  // Whether the presenter shows the item in the state (selected, expanded,
  // checked, initialised, ...).
  [[nodiscard]] virtual bool GetStateInView(const std::shared_ptr<T>& pItem, TViewState pState) const = 0;
};

}  // namespace qel
