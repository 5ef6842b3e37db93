/*
 * Turns local date-times into text and does calendar steps on them. A display form gets its
 * pattern from GetDateFormat and goes to FormatDateTime inside FormatGuarded, which settles
 * whether a failure raises or gives an empty text; the XML form bypasses the pattern. Locale facts
 * are read anew from TFormatSettings::Current(), and no state is kept between calls. The month
 * methods build on each other: last day, first day of the next month, then its first given
 * weekday. They split off the time of day and join it again with ComposeDateTime.
 */
#include "core/dates/DateUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <vector>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/DateNames.h"
#include "core/dates/XmlDateTime.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr std::string_view kDefaultShortTimeFormat = "hh:nn";
constexpr std::string_view kDefaultLongTimeFormat = "hh:nn:ss";
constexpr std::string_view kIsoDate = "yyyy-MM-dd";
// The mm means minutes here because it follows the hour code; placed elsewhere in a pattern it
// would be the month.
constexpr std::string_view kIsoTime = "hh:mm:ss";

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return StringReplace(text, from, to, {TReplaceFlag::rfReplaceAll});
}

std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to) {
  return StringReplace(text, from, to, {});
}

std::string ReplaceChar(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// The locale's time pattern (or the usual one where it gives none) with the
// Windows marker "tt" spelt the way the formatter knows it.
std::string LocaleTimeFormat(const std::string& pattern, std::string_view fallback) {
  // Left as it is, "tt" would make the formatter insert the whole long time pattern. "hh:nn tt"
  // becomes "hh:nn AMPM".
  return ReplaceAll(pattern.empty() ? std::string(fallback) : pattern, "tt", "AMPM");
}

// Formats, and turns a value that cannot be formatted into the caller's error:
// EInvalidArgumentValue with the formatter's error inside, or the empty text.
template <class TFormatter>
std::string FormatGuarded(TDateTime dateTime, bool catchInvalidOpError, TFormatter format) {
  try {
    // Raised inside the try block, so a value out of range takes the same path as an error from
    // the formatter itself.
    if (!IsDateTimeInRange(dateTime)) throw EConvertError(Format("Invalid date-time value: %g", {dateTime}));
    return format();
  } catch (const EConvertError& error) {
    if (catchInvalidOpError) return {};
    EInvalidArgumentValue outer("pDateTime", Format("%g", {dateTime}), error.Message());
    // std::current_exception has to be called while the handler is active; it keeps the
    // formatter's error as the cause of the new one.
    outer.SetInnerException(std::current_exception());
    throw outer;
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The separator depends on the position, not on the text so far, so an empty part still gets
    // one. No parts give an empty text.
    if (i > 0) result += separator;
    result += parts[i];
  }
  return result;
}

}  // namespace

std::string TDateUtils::GetDateFormat(TDateFormat dateFormat) {
  const TFormatSettings settings = TFormatSettings::Current();
  switch (dateFormat) {
    case TDateFormat::dfDate: return GetShortDateFormat();
    case TDateFormat::dfDateTimeShort: return GetShortDateFormat() + " " + GetDateFormat(TDateFormat::dfTimeShort);
    case TDateFormat::dfDateTimeLong: return GetShortDateFormat() + " " + GetDateFormat(TDateFormat::dfTimeLong);
    // The T is quoted because a bare T is a pattern code for the short time, in either case.
    case TDateFormat::dfDateTimeISO: return std::string(kIsoDate) + "\"T\"" + std::string(kIsoTime);
    // DateTimeToString does not format with this pattern; for this form it calls
    // LocalToXmlDateTime.
    case TDateFormat::dfDateTimeISOTZD: return std::string(kIsoDate) + "\"T\"" + std::string(kIsoTime) + ".sTZD";
    case TDateFormat::dfTimeShort: return LocaleTimeFormat(settings.ShortTimeFormat, kDefaultShortTimeFormat);
    case TDateFormat::dfTimeLong: return LocaleTimeFormat(settings.LongTimeFormat, kDefaultLongTimeFormat);
    case TDateFormat::dfDateISO: return std::string(kIsoDate);
  }
  // The switch has no default, so this is reached by a number that matches none of the
  // enumerators.
  throw EUnknownEnumException::CreateFor(dateFormat);
}

std::string TDateUtils::GetShortDateFormat() {
  // Worked out on every call: the current settings can be replaced at any time.
  const TFormatSettings settings = TFormatSettings::Current();
  // With "." as date separator, "d/m/yyyy" becomes "d.M.yyyy". The formatter reads M and m alike,
  // so the result still works as one of its patterns.
  return ReplaceChar(ReplaceChar(settings.ShortDateFormat, '/', settings.DateSeparator), 'm', 'M');
}

