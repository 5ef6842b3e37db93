/*
 * Decodes UTF-16 names to UTF-8 and compares names without regard to case, each with a quick path
 * for plain ASCII and a general path for the rest.
 */
#include "ntfs/NtfsNames.h"

#include <cstdint>
#include <cstring>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr char AsciiUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

char32_t NtfsUpper(char32_t c) noexcept {
  // NTFS maps UTF-16 units; a surrogate pair is two units that map to themselves.
  if (c > 0xFFFF || IsUtf8Escape(c)) return c;
  return UpperCaseChar(c);
}

}  // namespace

void AssignNtfsName(std::span<const std::byte> utf16, std::string& out) {
  const std::size_t units = utf16.size() / 2;
  out.resize(units);
  bool ascii = true;
  for (std::size_t i = 0; i < units; ++i) {
    const auto low = std::to_integer<std::uint8_t>(utf16[2 * i]);
    const auto high = std::to_integer<std::uint8_t>(utf16[2 * i + 1]);
    // One unit beyond ASCII, such as the bytes E9 00, ends the quick path; the whole name is then
    // converted anew, replacing the characters already written.
    if (high != 0 || low >= 0x80) {
      ascii = false;
      break;
    }
    out[i] = static_cast<char>(low);
  }
  if (ascii) return;
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), utf16.data(), units * 2);
  out = Utf16ToUtf8(text);
}

bool SameNtfsName(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
  }
  // Lengths prove nothing here, as the two cases of a letter can differ in UTF-8 length; both
  // names must end together instead.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size())
    if (NtfsUpper(Utf8Next(a, i)) != NtfsUpper(Utf8Next(b, j))) return false;
  return i == a.size() && j == b.size();
}

}  // namespace qel
