// The reader of typed sizes (declared in SizeFormatting.h).

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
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
#include "regfile/Utf8.h"

namespace qel {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSizeSeparator(char c) { return c == '.' || c == ',' || c == ' '; }

// What a decimal number looks like: two different separators on one line, or
// a point or comma followed by one, two, four or more final digits. What
// follows a byte that is no well-formed UTF-8 on its line does not count. One
// pass, so that a long pasted text costs no more than its length.
bool LooksLikeDecimalNumber(std::string_view number) {
  char lineSeparator = 0;
  bool lineCut = false;
  for (std::size_t pos = 0; pos < number.size();) {
    const char32_t c = Utf8Next(number, pos);
    if (c == U'\n') {
      lineSeparator = 0;
      lineCut = false;
    } else if (IsUtf8Escape(c)) {
      lineCut = true;
    } else if (!lineCut && c < 0x80 && IsSizeSeparator(static_cast<char>(c))) {
      if (lineSeparator == 0)
        lineSeparator = static_cast<char>(c);
      else if (c != static_cast<char32_t>(lineSeparator))
        return true;
    }
  }
  if (lineCut) return false;
  std::size_t finalDigits = 0;
  while (finalDigits < number.size() && IsAsciiDigit(number[number.size() - 1 - finalDigits])) ++finalDigits;
  if (finalDigits == 0 || finalDigits == number.size()) return false;
  const char before = number[number.size() - 1 - finalDigits];
  return (before == '.' || before == ',') && finalDigits != 3;
}

// Plain digits, or blocks of three after the first one to three digits, with
// one kind of separator.
bool HasValidThousandsMarks(std::string_view number) {
  std::size_t leading = 0;
  while (leading < number.size() && IsAsciiDigit(number[leading])) ++leading;
  if (leading == number.size()) return true;
  if (leading == 0 || leading > 3 || !IsSizeSeparator(number[leading])) return false;
  const char separator = number[leading];
  for (std::size_t block = leading; block < number.size(); block += 4) {
    if (number.size() - block < 4 || number[block] != separator) return false;
    if (!std::all_of(number.begin() + static_cast<std::ptrdiff_t>(block) + 1,
                     number.begin() + static_cast<std::ptrdiff_t>(block) + 4, IsAsciiDigit))
      return false;
  }
  return true;
}

constexpr std::array<TSizeUnit, 5> kConcreteSizeUnits = {TSizeUnit::suByte, TSizeUnit::suKilo, TSizeUnit::suMega,
                                                         TSizeUnit::suGiga, TSizeUnit::suTera};

// Why a text is no size, with the part of it that the message names.
enum class TSizeRefusal { None, UnknownUnit, MissingUnit, NoNumber, DecimalNumber, BadThousandsMarks, OutOfRange };

struct TSizeReading {
  std::int64_t Bytes = 0;
  TSizeRefusal Refusal = TSizeRefusal::None;
  std::string Named;
};

TSizeReading RefuseSize(TSizeRefusal refusal, std::string named) { return {0, refusal, std::move(named)}; }

// The digits of a number whose form has been checked, times the unit's factor.
TSizeReading SizeDigitsTimesFactor(std::string_view number, std::int64_t factor) {
  std::string digits;
  std::copy_if(number.begin(), number.end(), std::back_inserter(digits),
               [](char c) { return c != ' ' && c != '.' && c != ','; });
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  std::int64_t bytes = 0;
  if (error != std::errc() || end != digits.data() + digits.size() || __builtin_mul_overflow(value, factor, &bytes))
    return RefuseSize(TSizeRefusal::OutOfRange, std::move(digits));
  return {bytes, TSizeRefusal::None, {}};
}

// Reads a size without raising: the messages are only written when a caller
// raises them, since most callers that expect a failure drop it.
TSizeReading ReadSizeWithUnit(std::string_view text, bool unitRequired) {
  const std::string trimmed = Trim(text);
  const std::size_t lastDigit = trimmed.find_last_of("0123456789");
  const std::size_t numberEnd = lastDigit == std::string::npos ? 0 : lastDigit + 1;

  std::int64_t factor = 1048576;  // a bare number means megabytes
  if (numberEnd < trimmed.size()) {
    std::string unit = Trim(std::string_view(trimmed).substr(numberEnd));
    if (!TryGetSizeUnitFactor(unit, factor)) return RefuseSize(TSizeRefusal::UnknownUnit, std::move(unit));
  } else if (unitRequired) {
    return RefuseSize(TSizeRefusal::MissingUnit, trimmed);
  }

  std::string number = Trim(std::string_view(trimmed).substr(0, numberEnd));
  // The number ends with its last digit, so only an empty one holds none.
  if (number.empty()) return RefuseSize(TSizeRefusal::NoNumber, std::move(number));
  if (LooksLikeDecimalNumber(number)) return RefuseSize(TSizeRefusal::DecimalNumber, std::move(number));
  if (!HasValidThousandsMarks(number))
    return RefuseSize(TSizeRefusal::BadThousandsMarks, std::move(number));
  return SizeDigitsTimesFactor(number, factor);
}

[[noreturn]] void RaiseSizeRefusal(const TSizeReading& reading) {
  const std::string& named = reading.Named;
  switch (reading.Refusal) {
    case TSizeRefusal::UnknownUnit:
      throw EConvertError(
          Format(Translate("\"%s\" is no valid unit. Valid units are: %s"), {named, GetValidSizeUnitsText()}));
    case TSizeRefusal::MissingUnit:
      throw EConvertError(Format(Translate("\"%s\" is expected to contain a unit, but none was found. Valid units are: %s"),
                                 {named, GetValidSizeUnitsText()}));
    case TSizeRefusal::NoNumber:
      throw EConvertError(Format(Translate("\"%s\" is no valid number. Valid numbers may only consist of digits (0-9) "
                                           "and a thousands separator (\".\" or \",\")"),
                                 {named}));
    case TSizeRefusal::DecimalNumber:
      throw EConvertError(Format(Translate("\"%s\" is a decimal value and not supported. Please use a smaller size "
                                           "unit and provide the number as an integer."),
                                 {named}));
    case TSizeRefusal::BadThousandsMarks:
      throw EConvertError(Format(Translate("The thousands marks for \"%s\" are invalid. Please assure each separated "
                                           "block represents a multiple of thousands."),
                                 {named}));
    case TSizeRefusal::OutOfRange:
    case TSizeRefusal::None:
      break;
  }
  // A number that a 64-bit integer cannot hold, in the words of any other
  // integer conversion.
  throw EConvertError(Format(Translate("'%s' is not a valid integer value"), {named}));
}

}  // namespace

std::int64_t ParseSizeWithUnit(std::string_view text, bool unitRequired) {
  const TSizeReading reading = ReadSizeWithUnit(text, unitRequired);
  if (reading.Refusal != TSizeRefusal::None) RaiseSizeRefusal(reading);
  return reading.Bytes;
}

bool TryParseSizeWithUnit(std::string_view text, bool unitRequired, std::int64_t& bytes) {
  const TSizeReading reading = ReadSizeWithUnit(text, unitRequired);
  if (reading.Refusal != TSizeRefusal::None) return false;
  bytes = reading.Bytes;
  return true;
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
