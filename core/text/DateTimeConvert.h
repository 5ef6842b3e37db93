#pragma once
// The program's date values and their conversion from locale texts.
//
// TDateTime counts days since 1899-12-30 00:00; the fraction is the time of
// day. For a negative value the time of day is the fraction's absolute
// value (-1.25 is 1899-12-29 06:00). Years run from 1 to 9999.
//
// The date utilities proper build on these.

#include <string_view>

#include "core/text/FormatSettings.h"

namespace qel {

using TDateTime = double;

inline constexpr int kHoursPerDay = 24;
inline constexpr int kMinsPerDay = 24 * 60;
inline constexpr int kSecsPerDay = 24 * 60 * 60;
inline constexpr int kMSecsPerDay = kSecsPerDay * 1000;
// Days from 0001-01-01 (day 1) to 1899-12-30, the program's day count.
inline constexpr int kDateDelta = 693594;
// Two-digit years are taken within this many years around the current year.
inline constexpr int kTwoDigitYearCenturyWindow = 50;

[[nodiscard]] bool IsLeapYear(int year) noexcept;
// 28 to 31; 0 for a month outside 1 to 12.
[[nodiscard]] int DaysInAMonth(int year, int month) noexcept;

// False for a date outside 0001-01-01 .. 9999-12-31 or a day the month lacks.
[[nodiscard]] bool TryEncodeDate(int year, int month, int day, TDateTime& value) noexcept;
// Raises EConvertError "Invalid argument to date encode" where TryEncodeDate fails.
[[nodiscard]] TDateTime EncodeDate(int year, int month, int day);
// Hours 0-23, minutes and seconds 0-59, milliseconds 0-999.
[[nodiscard]] bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) noexcept;
// Raises EConvertError "Invalid argument to time encode".
[[nodiscard]] TDateTime EncodeTime(int hour, int min, int sec, int msec);

// The date part (the value truncated towards zero); all 0 for a value before
// 0001-01-01 or after 9999-12-31.
void DecodeDate(TDateTime value, int& year, int& month, int& day) noexcept;
// The time of day, rounded to the millisecond (never 24:00).
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) noexcept;

// A date, a time, or a date followed by a time, in the settings' forms:
// - date: up to three numbers separated by DateSeparator, in the order of
//   ShortDateFormat's first d/m/y letter (d: day-month-year, m:
//   month-day-year, y: year-month-day); two numbers are day and month (in
//   that order) with the current year; a year of one or two digits is taken
//   in the century window of 50 years before the current year
//   (kTwoDigitYearCenturyWindow); a three-number date may end with one
//   more DateSeparator ("31.12.2026.");
// - time: hour, optionally TimeSeparator and minutes, optionally TimeSeparator
//   and seconds, optionally DecimalSeparator and milliseconds; the AM/PM
//   strings (TimeAMString/TimePMString or "AM"/"PM", any case) before or after
//   it make a 12-hour time;
// blanks are allowed around numbers and separators; nothing else may follow.
// The value is date + time (date - time for a negative date).
[[nodiscard]] bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& settings);
[[nodiscard]] bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings);
[[nodiscard]] bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& settings);

// A decimal number with the settings' DecimalSeparator: optional blanks,
// optional sign, digits with at most one decimal separator (at least one
// digit), optional exponent (E or e, optional sign, digits), optional blanks.
// No thousands separators.
[[nodiscard]] bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings);

// Date and time in one value; false where TryEncodeDate or TryEncodeTime is.
// Before 1899-12-30 the time is subtracted from the (negative) date.
[[nodiscard]] bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                                     TDateTime& value) noexcept;
// Raises EConvertError as EncodeDate and EncodeTime do.
[[nodiscard]] TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
// A whole-day date and a time of day (0 to 1) as one value: added from
// 1899-12-30 on, subtracted before it.
[[nodiscard]] TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept;
// The time of day of a value (0 to 1), whatever its sign.
[[nodiscard]] TDateTime TimeOfDay(TDateTime value) noexcept;
// DecodeDate and DecodeTime in one call.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) noexcept;

// The day of the week, 1 (Sunday) to 7 (Saturday); 0 for a value outside the
// years 1 to 9999 or not a number.
[[nodiscard]] int DayOfWeek(TDateTime value) noexcept;
inline constexpr int kSunday = 1;
inline constexpr int kMonday = 2;

// The same day and time of day `months` months later (earlier when negative);
// a day that the target month lacks becomes its last day (31 March less one
// month is 28 or 29 February). Raises EConvertError beyond the years 1 to 9999.
[[nodiscard]] TDateTime IncMonth(TDateTime value, int months);

}  // namespace qel
