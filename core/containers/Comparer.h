#pragma once
// An ordering of items held as an object, so that one ordering can be handed
// to lists and sorts by reference and shared.

#include <memory>
#include <utility>

#include "core/Object.h"
#include "core/containers/Comparison.h"

namespace qel {

template <class T>
class IComparer : public virtual IInterface {
 public:
  // Negative, 0 or positive as left comes before, together with or after right.
  [[nodiscard]] virtual int Compare(const T& left, const T& right) const = 0;
};

// The comparer as a comparison for ISortable and SortItems; empty for none.
template <class T>
TComparison<T> ToComparison(std::shared_ptr<const IComparer<T>> comparer) {
  if (!comparer) return {};
  return [comparer = std::move(comparer)](const T& left, const T& right) { return comparer->Compare(left, right); };
}

}  // namespace qel
