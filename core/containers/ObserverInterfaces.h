#pragma once
// Observers and the registries that pass changes to them.

#include <memory>
#include <span>

#include "core/Core.h"
#include "core/Interfaces.h"

namespace qel {

template <class T>
class IObserver : public virtual IInterface {
 public:
  virtual void Update(const T& value, TElementOperation operation) = 0;
  // Several changes of one kind at once, in order. An observer that can take
  // a whole batch in one step overrides this; the others hear each value
  // through Update.
  virtual void UpdateRange(std::span<const T> values, TElementOperation operation) {
    for (const auto& value : values) Update(value, operation);
  }
};

// Dispose releases every observer.
template <class T>
class IObservable : public virtual IDisposable {
 public:
  // Subscribing an observer twice changes nothing.
  virtual void Subscribe(std::shared_ptr<IObserver<T>> observer) = 0;
  virtual void Unsubscribe(const std::shared_ptr<IObserver<T>>& observer) = 0;
  // Calls every observer subscribed at this moment, on the calling thread.
  virtual void Notify(const T& value, TElementOperation operation) = 0;
  // Several changes of one kind, in order, as one notification: every
  // observer subscribed at this moment hears all of them.
  virtual void NotifyRange(std::span<const T> values, TElementOperation operation) {
    for (const auto& value : values) Notify(value, operation);
  }
};

}  // namespace qel
