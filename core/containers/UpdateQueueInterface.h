#pragma once
// A queue of pending changes that producers fill and a consumer takes out in
// one batch per change kind.

#include <map>
#include <vector>

#include "core/Interfaces.h"

namespace qel {

// One list per change kind, each in the order the changes were queued.
template <class T>
using TUpdateLists = std::map<TElementOperation, std::vector<T>>;

template <class T>
class IUpdateQueue : public virtual IInterface {
 public:
  virtual void Enqueue(TElementOperation operation, T item) = 0;
  // Hands out every pending change and leaves the queue with empty lists.
  [[nodiscard]] virtual TUpdateLists<T> ExtractAll() = 0;
  virtual void Clear() = 0;
};

}  // namespace qel
