#pragma once
// A multicast event: handlers added in order, each called in that order.

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qel {

template <class... Args>
class TMulticastEvent {
 public:
  using THandler = std::function<void(Args...)>;

  // The returned number removes the handler again.
  std::size_t Add(THandler handler) {
    const std::lock_guard lock(fLock);
    fHandlers.emplace_back(++fLastId, std::move(handler));
    return fLastId;
  }
  void Remove(std::size_t id) {
    const std::lock_guard lock(fLock);
    std::erase_if(fHandlers, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() {
    const std::lock_guard lock(fLock);
    fHandlers.clear();
  }
  [[nodiscard]] bool Empty() const {
    const std::lock_guard lock(fLock);
    return fHandlers.empty();
  }
  // Handlers added or removed by a handler take effect from the next call.
  void Invoke(Args... args) const {
    std::vector<std::pair<std::size_t, THandler>> handlers;
    {
      const std::lock_guard lock(fLock);
      handlers = fHandlers;
    }
    for (const auto& entry : handlers) entry.second(args...);
  }

 private:
  mutable std::mutex fLock;
  std::vector<std::pair<std::size_t, THandler>> fHandlers;
  std::size_t fLastId = 0;
};

}  // namespace qel
