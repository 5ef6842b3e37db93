#pragma once
// A slot: a function that a higher layer installs at start-up (or a test
// installs for a while) and that lower code calls from any thread. Callers
// take a copy and call it outside the lock, so an installed function may
// reach back into slots; an empty function means the caller's default.
//
// A slot is constant-initialised (declare it constinit), so a library that
// installs into another library's slot while the program's units initialise
// finds it ready and never has its function wiped by a later initialiser.

#include <mutex>
#include <optional>
#include <utility>

namespace qel {

template <class TFunction>
class TSlot {
 public:
  constexpr TSlot() noexcept = default;

  void Install(TFunction function) {
    const std::lock_guard lock(fLock);
    fFunction = std::move(function);
  }

  [[nodiscard]] TFunction Get() const {
    const std::lock_guard lock(fLock);
    return fFunction.value_or(TFunction{});
  }

 private:
  mutable std::mutex fLock;
  std::optional<TFunction> fFunction;
};

}  // namespace qel
