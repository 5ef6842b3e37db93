/*
 * Searches texts for a literal without regard to case, along one of two paths. The constructor
 * upper-cases the literal once and, when the result is all ASCII, also prepares its bytes, a
 * filter on its two ends and an anchor byte. Find, StartsWith and EndsWith then choose per text: a
 * byte comparison when AsciiSearchIsExact holds, otherwise a walk that decodes and upper-cases
 * code points. They turn an empty literal away before either path, which FindAscii relies on.
 * Searches write no member.
 */
#include "core/text/TextFinder.h"

#include <array>
#include <cstring>
#include <span>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {

namespace {

constexpr unsigned char FinderAsciiUpper(unsigned char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Setting bit 0x20 folds upper case onto lower: 'Q' (0x51) becomes 0x71, while '[' (0x5B) becomes
// 0x7B, just past 'z'.
bool FinderIsAsciiLetter(unsigned char c) noexcept { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The bytes from `at` on equal the upper-case literal, ASCII letters compared without case.
bool FinderAsciiEqualAt(std::string_view text, std::size_t at, std::string_view upper) noexcept {
  // There is no bounds check here: callers make sure that at + upper.size() does not exceed
  // text.size().
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (FinderAsciiUpper(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(upper[i])) return false;
  }
  return true;
}

bool FinderContainsPair(std::string_view text, char first, char second) noexcept {
  for (std::size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == second) return true;
  }
  return false;
}

}  // namespace

TUpperCaseFinder::TUpperCaseFinder(std::string_view literal) {
  fAscii = true;
  for (std::size_t pos = 0; pos < literal.size();) {
    const char32_t upper = UpperCaseChar(Utf8Next(literal, pos));
    fUpper.push_back(upper);
    if (upper >= 0x80) fAscii = false;
  }
  // fAsciiUpper stays empty for such a literal, so the byte path must be entered only when fAscii
  // is set.
  if (!fAscii) return;
  for (const char32_t c : fUpper) fAsciiUpper.push_back(static_cast<char>(c));
  fHasNonAsciiTwins = fAsciiUpper.find_first_of("IS") != std::string::npos;
  if (fAsciiUpper.size() >= 2) {
    const auto caseForms = [](char c) {
      const auto upper = static_cast<std::uint8_t>(c);
      const auto lower = static_cast<std::uint8_t>(FinderIsAsciiLetter(upper) ? upper | 0x20 : upper);
      return std::array<std::uint8_t, 2>{upper, lower};
    };
    const auto first = caseForms(fAsciiUpper.front());
    const auto last = caseForms(fAsciiUpper.back());
    // An end without case passes one value instead of two: ".txt" gives {'.'} at offset 0 and
    // {'T', 't'} at offset 3.
    fEndsFilter = TUnitPairFilter<std::uint8_t>::Create(0, std::span(first.data(), first[0] == first[1] ? 1 : 2),
                                                        fAsciiUpper.size() - 1,
                                                        std::span(last.data(), last[0] == last[1] ? 1 : 2));
  }
  // The anchor is the caseless byte least likely to occur often in names and
  // paths: "/" and blanks only when there is nothing else.
  const auto anchorRank = [](char c) { return c == '/' ? 1 : c == ' ' ? 2 : 3; };
  for (std::size_t i = 0; i < fAsciiUpper.size(); ++i) {
    const char c = fAsciiUpper[i];
    if (FinderIsAsciiLetter(static_cast<unsigned char>(c))) continue;
    // Only a strictly higher rank replaces the anchor, so the first of equals stays: in "/.TRASH-"
    // it moves from "/" at 0 to "." at 1, and "-" does not displace it.
    if (!fAnchorHasNoCase || anchorRank(c) > anchorRank(fAsciiUpper[fAnchor])) fAnchor = i;
    fAnchorHasNoCase = true;
  }
}

bool TUpperCaseFinder::AsciiSearchIsExact(std::string_view text) const noexcept {
  // The two pairs are the UTF-8 forms of U+0131 and U+017F. A text holding either could match "I"
  // or "S" with two bytes, which a byte comparison would miss.
  return !fHasNonAsciiTwins ||
         (!FinderContainsPair(text, '\xC4', '\xB1') && !FinderContainsPair(text, '\xC5', '\xBF'));
}

std::size_t TUpperCaseFinder::FindAscii(std::string_view text, std::size_t from) const noexcept {
  const std::size_t length = fAsciiUpper.size();
  // The length test comes first because text.size() - length would wrap around for a text shorter
  // than the literal.
  if (text.size() < length || from > text.size() - length) return std::string_view::npos;
  const std::size_t last = text.size() - length;
  // A rare caseless byte ("." or "-" rather than "/") is found by memchr;
  // long texts (paths, lines) are otherwise filtered sixteen positions at a
  // time; for names a plain walk is quicker than setting up the blocks.
  constexpr std::size_t kFilteredTextLength = 64;
  const bool rareAnchor = fAnchorHasNoCase && fAsciiUpper[fAnchor] != '/';
  if (!rareAnchor && fEndsFilter && text.size() - from >= kFilteredTextLength) {
    // The end bound is exclusive, hence last + 1. The filter then reads no further than last +
    // length - 1, the final byte of the text.
    const auto found = fEndsFilter->Find(text.data(), from, last + 1, [&](std::size_t at) {
      return FinderAsciiEqualAt(text, at, fAsciiUpper);
    });
    return found ? *found : std::string_view::npos;
  }
  if (length >= 2 && !rareAnchor) {
    const auto first = static_cast<unsigned char>(fAsciiUpper.front());
    const auto final = static_cast<unsigned char>(fAsciiUpper.back());
    for (std::size_t at = from; at <= last; ++at) {
      if (FinderAsciiUpper(static_cast<unsigned char>(text[at])) == first &&
          FinderAsciiUpper(static_cast<unsigned char>(text[at + length - 1])) == final &&
          FinderAsciiEqualAt(text, at, fAsciiUpper))
        return at;
    }
    return std::string_view::npos;
  }
  // Reached with a rare anchor or with a one-byte literal that has no case, such as "/".
  if (fAnchorHasNoCase) {
    // Jump between occurrences of the literal's caseless byte ("/", ".", a digit).
    const char anchor = fAsciiUpper[fAnchor];
    // Starting at from + fAnchor keeps at - fAnchor from falling below from. For "a-b" in "xa-b"
    // the anchor offset is 1, "-" is found at 2 and the comparison starts at 1.
    for (std::size_t at = text.find(anchor, from + fAnchor); at != std::string_view::npos && at - fAnchor <= last;
         at = text.find(anchor, at + 1)) {
      if (FinderAsciiEqualAt(text, at - fAnchor, fAsciiUpper)) return at - fAnchor;
    }
    return std::string_view::npos;
  }
  // Only a literal of a single letter gets this far; longer ones have returned above.
  const auto first = static_cast<unsigned char>(fAsciiUpper[0]);
  for (std::size_t at = from; at <= last; ++at) {
    if (FinderAsciiUpper(static_cast<unsigned char>(text[at])) == first && FinderAsciiEqualAt(text, at, fAsciiUpper))
      return at;
  }
  return std::string_view::npos;
}

// The length is counted in bytes of the text, not of the literal: "sie" matches long s, dotless i
// and "E" with 5 bytes.
std::size_t TUpperCaseFinder::MatchLengthAt(std::string_view text, std::size_t pos) const noexcept {
  std::size_t at = pos;
  for (const char32_t wanted : fUpper) {
    if (at >= text.size() || UpperCaseChar(Utf8Next(text, at)) != wanted) return std::string_view::npos;
  }
  return at - pos;
}

std::size_t TUpperCaseFinder::Find(std::string_view text, std::size_t from, std::size_t* matchLength) const noexcept {
  // A start at or past the end gives npos, so an empty text has no hit.
  if (fUpper.empty() || from >= text.size()) return std::string_view::npos;
  if (fAscii && AsciiSearchIsExact(text)) {
    const std::size_t found = FindAscii(text, from);
    // matchLength is written only on a hit; after npos it keeps the caller's value.
    if (found != std::string_view::npos && matchLength) *matchLength = fAsciiUpper.size();
    return found;
  }
  for (std::size_t pos = from; pos < text.size();) {
    const std::size_t length = MatchLengthAt(text, pos);
    if (length != std::string_view::npos) {
      if (matchLength) *matchLength = length;
      return pos;
    }
    (void)Utf8Next(text, pos);
  }
  return std::string_view::npos;
}

bool TUpperCaseFinder::StartsWith(std::string_view text) const noexcept {
  // An empty literal starts no text, unlike the usual prefix test, where it would start every one.
  if (fUpper.empty()) return false;
  if (fAscii && AsciiSearchIsExact(text))
    return text.size() >= fAsciiUpper.size() && FinderAsciiEqualAt(text, 0, fAsciiUpper);
  return MatchLengthAt(text, 0) != std::string_view::npos;
}

bool TUpperCaseFinder::EndsWith(std::string_view text) const noexcept {
  if (fUpper.empty()) return false;
  if (fAscii && AsciiSearchIsExact(text))
    return text.size() >= fAsciiUpper.size() && FinderAsciiEqualAt(text, text.size() - fAsciiUpper.size(), fAsciiUpper);
  std::size_t length = 0;
  // The byte length of a hit can vary here, so its start cannot be counted back from the end of
  // the text; the hits are visited from the front instead.
  for (std::size_t at = Find(text, 0, &length); at != std::string_view::npos;) {
    if (at + length == text.size()) return true;
    (void)Utf8Next(text, at);
    // The search resumes one code point after the start of the last hit, not after its end, so
    // overlapping hits count: "ää" in "äää" hits at 0 and ends at 4, then hits at 2 and ends at 6,
    // the end of the text.
    at = Find(text, at, &length);
  }
  return false;
}

}  // namespace qel
