#pragma once
// Display, patterns and calendar arithmetic of local date-times. Locale facts
// come from TFormatSettings::Current().

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dates/DateTypes.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"

namespace qel {

// Date values up to this one (1970-01-01 00:00) count as "no date" in texts.
inline constexpr TDateTime kUnixEpochDate = 25569.0;

struct TDateUtils {
  // The pattern of a display form; raises EUnknownEnumException for a value
  // outside TDateFormat.
  [[nodiscard]] static std::string GetDateFormat(TDateFormat dateFormat);
  // The locale's short date pattern with "/" spelt as the date separator and
  // every "m" as "M".
  [[nodiscard]] static std::string GetShortDateFormat();
  // The locale settings with ISO separators and patterns.
  [[nodiscard]] static TFormatSettings GetISOFormatSettings();
  // Our pattern in the Windows/ISO notation: literal text in apostrophes, y,
  // M, d, h (12-hour clock) or H, m for minutes, s, tt for the marker,
  // separators as the locale writes them.
  [[nodiscard]] static std::string NativeFormatToIso(std::string_view pattern);
  // The reverse for the simple patterns the user interface offers.
  [[nodiscard]] static std::string IsoFormatToNative(std::string_view isoFormat);

  // The date-time in the pattern, with the locale settings.
  [[nodiscard]] static std::string DateTimeToString(std::string_view pattern, TDateTime dateTime);
  // Empty up to 1970-01-01 00:00; else the short date (and short time). A
  // value that cannot be formatted raises EInvalidArgumentValue, or gives the
  // empty text when catchInvalidOpError is set.
  [[nodiscard]] static std::string DateTimeToString(TDateTime dateTime, bool withTime,
                                                    bool catchInvalidOpError = false);
  // The same for a display form; dfDateTimeISOTZD is the XML Schema dateTime.
  [[nodiscard]] static std::string DateTimeToString(TDateTime dateTime, TDateFormat dateTimeFormat,
                                                    bool catchInvalidOpError = false);

  // File-name prefixes: "yyyy-MM-dd", "hh-nn-ss", "yyyy-MM-dd_hh-nn-ss".
  [[nodiscard]] static std::string GetPrefixByDate(TDateTime dateTime);
  [[nodiscard]] static std::string GetPrefixByTime(TDateTime dateTime);
  [[nodiscard]] static std::string GetPrefixByDateTime(TDateTime dateTime);

  [[nodiscard]] static TDateTime ExtractDate(TDateTime dateTime) noexcept;
  [[nodiscard]] static TDateTime ExtractTime(TDateTime dateTime) noexcept;

  // 0 when the two lie less than resolution days apart; else -1 or 1.
  [[nodiscard]] static int Compare(TDateTime dateTime1, TDateTime dateTime2, double resolution) noexcept;
  [[nodiscard]] static bool Equal(TDateTime dateTime1, TDateTime dateTime2, double resolution) noexcept;

  // Keep the time of day.
  [[nodiscard]] static TDateTime GetLastDayOfMonth(TDateTime dateTime);
  [[nodiscard]] static TDateTime GetFirstDayOfNextMonth(TDateTime dateTime);
  // The first day of the next month, moved on to the first such weekday unless
  // dayOfWeek is None.
  [[nodiscard]] static TDateTime GetFirstWeekDayOfNextMonth(TDateTime dateTime, TDayOfWeek dayOfWeek);

  // Empty for None; the translated weekday; EUnknownEnumException for another number.
  [[nodiscard]] static std::string DayOfWeekToString(TDayOfWeek day);
  [[nodiscard]] static std::string DaysOfWeekToString(TDaysOfWeek daysOfWeek, std::string_view separator);
  // Empty for md_None, the translated "Last" for md_Last, else the day's number.
  [[nodiscard]] static std::string DayOfMonthToString(TDayOfMonth dayOfMonth);
  [[nodiscard]] static std::string DaysOfMonthToString(TDaysOfMonth daysOfMonth, std::string_view separator);

  // The value as an SQL number literal ("." as decimal separator).
  [[nodiscard]] static std::string ToSQLString(TDateTime dateTime);
  [[nodiscard]] static std::string ToMSSQLString(TDateTime dateTime, double offset);

  // The next full hour after the value (to the millisecond).
  [[nodiscard]] static TDateTime NextFullHour(TDateTime dateTime) noexcept;
  // 23:59:59.000 of the value's day.
  [[nodiscard]] static TDateTime EndOfDay(TDateTime dateTime) noexcept;

  // "1 day, 2 hours, 3 minutes, 4 seconds"; parts of 0 left out, empty for 0.
  [[nodiscard]] static std::string SecondsToTimeString(std::int64_t secondsValue);
};

// Accessors of local date-times.
struct TQelDateTimeHelper {
  [[nodiscard]] static TDateTime GetDate(TDateTime value) noexcept { return TDateUtils::ExtractDate(value); }
  [[nodiscard]] static TDateTime GetTime(TDateTime value) noexcept { return TDateUtils::ExtractTime(value); }
  [[nodiscard]] static int GetDay(TDateTime value) noexcept;
  [[nodiscard]] static int GetMonth(TDateTime value) noexcept;
  [[nodiscard]] static int GetYear(TDateTime value) noexcept;
  // True when value is set (not 0) and later than other.
  [[nodiscard]] static bool IsLaterThan(TDateTime value, TDateTime other) noexcept {
    return value != 0 && value > other;
  }
  // TDateUtils::DateTimeToString without catching errors.
  [[nodiscard]] static std::string ToString(TDateTime value, TDateFormat format) {
    return TDateUtils::DateTimeToString(value, format, false);
  }
};

}  // namespace qel