TFormatSettings TDateUtils::GetISOFormatSettings() {
  // Starting from the current settings keeps the fields not set below, whatever the locale has
  // there.
  TFormatSettings settings = TFormatSettings::Current();
  settings.DateSeparator = '-';
  settings.TimeSeparator = ':';
  settings.ShortDateFormat = kIsoDate;
  settings.ShortTimeFormat = kIsoTime;
  settings.LongTimeFormat = kIsoTime;
  return settings;
}

// Walks the pattern in runs of one letter, ignoring case, and writes each run in the other
// notation. With ":" as time separator, "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy HH:mm" and "h:nn
// am/pm" becomes "h:mm tt".
std::string TDateUtils::NativeFormatToIso(std::string_view pattern) {
  const TFormatSettings settings = TFormatSettings::Current();
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  // A 12-hour clock is written h, a 24-hour clock H.
  const std::string upperPattern = AsciiUpperCase(pattern);
  // The whole pattern is searched before the loop, because the marker usually stands after the
  // hour code whose letter it decides.
  const bool twelveHours = upperPattern.find("AMPM") != std::string::npos ||
                           upperPattern.find("AM/PM") != std::string::npos ||
                           upperPattern.find("A/P") != std::string::npos;
  std::string result;
  char lastLetter = 0;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    const char token = upper(c);
    std::size_t count = 1;
    while (pos + count < pattern.size() && upper(pattern[pos + count]) == token) ++count;
    switch (token) {
      case '"':
      case '\'': {
        // A literal ends at the same kind of quote that opened it, or at the end of the pattern if
        // none follows. Apostrophes inside are doubled, so "o'clock" in double quotes becomes
        // 'o''clock'. The run length counted above is replaced by the literal's full length.
        const auto close = pattern.find(c, pos + 1);
        const auto end = close == std::string_view::npos ? pattern.size() : close;
        result += '\'' + ReplaceAll(std::string(pattern.substr(pos + 1, end - pos - 1)), "'", "''") + '\'';
        count = (close == std::string_view::npos ? pattern.size() : close + 1) - pos;
        break;
      }
      // The count goes back to 1 so that a run such as "//" gives one separator for each
      // character.
      case '/': result += settings.DateSeparator; count = 1; break;
      case ':': result += settings.TimeSeparator; count = 1; break;
      case 'Y': result += count <= 2 ? "yy" : "yyyy"; break;
      case 'D': result.append(std::min<std::size_t>(count, 4), 'd'); break;
      // After an hour code the run means minutes: lower-case m, at most two. Otherwise it is the
      // month, with up to four letters for the names.
      case 'M': result.append(lastLetter == 'H' ? std::min<std::size_t>(count, 2) : std::min<std::size_t>(count, 4),
                              lastLetter == 'H' ? 'm' : 'M');
        break;
      case 'N': result.append(std::min<std::size_t>(count, 2), 'm'); break;
      case 'H': result.append(std::min<std::size_t>(count, 2), twelveHours ? 'h' : 'H'); break;
      case 'S': result.append(std::min<std::size_t>(count, 2), 's'); break;
      case 'A':
        // The run counted above covers just the letter A, so count is set to the length of the
        // marker found. A lone A is copied, and its break leaves the switch before "tt" is added.
        if (upperPattern.compare(pos, 5, "AM/PM") == 0) count = 5;
        else if (upperPattern.compare(pos, 4, "AMPM") == 0) count = 4;
        else if (upperPattern.compare(pos, 3, "A/P") == 0) count = 3;
        else { result += c; count = 1; break; }
        result += "tt";
        break;
      default: result.append(count, c); break;
    }
    // Separators and quotes leave lastLetter alone, so in "hh:mm" the hour code is still
    // remembered when mm is reached.
    if (token >= 'A' && token <= 'Z') lastLetter = token;
    pos += count;
  }
  return result;
}

std::string TDateUtils::IsoFormatToNative(std::string_view isoFormat) {
  const char separator = TFormatSettings::Current().DateSeparator;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string result(isoFormat);
  for (char& c : result)
    if (lower(c) == lower(separator)) c = '/';
  // Minutes must become n before months become m; the other way round both would end up as n. With
  // "." as date separator, "dd.MM.yyyy HH:mm" gives "dd/mm/yyyy HH:nn".
  result = ReplaceChar(ReplaceChar(result, 'm', 'n'), 'M', 'm');
  // The marker comes last, since the step above would change the m in "am/pm". "tt" goes before
  // "t", which would otherwise take half of it.
  return ReplaceFirst(ReplaceFirst(result, "tt", "am/pm"), "t", "ap");
}

std::string TDateUtils::DateTimeToString(std::string_view pattern, TDateTime dateTime) {
  // This overload has no 1970 limit and no guard: earlier dates are formatted too, and an
  // EConvertError reaches the caller unchanged.
  return FormatDateTime(pattern, dateTime, TFormatSettings::Current());
}

