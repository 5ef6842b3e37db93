#pragma once
// A lock of one byte for the few fields of a result item that are filled
// lazily (paths, the metadata cache). Result items are made by the hundred
// thousand, so a full mutex in each would cost more memory than the fields
// it guards; the lock is held only to copy a value in or out, never around a
// call, so a waiting thread yields rather than sleeps.

#include <atomic>
#include <thread>

namespace qel {

class TItemFieldLock {
 public:
  void lock() noexcept {
    while (fLocked.exchange(true, std::memory_order_acquire)) {
      while (fLocked.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() noexcept { fLocked.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> fLocked{false};
};

}  // namespace qel
