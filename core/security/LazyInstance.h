#pragma once
// A process-wide object made on first use: the first caller builds it and
// publishes it with one atomic compare-and-exchange; a caller that loses the
// race drops its own object and takes the published one.

#include <atomic>
#include <memory>

namespace qel {

template <class T>
class TLazyInstance {
 public:
  template <class Create>
  std::shared_ptr<T> Get(Create create) {
    if (auto published = fInstance.load(std::memory_order_acquire)) return published;
    std::shared_ptr<T> mine = create();
    std::shared_ptr<T> expected;
    if (fInstance.compare_exchange_strong(expected, mine, std::memory_order_acq_rel, std::memory_order_acquire))
      return mine;
    return expected;
  }

  // The object when it has been made; nothing is made here.
  [[nodiscard]] std::shared_ptr<T> Peek() const { return fInstance.load(std::memory_order_acquire); }

  // Lets go of the object, as the module's finalisation does; the next Get
  // makes a new one.
  void Release() { fInstance.store(nullptr, std::memory_order_release); }

 private:
  std::atomic<std::shared_ptr<T>> fInstance;
};

}  // namespace qel
