/*
 * Turns a date value into text by walking a pattern from left to right. FormatDateTime refuses
 * values out of range; then a writer splits the value into its parts once, and Append reads the
 * pattern in runs of the same letter, in either case, where the length of a run picks the form.
 * Codes that stand for a whole format of the settings go back into Append through Nested and write
 * to the same result. Write moves that result out and the settings are held by reference, so a
 * writer is meant for one call.
 */
#include "core/dates/DateFormatter.h"

#include <cctype>
#include <cmath>

#include "core/Exceptions.h"
#include "core/dates/DateNames.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// 0001-01-01 and the day after 9999-12-31.
constexpr double kFirstDate = -693593.0;
constexpr double kPastLastDate = 2958466.0;
// Patterns reached through t, tt, c and ddddd may not nest deeper.
constexpr int kMaxNesting = 2;

// toupper accepts only values of unsigned char and EOF, so a char that is negative has to be
// converted first.
char Upper(char c) noexcept { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The length of the morning/afternoon marker at the start of text; 0 for none.
std::size_t MarkerLength(std::string_view text) noexcept {
  for (const std::string_view marker : {"am/pm", "ampm", "a/p", "ap"})
    if (StartsTextAscii(text, marker)) return marker.size();
  return 0;
}

class TDateTimeWriter {
 public:
  TDateTimeWriter(TDateTime value, const TFormatSettings& settings) : fValue(value), fSettings(settings) {
    DecodeDateTime(value, fYear, fMonth, fDay, fHour, fMinute, fSecond, fMSec);
  }

  std::string Write(std::string_view pattern) {
    Append(pattern, 0);
    return std::move(fResult);
  }

 private:
  void Number(int value, std::size_t digits) {
    // Pads but never cuts: 7 with three digits gives 007, 2024 with two stays 2024.
    std::string text = std::to_string(value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    fResult += text;
  }

  void Nested(std::string_view pattern, int depth) {
    // The caller's pattern has depth 0 and codes at depth 2 write nothing. This ends the recursion
    // when a format names itself, such as a short time format that contains t.
    if (depth < kMaxNesting) Append(pattern, depth + 1);
  }

  // True when a marker follows the hour code at pos before the next hour code.
  static bool TwelveHourClockFrom(std::string_view pattern, std::size_t pos) {
    while (pos < pattern.size()) {
      const char c = pattern[pos];
      // Quoted text is stepped over, so an h or a marker inside it does not count.
      if (c == '"' || c == '\'') {
        const auto close = pattern.find(c, pos + 1);
        if (close == std::string_view::npos) return false;
        pos = close + 1;
        continue;
      }
      // Each hour code looks only as far as the next one: at 15:00 the pattern "hh h a/p" gives
      // "15 3 p".
      if (Upper(c) == 'H') return false;
      if (Upper(c) == 'A' && MarkerLength(pattern.substr(pos)) > 0) return true;
      ++pos;
    }
    return false;
  }

  void Append(std::string_view pattern, int depth) {
    // Decides what m means: after an hour code it is the minute, otherwise the month. Separators
    // and quoted text leave it alone, so hh:mm works, while the second mm in "hh:mm mm" is the
    // month. A nested pattern starts without a last letter.
    char lastLetter = 0;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
      const char c = pattern[pos];
      const char token = Upper(c);
      // The length of the run. A case may lower it to what it uses, and the rest is then read as a
      // new code: zzzz writes the milliseconds with three digits and once more with one.
      std::size_t count = 1;
      while (pos + count < pattern.size() && Upper(pattern[pos + count]) == token) ++count;
      const bool isLetter = token >= 'A' && token <= 'Z';

      switch (token) {
        case '"':
        case '\'': {
          // Only the same kind of quote closes the text; without one, the rest of the pattern is
          // text. The position is set here, so the step at the loop's end is skipped.
          const auto close = pattern.find(c, pos + 1);
          const auto end = close == std::string_view::npos ? pattern.size() : close;
          fResult += pattern.substr(pos + 1, end - pos - 1);
          pos = close == std::string_view::npos ? pattern.size() : close + 1;
          continue;
        }
        case '/': fResult += fSettings.DateSeparator; count = 1; break;
        case ':': fResult += fSettings.TimeSeparator; count = 1; break;
        case 'Y': count <= 2 ? Number(fYear % 100, 2) : Number(fYear, 4); break;
        case 'D':
          switch (count) {
            case 1: case 2: Number(fDay, count); break;
            case 3: fResult += ShortDayName(DayOfWeek(fValue)); break;
            case 4: fResult += LongDayName(DayOfWeek(fValue)); break;
            default: Nested(fSettings.ShortDateFormat, depth); count = std::min<std::size_t>(count, 6); break;
          }
          break;
        case 'M':
          if (lastLetter == 'H') {
            count = std::min<std::size_t>(count, 2);
            Number(fMinute, count);
          } else if (count <= 2) {
            Number(fMonth, count);
          } else {
            fResult += count == 3 ? ShortMonthName(fMonth) : LongMonthName(fMonth);
          }
          break;
        case 'H': {
          count = std::min<std::size_t>(count, 2);
          int hour = fHour;
          // On the 12-hour clock 0 becomes 12, 12 stays and 15 becomes 3.
          if (TwelveHourClockFrom(pattern, pos + count)) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
          Number(hour, count);
          break;
        }
        case 'N': count = std::min<std::size_t>(count, 2); Number(fMinute, count); break;
        case 'S': count = std::min<std::size_t>(count, 2); Number(fSecond, count); break;
        case 'Z': count = std::min<std::size_t>(count, 3); Number(fMSec, count); break;
        case 'T':
          count = std::min<std::size_t>(count, 2);
          Nested(count == 1 ? fSettings.ShortTimeFormat : fSettings.LongTimeFormat, depth);
          break;
        case 'C':
          count = 1;
          Nested(fSettings.ShortDateFormat, depth);
          // At exactly midnight the date stands alone, without a trailing space.
          if (fHour != 0 || fMinute != 0 || fSecond != 0 || fMSec != 0) {
            fResult += ' ';
            Nested(fSettings.LongTimeFormat, depth);
          }
          break;
        case 'A':
          count = MarkerLength(pattern.substr(pos));
          // Without a marker only this one letter is copied, not its run, so in "aam/pm" the
          // marker is still found at the second a.
          if (count == 0) {
            fResult += c;
            count = 1;
          } else {
            AppendMarker(pattern.substr(pos, count));
          }
          break;
        default:
          fResult += c;
          count = 1;
          break;
      }
      if (isLetter) lastLetter = token;
      pos += count;
    }
  }

  void AppendMarker(std::string_view marker) {
    const bool afternoon = fHour >= 12;
    // Only ampm takes its text from the settings. The others copy from the pattern and keep its
    // case: at 15:00 AM/PM gives PM and a/p gives p.
    if (marker.size() == 4 && Upper(marker[1]) == 'M') {  // ampm
      fResult += afternoon ? fSettings.TimePMString : fSettings.TimeAMString;
    } else if (marker.size() == 5) {  // am/pm as written
      fResult += afternoon ? marker.substr(3, 2) : marker.substr(0, 2);
    } else {  // a/p or ap as written
      fResult += afternoon ? marker.back() : marker.front();
    }
  }

  TDateTime fValue;
  const TFormatSettings& fSettings;
  int fYear, fMonth, fDay, fHour, fMinute, fSecond, fMSec;
  std::string fResult;
};

}  // namespace

// Both bounds are exclusive: 2958465.9 passes, 2958466 does not. NaN fails the comparisons and is
// refused as well.
bool IsDateTimeInRange(TDateTime value) noexcept {
  // Before day 0 the time counts from the date towards the past: -693593.5 is still 0001-01-01.
  return value > kFirstDate - 1 && value < kPastLastDate;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings) {
  if (!IsDateTimeInRange(value))
    throw EConvertError(Format("Invalid date-time value: %g", {value}));
  return TDateTimeWriter(value, settings).Write(pattern);
}

}  // namespace qel
