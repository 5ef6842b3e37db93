/*
 * Reads the values of size and date terms: operator texts, 64-bit integers and dates. A date term
 * starts with both bounds on a plain fallback value, which the comparison then replaces: the
 * smaller and larger comparisons open one side to the year 100 or 9999, "=" reads one date or a
 * range. Text that is no date raises no error but falls back to the empty date or a far end,
 * whereas "!=" is refused with an exception.
 */
#include "query/TermValues.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/dates/CalendarUnits.h"
#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr std::int64_t kTermMsPerDay = kMSecsPerDay;

// The value moved by ms milliseconds, whatever side of 1899-12-30 it lies on
// (before it the time of day counts backwards from the whole day).
TDateTime DateTermShift(TDateTime value, std::int64_t ms) {
  const double day = std::trunc(value);
  // Rounded to whole milliseconds before the shift, as a fraction of a day is seldom exact in a
  // double.
  std::int64_t timeMs = std::llround(TimeOfDay(value) * kTermMsPerDay) + ms;
  std::int64_t carry = timeMs / kTermMsPerDay;
  timeMs -= carry * kTermMsPerDay;
  // Integer division rounds towards zero, so a shift back over midnight leaves a negative rest: 0
  // - 1 gives carry 0 and rest -1, which becomes 23:59:59.999 of the day before.
  if (timeMs < 0) {
    timeMs += kTermMsPerDay;
    --carry;
  }
  return ComposeDateTime(day + static_cast<double>(carry), static_cast<double>(timeMs) / kTermMsPerDay);
}

// Milliseconds are left out. A typed midnight counts like a bare date and stands for the whole
// day.
bool DateTermHasTimeOfDay(TDateTime value) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ms = 0;
  DecodeTime(value, hour, minute, second, ms);
  return hour != 0 || minute != 0 || second != 0;
}

