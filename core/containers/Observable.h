#pragma once
// A thread-safe registry of observers that passes each change to every
// observer subscribed at that moment. Observers run on the notifying thread
// with no lock held, so one may subscribe or unsubscribe (itself or others)
// from within Update; one added meanwhile misses the change at hand, one
// removed meanwhile may still receive it. A batch of changes (NotifyRange)
// counts as one change here.

#include <memory>
#include <span>
#include <utility>

#include "core/Exceptions.h"
#include "core/containers/ConcurrentHashSet.h"
#include "core/containers/ObserverInterfaces.h"

namespace qel {

template <class T>
class TObservable : public TConcurrentHashSet<std::shared_ptr<IObserver<T>>>, public virtual IObservable<T> {
 public:
  void Subscribe(std::shared_ptr<IObserver<T>> observer) override {
    if (!observer) throw EArgumentNilException("observer");
    this->Add(std::move(observer));
  }

  void Unsubscribe(const std::shared_ptr<IObserver<T>>& observer) override { this->Remove(observer); }

  // An observer's error ends the notification: the observers after it miss
  // this change.
  void Notify(const T& value, TElementOperation operation) override {
    for (const auto& observer : this->ToArray()) observer->Update(value, operation);
  }

  // The observers are copied once for the whole batch, and each hears the
  // batch through one UpdateRange. An error ends the notification as above.
  void NotifyRange(std::span<const T> values, TElementOperation operation) override {
    if (values.empty()) return;
    for (const auto& observer : this->ToArray()) observer->UpdateRange(values, operation);
  }
};

}  // namespace qel
