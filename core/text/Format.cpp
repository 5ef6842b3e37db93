/*
 * Builds text from a format string with % specifiers and typed arguments, using the current
 * locale's separators. Format walks the string, reads each specifier's index, alignment, width and
 * precision, and passes one argument to Convert, which picks the conversion by the type letter;
 * padding is added afterwards. An argument cursor runs along the list, and "*" and indexes move it
 * too. A malformed specifier, a missing argument or one of the wrong type raises EConvertError, so
 * no partial text is returned.
 */
#include "core/text/Format.h"

#include <cmath>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"

namespace qel {
namespace {

// Being noreturn, it lets callers use a checked pointer on the next line without an else branch.
[[noreturn]] void RaiseFormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// -1 means not given, which differs from 0: "%.0f" prints no decimals, while "%f" takes the
// default of its type.
struct Specifier {
  bool leftJustify = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Expects bare digits, since a sign would be counted as one of them.
std::string GroupThousands(std::string_view digits, char separator) {
  // A NUL separator means no grouping.
  if (separator == '\0' || digits.size() <= 3) return std::string(digits);
  std::string result;
  result.reserve(digits.size() + digits.size() / 3);
  const std::size_t length = digits.size();
  for (std::size_t i = 0; i < length; ++i) {
    // A separator goes in where the digits left are a multiple of three. "1234567" gets one before
    // the 2 and the 5; the test on i keeps "123456" from starting with one.
    if (i > 0 && (length - i) % 3 == 0) result += separator;
    result += digits[i];
  }
  return result;
}

std::string WholeNumberWithGroups(std::int64_t value, const TFormatSettings& settings) {
  char digits[24];
  // Negating as unsigned also works for the smallest int64, whose magnitude 9223372036854775808
  // has no signed form. At most 20 digits result, so the buffer always suffices.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  std::string text = GroupThousands(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                                    settings.ThousandSeparator);
  if (value < 0) text.insert(text.begin(), '-');
  return text;
}

// printf for a double, with the program's decimal separator.
std::string FormatFloat(double value, char conversion, int precision, const TFormatSettings& settings) {
  char buffer[512];
  switch (conversion) {
    case 'E': std::snprintf(buffer, sizeof buffer, "%.*E", precision, value); break;
    case 'G': std::snprintf(buffer, sizeof buffer, "%.*G", precision, value); break;
    default: std::snprintf(buffer, sizeof buffer, "%.*f", precision, value); break;
  }
  std::string text(buffer);
  for (auto& c : text)
    if (c == '.') c = settings.DecimalSeparator;
  return text;
}

std::string FormatNumberWithGroups(double value, int precision, const TFormatSettings& settings) {
  // Sizes and counts are whole numbers: their digits need no printf.
  constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53
  // Below 2^53 the cast to an integer is exact. NaN and infinity fail the size test and take the
  // path below.
  if (precision == 0 && std::fabs(value) < kExactIntegerLimit && value == std::trunc(value))
    return WholeNumberWithGroups(static_cast<std::int64_t>(value), settings);
  // The sign is taken off before grouping and put back at the end: -1234.5 with two decimals gives
  // "1234.50", then "1,234" + ".50", then "-1,234.50" with US separators.
  const std::string plain = FormatFloat(std::fabs(value), 'f', precision, settings);
  const auto separatorAt = plain.find(settings.DecimalSeparator);
  std::string text = GroupThousands(plain.substr(0, separatorAt), settings.ThousandSeparator);
  if (separatorAt != std::string::npos) text += plain.substr(separatorAt);
  return (value < 0 ? "-" : "") + text;
}

// Null when the argument holds another type. The match is exact, so a signed integer isn't found
// as an unsigned one.
template <class T>
const T* As(const TFormatArg& arg) {
  return std::get_if<T>(&arg.Get());
}

std::string Convert(const Specifier& specifier, const TFormatArg& arg, std::string_view format) {
  const auto settings = TFormatSettings::Current();
  const auto* signedValue = As<std::int64_t>(arg);
  const auto* unsignedValue = As<std::uint64_t>(arg);
  const auto* floatValue = As<double>(arg);
  const bool isInteger = signedValue || unsignedValue;
  switch (specifier.type) {
    case 'd':
    // Both letters print the sign of a negative value. Precision is a minimum number of digits,
    // filled with zeros behind the sign: "%.5d" of -42 is "-00042".
    case 'u': {
      if (!isInteger) RaiseFormatError(format);
      const bool negative = signedValue && *signedValue < 0;
      std::uint64_t magnitude = unsignedValue ? *unsignedValue
                                : negative    ? 0 - static_cast<std::uint64_t>(*signedValue)
                                              : static_cast<std::uint64_t>(*signedValue);
      std::string digits = std::to_string(magnitude);
      if (specifier.precision > static_cast<int>(digits.size()))
        digits.insert(0, specifier.precision - digits.size(), '0');
      return negative ? "-" + digits : digits;
    }
    // Negative values show their 64-bit two's complement, so -1 is sixteen F's. The digits are
    // upper case for both "%x" and "%X".
    case 'x': {
      if (!isInteger) RaiseFormatError(format);
      const std::uint64_t bits = unsignedValue ? *unsignedValue : static_cast<std::uint64_t>(*signedValue);
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(bits));
      std::string digits(buffer);
      if (specifier.precision > static_cast<int>(digits.size()))
        digits.insert(0, specifier.precision - digits.size(), '0');
      return digits;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      // Integers are accepted for these types and converted, but text and pointers are refused.
      double value = 0;
      if (floatValue)
        value = *floatValue;
      else if (signedValue)
        value = static_cast<double>(*signedValue);
      else if (unsignedValue)
        value = static_cast<double>(*unsignedValue);
      else
        RaiseFormatError(format);
      if (specifier.type == 'e') return FormatFloat(value, 'E', specifier.precision < 0 ? 15 : specifier.precision, settings);
      if (specifier.type == 'f') return FormatFloat(value, 'f', specifier.precision < 0 ? 2 : specifier.precision, settings);
      if (specifier.type == 'g') return FormatFloat(value, 'G', specifier.precision < 0 ? 15 : specifier.precision, settings);
      // 'm' shares this path with 'n', so it groups the digits and adds no currency sign.
      return FormatNumberWithGroups(value, specifier.precision < 0 ? 2 : specifier.precision, settings);
    }
    case 'p': {
      const auto* pointer = As<const void*>(arg);
      if (!pointer) RaiseFormatError(format);
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%016llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(*pointer)));
      return buffer;
    }
    // Only strings are taken; a number here raises. Precision is a maximum length in bytes, so
    // "%.3s" of "abcdef" is "abc".
    case 's': {
      const auto* text = As<std::string>(arg);
      if (!text) RaiseFormatError(format);
      if (specifier.precision >= 0 && static_cast<std::size_t>(specifier.precision) < text->size())
        return text->substr(0, specifier.precision);
      return *text;
    }
    default:
      RaiseFormatError(format);
  }
}

}  // namespace

