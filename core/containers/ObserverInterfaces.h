#pragma once
// Observers and the registries that pass changes to them.

#include <memory>

#include "core/Core.h"
#include "core/Interfaces.h"

namespace qel {

template <class T>
class IObserver : public virtual IInterface {
 public:
  virtual void Update(const T& value, TElementOperation operation) = 0;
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
};

}  // namespace qel
