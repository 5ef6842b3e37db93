#pragma once
// A slot: a function that a higher layer installs at start-up (or a test
// installs for a while) and that lower code calls from any thread. Callers
// take a copy and call it outside the lock, so an installed function may
// reach back into slots; an empty function means the caller's default.

#include <mutex>
#include <utility>

namespace qel {

template <class TFunction>
class TSlot {
 public:
  void Install(TFunction function) {
    const std::lock_guard lock(fLock);
    fFunction = std::move(function);
  }

  [[nodiscard]] TFunction Get() const {
    const std::lock_guard lock(fLock);
    return fFunction;
  }

 private:
  mutable std::mutex fLock;
  TFunction fFunction;
};

}  // namespace qel
