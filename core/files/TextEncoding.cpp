/*
 * Converts between the program's UTF-8 strings and the bytes of other encodings. The factory
 * methods build value objects holding a kind, a code page number, a preamble flag and, where ICU
 * does the work, a converter name. GetBytes and GetString switch on the kind: UTF-8, ASCII and
 * UTF-16 are handled here, while Ansi and CodePage go through ICU with UTF-16 as the step in
 * between. The object keeps no converter; one is opened by name for each such conversion and
 * closed when the call ends. Preambles stay apart from conversion, so callers strip or write them
 * themselves.
 */
#include "core/files/TextEncoding.h"

#include <unicode/ucnv.h>

#include <memory>

#include "core/Exceptions.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr std::string_view kUtf16LEPreamble = "\xFF\xFE";
constexpr std::string_view kUtf16BEPreamble = "\xFE\xFF";

// unique_ptr calls this only for a non-null pointer, so a failed open closes nothing, and early
// returns and exceptions still free an open converter.
struct ConverterCloser {
  void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using TConverter = std::unique_ptr<UConverter, ConverterCloser>;

TConverter OpenConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  TConverter converter(ucnv_open(name.c_str(), &status));
  // Null means that ICU could not open the converter. ICU warnings, such as the one for an
  // ambiguous alias, do not count as failures.
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// The ICU name of a converter that exists for the text, or empty.
std::string CanonicalConverterName(const std::string& name) {
  auto converter = OpenConverter(name);
  if (!converter) return {};
  UErrorCode status = U_ZERO_ERROR;
  // The returned text belongs to the converter, so it is copied before the converter closes.
  // Aliases of one converter yield the same name here, which matters because operator== compares
  // fName.
  const char* canonical = ucnv_getName(converter.get(), &status);
  return U_SUCCESS(status) && canonical != nullptr ? std::string(canonical) : name;
}

std::string Utf16ToBytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  // Shifting keeps the result independent of the machine's byte order: U+20AC gives AC 20
  // little-endian and 20 AC big-endian.
  for (const char16_t unit : text) {
    const auto low = static_cast<char>(unit & 0xFF);
    const auto high = static_cast<char>(unit >> 8);
    if (bigEndian) {
      bytes += high;
      bytes += low;
    } else {
      bytes += low;
      bytes += high;
    }
  }
  return bytes;
}

std::u16string BytesToUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Testing i + 1 keeps the pair inside the buffer: three bytes give one unit, and empty input
  // gives none, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // A signed char would spread its sign bit into the high byte: E4 00 little-endian would come
    // out as FFE4 instead of 00E4.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

}  // namespace

TTextEncoding TTextEncoding::Ansi() {
  // ICU is asked on the first call only; the initialisation of a local static is thread-safe.
  static const std::string name = CanonicalConverterName("windows-1252");
  return {TTextEncodingKind::Ansi, 1252, false, name};
}
TTextEncoding TTextEncoding::Ascii() { return {TTextEncodingKind::Ascii, 20127, false, {}}; }
TTextEncoding TTextEncoding::UTF8() { return {TTextEncodingKind::Utf8, 65001, true, {}}; }
TTextEncoding TTextEncoding::UTF8NoBOM() { return {TTextEncodingKind::Utf8, 65001, false, {}}; }
TTextEncoding TTextEncoding::Unicode() { return {TTextEncodingKind::Utf16LE, 1200, true, {}}; }
TTextEncoding TTextEncoding::BigEndianUnicode() { return {TTextEncodingKind::Utf16BE, 1201, true, {}}; }

TTextEncoding TTextEncoding::FromCodePage(std::uint32_t codePage) {
  // These numbers map to the built-in kinds, so the results equal those of the named factories,
  // preamble flag included.
  switch (codePage) {
    case 65001: return UTF8();
    case 1200: return Unicode();
    case 1201: return BigEndianUnicode();
    case 20127: return Ascii();
    default: break;
  }
  std::vector<std::string> candidates;
  // 28591 - 28590 = 1 gives "ISO-8859-1", and 28605 gives "ISO-8859-15".
  if (codePage >= 28591 && codePage <= 28606) candidates.push_back("ISO-8859-" + std::to_string(codePage - 28590));
  candidates.push_back("windows-" + std::to_string(codePage));
  candidates.push_back("ibm-" + std::to_string(codePage));
  candidates.push_back("cp" + std::to_string(codePage));
  // The first spelling that ICU can open wins; the canonical name is stored, not the spelling
  // tried.
  for (const auto& candidate : candidates) {
    const std::string name = CanonicalConverterName(candidate);
    if (!name.empty()) return {TTextEncodingKind::CodePage, codePage, false, name};
  }
  throw EArgumentException("No encoding is known for the code page " + std::to_string(codePage) + ".");
}

TTextEncoding TTextEncoding::FromName(std::string_view name) {
  const std::string text(name);
  const std::string canonical = text.empty() ? std::string() : CanonicalConverterName(text);
  if (canonical.empty()) throw EArgumentException("No encoding is known by the name \"" + text + "\".");
  // Testing the canonical name catches aliases such as "utf8" too. UTF-8 by name carries no
  // preamble, whereas code page 65001 does.
  if (canonical == "UTF-8") return UTF8NoBOM();
  if (canonical == "UTF-16LE") return Unicode();
  if (canonical == "UTF-16BE") return BigEndianUnicode();
  if (canonical == "US-ASCII") return Ascii();
  // Stays 0 when ICU reports no CCSID. Conversions use the name, not this number.
  std::uint32_t codePage = 0;
  UErrorCode status = U_ZERO_ERROR;
  if (auto converter = OpenConverter(canonical)) {
    const int32_t number = ucnv_getCCSID(converter.get(), &status);
    if (U_SUCCESS(status) && number > 0) codePage = static_cast<std::uint32_t>(number);
  }
  return {TTextEncodingKind::CodePage, codePage, false, canonical};
}

