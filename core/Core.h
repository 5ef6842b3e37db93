#pragma once
// Base classes that give objects a construction hook, a dispose step before
// they are destroyed, and begin/end-update counting; and the main-thread test.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "core/Object.h"

namespace qel {

// Any event without arguments besides its sender (which may be null).
using TNotifyEvent = std::function<void(TObject* sender)>;

// True on the thread that runs the program's event loop (the thread that
// started the program, unless SetMainThread moved it).
bool IsMainThread() noexcept;
// Makes the calling thread the main thread; for the event loop's thread.
void SetMainThread() noexcept;

class IDisposable : public virtual IInterface {
 public:
  virtual void Dispose() = 0;
};

// Base of the program's interface-implementing classes. Objects are made with
// qel::New, which runs AfterConstruction once the constructor has finished and
// BeforeDestruction when the last reference goes.
class TInterfacedObject : public TObject, public virtual IInterface {
 public:
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() { fDestroying.store(true, std::memory_order_release); }
  [[nodiscard]] bool IsDestroying() const noexcept {
    return fDestroying.load(std::memory_order_acquire);
  }

 private:
  std::atomic<bool> fDestroying{false};
};

// True when the object behind the interface is one of the program's
// interfaced objects whose destruction has begun; false for any other object.
bool IsInterfaceDestroying(const IInterface* object) noexcept;

// Base of objects that can take over another object's state.
class TInterfacedPersistentRefCount : public TInterfacedObject {
 public:
  // Copies the source's state; raises EConvertError when the classes do not fit.
  virtual void Assign(const TInterfacedPersistentRefCount& source);

 protected:
  virtual void AssignTo(TInterfacedPersistentRefCount& destination) const;
};

// An object that releases what it holds in Dispose, which runs before it is
// destroyed (and may be called earlier; implementations make it idempotent).
class TDisposableObject : public TInterfacedObject, public virtual IDisposable {
 public:
  void BeforeDestruction() override {
    TInterfacedObject::BeforeDestruction();
    Dispose();
  }
};

// A begin/end-update counter; the handler runs when the last EndUpdate brings
// the count back to exactly 0.
class TUpdatable final : public TObject {
 public:
  explicit TUpdatable(TNotifyEvent endUpdateHandler = {}) : fEndUpdateHandler(std::move(endUpdateHandler)) {}

  void BeginUpdate() noexcept { fUpdateCount.fetch_add(1); }
  void EndUpdate();
  [[nodiscard]] bool IsUpdating() const noexcept { return fUpdateCount.load() > 0; }

 private:
  std::atomic<int> fUpdateCount{0};
  TNotifyEvent fEndUpdateHandler;
};

// Tells whether the object's constructor (and so its set-up) is still running.
class TInterfacedObjectWithConstructorFlag : public TInterfacedObject {
 public:
  void AfterConstruction() override {
    fConstructing.store(false, std::memory_order_release);
    TInterfacedObject::AfterConstruction();
  }
  [[nodiscard]] bool IsConstructing() const noexcept {
    return fConstructing.load(std::memory_order_acquire);
  }

 private:
  std::atomic<bool> fConstructing{true};
};

namespace detail {
template <class T>
void DestroyObject(T* object) {
  if constexpr (std::is_base_of_v<TInterfacedObject, T>) {
    // Dispose must not let an exception escape a shared_ptr deleter.
    try {
      object->BeforeDestruction();
    } catch (...) {
    }
  }
  delete object;
}
}  // namespace detail

// Makes an object of the program's classes: AfterConstruction runs once the
// constructor is done, Dispose before the object is destroyed.
template <class T, class... Args>
std::shared_ptr<T> New(Args&&... args) {
  std::shared_ptr<T> object(new T(std::forward<Args>(args)...), &detail::DestroyObject<T>);
  if constexpr (std::is_base_of_v<TInterfacedObject, T>) object->AfterConstruction();
  return object;
}

}  // namespace qel
