#pragma once
// Hash and equality functors and an observer that the container tests share.

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/ObserverInterfaces.h"

namespace qel::testing {

// Keys equal when they end in the same digit.
struct TLastDigitHash {
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 10); }
};
struct TLastDigitEqual {
  bool operator()(int left, int right) const { return left % 10 == right % 10; }
};

// Records every (value, operation) it hears, from any thread. OnUpdate, when
// set, runs inside each Update.
template <class T>
class TRecordingObserver : public TInterfacedObject, public virtual IObserver<T> {
 public:
  using THeard = std::pair<T, TElementOperation>;

  void Update(const T& value, TElementOperation operation) override {
    {
      const std::lock_guard lock(fLock);
      fHeard.emplace_back(value, operation);
    }
    if (OnUpdate) OnUpdate(value, operation);
  }
  [[nodiscard]] std::vector<THeard> Heard() const {
    const std::lock_guard lock(fLock);
    return fHeard;
  }
  void Forget() {
    const std::lock_guard lock(fLock);
    fHeard.clear();
  }

  std::function<void(const T&, TElementOperation)> OnUpdate;

 private:
  mutable std::mutex fLock;
  std::vector<THeard> fHeard;
};

// Whether a read that needs the container's lock gets through from another
// thread within a second: false while the notifying thread holds the lock.
template <class TRead>
[[nodiscard]] bool ReadsFromAnotherThread(TRead&& read) {
  auto reader = std::async(std::launch::async, std::forward<TRead>(read));
  return reader.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
}

}  // namespace qel::testing
