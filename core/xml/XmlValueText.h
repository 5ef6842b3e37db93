#pragma once
// The texts that typed option values take in XML elements and attributes,
// and the cleaning of text that XML 1.0 cannot carry.

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// "True" / "False".
[[nodiscard]] std::string BoolToXmlText(bool value);
// "True"/"False" in any case, or a number (0 is False). Raises EConvertError.
[[nodiscard]] bool XmlTextToBool(std::string_view text);
// Decimal; raises EConvertError for anything else or a value out of range.
[[nodiscard]] std::int32_t XmlTextToInt32(std::string_view text);
[[nodiscard]] std::int64_t XmlTextToInt64(std::string_view text);
// Up to 15 significant digits with "." whatever the locale, so that files
// move between machines.
[[nodiscard]] std::string FloatToXmlText(double value);
// "." or the current locale's decimal separator; raises EConvertError.
[[nodiscard]] double XmlTextToFloat(std::string_view text);

// True for a code point that XML 1.0 allows in a document.
[[nodiscard]] bool IsXmlChar(char32_t c) noexcept;
// Every character XML 1.0 forbids (control characters other than tab, line
// feed and carriage return, U+FFFE, U+FFFF, bytes that are no UTF-8) replaced
// by replacement. File names may hold any of them, and a writer that passed
// them on would produce a file that no parser reads back.
[[nodiscard]] std::string ReplaceNonXmlChars(std::string_view text, std::string_view replacement);

}  // namespace qel
