#include "app/window/LocalClock.h"

#include <ctime>
#include <mutex>

namespace qel {
namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

std::mutex gClockLock;
std::function<TDateTime()> gClock;

}  // namespace

TDateTime LocalNow() {
  {
    const std::lock_guard lock(gClockLock);
    if (gClock) return gClock();
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const double seconds = static_cast<double>(now.tv_sec + local.tm_gmtoff) + static_cast<double>(now.tv_nsec) / 1e9;
  return kUnixEpochDays + seconds / 86400.0;
}

void SetLocalClockForTesting(std::function<TDateTime()> clock) {
  const std::lock_guard lock(gClockLock);
  gClock = std::move(clock);
}

}  // namespace qel
