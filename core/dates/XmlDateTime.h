#pragma once
// The XML Schema dateTime form: 2026-03-29T10:15:30.250+02:00.

#include <optional>
#include <string>
#include <string_view>

#include "core/text/DateTimeConvert.h"

namespace qel {

struct TXmlDateTime {
  TDateTime Value = 0;                // as written, before the offset is applied
  std::optional<int> OffsetMinutes;   // east of UTC; none when the text has no zone
};

// yyyy-mm-ddThh:nn:ss, optional fraction of a second (any number of digits,
// kept to the millisecond), optional "Z" or +hh:mm / -hh:mm. False for any
// other text or a date or time that does not exist.
[[nodiscard]] bool TryParseXmlDateTime(std::string_view text, TXmlDateTime& result);

// A local date-time with milliseconds and the time zone's offset on that date;
// "Z" stands for a zero offset.
[[nodiscard]] std::string LocalToXmlDateTime(TDateTime local);

}  // namespace qel
