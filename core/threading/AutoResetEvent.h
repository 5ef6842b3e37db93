#pragma once
// An event that lets exactly one waiter through per signal; a signal with no
// waiter stays until the next wait takes it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qel {

class TAutoResetEvent {
 public:
  // Wakes one waiter, or the next thread to wait.
  void Set();
  // Wakes every thread waiting right now, without leaving the event set.
  void WakeAll();
  // True when woken by Set or WakeAll, false after the time-out.
  bool WaitFor(std::chrono::milliseconds timeout);

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fSignalled = false;
  std::uint64_t fWakeAllCount = 0;
};

}  // namespace qel
