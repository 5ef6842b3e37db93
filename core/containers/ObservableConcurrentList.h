#pragma once
// The thread-safe list whose changes reach any number of observers: each
// change is made under the list's lock and reported after the lock has been
// released, on the changing thread, as the element operation that views and
// presenters understand. Disposing the list empties it (reporting every item
// removed) and then lets go of its observers.

#include <memory>
#include <span>
#include <utility>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/containers/BaseConcurrentList.h"
#include "core/containers/Observable.h"
#include "core/containers/ObserverInterfaces.h"

namespace qel {

template <class T>
class TObservableConcurrentList : public TBaseConcurrentList<T>, public virtual IObservable<T> {
 public:
  TObservableConcurrentList(TComparison<T> comparison, int capacity)
      : TBaseConcurrentList<T>(std::move(comparison), capacity), fObservers(New<TObservable<T>>()) {}

  // An empty comparison: the element type's own equality and ordering.
  static std::shared_ptr<IConcurrentList<T>> CreateList(TComparison<T> comparison = nullptr, int capacity = 0) {
    return New<TObservableConcurrentList<T>>(std::move(comparison), capacity);
  }

  void Dispose() override {
    TBaseConcurrentList<T>::Dispose();
    fObservers->Dispose();
  }

  void Subscribe(std::shared_ptr<IObserver<T>> observer) override { fObservers->Subscribe(std::move(observer)); }
  void Unsubscribe(const std::shared_ptr<IObserver<T>>& observer) override { fObservers->Unsubscribe(observer); }
  // Tells every observer, on the calling thread, without any lock held.
  void Notify(const T& value, TElementOperation operation) override { fObservers->Notify(value, operation); }
  void NotifyRange(std::span<const T> values, TElementOperation operation) override {
    fObservers->NotifyRange(values, operation);
  }

 protected:
  // For subclasses that refuse construction without comparison and capacity.
  TObservableConcurrentList() = default;

  void Notify(const T& item, TCollectionChangedAction action) override {
    fObservers->Notify(item, ListChangeToObserverChange(action));
  }
  // A batch of the list reaches each observer as one batch.
  void NotifyRange(std::span<const T> items, TCollectionChangedAction action) override {
    fObservers->NotifyRange(items, ListChangeToObserverChange(action));
  }

 private:
  const std::shared_ptr<IObservable<T>> fObservers;
};

}  // namespace qel
