#pragma once
// Orderings and equality of container items: a comparison answers a negative
// number, zero or a positive number; an empty comparison stands for the
// element type's own ordering.

#include <algorithm>
#include <concepts>
#include <functional>
#include <typeinfo>
#include <vector>

#include "core/Exceptions.h"
#include "core/Object.h"

namespace qel {

template <class T>
using TComparison = std::function<int(const T& left, const T& right)>;

// Something that can put its items in order.
template <class T>
class ISortable : public virtual IInterface {
 public:
  // An empty comparison sorts by the element type's own ordering.
  virtual void Sort(const TComparison<T>& comparison) = 0;
};

// Sorts with the comparison, or with the element type's operator< when the
// comparison is empty. A stable sort: it stays within the items even when a
// comparison is not a strict weak ordering.
template <class T>
void SortItems(std::vector<T>& items, const TComparison<T>& comparison) {
  if (comparison) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& left, const T& right) { return comparison(left, right) < 0; });
  } else if constexpr (std::totally_ordered<T>) {
    std::stable_sort(items.begin(), items.end());
  } else {
    throw ENotSupportedException(ShortTypeName(typeid(T)) + " has no default ordering");
  }
}

// Equality of two items: the comparison answers 0, or without one the element
// type's operator== (the same object for interface references).
template <class T>
bool ItemsEqual(const T& left, const T& right, const TComparison<T>& comparison) {
  if (comparison) return comparison(left, right) == 0;
  if constexpr (std::equality_comparable<T>) {
    return left == right;
  } else {
    throw ENotSupportedException(ShortTypeName(typeid(T)) + " has no default equality");
  }
}

}  // namespace qel
