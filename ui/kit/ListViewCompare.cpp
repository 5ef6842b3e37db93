/*
 * Decides how two cell texts compare by trying the strictest reading first: dates, then numbers,
 * then plain text. A reading counts only when both texts allow it, so a word against a date falls
 * through to the text order. The caller's format settings decide what parses.
 */
#include "ui/kit/ListViewCompare.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <QtCore/QString>

#include "columns/SizeFormatting.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// Compares instead of subtracting, because a difference cut to int would lose fractions: 08:00 and
// 13:45 of one day are less than 1 apart.
template <class T>
int ListViewCompareValues(T a, T b) noexcept {
  if (a < b) return -1;
  return b < a ? 1 : 0;
}

QString ListViewCompareText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool TryParseListDate(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  value = 0;
  const auto dateSeparators = std::count(text.begin(), text.end(), settings.DateSeparator);
  // With "." as date separator, "1.600 Bytes" holds one that is not at the end, so it stays a
  // number.
  const bool hasDate = dateSeparators >= 2 || (!text.empty() && text.back() == settings.DateSeparator);
  const bool hasTime = text.find(settings.TimeSeparator) != std::string_view::npos;
  bool converted = false;
  if (hasDate && hasTime)
    converted = TryStrToDateTime(text, value, settings);
  else if (hasDate)
    converted = TryStrToDate(text, value, settings);
  else if (hasTime)
    converted = TryStrToTime(text, value, settings);
  // The result is read from the value alone, so a failed conversion must leave 0 whatever it
  // wrote.
  if (!converted) value = 0;
  return value != 0;
}

bool TryParseListNumber(std::string_view text, double& value, const TFormatSettings& settings) {
  std::string unit;
  if (!TryStrToFloatWithUnit(text, value, unit, settings)) return false;
  // "2 MB" and "2048 KB" become the same number here, while "15 %" has no size factor and stays
  // 15.
  if (std::int64_t factor = 1; !unit.empty() && TryGetSizeUnitFactor(unit, factor))
    value *= static_cast<double>(factor);
  return true;
}

int CompareListTexts(std::string_view a, std::string_view b, const TFormatSettings& settings) {
  if (TDateTime dateA = 0, dateB = 0;
      TryParseListDate(a, dateA, settings) && TryParseListDate(b, dateB, settings))
    return ListViewCompareValues(dateA, dateB);
  if (double numberA = 0, numberB = 0;
      TryParseListNumber(a, numberA, settings) && TryParseListNumber(b, numberB, settings))
    return ListViewCompareValues(numberA, numberB);
  // localeAwareCompare promises only the sign, so the result is cut to -1, 0 or 1.
  return std::clamp(QString::localeAwareCompare(ListViewCompareText(a), ListViewCompareText(b)), -1, 1);
}

}  // namespace qel
