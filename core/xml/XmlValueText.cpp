/*
 * Converts typed values to and from their XML texts and removes characters that XML forbids.
 * Writing ignores the locale; reading accepts a text only as a whole and otherwise raises
 * EConvertError with the original text quoted.
 */
#include "core/xml/XmlValueText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {
template <class T>
T ParseInteger(std::string_view text, std::string_view typeName) {
  std::string_view digits = text;
  // std::from_chars takes a leading "-" but no "+", so "+5" is read as "5".
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses trailing characters: "12a" yields 12 but stops at the "a". A lone "+"
  // leaves nothing to parse.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
    throw EConvertError(fmt::format("'{}' is not a valid {} value", text, typeName));
  return value;
}
}  // namespace

std::string BoolToXmlText(bool value) { return value ? "True" : "False"; }

bool XmlTextToBool(std::string_view text) {
  if (SameTextAscii(text, "True")) return true;
  if (SameTextAscii(text, "False")) return false;
  double number = 0;
  // Invariant settings keep the result independent of the locale: "0.5" is true everywhere.
  if (TryStrToFloat(text, number, TFormatSettings::Invariant())) return number != 0;
  throw EConvertError(fmt::format("'{}' is not a valid boolean value", text));
}

std::int32_t XmlTextToInt32(std::string_view text) { return ParseInteger<std::int32_t>(text, "integer"); }
std::int64_t XmlTextToInt64(std::string_view text) { return ParseInteger<std::int64_t>(text, "integer"); }

std::string FloatToXmlText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Fifteen digits hide binary rounding, so 0.1 + 0.2 is written as "0.3"; such a value does not
  // read back bit for bit.
  return fmt::format("{:.15G}", value);
}

double XmlTextToFloat(std::string_view text) {
  if (text == "NAN") return std::nan("");
  if (text == "INF") return HUGE_VAL;
  if (text == "-INF") return -HUGE_VAL;
  const TFormatSettings settings = TFormatSettings::Current();
  std::string localised(text);
  // With "," as the separator, "3.5" becomes "3,5" before the conversion, and a text already
  // holding "3,5" works too.
  for (char& c : localised)
    if (c == '.') c = settings.DecimalSeparator;
  double value = 0;
  if (TryStrToFloat(localised, value, settings)) return value;
  throw EConvertError(fmt::format("'{}' is not a valid floating point value", text));
}

bool IsXmlChar(char32_t c) noexcept {
  // The gap between 0xD7FF and 0xE000 is the surrogates.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string ReplaceNonXmlChars(std::string_view text, std::string_view replacement) {
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    // Moves pos past the character, so start to pos spans its bytes, copied unchanged when
    // allowed.
    const char32_t c = Utf8Next(text, pos);
    if (IsXmlChar(c))
      result.append(text.substr(start, pos - start));
    else
      result.append(replacement);
  }
  return result;
}

}  // namespace qel