std::optional<TTextEncoding> TTextEncoding::FromPreamble(std::string_view bytes, std::size_t& preambleLength) {
  // Cleared first, so that a return without a mark also leaves a defined length.
  preambleLength = 0;
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    preambleLength = kUtf8ByteOrderMark.size();
    return UTF8();
  }
  if (bytes.starts_with(kUtf16LEPreamble)) {
    preambleLength = kUtf16LEPreamble.size();
    return Unicode();
  }
  if (bytes.starts_with(kUtf16BEPreamble)) {
    preambleLength = kUtf16BEPreamble.size();
    return BigEndianUnicode();
  }
  return std::nullopt;
}

std::string TTextEncoding::Name() const {
  switch (fKind) {
    case TTextEncodingKind::Ansi: return "ANSI";
    case TTextEncodingKind::Ascii: return "US-ASCII";
    case TTextEncodingKind::Utf8: return "UTF-8";
    case TTextEncodingKind::Utf16LE: return "UTF-16LE";
    case TTextEncodingKind::Utf16BE: return "UTF-16BE";
    case TTextEncodingKind::CodePage: return fName;
  }
  // Reached only by a value outside the enum, since the switch covers each kind.
  return fName;
}

std::string_view TTextEncoding::Preamble() const noexcept {
  // UTF8 and UTF8NoBOM share one kind, and this flag alone separates them.
  if (!fWithPreamble) return {};
  switch (fKind) {
    case TTextEncodingKind::Utf8: return kUtf8ByteOrderMark;
    case TTextEncodingKind::Utf16LE: return kUtf16LEPreamble;
    case TTextEncodingKind::Utf16BE: return kUtf16BEPreamble;
    default: return {};
  }
}

std::string TTextEncoding::GetBytes(std::string_view utf8Text) const {
  switch (fKind) {
    case TTextEncodingKind::Utf8: return std::string(utf8Text);
    case TTextEncodingKind::Ascii: {
      std::string bytes;
      bytes.reserve(utf8Text.size());
      for (std::size_t pos = 0; pos < utf8Text.size();) {
        // Utf8Next moves pos past the whole character, so the loop has no increment and a
        // multi-byte character yields a single "?".
        const char32_t c = Utf8Next(utf8Text, pos);
        bytes += c < 0x80 ? static_cast<char>(c) : '?';
      }
      return bytes;
    }
    case TTextEncodingKind::Utf16LE: return Utf16ToBytes(Utf8ToUtf16(utf8Text), false);
    case TTextEncodingKind::Utf16BE: return Utf16ToBytes(Utf8ToUtf16(utf8Text), true);
    case TTextEncodingKind::Ansi:
    case TTextEncodingKind::CodePage: break;
  }
  auto converter = OpenConverter(fName);
  if (!converter) throw EArgumentException("No encoding is known by the name \"" + fName + "\".");
  const std::u16string text = Utf8ToUtf16(utf8Text);
  // Tested after the converter, so an unknown name raises even for empty text.
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // A null buffer of capacity 0 makes ICU only count the bytes. It reports that as
  // U_BUFFER_OVERFLOW_ERROR, which is therefore the expected status here.
  const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, text.data(),
                                         static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw EConvertError("The text could not be encoded.");
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  // ICU functions return at once when they are entered with a failure status, so the overflow must
  // be cleared before the real conversion.
  status = U_ZERO_ERROR;
  // The buffer has no room for a terminating NUL; ICU reports that as a warning, which U_FAILURE
  // lets pass.
  ucnv_fromUChars(converter.get(), bytes.data(), needed, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw EConvertError("The text could not be encoded.");
  return bytes;
}

std::string TTextEncoding::GetString(std::string_view bytes) const {
  switch (fKind) {
    case TTextEncodingKind::Utf8: return std::string(bytes);
    case TTextEncodingKind::Ascii: {
      std::string text;
      text.reserve(bytes.size());
      // Works byte by byte, so each byte from 0x80 up becomes its own U+FFFD, three bytes long in
      // UTF-8.
      for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80)
          text += c;
        else
          Utf8Append(text, kReplacementChar);
      }
      return text;
    }
    case TTextEncodingKind::Utf16LE: return Utf16ToUtf8(BytesToUtf16(bytes, false));
    case TTextEncodingKind::Utf16BE: return Utf16ToUtf8(BytesToUtf16(bytes, true));
    case TTextEncodingKind::Ansi:
    case TTextEncodingKind::CodePage: break;
  }
  auto converter = OpenConverter(fName);
  if (!converter) throw EArgumentException("No encoding is known by the name \"" + fName + "\".");
  if (bytes.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // Counts first and converts second, as in GetBytes, but needed is now in UTF-16 units, not
  // bytes.
  const int32_t needed = ucnv_toUChars(converter.get(), nullptr, 0, bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw EConvertError("The bytes could not be decoded.");
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  ucnv_toUChars(converter.get(), text.data(), needed, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) throw EConvertError("The bytes could not be decoded.");
  return Utf16ToUtf8(text);
}

}  // namespace qel
