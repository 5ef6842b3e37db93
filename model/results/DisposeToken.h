#pragma once
// The small shared "disposed" flag that a root hands to the work it starts:
// workers hold the token instead of the root and stop once it is disposed.

#include <atomic>

#include "core/Core.h"

namespace qel {

class IDisposeToken : public virtual IInterface {
 public:
  virtual void Dispose() = 0;
  [[nodiscard]] virtual bool IsDisposed() const = 0;
};

class TDisposeToken final : public TInterfacedObject, public virtual IDisposeToken {
 public:
  void Dispose() override { fIsDisposed.store(true, std::memory_order_release); }
  [[nodiscard]] bool IsDisposed() const override { return fIsDisposed.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> fIsDisposed{false};
};

}  // namespace qel