std::string TDateUtils::DateTimeToString(TDateTime dateTime, bool withTime, bool catchInvalidOpError) {
  // Tested before the guard, so even a value far below the calendar gives an empty text.
  // Not-a-number fails this comparison and is dealt with by FormatGuarded.
  if (dateTime <= kUnixEpochDate) return {};
  return FormatGuarded(dateTime, catchInvalidOpError, [&] {
    const TFormatSettings settings = TFormatSettings::Current();
    std::string pattern = settings.ShortDateFormat;
    if (withTime) pattern += " " + settings.ShortTimeFormat;
    return FormatDateTime(pattern, dateTime, settings);
  });
}

std::string TDateUtils::DateTimeToString(TDateTime dateTime, TDateFormat dateTimeFormat, bool catchInvalidOpError) {
  if (dateTime <= kUnixEpochDate) return {};
  return FormatGuarded(dateTime, catchInvalidOpError, [&] {
    switch (dateTimeFormat) {
      case TDateFormat::dfDateTimeISOTZD:
        return LocalToXmlDateTime(dateTime);
      case TDateFormat::dfDateTimeISO:
        // The ISO settings are needed besides the pattern, because ":" in a pattern is printed as
        // the settings' time separator.
        return FormatDateTime(GetDateFormat(dateTimeFormat), dateTime, GetISOFormatSettings());
      default:
        return FormatDateTime(GetDateFormat(dateTimeFormat), dateTime, TFormatSettings::Current());
    }
  });
}

// The prefixes use plain hyphens instead of "/" and ":", so the locale's separators do not get
// into them. A value of 0 is formatted as 1899-12-30, not left empty.
std::string TDateUtils::GetPrefixByDate(TDateTime dateTime) { return DateTimeToString("yyyy-MM-dd", dateTime); }
std::string TDateUtils::GetPrefixByTime(TDateTime dateTime) { return DateTimeToString("hh-nn-ss", dateTime); }
std::string TDateUtils::GetPrefixByDateTime(TDateTime dateTime) {
  return DateTimeToString("yyyy-MM-dd_hh-nn-ss", dateTime);
}

// Truncation goes towards zero, so for -1.25 the date is -1 and ExtractTime gives -0.25, with the
// sign kept.
TDateTime TDateUtils::ExtractDate(TDateTime dateTime) noexcept { return std::trunc(dateTime); }
TDateTime TDateUtils::ExtractTime(TDateTime dateTime) noexcept { return dateTime - std::trunc(dateTime); }

int TDateUtils::Compare(TDateTime dateTime1, TDateTime dateTime2, double resolution) noexcept {
  // The comparison is strict: values exactly resolution apart are unequal, and a resolution of 0
  // compares exactly. Nearness does not carry over from pair to pair, so a sort should not rely on
  // a resolution above 0.
  if (std::fabs(dateTime1 - dateTime2) < resolution) return 0;
  if (dateTime1 < dateTime2) return -1;
  return dateTime1 > dateTime2 ? 1 : 0;
}

bool TDateUtils::Equal(TDateTime dateTime1, TDateTime dateTime2, double resolution) noexcept {
  return Compare(dateTime1, dateTime2, resolution) == 0;
}

TDateTime TDateUtils::GetLastDayOfMonth(TDateTime dateTime) {
  int year, month, day;
  DecodeDate(dateTime, year, month, day);
  // The month's length depends on the year: 2024-02-10 gives 2024-02-29, 2023-02-10 gives
  // 2023-02-28.
  return ComposeDateTime(EncodeDate(year, month, DaysInAMonth(year, month)), TimeOfDay(dateTime));
}

TDateTime TDateUtils::GetFirstDayOfNextMonth(TDateTime dateTime) {
  // Adding one day to the last of the month also carries December into January of the next year.
  return ComposeDateTime(std::trunc(GetLastDayOfMonth(dateTime)) + 1, TimeOfDay(dateTime));
}

TDateTime TDateUtils::GetFirstWeekDayOfNextMonth(TDateTime dateTime, TDayOfWeek dayOfWeek) {
  TDateTime result = GetFirstDayOfNextMonth(dateTime);
  if (dayOfWeek == TDayOfWeek::None) return result;
  const int wanted = static_cast<int>(dayOfWeek);
  if (wanted < 1 || wanted > 7) throw EUnknownEnumException::CreateFor(dayOfWeek);
  // Adding 7 keeps the remainder from going negative, so the step is 0 to 6 days. If the month
  // starts on a Wednesday (4) and Monday (2) is wanted, (2 - 4 + 7) % 7 = 5 leads from the 1st to
  // the 6th.
  const int ahead = (wanted - DayOfWeek(result) + 7) % 7;
  return ComposeDateTime(std::trunc(result) + ahead, TimeOfDay(result));
}

