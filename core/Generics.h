#pragma once
// A wrapper that travels in place of an object: interface queries that the
// wrapper's own class cannot answer are answered by the wrapped object.

#include <memory>

#include "core/Object.h"

namespace qel {

template <class T>
class TInterfaceDecorator : public virtual IInterfaceDecorator {
 public:
  explicit TInterfaceDecorator(std::shared_ptr<T> decoratedObject)
      : fDecoratedObject(std::move(decoratedObject)) {}

  [[nodiscard]] const std::shared_ptr<T>& DecoratedObject() const noexcept { return fDecoratedObject; }

  [[nodiscard]] std::shared_ptr<IInterface> GetDecoratedInterface() const override {
    return std::dynamic_pointer_cast<IInterface>(fDecoratedObject);
  }

 private:
  std::shared_ptr<T> fDecoratedObject;
};

}  // namespace qel
