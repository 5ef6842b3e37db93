/*
 * Builds the case-blind form of registry names and converts string data between UTF-8 and UTF-16LE
 * bytes. Both rest on the decoding in regfile/Utf8.h, which carries undecodable bytes through as
 * escapes.
 */
#include "regfile/RegistryText.h"

#include "regfile/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace qel::platform {
namespace {

// The case mapping must not depend on the process's locale, which the
// program does not set; C.UTF-8 carries the full Unicode tables.
locale_t CaseLocale() {
  // Created once on first use and kept for the life of the process.
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  const locale_t locale = CaseLocale();
  // Without the locale, names still compare ignoring case, but for ASCII letters alone.
  if (locale == static_cast<locale_t>(nullptr)) return c;
  return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale));
}

}  // namespace

std::string RegistryNameKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = Utf8Next(name, pos);
    // Escapes stand for raw bytes, not letters, so they skip the case mapping.
    Utf8Append(key, IsUtf8Escape(c) ? c : UpperCase(c));
  }
  return key;
}

bool SameRegistryName(std::string_view a, std::string_view b) {
  return a == b || RegistryNameKey(a) == RegistryNameKey(b);
}

std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    // Low byte first: U+65E5 becomes E5 65.
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

std::string Utf16LeBytesToUtf8(std::span<const std::uint8_t> bytes) {
  // The halved size drops an odd last byte and keeps 2 * i + 1 in range.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return Utf16ToUtf8(units);
}

}  // namespace qel::platform