std::string FormatWholeNumber(std::int64_t value) { return WholeNumberWithGroups(value, TFormatSettings::Current()); }

std::string Format(std::string_view format, const TFormatArgs& args) {
  std::string result;
  result.reserve(format.size() + 16);
  // Index of the next argument to consume. An explicit index moves it, and later specifiers go on
  // from there.
  std::size_t nextArg = 0;
  std::size_t i = 0;

  // Reads digits, or takes the number from the argument list for "*", which must be a signed
  // integer. With neither present the target keeps its value. In "%*d" the width comes before the
  // value, so 5 and 42 give "   42".
  auto takeNumber = [&](int& target) {
    if (i < format.size() && format[i] == '*') {
      ++i;
      if (nextArg >= args.size()) RaiseFormatError(format);
      const auto* value = As<std::int64_t>(args[nextArg++]);
      if (!value) RaiseFormatError(format);
      target = static_cast<int>(*value);
      return;
    }
    if (i >= format.size() || !std::isdigit(static_cast<unsigned char>(format[i]))) return;
    // Clears the -1 that stands for not given before digits are added.
    target = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
      target = target * 10 + (format[i++] - '0');
  };

  while (i < format.size()) {
    const char c = format[i++];
    if (c != '%') {
      result += c;
      continue;
    }
    if (i >= format.size()) RaiseFormatError(format);
    if (format[i] == '%') {
      result += '%';
      ++i;
      continue;
    }
    Specifier specifier;
    // An index ("%1:s") selects the argument; later unindexed ones follow it.
    const std::size_t indexStart = i;
    int number = -1;
    // The digits may be an index or already the width; only a following ':' tells. A "*" isn't
    // tried here, because it would consume an argument that the rewind below doesn't give back.
    if (i < format.size() && format[i] != '*') takeNumber(number);
    if (i < format.size() && format[i] == ':') {
      ++i;
      // A ':' without a number selects argument 0.
      if (number < 0) number = 0;
      nextArg = static_cast<std::size_t>(number);
      number = -1;
    } else {
      // No index after all: "%5d" goes back to the 5, which is then read as the width.
      i = indexStart;
    }
    if (i < format.size() && format[i] == '-') {
      specifier.leftJustify = true;
      ++i;
    }
    takeNumber(specifier.width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A dot without digits means precision 0 and not the default.
      specifier.precision = 0;
      takeNumber(specifier.precision);
    }
    if (i >= format.size()) RaiseFormatError(format);
    // Type letters work in either case. The cast is needed because tolower is undefined for
    // negative char values.
    specifier.type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i++])));
    // Also catches an explicit index beyond the list.
    if (nextArg >= args.size()) RaiseFormatError(format);
    std::string text = Convert(specifier, args[nextArg++], format);
    // Width only pads and never cuts. The size is cast to int because -1 compared as unsigned
    // would be huge; that way a missing or negative width adds nothing.
    if (specifier.width > static_cast<int>(text.size())) {
      const std::string padding(specifier.width - text.size(), ' ');
      text = specifier.leftJustify ? text + padding : padding + text;
    }
    result += text;
  }
  return result;
}

}  // namespace qel
