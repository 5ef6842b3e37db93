/*
 * Pairs a sticky flag for single wake-ups with a counter for broadcasts, both guarded by one lock.
 */
#include "core/threading/AutoResetEvent.h"

namespace qel {

void TAutoResetEvent::Set() {
  {
    std::lock_guard lock(fLock);
    fSignalled = true;
  }
  fChanged.notify_one();
}

void TAutoResetEvent::WakeAll() {
  {
    std::lock_guard lock(fLock);
    ++fWakeAllCount;
  }
  fChanged.notify_all();
}

bool TAutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(fLock);
  // Comparing with this snapshot keeps a WakeAll made before this wait from ending it.
  const auto wakeAllSeen = fWakeAllCount;
  const bool woken =
      fChanged.wait_for(lock, timeout, [&] { return fSignalled || fWakeAllCount != wakeAllSeen; });
  if (fSignalled) fSignalled = false;
  return woken;
}

}  // namespace qel
