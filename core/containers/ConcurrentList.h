#pragma once
// The thread-safe list with one optional change handler. Disposing it drops
// the handler first, so the emptying that follows reports nothing.

#include <memory>
#include <utility>

#include "core/Core.h"
#include "core/containers/AtomicCallback.h"
#include "core/containers/BaseConcurrentList.h"

namespace qel {

template <class T>
class TConcurrentList : public TBaseConcurrentList<T> {
 public:
  // An empty handler: the list reports nothing.
  explicit TConcurrentList(TListChangeEvent<T> onChange) : TBaseConcurrentList<T>(nullptr, 0) {
    fOnChange.Set(std::move(onChange));
  }
  TConcurrentList(TComparison<T> comparison, int capacity)
      : TBaseConcurrentList<T>(std::move(comparison), capacity) {}

  // A list without handler; capacity reserves room for that many items.
  static std::shared_ptr<IConcurrentList<T>> CreateList(TComparison<T> comparison = nullptr,
                                                        int capacity = 0) {
    return New<TConcurrentList<T>>(std::move(comparison), capacity);
  }

  void Dispose() override {
    fOnChange.Set(nullptr);
    TBaseConcurrentList<T>::Dispose();
  }

 protected:
  void Notify(const T& item, TCollectionChangedAction action) override { fOnChange(item, action); }

 private:
  TAtomicCallback<TListChangeEvent<T>> fOnChange;
};

}  // namespace qel
