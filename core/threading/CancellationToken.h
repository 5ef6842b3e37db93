#pragma once
// Cancellation tokens that creators hand into work items and long loops. A
// token goes once from "not requested" to "requested"; to start afresh a new
// token takes its place.

#include <atomic>
#include <memory>

#include "core/Core.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TCustomCancellationToken : public TInterfacedObject, public virtual ICancellationToken {
 public:
  // A new token of class T.
  template <class T = TCustomCancellationToken>
  static std::shared_ptr<ICancellationToken> Construct() {
    return New<T>();
  }

  void Cancel() override { fCancellationRequested.store(true, std::memory_order_release); }
  [[nodiscard]] bool IsCancellationRequested() const override {
    return fCancellationRequested.load(std::memory_order_acquire);
  }

 private:
  std::atomic<bool> fCancellationRequested{false};
};

// The token class the program makes.
class TCancellationToken : public TCustomCancellationToken {};

// A field type for objects that own a cancellable activity: the token is made
// on first use, so an activity that is never started costs nothing, and Reset
// swaps in a fresh token for the next run while holders of the old one see it
// cancelled.
class CancellationToken {
 public:
  CancellationToken() = default;

  // The held token, made on first use. Two threads asking at once get the same one.
  [[nodiscard]] std::shared_ptr<ICancellationToken> Token();
  operator std::shared_ptr<ICancellationToken>() { return Token(); }
  operator std::shared_ptr<ICancellationIndicator>() { return Token(); }

  // Cancels the held token; on a value that never made one, nothing happens.
  void Cancel();
  // Cancel, then drop the token so that the next use makes a fresh one.
  void Reset();

  // Whether a token exists (for tests and diagnostics; does not make one).
  [[nodiscard]] bool HasToken() const { return fCancellationToken.Load() != nullptr; }

 private:
  TAtomicInterface<ICancellationToken> fCancellationToken;
};

}  // namespace qel
