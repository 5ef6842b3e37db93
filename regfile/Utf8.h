#pragma once
// UTF-8 helpers under the text functions.
//
// The program's strings are UTF-8 std::string. Decoding is strict (no
// overlong forms, no encoded surrogates, nothing above U+10FFFF); a byte that
// is not part of a well-formed sequence decodes as one "escape" code point
// U+DC80..U+DCFF (U+DC00 + the byte), and encoding such a code point writes
// the byte back. So decode + encode round-trips any byte string, and file
// names that are not valid UTF-8 survive every text function unchanged
// except where that function changes them on purpose.

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// First code point used for undecodable bytes (U+DC80 is byte 0x80).
inline constexpr char32_t kUtf8EscapeBase = 0xDC00;
inline constexpr char32_t kReplacementChar = 0xFFFD;
// The byte order mark that UTF-8 files and streams may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True for the code points that stand for one undecodable byte.
[[nodiscard]] constexpr bool IsUtf8Escape(char32_t c) noexcept { return c >= 0xDC80 && c <= 0xDCFF; }

// Decodes the code point that starts at byte offset pos (pos < text.size())
// and moves pos behind it.
[[nodiscard]] char32_t Utf8Next(std::string_view text, std::size_t& pos) noexcept;
// Decodes the code point that ends at byte offset pos (0 < pos <= text.size())
// and moves pos to its first byte.
[[nodiscard]] char32_t Utf8Prev(std::string_view text, std::size_t& pos) noexcept;

// Appends the UTF-8 form of c; escape code points append their byte,
// other surrogates and values above U+10FFFF append U+FFFD.
void Utf8Append(std::string& out, char32_t c);
[[nodiscard]] std::string Utf8Encode(char32_t c);

// Number of code points.
[[nodiscard]] std::size_t Utf8Length(std::string_view text) noexcept;
// Byte offset reached by stepping `count` code points forward from byte
// offset pos; text.size() when the text ends first.
[[nodiscard]] std::size_t Utf8Advance(std::string_view text, std::size_t pos, std::size_t count) noexcept;
// Byte offset reached by stepping `count` code points back from byte offset
// pos; 0 when the text begins first.
[[nodiscard]] std::size_t Utf8Retreat(std::string_view text, std::size_t pos, std::size_t count) noexcept;

// True when every byte is below 0x80.
[[nodiscard]] bool IsAscii(std::string_view text) noexcept;

[[nodiscard]] std::u32string Utf8ToUtf32(std::string_view text);
[[nodiscard]] std::string Utf32ToUtf8(std::u32string_view text);
// Escape code points become the lone surrogates U+DC80..U+DCFF in UTF-16.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
// Lone surrogates U+DC80..U+DCFF become their byte again; other unpaired
// surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);
// wchar_t is UTF-32 on Linux.
[[nodiscard]] std::string WideToUtf8(std::wstring_view text);
[[nodiscard]] std::wstring Utf8ToWide(std::string_view text);

}  // namespace qel