// Where a date or date-time ends: a minute after a time of day, else the
// last instant of the day.
TDateTime DateTermEnd(TDateTime value) {
  return DateTermHasTimeOfDay(value) ? DateTermShift(value, 60'000) : EndOfUnit(value, TDateValue::dvDays);
}

TDateTime DateTermEarliest() { return EncodeDate(100, 1, 1); }
TDateTime DateTermLatest() { return EncodeDateTime(9999, 12, 31, 23, 59, 59, 999); }

std::optional<TDateTime> DateTermRead(const std::string& text, const TFormatSettings& settings) {
  TDateTime value = 0;
  if (TryStrToDateTime(Trim(text), value, settings)) return value;
  return std::nullopt;
}

// A value that is a file-time number names that moment; anything else the
// empty date.
TDateTime DateTermPlainValue(const std::string& value) {
  const std::optional<std::int64_t> ticks = TryReadTermInteger(value);
  if (!ticks || *ticks <= 0) return 0;
  try {
    return TQelFileTime::FromInt64(*ticks).ToLocal();
  } catch (const EConvertError&) {
    return 0;
  }
}

struct TDateTermBounds {
  TDateTime Start = 0;
  TDateTime End = 0;
};

TDateTermBounds DateTermEqualBounds(const std::string& value, const TFormatSettings& settings,
                                    TDateTermBounds bounds) {
  const auto readOrEmpty = [&](const std::string& text) { return DateTermRead(text, settings).value_or(0); };
  if (value.find('-') == std::string::npos) {
    bounds.Start = bounds.End = readOrEmpty(value);
  } else if (settings.DateSeparator == '-') {
    // "2024-02-01" is one date, "2024-02-01-2024-02-03" two.
    const std::size_t dashes = CountChar(value, U'-');
    if (dashes == 2) {
      bounds.Start = bounds.End = readOrEmpty(value);
    } else if (dashes == 5) {
      std::size_t cut = 0;
      // Stops at the third dash: in 2024-02-01-2024-02-03 the finds are 4, 7 and 10, which leaves
      // ten characters for each date.
      for (int i = 0; i < 3; ++i) cut = value.find('-', i == 0 ? 0 : cut + 1);
      bounds.Start = readOrEmpty(value.substr(0, cut));
      bounds.End = readOrEmpty(value.substr(cut + 1));
    }
  } else if (const std::vector<std::string> dates = SplitAndTrim(value, "-", true); dates.size() == 2) {
    // Needs exactly two parts; "1.2.2024-" leaves one and keeps the bounds passed in.
    bounds.Start = readOrEmpty(dates[0]);
    bounds.End = readOrEmpty(dates[1]);
  }
  // Any other form keeps the bounds it came with; the end still takes its whole day.
  bounds.End = DateTermEnd(bounds.End);
  return bounds;
}

TDateTermBounds DateTermBounds(const std::string& value, TOperator comparison, const TFormatSettings& settings,
                               TDateTermBounds bounds) {
  switch (comparison) {
    case TOperator::Smaller:
    case TOperator::SmallerOrEqual: {
      bounds.Start = DateTermEarliest();
      const TDateTime date = DateTermRead(value, settings).value_or(DateTermEarliest());
      bounds.End = comparison == TOperator::SmallerOrEqual ? DateTermEnd(date) : DateTermShift(date, -1);
      return bounds;
    }
    case TOperator::Larger:
    case TOperator::LargerOrEqual: {
      // Without a readable date the start falls back to 9999-12-30 23:59:59.999. That has a time
      // of day, so ">" adds a minute and starts at 00:00:59.999 on the last day.
      const TDateTime date = DateTermRead(value, settings).value_or(DateTermShift(DateTermLatest(), -kTermMsPerDay));
      if (comparison == TOperator::LargerOrEqual)
        bounds.Start = date;
      else if (DateTermHasTimeOfDay(date))
        bounds.Start = DateTermShift(date, 60'000);
      else
        bounds.Start = DateTermShift(EndOfUnit(date, TDateValue::dvDays), 1);
      bounds.End = DateTermLatest();
      return bounds;
    }
    case TOperator::Equal:
      return DateTermEqualBounds(value, settings, bounds);
    case TOperator::NotEqual:
      break;
  }
  // ReadDateTermSpan catches EConvertError only, so this one reaches its caller.
  throw EInvalidArgumentValue("A date cannot be compared with \"!=\": \"" + value + "\"");
}

}  // namespace

// Needs the exact symbol, without blanks around it. On failure pComparison keeps the value it had.
bool TryReadTermComparison(std::string_view pText, TOperator& pComparison) {
  for (const TOperator comparison : {TOperator::Smaller, TOperator::SmallerOrEqual, TOperator::Equal,
                                     TOperator::Larger, TOperator::LargerOrEqual, TOperator::NotEqual}) {
    if (TOperatorHelper::ToSymbol(comparison) == pText) {
      pComparison = comparison;
      return true;
    }
  }
  return false;
}

std::optional<std::int64_t> TryReadTermInteger(std::string_view pText) {
  std::size_t start = 0;
  while (start < pText.size() && pText[start] == ' ') ++start;
  std::string_view digits = pText.substr(start);
  // std::from_chars accepts a minus but no plus sign.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both checks on the result are needed: 9223372036854775808 fails with a range error, while 5MB
  // reads 5 and stops early at the M.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return value;
}

TTimespan ReadDateTermSpan(const std::string& pValue, TOperator pComparison, const TFormatSettings& pSettings) {
  const TDateTime plain = DateTermPlainValue(pValue);
  TDateTermBounds bounds{plain, plain};
  try {
    bounds = DateTermBounds(pValue, pComparison, pSettings, bounds);
  } catch (const EConvertError&) {
    // A conversion error in either bound discards both, and the plain value is not extended to the
    // end of its day.
    bounds = {plain, plain};
  }
  return TTimespan::Create(bounds.Start, bounds.End);
}

}  // namespace qel
