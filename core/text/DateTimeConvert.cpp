/*
 * Converts between TDateTime day counts and calendar fields, and reads dates, times and decimal
 * numbers from text in a locale's form. Parsing runs a TScanner over the text: ScanDate and
 * ScanTime consume their part, the TryEncode functions check the ranges, and the public function
 * accepts the result only if nothing is left over. Combine joins date and time for both signs of
 * the date. The Try functions leave the output untouched on failure, while the Encode functions
 * raise EConvertError. The only outside state is the system clock, read for missing and short
 * years.
 */
#include "core/text/DateTimeConvert.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Days of the year before each month, indexed by leap year and then by month. Column 0 is padding
// so that months count from 1: March is 59, or 60 in a leap year.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// system_clock counts in UTC, so the year changes at midnight UTC and not at local midnight.
int CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

enum class TDateOrder { MDY, DMY, YMD };

// Only the first d, m or y counts: "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD. A format
// with none of these letters falls back to MDY.
TDateOrder DateOrderOf(std::string_view format) {
  for (char c : format) {
    switch (c) {
      case 'd': case 'D': return TDateOrder::DMY;
      case 'm': case 'M': return TDateOrder::MDY;
      case 'y': case 'Y': return TDateOrder::YMD;
      default: break;
    }
  }
  return TDateOrder::MDY;
}

// A cursor over the text with the scanning steps of the date parser.
class TScanner {
 public:
  explicit TScanner(std::string_view text) : fText(text) {}

  [[nodiscard]] bool AtEnd() const noexcept { return fPos >= fText.size(); }
  [[nodiscard]] std::size_t Position() const noexcept { return fPos; }
  void SetPosition(std::size_t pos) noexcept { fPos = pos; }

  void SkipBlanks() noexcept {
    while (fPos < fText.size() && fText[fPos] == ' ') ++fPos;
  }

  // Digits after blanks; stops once the number reaches 1000 (so at most four
  // digits of a year). digits: how many were read.
  bool Number(int& value, int& digits) noexcept {
    SkipBlanks();
    const std::size_t start = fPos;
    int number = 0;
    // Testing the value before each digit keeps it at 9999 or below, so it can't overflow: "12345"
    // yields 1234 and leaves the 5 for the next step. Leading zeros do count as digits, so "0026"
    // reports four.
    while (fPos < fText.size() && fText[fPos] >= '0' && fText[fPos] <= '9' && number < 1000) {
      number = number * 10 + (fText[fPos] - '0');
      ++fPos;
    }
    // Unlike Char and String, a failed Number leaves the blanks skipped and the outputs unset, so
    // callers give up the scan at that point.
    if (fPos == start) return false;
    value = number;
    digits = static_cast<int>(fPos - start);
    return true;
  }

  // The character after blanks; the position stays when it is not there.
  bool Char(char c) noexcept {
    const std::size_t saved = fPos;
    SkipBlanks();
    if (fPos < fText.size() && fText[fPos] == c) {
      ++fPos;
      return true;
    }
    fPos = saved;
    return false;
  }

  // The text (ASCII case ignored) after blanks; the position stays when it is not there.
  bool String(std::string_view s) noexcept {
    // An empty AM or PM string in the settings would otherwise match anywhere and turn a 24-hour
    // time into a 12-hour one.
    if (s.empty()) return false;
    const std::size_t saved = fPos;
    SkipBlanks();
    if (StartsTextAscii(fText.substr(fPos), s)) {
      fPos += s.size();
      return true;
    }
    fPos = saved;
    return false;
  }

 private:
  std::string_view fText;
  std::size_t fPos = 0;
};

// Leaves the scanner behind the date, with trailing blanks unread. On failure the position is
// undefined for the caller, which has to start again with a new scanner.
bool ScanDate(TScanner& scanner, TDateTime& date, const TFormatSettings& settings) {
  int n1, n2, n3, l1, l2, l3;
  if (!(scanner.Number(n1, l1) && scanner.Char(settings.DateSeparator) && scanner.Number(n2, l2)))
    return false;
  const TDateOrder order = DateOrderOf(settings.ShortDateFormat);
  int year, month, day;
  // After a second separator the third number is mandatory, so "31.12." is refused.
  if (scanner.Char(settings.DateSeparator)) {
    if (!scanner.Number(n3, l3)) return false;
    int yearDigits;
    switch (order) {
      case TDateOrder::MDY: year = n3; yearDigits = l3; month = n1; day = n2; break;
      case TDateOrder::DMY: year = n3; yearDigits = l3; month = n2; day = n1; break;
      default: year = n1; yearDigits = l1; month = n2; day = n3; break;
    }
    // The digits typed decide, not the value: "26" is moved into the window, "0026" stays the year
    // 26.
    if (yearDigits <= 2) {
      // Within the window of 50 years before the current year.
      const int pivot = CurrentYear() - kTwoDigitYearCenturyWindow;
      // With 2026 as the current year the pivot is 1976. Then 76 gives 1976 and stays, while 75
      // gives 1975, lies below the pivot and becomes 2075.
      year += pivot / 100 * 100;
      if (year < pivot) year += 100;
    }
    scanner.Char(settings.DateSeparator);  // "31.12.2026." as some locales write it
  } else {
    year = CurrentYear();
    if (order == TDateOrder::DMY) {
      day = n1;
      month = n2;
    } else {
      // Year-first formats come here too: with the year left out, what remains is month and day.
      month = n1;
      day = n2;
    }
  }
  return TryEncodeDate(year, month, day, date);
}

