// The reader of typed sizes (declared in SizeFormatting.h).

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// A digit, then only digits, separators and blanks.
constexpr std::string_view kSizeNumberPattern = R"(\d[\d,. ]*)";
// Two different separators, or a separator followed by one, two, four or
// more final digits: what a decimal number looks like.
constexpr std::string_view kSizeDecimalPattern =
    R"((.*\..*[, ].*)|(.*,.*[\. ].*)|(.* .*[\.,].*)|(.*[,.]((\d\d?)|(\d{4}\d*)))$)";
// Plain digits, or blocks of three after the first one to three digits, with
// one kind of separator.
constexpr std::string_view kSizeGroupedPattern =
    R"((^\d*$)|(^\d\d?\d?(\.\d{3})*$)|(^\d\d?\d?(,\d{3})*$)|(^\d\d?\d?( \d{3})*$))";

constexpr std::array<TSizeUnit, 5> kConcreteSizeUnits = {TSizeUnit::suByte, TSizeUnit::suKilo, TSizeUnit::suMega,
                                                         TSizeUnit::suGiga, TSizeUnit::suTera};

// The error of a number that a 64-bit integer cannot hold, in the words of
// any other integer conversion.
[[noreturn]] void RaiseSizeNumberOutOfRange(std::string_view digits) {
  throw EConvertError(Format(Translate("'%s' is not a valid integer value"), {digits}));
}

// The digits of a number whose form has been checked, times the unit's factor.
std::int64_t SizeDigitsTimesFactor(std::string_view number, std::int64_t factor) {
  std::string digits;
  std::copy_if(number.begin(), number.end(), std::back_inserter(digits),
               [](char c) { return c != ' ' && c != '.' && c != ','; });
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) RaiseSizeNumberOutOfRange(digits);
  std::int64_t bytes = 0;
  if (__builtin_mul_overflow(value, factor, &bytes)) RaiseSizeNumberOutOfRange(digits);
  return bytes;
}

}  // namespace

std::int64_t ParseSizeWithUnit(std::string_view text, bool unitRequired) {
  const std::string trimmed = Trim(text);
  const std::size_t lastDigit = trimmed.find_last_of("0123456789");
  const std::size_t numberEnd = lastDigit == std::string::npos ? 0 : lastDigit + 1;

  std::int64_t factor = 1048576;  // a bare number means megabytes
  if (numberEnd < trimmed.size()) {
    const std::string unit = Trim(std::string_view(trimmed).substr(numberEnd));
    if (!TryGetSizeUnitFactor(unit, factor))
      throw EConvertError(
          Format(Translate("\"%s\" is no valid unit. Valid units are: %s"), {unit, GetValidSizeUnitsText()}));
  } else if (unitRequired) {
    throw EConvertError(Format(Translate("\"%s\" is expected to contain a unit, but none was found. Valid units are: %s"),
                               {trimmed, GetValidSizeUnitsText()}));
  }

  const std::string number = Trim(std::string_view(trimmed).substr(0, numberEnd));
  if (!IsRegExMatch(kSizeNumberPattern, number))
    throw EConvertError(Format(Translate("\"%s\" is no valid number. Valid numbers may only consist of digits (0-9) "
                                         "and a thousands separator (\".\" or \",\")"),
                               {number}));
  if (IsRegExMatch(kSizeDecimalPattern, number))
    throw EConvertError(Format(Translate("\"%s\" is a decimal value and not supported. Please use a smaller size "
                                         "unit and provide the number as an integer."),
                               {number}));
  if (!IsRegExMatch(kSizeGroupedPattern, number))
    throw EConvertError(Format(Translate("The thousands marks for \"%s\" are invalid. Please assure each separated "
                                         "block represents a multiple of thousands."),
                               {number}));
  return SizeDigitsTimesFactor(number, factor);
}

bool TryGetSizeUnitFactor(std::string_view unitText, std::int64_t& factor) {
  static constexpr std::pair<std::string_view, std::int64_t> kSpellings[] = {
      {"B", 1},
      {"BYTE", 1},
      {"BYTES", 1},
      {"KB", 1024},
      {"KIB", 1024},
      {"KIBIBYTE", 1024},
      {"KILOBYTE", 1024},
      {"MB", 1048576},
      {"MIB", 1048576},
      {"MEBIBYTE", 1048576},
      {"MEGABYTE", 1048576},
      {"GB", 1073741824},
      {"GIB", 1073741824},
      {"GIBIBYTE", 1073741824},
      {"GIGABYTE", 1073741824},
      {"TB", 1099511627776},
      {"TIB", 1099511627776},
      {"TEBIBYTE", 1099511627776},
      {"TERABYTE", 1099511627776},
  };
  const std::string unit = AsciiUpperCase(Trim(unitText));
  for (const auto& [spelling, bytes] : kSpellings)
    if (unit == spelling) {
      factor = bytes;
      return true;
    }
  return false;
}

std::string GetValidSizeUnitsText() {
  std::string text;
  for (const TSizeUnit unit : kConcreteSizeUnits) {
    if (unit != kConcreteSizeUnits.front()) text += ", ";
    text += TSizeUnitHelper::GetUnitText(unit);
  }
  return text;
}

}  // namespace qel
