/*
 * Turns byte counts, ratios and costs into text. Sizes are first scaled by FormatValue, which
 * picks or applies a unit, and Format then adds decimals and unit text. Growth and share of a
 * parent are computed as whole parts per million, so they can be stored and compared as integers,
 * and FormatPercent turns them into percent only for display. The lowest 64-bit integer is
 * reserved to mean that there is no value.
 */
#include "columns/SizeFormatting.h"

#include <cmath>

#include "core/Exceptions.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr std::int64_t kSizeFormattingNoValue = std::numeric_limits<std::int64_t>::min();
constexpr double kSizePartsPerMillion = 1'000'000.0;
// Keeps a zero denominator of a ratio from dividing by zero.
constexpr double kSizeRatioOffset = 1E-8;

// Automatic and default have no fixed divisor and throw, so callers must settle on a real unit
// first.
double BytesPerSizeUnit(TSizeUnit unit) {
  switch (unit) {
    case TSizeUnit::suByte: return 1.0;
    case TSizeUnit::suKilo: return 1024.0;
    case TSizeUnit::suMega: return 1048576.0;
    case TSizeUnit::suGiga: return 1073741824.0;
    case TSizeUnit::suTera: return 1099511627776.0;
    case TSizeUnit::suAuto:
    case TSizeUnit::suDefault: break;
  }
  throw EUnknownEnumException::CreateFor(unit);
}

[[noreturn]] void RaiseDefaultSizeUnit() {
  throw EInvalidArgumentValue("TSizeUnit.suDefault cannot be used to actually format a size value.");
}

// Rounded to the nearest integer (halves to even) and kept inside the 64-bit
// range; the lowest value is left out, as it means no value.
std::int64_t RoundRatioToInt64(double value) noexcept {
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  // 2^63 is exact as a double while the largest int64 is not. Testing against it before the cast
  // matters, because casting a double outside the range is undefined.
  constexpr double twoToThe63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= twoToThe63) return largest;
  if (rounded <= -twoToThe63) return -largest;
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

// --- sizes --------------------------------------------------------------------

double FormatValue(const TSizeFormat& format, std::int64_t size, TSizeUnit& usedUnit) {
  if (format.SizeUnit == TSizeUnit::suDefault) RaiseDefaultSizeUnit();
  if (format.SizeUnit != TSizeUnit::suAuto) {
    const double value = static_cast<double>(size) / BytesPerSizeUnit(format.SizeUnit);
    usedUnit = format.SizeUnit;
    return value;
  }
  // Steps of 1,024, but already from 1,000 on: no text shows four digits
  // before the unit changes.
  double value = static_cast<double>(size);
  TSizeUnit unit = TSizeUnit::suByte;
  // 999 stays in bytes, 1000 becomes 0.9765625 kilo. The absolute value lets negative sizes scale
  // alike, and the last unit, tera, takes whatever is larger. Adding one to the unit relies on the
  // enumerators running from suByte to suTera in steps of one.
  while (std::fabs(value) >= 1000.0 && unit < TSizeUnit::suTera) {
    value /= 1024.0;
    unit = static_cast<TSizeUnit>(static_cast<int>(unit) + 1);
  }
  usedUnit = unit;
  return value;
}

double FormatValue(const TSizeFormat& format, std::int64_t size) {
  if (format.SizeUnit == TSizeUnit::suDefault) RaiseDefaultSizeUnit();
  // Automatic means mega in this overload, as the caller is not told which unit was used.
  const TSizeUnit unit = format.SizeUnit == TSizeUnit::suAuto ? TSizeUnit::suMega : format.SizeUnit;
  return static_cast<double>(size) / BytesPerSizeUnit(unit);
}

std::string Format(const TSizeFormat& format, std::int64_t size) {
  if (size == kSizeFormattingNoValue) return {};
  const bool withUnit = format.IncludeUnit != TIncludeUnit::iuNoUnit;
  // Bytes stay integers here, because a double would lose digits above 2^53.
  if (format.SizeUnit == TSizeUnit::suByte) {
    if (withUnit) return FormatWholeNumber(size) + TSizeUnitHelper::GetUnitText(TSizeUnit::suByte);
    return std::to_string(size);
  }
  TSizeUnit usedUnit = TSizeUnit::suByte;
  const double value = FormatValue(format, size, usedUnit);
  // Bytes are whole, so automatic scaling that ends in bytes ignores the requested decimals.
  const int decimals = usedUnit == TSizeUnit::suByte ? 0 : format.Decimals;
  if (withUnit) return Format("%1.*n%s", {decimals, value, TSizeUnitHelper::GetUnitText(usedUnit)});
  return Format("%1.*n", {decimals, value});
}

