/*
 * Turns a short text into date text by trying three readings in a fixed order: a four-character
 * year, a German or English keyword, then a month name with an optional year. The public calls
 * trim and lower-case the text once, and the helpers rely on that because they compare exactly.
 * Nothing is returned when no reading fits. The start locale's month names are built once and
 * shared by later calls, while a locale given by name has its list built at each call.
 */
#include "query/DateWords.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "core/dates/DateFormatter.h"
#include "core/dates/DateTypes.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/dates/IntervalDefinition.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "query/LocaleCase.h"

namespace qel {
namespace {

// Both names must be in lower case with single spaces, as the word is compared with them byte by
// byte. "letzte  woche" with two spaces inside finds no entry.
struct TDateWordKeyword {
  std::string_view NameDE;
  std::string_view NameEN;
  TIntervalDefinition Interval;
};

constexpr std::array<TDateWordKeyword, 8> kDateWordKeywords = {{
    {"heute", "today", TIntervalDefinition::ThisDay},
    {"gestern", "yesterday", TIntervalDefinition::Yesterday},
    {"diese woche", "this week", TIntervalDefinition::ThisWeek},
    {"letzte woche", "last week", TIntervalDefinition::LastWeek},
    {"dieser monat", "this month", TIntervalDefinition::ThisMonth},
    {"letzter monat", "last month", TIntervalDefinition::LastMonth},
    {"dieses jahr", "this year", TIntervalDefinition::ThisYear},
    {"letztes jahr", "last year", TIntervalDefinition::LastYear},
}};

// The short date without the cut-off of display texts, so that years before
// 1970 still give real dates.
std::string DateWordDayText(TDateTime date) {
  const TFormatSettings settings = TFormatSettings::Current();
  return FormatDateTime(settings.ShortDateFormat, TDateUtils::ExtractDate(date), settings);
}

// Nothing is returned when the year and month do not encode to a date. For a whole year the caller
// must pass month 1, because the range starts on the first day of the given month.
std::optional<std::string> DateWordRange(int year, int month, bool wholeYear) {
  TDateTime first = 0;
  TDateTime last = 0;
  if (!TryEncodeDate(year, month, 1, first)) return std::nullopt;
  if (wholeYear) {
    if (!TryEncodeDate(year, 12, 31, last)) return std::nullopt;
  } else {
    // Worked out from the first day, so leap years come out right: February 2024 ends on the 29th.
    last = TDateUtils::GetLastDayOfMonth(first);
  }
  return DateWordDayText(first) + "-" + DateWordDayText(last);
}

// The whole text has to be one integer that fits an int. "2024" gives 2024, while "20a4" gives
// nothing because reading stops at the "a" before the end.
std::optional<int> DateWordInteger(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> DateWordKeywordText(const std::string& word) {
  for (const TDateWordKeyword& keyword : kDateWordKeywords) {
    if (word != keyword.NameDE && word != keyword.NameEN) continue;
    const TTimespan span = TIntervalDefinitionHelper::ToTimespan(keyword.Interval);
    // Converted to local time before the time of day is dropped, since the same instant can fall
    // on different days in different zones.
    const std::string start = DateWordDayText(span.GetTimespanStart().ToLocal());
    if (keyword.Interval == TIntervalDefinition::ThisDay || keyword.Interval == TIntervalDefinition::Yesterday)
      return start;
    return start + " - " + DateWordDayText(span.GetTimespanEnd().ToLocal());
  }
  return std::nullopt;
}

std::vector<std::string> DateWordMonthNamesOf(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(locale, status);
  std::vector<std::string> names;
  // With an empty list no month name matches, so years and keywords still work.
  if (U_FAILURE(status)) return names;
  std::int32_t count = 0;
  const icu::UnicodeString* months =
      symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
  // Some calendars list more than twelve months, and a later index would not be a month number
  // that a date can be encoded from.
  for (std::int32_t i = 0; i < count && i < 12; ++i) {
    std::string name;
    months[i].toUTF8String(name);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    names.push_back(std::move(name));
  }
  return names;
}

const std::vector<std::string>& DateWordStartLocaleMonths() {
  // Built on the first call and kept, so a later change of the default locale has no effect here.
  static const std::vector<std::string> names = DateWordMonthNamesOf(icu::Locale::getDefault());
  return names;
}

std::optional<std::string> DateWordMonthText(const std::string& word, const std::vector<std::string>& months) {
  const std::vector<std::string> parts = SplitAndTrim(word, " ", true);
  if (parts.empty() || parts.size() > 2) return std::nullopt;
  int month = 0;
  // A name that occurs twice keeps its first number.
  for (std::size_t i = 0; i < months.size() && month == 0; ++i)
    if (months[i] == parts[0]) month = static_cast<int>(i) + 1;
  if (month == 0) return std::nullopt;
  // The number is taken as written, with no century added: "march 23" means the year 23, not 2023.
  // Without a second part the current local year is used.
  std::optional<int> year = parts.size() == 2 ? DateWordInteger(parts[1])
                                              : TQelDateTimeHelper::GetYear(TQelFileTime::Now().ToLocal());
  if (!year) return std::nullopt;
  return DateWordRange(*year, month, false);
}

std::optional<std::string> DateWordTextIn(const std::string& word, const std::vector<std::string>& months) {
  // Four characters that form an integer are four ASCII bytes.
  if (word.size() == 4) {
    // An integer of four characters is settled here even if it gives no valid date; the keywords
    // and months are not tried after it.
    if (const std::optional<int> year = DateWordInteger(word)) return DateWordRange(*year, 1, true);
  }
  if (std::optional<std::string> keyword = DateWordKeywordText(word)) return keyword;
  return DateWordMonthText(word, months);
}

}  // namespace

std::vector<std::string> QueryMonthNames(const char* localeName) {
  if (localeName == nullptr) return DateWordStartLocaleMonths();
  return DateWordMonthNamesOf(icu::Locale(localeName));
}

std::optional<std::string> QueryDateWordText(std::string_view text) {
  // Trimming has to come before the match, as " 2024 " would otherwise fail the four-character
  // test.
  return DateWordTextIn(QueryLocaleLowerCase(Trim(text)), DateWordStartLocaleMonths());
}

std::optional<std::string> QueryDateWordText(std::string_view text, const char* localeName) {
  return DateWordTextIn(QueryLocaleLowerCase(Trim(text), localeName), QueryMonthNames(localeName));
}

}  // namespace qel
