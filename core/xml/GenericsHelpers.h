#pragma once
// Small building blocks shared by the generic containers: object identity of
// interfaces, list changes as observer notifications, a cancellation
// indicator that keeps another object alive, and the base of enumerators that
// are interfaces of their own.

#include <memory>
#include <utility>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/containers/Enumerable.h"
#include "core/containers/ListInterfaces.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

struct TGenerics {
  // True when both references reach the same object, through whichever of
  // its interfaces; two empty references are the same object.
  template <class A, class B>
  [[nodiscard]] static bool IsSameObject(const std::shared_ptr<A>& object1, const std::shared_ptr<B>& object2) {
    return Identity(object1.get()) == Identity(object2.get());
  }

 private:
  // The address of the whole object.
  template <class T>
  static const void* Identity(const T* object) noexcept {
    return object == nullptr ? nullptr : dynamic_cast<const void*>(object);
  }
};

// Answers for the wrapped indicator and holds keepAliveRef as long as the
// wrapper lives, so that whoever hands the wrapper to its work outlives it.
class TWrappedCancellationIndicatorWithRef : public TInterfacedObject, public virtual ICancellationIndicator {
 public:
  TWrappedCancellationIndicatorWithRef(std::shared_ptr<ICancellationIndicator> cancellationIndicator,
                                       std::shared_ptr<IInterface> keepAliveRef)
      : fCancellationIndicator(std::move(cancellationIndicator)), fKeepAliveRef(std::move(keepAliveRef)) {}

  // Without a wrapped indicator there is nothing to go on with: cancelled.
  [[nodiscard]] bool IsCancellationRequested() const override {
    return !fCancellationIndicator || fCancellationIndicator->IsCancellationRequested();
  }

 private:
  const std::shared_ptr<ICancellationIndicator> fCancellationIndicator;
  const std::shared_ptr<IInterface> fKeepAliveRef;
};

// Base of enumerators that are reference-counted objects of their own (make
// them with New): asked for its enumerator, one answers itself.
template <class T>
class TEnumeratorIntf : public TInterfacedObject,
                        public virtual IEnumerator<T>,
                        public std::enable_shared_from_this<TEnumeratorIntf<T>> {
 public:
  [[nodiscard]] std::shared_ptr<IEnumerator<T>> GetEnumerator() override { return this->shared_from_this(); }
};

}  // namespace qel