std::string TDateUtils::DayOfWeekToString(TDayOfWeek day) {
  const int number = static_cast<int>(day);
  if (number == 0) return {};
  // Without this check LongDayName would return an empty text, which could not be told from None.
  if (number < 1 || number > 7) throw EUnknownEnumException::CreateFor(day);
  return LongDayName(number);
}

std::string TDateUtils::DaysOfWeekToString(TDaysOfWeek daysOfWeek, std::string_view separator) {
  std::vector<std::string> names;
  // Names come out from Sunday to Saturday; None, being 0, is not visited.
  for (int day = 1; day <= 7; ++day)
    if (daysOfWeek.Contains(static_cast<TDayOfWeek>(day))) names.push_back(LongDayName(day));
  return Join(names, separator);
}

std::string TDateUtils::DayOfMonthToString(TDayOfMonth dayOfMonth) {
  if (dayOfMonth == TDayOfMonth::md_None) return {};
  if (dayOfMonth == TDayOfMonth::md_Last) return Translate("Last");
  // Relies on the enumerators being numbered in order from md_None as 0, so that md_15 has the
  // value 15.
  return std::to_string(static_cast<int>(dayOfMonth));
}

std::string TDateUtils::DaysOfMonthToString(TDaysOfMonth daysOfMonth, std::string_view separator) {
  std::vector<std::string> texts;
  // Counting up gives ascending days with the last day at the end: md_Last, md_15 and md_1 joined
  // by ", " read "1, 15" and then the translated "Last".
  for (int ordinal = 0; ordinal <= static_cast<int>(TDayOfMonth::md_Last); ++ordinal) {
    const auto day = static_cast<TDayOfMonth>(ordinal);
    if (daysOfMonth.Contains(day)) texts.push_back(DayOfMonthToString(day));
  }
  return Join(texts, separator);
}

std::string TDateUtils::ToSQLString(TDateTime dateTime) {
  // The shortest form with 15 significant digits, never a locale's comma.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, dateTime, std::chars_format::general, 15);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The offset is in days and is added before the conversion: 45000.25 with -2 gives "44998.25".
std::string TDateUtils::ToMSSQLString(TDateTime dateTime, double offset) { return ToSQLString(dateTime + offset); }

TDateTime TDateUtils::NextFullHour(TDateTime dateTime) noexcept {
  // Whole milliseconds first, so that 10:00 stored as 9:59:59.99999 counts as 10:00.
  const double milliseconds = std::round(dateTime * kMSecsPerDay);
  const double hours = std::floor(milliseconds / (kMSecsPerDay / kHoursPerDay));
  // A value already on the hour moves on as well: 10:00 gives 11:00, just as 10:15 does.
  return (hours + 1) / kHoursPerDay;
}

TDateTime TDateUtils::EndOfDay(TDateTime dateTime) noexcept {
  // One day less 1000 milliseconds; the value's own time of day is dropped.
  return ComposeDateTime(std::trunc(dateTime), 1.0 - 1000.0 / kMSecsPerDay);
}

std::string TDateUtils::SecondsToTimeString(std::int64_t secondsValue) {
  struct TPart {
    std::int64_t Count;
    const char* Singular;
    const char* Plural;
  };
  // Each remainder drops the larger units first: 93784 seconds are 1 day, 2 hours (7384 / 3600), 3
  // minutes (184 / 60) and 4 seconds.
  const TPart parts[] = {
      {secondsValue / 86400, "day", "days"},
      {secondsValue % 86400 / 3600, "hour", "hours"},
      {secondsValue % 3600 / 60, "minute", "minutes"},
      {secondsValue % 60, "second", "seconds"},
  };
  std::string result;
  for (const auto& part : parts) {
    // A negative input makes no part positive, so it gives an empty text like 0.
    if (part.Count <= 0) continue;
    // The comma depends on text already written, so skipped parts leave no stray one: 3605 gives
    // "1 hour, 5 seconds".
    if (!result.empty()) result += ", ";
    result += std::to_string(part.Count) + " " + Translate(part.Count == 1 ? part.Singular : part.Plural);
  }
  return result;
}

int TQelDateTimeHelper::GetDay(TDateTime value) noexcept {
  int year, month, day;
  // DecodeDate fills all three parts at once through its arguments; this accessor and the two
  // below each return one of them.
  DecodeDate(value, year, month, day);
  return day;
}

int TQelDateTimeHelper::GetMonth(TDateTime value) noexcept {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return month;
}

int TQelDateTimeHelper::GetYear(TDateTime value) noexcept {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return year;
}

}  // namespace qel
