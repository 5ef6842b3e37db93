#pragma once
// Local wall-clock time under the process's time zone (the TZ variable or the
// system's zone), with the daylight-saving rule that held on each date.
// After changing TZ, call tzset() before converting.

#include <cstdint>

namespace qel::platform {

// A calendar date and a wall-clock time, to the second.
struct TCivilTime {
  int Year = 0;
  int Month = 0;  // 1 to 12
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The local time of a moment given in seconds since 1970-01-01 00:00 UTC.
bool TryUtcToLocal(std::int64_t unixSeconds, TCivilTime& local) noexcept;

// The moment of a local time, in seconds since 1970-01-01 00:00 UTC. A time
// that the clocks skip when daylight saving begins is read as the same span
// after the change (02:30 becomes 03:30); a time that occurs twice when it
// ends is taken as its first occurrence.
bool TryLocalToUtc(const TCivilTime& local, std::int64_t& unixSeconds) noexcept;

}  // namespace qel::platform
