/*
 * Decodes and encodes UTF-8 one code point at a time and builds the counting, stepping and
 * conversion functions on that. Utf8Next is the one place that judges whether bytes are well
 * formed; Utf8Prev calls it to check its own guess, so both directions split a string alike. Bytes
 * it rejects travel as escape code points, which Utf8Append turns back into the same bytes.
 */
#include "regfile/Utf8.h"

namespace qel {
namespace {

constexpr bool IsContinuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Callers pass bytes from 0x80 up, so the result lies in U+DC80..U+DCFF: byte 0xFF gives U+DCFF.
char32_t Escape(unsigned char b) noexcept { return kUtf8EscapeBase + b; }

}  // namespace

// A rejected sequence consumes only its first byte, and the bytes behind it are decoded afresh. E2
// 82 followed by 'x' therefore gives U+DCE2, U+DC82 and 'x', and no byte is lost.
char32_t Utf8Next(std::string_view text, std::size_t& pos) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char b0 = s[pos];
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t need;
  char32_t c;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; they end in
  // the last branch with stray continuation bytes and 0xF5..0xFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    else if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++pos;
    return Escape(b0);
  }
  // n - pos counts the lead byte too, so a sequence with need = 2 must have at least 3 bytes left.
  // This test also keeps the reads below inside the text.
  if (n - pos <= need) {  // fewer bytes left than the sequence needs
    ++pos;
    return Escape(b0);
  }
  const unsigned char b1 = s[pos + 1];
  // The narrowed range covers the continuation test for the second byte, so the loop below starts
  // at the third.
  if (b1 < lo || b1 > hi) {
    ++pos;
    return Escape(b0);
  }
  // Each continuation byte adds six bits. For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC.
  c = (c << 6) | (b1 & 0x3F);
  for (std::size_t i = 2; i <= need; ++i) {
    const unsigned char b = s[pos + i];
    if (!IsContinuation(b)) {
      ++pos;
      return Escape(b0);
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += need + 1;
  return c;
}

char32_t Utf8Prev(std::string_view text, std::size_t& pos) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t end = pos;
  // A well-formed sequence has at most 3 continuation bytes behind its lead.
  std::size_t lead = end - 1;
  // The limit of three steps also bounds the work on a long run of stray continuation bytes.
  for (int steps = 0; steps < 3 && lead > 0 && IsContinuation(s[lead]); ++steps) --lead;
  if (!IsContinuation(s[lead])) {
    // Decoding never restarts inside a sequence at a lead byte, so decoding
    // forward from the nearest lead gives what a forward walk gives.
    std::size_t probe = lead;
    const char32_t c = Utf8Next(text, probe);
    // The decoded sequence must end exactly at the old position. In E2 82 AC 80 the last byte
    // leads back to E2, but that sequence ends one byte earlier, so 80 is returned as an escape.
    if (probe == end) {
      pos = lead;
      return c;
    }
  }
  pos = end - 1;
  return Escape(s[end - 1]);  // a stray continuation byte
}

void Utf8Append(std::string& out, char32_t c) {
  // Must come before the surrogate test, since the escape code points lie inside the surrogate
  // range and would otherwise become U+FFFD.
  if (IsUtf8Escape(c)) {
    out += static_cast<char>(c - kUtf8EscapeBase);
    return;
  }
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+1F600 gives F0 9F 98 80.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8Encode(char32_t c) {
  std::string result;
  Utf8Append(result, c);
  return result;
}

std::size_t Utf8Length(std::string_view text) noexcept {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // A shortcut for ASCII; it gives the same count as Utf8Next would.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
    } else {
      (void)Utf8Next(text, pos);
    }
    ++count;
  }
  return count;
}

std::size_t Utf8Advance(std::string_view text, std::size_t pos, std::size_t count) noexcept {
  while (count > 0 && pos < text.size()) {
    (void)Utf8Next(text, pos);
    --count;
  }
  return pos < text.size() ? pos : text.size();
}

std::size_t Utf8Retreat(std::string_view text, std::size_t pos, std::size_t count) noexcept {
  // Utf8Prev needs pos to be at most text.size(), so a larger offset is clamped first.
  if (pos > text.size()) pos = text.size();
  while (count > 0 && pos > 0) {
    (void)Utf8Prev(text, pos);
    --count;
  }
  return pos;
}

bool IsAscii(std::string_view text) noexcept {
  // A byte of 0x80 or above leaves its top bit set in the combined value. Empty text gives true.
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string result;
  // One code point takes at least one byte, so the byte count is always enough room.
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) result += Utf8Next(text, pos);
  return result;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char32_t c : text) Utf8Append(result, c);
  return result;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = Utf8Next(text, pos);
    if (c < 0x10000) {
      result += static_cast<char16_t>(c);
    } else {
      // For U+1F600, v is 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten bits 0x200
      // give 0xDE00.
      const char32_t v = c - 0x10000;
      result += static_cast<char16_t>(0xD800 + (v >> 10));
      result += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The reverse of the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra step of i skips the low half, which would otherwise be encoded a second
      // time.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    Utf8Append(result, c);  // lone U+DC80..U+DCFF: the byte; other lone surrogates: U+FFFD
  }
  return result;
}

// Takes each wchar_t as a whole code point; surrogate pairs are not joined here as they are in
// Utf16ToUtf8.
std::string WideToUtf8(std::wstring_view text) {
  std::string result;
  result.reserve(text.size());
  for (wchar_t c : text) Utf8Append(result, static_cast<char32_t>(c));
  return result;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) result += static_cast<wchar_t>(Utf8Next(text, pos));
  return result;
}

}  // namespace qel
