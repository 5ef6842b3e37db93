#pragma once
// For tests of date code: a time zone and a "now" that hold for one scope.

#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/dates/DateClock.h"
#include "core/dates/FileTime.h"

namespace qel::testing {

// Makes the zone (an Olson name such as "Europe/Berlin") the process's time
// zone until the end of the scope.
class TScopedTimeZone {
 public:
  explicit TScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) fPrevious = previous;
    Apply(zone);
  }
  ~TScopedTimeZone() { Apply(fPrevious ? fPrevious->c_str() : nullptr); }
  TScopedTimeZone(const TScopedTimeZone&) = delete;
  TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;

 private:
  static void Apply(const char* zone) {
    if (zone != nullptr)
      setenv("TZ", zone, 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> fPrevious;
};

// Pins the date clock until the end of the scope. Scopes do not nest.
class TScopedNow {
 public:
  explicit TScopedNow(TQelFileTime now) : fPrevious(SetFileTimeClock(&Pinned)) { Set(now); }
  ~TScopedNow() { SetFileTimeClock(fPrevious); }
  TScopedNow(const TScopedNow&) = delete;
  TScopedNow& operator=(const TScopedNow&) = delete;

  // A local date-time, read under the time zone in force.
  static TScopedNow AtLocal(TDateTime local) { return TScopedNow(TQelFileTime::FromLocal(local)); }

  void Set(TQelFileTime now) { Ticks().store(now.Date()); }

 private:
  static std::atomic<std::uint64_t>& Ticks() {
    static std::atomic<std::uint64_t> ticks{0};
    return ticks;
  }
  static std::uint64_t Pinned() noexcept { return Ticks().load(); }
  TFileTimeClock fPrevious;
};

}  // namespace qel::testing
