#pragma once
// File dates as the file systems store them, and date-times marked as UTC.
//
// A TQelFileTime counts 100-ns ticks since 1601-01-01 00:00 UTC; 0 means "no
// date". Local date-times (TDateTime) follow the process's time zone with the
// daylight-saving rule of each date.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/DateTypes.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// The two 32-bit halves in which file records and system interfaces carry a
// file time.
struct FILETIME {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

// A date-time (days since 1899-12-30) that is in UTC rather than local time.
class TUTCDateTime {
 public:
  constexpr TUTCDateTime() noexcept = default;

  [[nodiscard]] static constexpr TUTCDateTime FromRaw(TDateTime utc) noexcept {
    TUTCDateTime result;
    result.fData = utc;
    return result;
  }
  [[nodiscard]] constexpr TDateTime Raw() const noexcept { return fData; }

  // Through the file time; 0 stays 0.
  [[nodiscard]] static TUTCDateTime FromLocal(TDateTime local);
  [[nodiscard]] TDateTime ToLocal() const;

  [[nodiscard]] TDateTime ExtractDate() const noexcept;
  [[nodiscard]] TDateTime ExtractTime() const noexcept;
  // Keeps the whole days and takes the time of day of source.
  void ReplaceTime(TDateTime source) noexcept;

  [[nodiscard]] static TUTCDateTime Now();

  friend constexpr bool operator==(TUTCDateTime, TUTCDateTime) noexcept = default;

 private:
  TDateTime fData = 0;
};

class TQelFileTime {
 public:
  constexpr TQelFileTime() noexcept = default;
  constexpr explicit TQelFileTime(std::uint64_t ticks) noexcept : fDate(ticks) {}
  constexpr TQelFileTime(FILETIME fileTime) noexcept
      : fDate((std::uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime) {}
  [[nodiscard]] static constexpr TQelFileTime FromInt64(std::int64_t ticks) noexcept {
    return TQelFileTime(static_cast<std::uint64_t>(ticks));
  }

  [[nodiscard]] constexpr std::uint64_t Date() const noexcept { return fDate; }
  constexpr explicit operator std::uint64_t() const noexcept { return fDate; }
  [[nodiscard]] constexpr std::uint32_t dwLowDateTime() const noexcept { return static_cast<std::uint32_t>(fDate); }
  [[nodiscard]] constexpr std::uint32_t dwHighDateTime() const noexcept {
    return static_cast<std::uint32_t>(fDate >> 32);
  }
  [[nodiscard]] constexpr FILETIME ToFILETIME() const noexcept { return {dwLowDateTime(), dwHighDateTime()}; }

  // Local time to UTC by the time zone; a moment before 1601 (or no date at
  // all) gives 0.
  [[nodiscard]] static TQelFileTime FromLocal(TDateTime local);
  // No value (a null or empty field) gives 0.
  [[nodiscard]] static TQelFileTime FromLocal(std::optional<TDateTime> local);
  // 0 gives 0. A time that is no local date-time (beyond 9999) gives 0, or
  // raises EConvertError while the debug log is on.
  [[nodiscard]] TDateTime ToLocal() const;

  // Without a time-zone conversion; a date-time before 1601 gives 0.
  [[nodiscard]] static TQelFileTime FromUTCDateTime(TUTCDateTime utc);
  // Without a time-zone conversion; 0 when it is no date-time (beyond 9999).
  [[nodiscard]] TUTCDateTime ToUTCDateTime() const;

  [[nodiscard]] constexpr bool IsValid() const noexcept { return fDate != 0; }

  friend constexpr auto operator<=>(TQelFileTime, TQelFileTime) noexcept = default;

  // 1 when this is later by at least resolution ticks, -1 when earlier by at
  // least that, else 0.
  [[nodiscard]] int Compare(TQelFileTime other, std::uint64_t resolution) const noexcept;

  // Absolute differences, truncated; HoursBetween rounds halves to even.
  [[nodiscard]] std::int64_t MilliSecondsBetween(TQelFileTime other) const noexcept;
  [[nodiscard]] std::int64_t SecondsBetween(TQelFileTime other) const noexcept;
  [[nodiscard]] std::int64_t MinutesBetween(TQelFileTime other) const noexcept;
  [[nodiscard]] std::int64_t HoursBetween(TQelFileTime other) const noexcept;

  // Empty for no date. A value that cannot be formatted gives the empty text,
  // or raises while the debug log is on.
  [[nodiscard]] std::string ToString(bool withTime) const;
  [[nodiscard]] std::string ToString(TDateFormat format) const;

  // How long ago (or ahead) the time lies, measured from now:
  // under leaveBlankForLessSeconds seconds the empty text; up to 59 seconds
  // "Just now"; up to 99 minutes "{0} minutes ago"; up to 23 (rounded) hours
  // "{0} hours ago"; up to 71 hours the short date and time; else the date.
  [[nodiscard]] std::string ToHumanReadable(std::int64_t leaveBlankForLessSeconds) const;

  // XML Schema dateTime text; an offset or "Z" places it in UTC, without one
  // it is local time. Raises EConvertError for text of another form.
  void AssignFromISO(std::string_view text);
  // Text in the user's date and time forms as local time; 0 when it does not convert.
  [[nodiscard]] static TQelFileTime FromString(std::string_view text);

  // The current moment, to the millisecond (from the date clock, DateClock.h).
  [[nodiscard]] static TQelFileTime Now();

 private:
  std::uint64_t fDate = 0;
};

static_assert(sizeof(TQelFileTime) == 8);

}  // namespace qel