// Tries the settings' own strings before the plain English ones. When neither is there, baseHour
// keeps its value and the position doesn't move.
bool ScanAmPm(TScanner& scanner, const TFormatSettings& settings, int& baseHour) {
  if (scanner.String(settings.TimeAMString) || scanner.String("AM")) {
    baseHour = 0;
    return true;
  }
  if (scanner.String(settings.TimePMString) || scanner.String("PM")) {
    baseHour = 12;
    return true;
  }
  return false;
}

bool ScanTime(TScanner& scanner, TDateTime& time, const TFormatSettings& settings) {
  // -1 means no AM/PM marker was seen, so the hour is taken as 0 to 23.
  int baseHour = -1;
  ScanAmPm(scanner, settings, baseHour);
  int hour, min = 0, sec = 0, msec = 0, digits;
  if (!scanner.Number(hour, digits)) return false;
  if (scanner.Char(settings.TimeSeparator)) {
    if (!scanner.Number(min, digits)) return false;
    if (scanner.Char(settings.TimeSeparator)) {
      if (!scanner.Number(sec, digits)) return false;
      // The digits are a count of milliseconds and not a decimal fraction: with a comma as
      // separator, "12:30:15,5" is 5 ms past the second.
      if (scanner.Char(settings.DecimalSeparator) && !scanner.Number(msec, digits)) return false;
    }
  }
  if (baseHour < 0) ScanAmPm(scanner, settings, baseHour);
  if (baseHour >= 0) {
    // A 12-hour clock has no hour 0 or 13. Hour 12 counts as 0 before the base is added, so 12:05
    // AM is 00:05, 12:05 PM is 12:05 and 1:00 PM is 13:00.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  // Callers test AtEnd right after this, so trailing blanks must be gone.
  scanner.SkipBlanks();
  return TryEncodeTime(hour, min, sec, msec, time);
}

// The fraction moves away from zero on both sides: day -1 at 06:00 is -1.25, since -0.75 would
// truncate to day 0.
TDateTime Combine(TDateTime date, TDateTime time) noexcept { return date >= 0 ? date + time : date - time; }

}  // namespace

