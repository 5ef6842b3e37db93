#pragma once
// The interface of the program's sets.

#include "core/containers/Enumerable.h"

namespace qel {

template <class T>
class ISimpleSet : public virtual IEnumerable<T> {
 public:
  // Adding a present item changes nothing.
  virtual void Add(T item) = 0;
  // Removing an absent item changes nothing.
  virtual void Remove(const T& item) = 0;
  [[nodiscard]] virtual bool Contains(const T& item) const = 0;
};

}  // namespace qel
