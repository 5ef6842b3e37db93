/*
 * Reads the current moment through a replaceable function pointer, kept in an atomic so that one
 * thread can swap the clock while others read it.
 */
#include "core/dates/DateClock.h"

#include <atomic>
#include <chrono>

namespace qel {
namespace {

std::atomic<TFileTimeClock> gClock{&SystemFileTimeTicks};

}  // namespace

std::uint64_t SystemFileTimeTicks() noexcept {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  return kUnixEpochFileTimeTicks + static_cast<std::uint64_t>(milliseconds) * 10000u;
}

std::uint64_t CurrentFileTimeTicks() noexcept { return gClock.load(std::memory_order_acquire)(); }

TFileTimeClock SetFileTimeClock(TFileTimeClock clock) noexcept {
  // Null is turned into the system clock, so CurrentFileTimeTicks can call the stored pointer
  // without a check.
  return gClock.exchange(clock != nullptr ? clock : &SystemFileTimeTicks, std::memory_order_acq_rel);
}

}  // namespace qel
