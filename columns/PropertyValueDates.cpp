#include "columns/PropertyValueDates.h"

#include <cmath>

namespace qel {

FILETIME LocalDateTimeToUtcFileTime(TDateTime local) noexcept {
  if (!std::isfinite(local)) return {};
  return TQelFileTime::FromLocal(local).ToFILETIME();
}

TDateTime LocalDateTimeToUtcDateTime(TDateTime local) noexcept {
  const TQelFileTime fileTime(LocalDateTimeToUtcFileTime(local));
  // 0 is the file time of failure; the moment 1601-01-01 00:00 UTC itself is
  // no local date-time anyone converts.
  if (!fileTime.IsValid()) return local;
  return fileTime.ToUTCDateTime().Raw();
}

TDateTime UtcToLocalDateTime(TDateTime utc) noexcept {
  // 9999-12-31: from then on the local form may lie beyond the calendar.
  constexpr TDateTime kLastConvertibleDay = 2958465;
  if (!std::isfinite(utc) || utc >= kLastConvertibleDay) return utc;
  const TQelFileTime fileTime = TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(utc));
  if (!fileTime.IsValid()) return utc;
  try {
    return fileTime.ToLocal();
  } catch (...) {
    // Raised only while the debug log is on, for a time without local form.
    return utc;
  }
}

}  // namespace qel