std::string FormatNumber(double number, std::string_view unitString) {
  return AppendWithSeparator(Format("%.0n", {number}), unitString, " ");
}

std::string FormatKBSize(std::int64_t size) {
  if (size < 0) return {};
  // Rounds up without adding to size, which could overflow: 1 and 1024 give 1, 1025 gives 2, 0
  // stays 0.
  const std::int64_t kilobytes = size / 1024 + (size % 1024 != 0 ? 1 : 0);
  return FormatWholeNumber(kilobytes) + TSizeUnitHelper::GetUnitText(TSizeUnit::suKilo);
}

// --- percentages and costs ----------------------------------------------------

std::string FormatPercent(double percentValue, int decimals, bool includeUnit) {
  std::string text = Format("%1.*n", {decimals, percentValue});
  if (includeUnit) text += " %";
  return text;
}

std::string FormatPercent(std::int64_t valueInPpm, int decimals) {
  // Tested first, since this value is a marker and not a ratio. Otherwise 125000 ppm becomes 12.5
  // percent.
  if (valueInPpm == kInfiniteGrowthPpm) return "+\xE2\x88\x9E";  // +∞
  return Format("%1.*n %%", {decimals, static_cast<double>(valueInPpm) / kSizePartsPerMillion * 100.0});
}

std::string FormatCost(double costValue, int decimals, bool includeUnit, std::string_view costUnit) {
  if (includeUnit) return Format("%1.*n %s", {decimals, costValue, costUnit});
  return Format("%1.*f", {decimals, costValue});
}

// comparedSize is the change, not the earlier size: 150 with a change of 50 was 100 before, which
// gives 500000 ppm.
std::int64_t GetPlainSizeChangePercentValue(std::int64_t currentSize, std::int64_t comparedSize) {
  if (currentSize == 0 && comparedSize == 0) return 0;
  // The whole size is new, so the earlier size was zero. The test for two zeros has to come first,
  // as they are equal too.
  if (currentSize == comparedSize) return kInfiniteGrowthPpm;
  // The earlier size; its exact difference may not fit 64 bits.
  std::int64_t difference = 0;
  // Subtracting as integers keeps the low digits of large sizes; doubles are only the way out when
  // that overflows.
  const double earlierSize = __builtin_sub_overflow(currentSize, comparedSize, &difference)
                                 ? static_cast<double>(currentSize) - static_cast<double>(comparedSize)
                                 : static_cast<double>(difference);
  return RoundRatioToInt64((static_cast<double>(currentSize) / (earlierSize + kSizeRatioOffset) - 1.0) *
                           kSizePartsPerMillion);
}

std::string GetFormattedSizeGrowthPercentString(std::int64_t currentSize, std::int64_t comparedSize, int decimals) {
  const std::int64_t growth = GetPlainSizeChangePercentValue(currentSize, comparedSize);
  std::string text = FormatPercent(growth, decimals);
  // The infinite text already begins with a plus, and a negative number brings its own sign.
  if (growth > 0 && growth != kInfiniteGrowthPpm) text.insert(0, "+");
  return text;
}

// 25 of 200 gives 125000. With a parent of zero, a value of zero gives 0 and others a very large
// number instead of a division by zero.
std::int64_t GetPercentOfParentInPPM(std::int64_t value, std::int64_t parentValue) {
  return RoundRatioToInt64(kSizePartsPerMillion * static_cast<double>(value) /
                           (static_cast<double>(parentValue) + kSizeRatioOffset));
}

std::int64_t RoundUpToMultiple(std::int64_t value, std::int64_t step) noexcept {
  // Every value is a multiple of 1 and -1 (and value % -1 may overflow).
  if (step == 0 || step == 1 || step == -1 || value % step == 0) return value;
  // For 10 and step 4 the quotient 2 plus one gives 12; 12 itself was returned above.
  std::int64_t result = 0;
  // Only a positive multiple (value and step of one sign) can leave the
  // range; any other lies between value and step.
  if (__builtin_mul_overflow(step, value / step + 1, &result)) return std::numeric_limits<std::int64_t>::max();
  return result;
}

}  // namespace qel
