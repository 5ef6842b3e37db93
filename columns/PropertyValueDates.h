#pragma once
// Conversions of date-times between the process's time zone and UTC, as
// property values and file dates need them. None of them raises.

#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// The local date-time (milliseconds kept) as a UTC file time; 0 when it is
// no date-time that a file time can hold (before 1601, beyond 9999).
[[nodiscard]] FILETIME LocalDateTimeToUtcFileTime(TDateTime local) noexcept;

// The local date-time as a UTC date-time; the input unchanged when it cannot
// be converted.
[[nodiscard]] TDateTime LocalDateTimeToUtcDateTime(TDateTime local) noexcept;

// The UTC date-time as a local date-time; the input unchanged when it cannot
// be converted.
[[nodiscard]] TDateTime UtcToLocalDateTime(TDateTime utc) noexcept;

}  // namespace qel