bool IsLeapYear(int year) noexcept { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) noexcept {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) noexcept {
  // The month is checked before the day limit is looked up, and the range also keeps the table
  // index below valid.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  // Counts the full years before this one, with their leap days, then the days of this year. For
  // 1899-12-30, y is 1898: 692770 + 474 - 18 + 4 + 334 + 30 = 693594, which less kDateDelta is day
  // 0.
  const int y = year - 1;
  const int days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year)][month] + day;
  value = static_cast<TDateTime>(days - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError("Invalid argument to date encode");
  return value;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) noexcept {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
    return false;
  // The largest sum is 86399999, which fits an int; the cast makes the division a floating-point
  // one. 06:00 is 21600000 / 86400000 = 0.25.
  value = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime value;
  if (!TryEncodeTime(hour, min, sec, msec, value)) throw EConvertError("Invalid argument to time encode");
  return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) noexcept {
  year = month = day = 0;
  // Converting NaN or infinity to an integer is undefined, so such values leave with all fields 0.
  if (!std::isfinite(value)) return;
  const double whole = std::trunc(value);
  // Days since 0001-01-01 (day 1 is 0001-01-01).
  if (whole < 1 - kDateDelta || whole > 2958465.0) return;  // 9999-12-31 is 2958465
  long long days = static_cast<long long>(whole) + kDateDelta - 1;  // 0 is 0001-01-01
  // 400-, 100-, 4- and 1-year cycles.
  long long y = 1;
  y += days / 146097 * 400;
  days %= 146097;
  long long centuries = days / 36524;
  // 146096 / 36524 is 4, but the 400-year cycle has only centuries 0 to 3, the last of them one
  // day longer. Without the clamp 0400-12-31 would land in year 401.
  if (centuries == 4) centuries = 3;  // the last day of a 400-year cycle
  y += centuries * 100;
  days -= centuries * 36524;
  y += days / 1461 * 4;
  days %= 1461;
  long long years = days / 365;
  // Likewise 1460 / 365 is 4 on 31 December of a leap year, which still belongs to the fourth
  // year.
  if (years == 4) years = 3;  // the last day of a 4-year cycle
  y += years;
  days -= years * 365;
  const bool leap = IsLeapYear(static_cast<int>(y));
  int m = 1;
  while (m < 12 && days >= kDaysBeforeMonth[leap][m + 1]) ++m;
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(days - kDaysBeforeMonth[leap][m]) + 1;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) noexcept {
  hour = min = sec = msec = 0;
  if (!std::isfinite(value)) return;
  // Rounding recovers milliseconds that the binary fraction holds only approximately; the absolute
  // value serves dates before 1899-12-30.
  long long ms = std::llround(std::fabs(value - std::trunc(value)) * kMSecsPerDay);
  // Rounding up to a full day would give 24:00. The date is decoded separately and wouldn't move
  // on, so the time stays at 23:59:59.999.
  if (ms >= kMSecsPerDay) ms = kMSecsPerDay - 1;
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  sec = static_cast<int>(ms % 60);
  ms /= 60;
  min = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  TScanner scanner(text);
  TDateTime date = 0, time = 0;
  if (ScanDate(scanner, date, settings)) {
    scanner.SkipBlanks();
    if (scanner.AtEnd() || (ScanTime(scanner, time, settings) && scanner.AtEnd())) {
      value = Combine(date, time);
      return true;
    }
  }
  // Starts over from the first character, because ScanDate may have consumed part of a plain time
  // such as "12:30".
  return TryStrToTime(text, value, settings);
}

bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  TScanner scanner(text);
  TDateTime date;
  if (!ScanDate(scanner, date, settings)) return false;
  scanner.SkipBlanks();
  if (!scanner.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  TScanner scanner(text);
  TDateTime time;
  if (!ScanTime(scanner, time, settings) || !scanner.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  // from_chars ignores the locale and wants a '.', and it accepts no leading '+', so that sign is
  // dropped. "+1,5E3" with a comma separator becomes "1.5e3".
  std::string number;  // the C form for from_chars
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool anyDigit = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    anyDigit = true;
  }
  if (i < n && text[i] == settings.DecimalSeparator) {
    number += '.';
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    number += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool exponentDigit = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      exponentDigit = true;
    }
    if (!exponentDigit) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  double result = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
  // The error check refuses values out of a double's range, such as "1e999".
  if (error != std::errc() || end != number.data() + number.size()) return false;
  value = result;
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value) noexcept {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time)) return false;
  value = Combine(date, time);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return Combine(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept { return Combine(date, time); }

TDateTime TimeOfDay(TDateTime value) noexcept { return std::fabs(value - std::trunc(value)); }

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) noexcept {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) noexcept {
  // Written as a negated range so that NaN, which fails both comparisons, also gives 0.
  if (!(value > -693594.0 && value < 2958466.0)) return 0;
  // Day 1 (1899-12-31) was a Sunday.
  const long long days = static_cast<long long>(std::trunc(value));
  // % keeps the sign of its left side, hence the + 7. Day 0 gives (-1 + 7) % 7 + 1 = 7, a
  // Saturday.
  return static_cast<int>(((days - 1) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  if (year == 0) throw EConvertError("Invalid argument to date encode");
  // Months are counted in one 64-bit number so that a large step can't overflow. 2026-03-31 less
  // one month is 24312 + 2 - 1 = 24313, which is year 2026 and month 2, and the day drops to 28.
  const long long monthIndex = static_cast<long long>(year) * 12 + (month - 1) + months;
  // Rounds down for negative counts as well, which keeps newMonth within 1 to 12.
  const long long newYear = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const int newMonth = static_cast<int>(monthIndex - newYear * 12) + 1;
  if (newYear < 1 || newYear > 9999) throw EConvertError("Invalid argument to date encode");
  const int newDay = std::min(day, DaysInAMonth(static_cast<int>(newYear), newMonth));
  // The time is taken off and put back by Combine because the date may change sign: 2.25 less one
  // month is 1899-12-01 06:00, stored as -29.25.
  return Combine(EncodeDate(static_cast<int>(newYear), newMonth, newDay), TimeOfDay(value));
}

}  // namespace qel
