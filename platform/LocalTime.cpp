#include "platform/LocalTime.h"

#include <cerrno>
#include <ctime>

namespace qel::platform {

bool TryUtcToLocal(std::int64_t unixSeconds, TCivilTime& local) noexcept {
  const std::time_t moment = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  if (localtime_r(&moment, &parts) == nullptr) return false;
  local.Year = parts.tm_year + 1900;
  local.Month = parts.tm_mon + 1;
  local.Day = parts.tm_mday;
  local.Hour = parts.tm_hour;
  local.Minute = parts.tm_min;
  local.Second = parts.tm_sec;
  return true;
}

bool TryLocalToUtc(const TCivilTime& local, std::int64_t& unixSeconds) noexcept {
  std::tm parts{};
  parts.tm_year = local.Year - 1900;
  parts.tm_mon = local.Month - 1;
  parts.tm_mday = local.Day;
  parts.tm_hour = local.Hour;
  parts.tm_min = local.Minute;
  parts.tm_sec = local.Second;
  parts.tm_isdst = -1;  // let the zone's rule for that date decide
  errno = 0;
  const std::time_t moment = std::mktime(&parts);
  // -1 is also the valid moment 1969-12-31 23:59:59 UTC.
  if (moment == static_cast<std::time_t>(-1) && errno != 0) return false;
  unixSeconds = static_cast<std::int64_t>(moment);
  return true;
}

}  // namespace qel::platform
