#pragma once
// A callback that one thread may replace or drop while others call it: a
// caller takes its own reference first, so a callback already started runs to
// its end even when it is dropped meanwhile.

#include <atomic>
#include <memory>
#include <utility>

namespace qel {

template <class F>
class TAtomicCallback {
 public:
  TAtomicCallback() = default;
  explicit TAtomicCallback(F callback) { Set(std::move(callback)); }

  // An empty callback drops the current one.
  void Set(F callback) {
    fCallback.store(callback ? std::make_shared<const F>(std::move(callback)) : nullptr);
  }
  [[nodiscard]] std::shared_ptr<const F> Get() const { return fCallback.load(); }

  // Calls the callback when one is set.
  template <class... Args>
  void operator()(Args&&... args) const {
    if (const auto callback = Get()) (*callback)(std::forward<Args>(args)...);
  }

 private:
  std::atomic<std::shared_ptr<const F>> fCallback;
};

}  // namespace qel
