#pragma once
// A literal searched for in many texts without regard to case, the way
// FindTextUpper compares (each code point through its simple upper-case
// mapping), prepared once and searched without allocating: pattern tests run
// once per scanned item on many threads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/UnitPairScan.h"

namespace qel {

class TUpperCaseFinder {
 public:
  TUpperCaseFinder() = default;
  explicit TUpperCaseFinder(std::string_view literal);

  [[nodiscard]] bool Empty() const noexcept { return fUpper.empty(); }
  // The byte offset of the first hit at or after the byte offset from (a code
  // point start); npos when there is none or the literal is empty. With
  // matchLength, the hit's length in bytes (it may differ from the literal's).
  [[nodiscard]] std::size_t Find(std::string_view text, std::size_t from = 0,
                                 std::size_t* matchLength = nullptr) const noexcept;
  [[nodiscard]] bool StartsWith(std::string_view text) const noexcept;
  // Some hit ends at the end of the text.
  [[nodiscard]] bool EndsWith(std::string_view text) const noexcept;

 private:
  // The length in bytes of a hit that starts at pos; npos when none starts there.
  [[nodiscard]] std::size_t MatchLengthAt(std::string_view text, std::size_t pos) const noexcept;
  // Byte-wise search; exact when the text holds no code point outside ASCII
  // that upper-cases into ASCII.
  [[nodiscard]] std::size_t FindAscii(std::string_view text, std::size_t from) const noexcept;
  [[nodiscard]] bool AsciiSearchIsExact(std::string_view text) const noexcept;

  std::u32string fUpper;    // the literal's upper-case code points
  std::string fAsciiUpper;  // the same as bytes, when they are all ASCII
  bool fAscii = false;
  // The literal holds "I" or "S": dotless i (U+0131) and long s (U+017F) upper-case to them.
  bool fHasNonAsciiTwins = false;
  std::size_t fAnchor = 0;  // a byte of the literal that has no case, when there is one
  bool fAnchorHasNoCase = false;
  // Where an ASCII literal of two or more bytes may start: its first and last
  // byte in either case, sixteen positions at a time.
  std::optional<TUnitPairFilter<std::uint8_t>> fEndsFilter;
};

}  // namespace qel
