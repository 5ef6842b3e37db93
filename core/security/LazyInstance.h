#pragma once
// A process-wide object made on first use: the first caller builds it and
// publishes it; a caller that loses the race drops its own object and takes
// the published one. The object is built outside the lock, so that building
// it may take time or use other lazy instances.

#include <memory>
#include <mutex>
#include <utility>

namespace qel {

template <class T>
class TLazyInstance {
 public:
  template <class Create>
  std::shared_ptr<T> Get(Create create) {
    if (auto published = Peek()) return published;
    std::shared_ptr<T> mine = create();
    const std::lock_guard lock(fLock);
    if (!fInstance) fInstance = std::move(mine);
    return fInstance;
  }

  // The object when it has been made; nothing is made here.
  [[nodiscard]] std::shared_ptr<T> Peek() const {
    const std::lock_guard lock(fLock);
    return fInstance;
  }

  // Lets go of the object, as the module's finalisation does; the next Get
  // makes a new one. The object goes after the lock is released.
  void Release() {
    std::shared_ptr<T> released;
    const std::lock_guard lock(fLock);
    released.swap(fInstance);
  }

 private:
  // A lock rather than std::atomic<std::shared_ptr>: the standard library's
  // atomic shared pointer releases its internal lock after a load without
  // ordering, which race detectors report as a race with the next store.
  mutable std::mutex fLock;
  std::shared_ptr<T> fInstance;
};

}  // namespace qel
