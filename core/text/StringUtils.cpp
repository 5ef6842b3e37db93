/*
 * Implements helpers over UTF-8 strings: trimming, splitting, joining, replacing, quoting,
 * comparing, and recognizing numbers and dates. Positions inside the code are byte offsets; where
 * characters matter, the Utf8 functions step through the text, and the lengths for shortening and
 * padding count code points. Much of the replacing ends in StringReplace with differing flags, and
 * the quote-aware splitters share ExtractQuoted, which moves the caller's position forward.
 * Nothing is remembered between calls, but the overloads without settings read
 * TFormatSettings::Current() each time.
 */
#include "core/text/StringUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "core/Exceptions.h"

namespace qel {
namespace {

constexpr auto npos = std::string_view::npos;

// The cast matters where char is signed: bytes of multi-byte characters would be negative, pass as
// <= 32 and be trimmed away.
constexpr bool IsTrimmed(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

// The result points into the caller's text and lives no longer than it. Text made only of blanks
// and control characters gives an empty view, as the second loop stops at begin.
std::string_view TrimView(std::string_view text) noexcept {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Beyond ASCII every character of Unicode's decimal digit category counts, such as the
// Arabic-Indic digits. Values that IsUtf8Escape accepts or that exceed 0x10FFFF are refused before
// ICU is asked.
bool IsDecimalDigit(char32_t c) noexcept {
  if (c < 0x80) return c >= '0' && c <= '9';
  if (IsUtf8Escape(c) || c > 0x10FFFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

// The first / last code point of a non-empty text.
char32_t FirstChar(std::string_view text) noexcept {
  std::size_t pos = 0;
  return Utf8Next(text, pos);
}
char32_t LastChar(std::string_view text) noexcept {
  std::size_t pos = text.size();
  return Utf8Prev(text, pos);
}

// The code points of chars, for membership tests.
class TCodePointSet {
 public:
  // Members are whole code points, so a two-byte letter in chars cannot match half of some other
  // character.
  explicit TCodePointSet(std::string_view chars) {
    for (std::size_t pos = 0; pos < chars.size();) {
      const char32_t c = Utf8Next(chars, pos);
      if (c < 128) fAscii.set(c);
      else fOthers.push_back(c);
    }
  }
  // A bit test for ASCII and a linear scan for the rest, so the cost grows with the number of
  // non-ASCII members.
  [[nodiscard]] bool Contains(char32_t c) const noexcept {
    if (c < 128) return fAscii[c];
    return std::find(fOthers.begin(), fOthers.end(), c) != fOthers.end();
  }

 private:
  std::bitset<128> fAscii;
  std::u32string fOthers;
};

// Scans a quoted section that starts at text[pos] == quote: moves pos
// behind the closing quote (or to the end when there is none) and gives the
// content with doubled quotes made single.
std::string ExtractQuoted(std::string_view text, std::size_t& pos, char quote) {
  std::string content;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == quote) {
      // A doubled quote is content, not the end: 'it''s' gives it's, and pos moves over both
      // quotes.
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        content += quote;
        pos += 2;
        continue;
      }
      ++pos;
      return content;
    }
    content += text[pos++];
  }
  // No closing quote was found: everything up to the end is content and pos equals text.size().
  return content;
}

constexpr char32_t kInvisibleChars[] = {
    0x200E, 0x200F, 0x202A, 0x202C,
    0xFDD0, 0xFDD1, 0xFDD2, 0xFDD3, 0xFDD4, 0xFDD5, 0xFDD6, 0xFDD7,
    0xFDD8, 0xFDD9, 0xFDDA, 0xFDDB, 0xFDDC, 0xFDDD, 0xFDDE, 0xFDDF,
    0xFDE0, 0xFDE1, 0xFDE2, 0xFDE3, 0xFDE4, 0xFDE5, 0xFDE6, 0xFDE7,
    0xFDE8, 0xFDE9, 0xFDEA, 0xFDEB, 0xFDEC, 0xFDED, 0xFDEE, 0xFDEF,
    0xFFFE, 0xFFFF,
};
// 4 single marks, 32 from FDD0 to FDEF and 2 at the end. IsInvisibleChar tests the same set as
// ranges, so the two must change together.
static_assert(std::size(kInvisibleChars) == 38);

bool IsInvisibleChar(char32_t c) noexcept {
  return c == 0x200E || c == 0x200F || c == 0x202A || c == 0x202C || (c >= 0xFDD0 && c <= 0xFDEF) ||
         c == 0xFFFE || c == 0xFFFF;
}

bool ContainsInvisibleChar(std::string_view text) noexcept {
  // All of them are three-byte sequences starting with E2 or EF.
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    // Stepping by bytes is enough here: continuation bytes lie in 80 to BF and cannot be taken for
    // either lead byte. A table entry with another lead byte would have to be added to this test
    // as well.
    if (b != 0xE2 && b != 0xEF) {
      ++pos;
      continue;
    }
    if (IsInvisibleChar(Utf8Next(text, pos))) return true;
  }
  return false;
}

}  // namespace

// --- Trimming and replacing -------------------------------------------------------

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsTrimmed(text[begin])) ++begin;
  return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string StringReplace(std::string_view text, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  // An empty pattern would be found at start again and again without moving on, so the text is
  // returned unchanged.
  if (oldPattern.empty()) return std::string(text);
  const bool ignoreCase = flags.Contains(TReplaceFlag::rfIgnoreCase);
  const bool all = flags.Contains(TReplaceFlag::rfReplaceAll);
  std::string result;
  std::size_t start = 0;
  for (;;) {
    // The case-ignoring search stores the length of what it found here, as the hit may take a
    // different number of bytes than the pattern. The exact search leaves the pattern's size in
    // place.
    std::size_t length = oldPattern.size();
    const std::size_t hit =
        ignoreCase ? FindTextUpper(text, oldPattern, start, &length) : text.find(oldPattern, start);
    if (hit == npos) break;
    result.append(text.substr(start, hit - start));
    result.append(newPattern);
    // The search goes on behind the hit in the original text, so inserted text is never searched:
    // replacing every "a" in "aba" by "aa" gives "aabaa" and ends.
    start = hit + length;
    if (!all) break;
  }
  result.append(text.substr(start));
  return result;
}

// --- Splitting and joining ------------------------------------------------------------

std::vector<std::string> SplitQuoted(std::string_view text, char delimiter, char quote, unsigned flags) {
  const bool keepQuotes = (flags & sqfKeepQuotes) != 0;
  const bool trim = (flags & sqfTrimAndUnquote) != 0;
  const bool skipEmpty = (flags & sqfSkipEmpty) != 0;
  std::vector<std::string> result;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  // An empty text gives an empty list, with or without sqfSkipEmpty.
  while (pos < n) {
    std::string item;
    // A section that opens an item ends it at the closing quote. Text between that quote and the
    // next delimiter becomes an item of its own: "a"b,c gives a, b and c.
    if (text[pos] == quote) {
      const std::string content = ExtractQuoted(text, pos, quote);
      item = keepQuotes ? quote + content + quote : content;
    } else {
      const std::size_t start = pos;
      while (pos < n && text[pos] != delimiter) {
        // Delimiters inside a quoted section do not split, and the quotes stay because the item is
        // cut from the source: x"1,2"y,z gives x"1,2"y and z.
        if (text[pos] == quote) (void)ExtractQuoted(text, pos, quote);  // skipped as a whole
        else ++pos;
      }
      item = text.substr(start, pos - start);
    }
    if (trim) {
      item = Trim(item);
      // Reached when blanks stood before the quote: in x, "a,b" the second item is trimmed first
      // and only then loses its quotes, giving a,b. Text behind the closing quote is kept.
      if (!keepQuotes && !item.empty() && item[0] == quote) {
        std::size_t behind = 0;
        std::string content = ExtractQuoted(item, behind, quote);
        content += item.substr(behind);
        item = std::move(content);
      }
    }
    if (!item.empty() || !skipEmpty) result.push_back(std::move(item));
    if (pos < n && text[pos] == delimiter) {
      ++pos;
      // A delimiter at the very end stands before one more, empty item: "a," gives "a" and "".
      if (pos == n && !skipEmpty) result.emplace_back();
    }
  }
  return result;
}

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote) {
  // Blanks and control characters separate items just as the delimiter does, so "a b,c" gives a, b
  // and c; only quoting keeps a blank inside an item.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::vector<std::string> result;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n && isBlank(text[pos])) ++pos;
  while (pos < n) {
    if (text[pos] == quote) {
      // Pushed even when empty, so a pair of quotes is the way to write an empty item.
      result.push_back(ExtractQuoted(text, pos, quote));
    } else {
      const std::size_t start = pos;
      while (pos < n && !isBlank(text[pos]) && text[pos] != delimiter) ++pos;
      result.emplace_back(text.substr(start, pos - start));
    }
    while (pos < n && isBlank(text[pos])) ++pos;
    if (pos < n && text[pos] == delimiter) {
      // Adds the empty item behind a delimiter that is the last byte. In "a,,b" the empty middle
      // item comes from the main loop instead, which finds the second comma at the start of an
      // item.
      if (pos + 1 == n) result.emplace_back();
      do {
        ++pos;
      } while (pos < n && isBlank(text[pos]));
    }
  }
  return result;
}

void SplitQuotedToStrings(std::string_view text, std::vector<std::string>& strings, char delimiter, char quote,
                          unsigned flags) {
  // Earlier items are dropped here, whereas SplitAndTrim with a list appends to what is there.
  strings.clear();
  auto items = SplitQuoted(text, delimiter, quote, flags);
  strings.insert(strings.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

void SplitAndTrim(std::string_view text, std::vector<std::string>& list, std::string_view separator,
                  bool skipEmpty) {
  std::string_view rest = text;
  // With an empty separator the whole trimmed text is the only item.
  if (!separator.empty()) {
    for (std::size_t hit; (hit = rest.find(separator)) != npos;) {
      const std::string_view part = TrimView(rest.substr(0, hit));
      if (!part.empty() || !skipEmpty) list.emplace_back(part);
      // Trimming the rest as well makes a blank separator swallow runs: "a  b" split at " " gives
      // a and b, with nothing empty between them.
      rest = TrimView(rest.substr(hit + separator.size()));
    }
  }
  rest = TrimView(rest);
  // The last part is added only when it has text, whatever skipEmpty says: "a,," gives "a" and one
  // empty item, not two.
  if (!rest.empty()) list.emplace_back(rest);
}

std::vector<std::string> SplitAndTrim(std::string_view text, std::string_view separator, bool skipEmpty) {
  std::vector<std::string> list;
  SplitAndTrim(text, list, separator, skipEmpty);
  return list;
}

std::string JoinStrings(std::span<const std::string> strings, std::string_view separator) {
  std::string result;
  for (const std::string& item : strings) {
    // Goes by the result so far, not by the index, so leading empty items leave no separator: "",
    // "a", "", "b" joined with "," give "a,,b".
    if (!result.empty()) result += separator;
    result += item;
  }
  return result;
}

std::string JoinQuotedStrings(std::span<const std::string> strings, std::string_view separator,
                              std::string_view quote) {
  std::string result;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // Here the index decides, so an empty first item still gets its quotes and a separator after
    // it. Quotes inside items are not doubled.
    if (i > 0) result += separator;
    result += quote;
    result += strings[i];
    result += quote;
  }
  return result;
}

std::string AppendWithSeparator(std::string_view first, std::string_view second, std::string_view separator) {
  if (second.empty()) return std::string(first);
  if (first.empty()) return std::string(second);
  std::string result(first);
  // The separator is added only if neither side brings it: "a" and "b" give "a/b", and so do "a/"
  // and "b". Nothing is removed, so "a/" and "/b" give "a//b".
  if (!separator.empty() && !first.ends_with(separator) && !StartsTextLocale(second, separator))
    result += separator;
  result += second;
  return result;
}

// --- Searching, counting and extracting -------------------------------------------------

std::size_t CountChar(std::string_view text, char32_t ch) {
  // In UTF-8 a byte below 0x80 is never part of a longer sequence, so counting bytes counts
  // characters.
  if (ch < 0x80) return static_cast<std::size_t>(std::count(text.begin(), text.end(), static_cast<char>(ch)));
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();)
    if (Utf8Next(text, pos) == ch) ++count;
  return count;
}

std::size_t CountString(std::string_view text, std::string_view sub) {
  if (sub.empty()) return 0;
  std::size_t count = 0;
  // Goes on behind each hit, so overlapping occurrences are not counted: "aa" is found once in
  // "aaa".
  for (std::size_t pos = text.find(sub); pos != npos; pos = text.find(sub, pos + sub.size())) ++count;
  return count;
}

std::size_t LastPos(std::string_view text, std::string_view sub) {
  if (sub.empty()) return 0;
  const std::size_t hit = text.rfind(sub);
  // Positions given out are 1-based bytes, which leaves 0 free for "not found": the last "/" in
  // "a/b/c" gives 4.
  return hit == npos ? 0 : hit + 1;
}

std::size_t PosText(std::string_view text, std::string_view sub, std::size_t offset) {
  // offset is 1-based like the result. The check also keeps offset - 1 from wrapping around at 0.
  if (offset < 1 || offset > text.size()) return 0;
  const std::size_t hit = FindTextAsciiUpper(text, sub, offset - 1);
  return hit == npos ? 0 : hit + 1;
}

std::string ExtractAfterLast(std::string_view text, std::string_view sub) {
  const std::size_t hit = sub.empty() ? npos : text.rfind(sub);
  if (hit == npos) return std::string(text);
  return std::string(text.substr(hit + sub.size()));
}

std::string ExtractBeforeNth(std::string_view text, std::string_view sub, int n) {
  if (sub.empty()) return std::string(text);
  std::size_t hit = text.find(sub);
  // Each search starts one character after the previous hit, not behind it, so overlaps count: for
  // "aaaa", "aa" and n = 2 the second hit is at offset 1 and the result is "a". An n below 2 means
  // the first hit, and too few hits give the whole text.
  for (int i = 2; i <= n && hit != npos; ++i) hit = text.find(sub, Utf8Advance(text, hit, 1));
  if (hit == npos) return std::string(text);
  return std::string(text.substr(0, hit));
}

std::string ExtractBeforeWildcard(std::string_view text) {
  return std::string(text.substr(0, std::min(text.find_first_of("*?"), text.size())));
}

bool ContainsChar(std::string_view text, char32_t ch) {
  if (ch < 0x80) return text.find(static_cast<char>(ch)) != npos;
  for (std::size_t pos = 0; pos < text.size();)
    if (Utf8Next(text, pos) == ch) return true;
  return false;
}

bool ContainsAnyChar(std::string_view text, std::string_view chars) {
  if (text.empty() || chars.empty()) return false;
  const TCodePointSet set(chars);
  for (std::size_t pos = 0; pos < text.size();)
    if (set.Contains(Utf8Next(text, pos))) return true;
  return false;
}

bool ConsistsOfChars(std::string_view text, std::string_view chars) {
  // An empty text does not qualify, although no character in it breaks the rule. With empty chars
  // every other text fails at its first character.
  if (text.empty()) return false;
  const TCodePointSet set(chars);
  for (std::size_t pos = 0; pos < text.size();)
    if (!set.Contains(Utf8Next(text, pos))) return false;
  return true;
}

bool ContainsString(std::string_view text, std::string_view sub, bool ignoreCase) {
  // find would report an empty sub at offset 0; here it counts as not contained.
  if (sub.empty()) return false;
  return (ignoreCase ? FindTextUpper(text, sub) : text.find(sub)) != npos;
}

bool ContainsWildcard(std::string_view text) { return text.find_first_of("*?") != npos; }

bool StartsWithWildcard(std::string_view text) {
  return !text.empty() && (text.front() == '*' || text.front() == '?');
}

bool ContainsEscapedDelimiter(std::string_view text) {
  // The literals stand for backslash slash and for two backslashes.
  return text.find("\\/") != npos || text.find("\\\\") != npos;
}

bool ContainsFormatSpecifier(std::string_view text) {
  // "*%s *;*%d *;*\"%s\"*;*\"%d\"*" through a case-ignoring wildcard match:
  // each pattern is one of these texts anywhere.
  for (std::string_view pattern : {"%s ", "%d ", "\"%s\"", "\"%d\""})
    if (FindTextAsciiUpper(text, pattern) != npos) return true;
  return false;
}

// --- Replacing and removing --------------------------------------------------------------

std::string RemoveChars(std::string_view text, std::string_view chars) {
  if (chars.empty()) return std::string(text);
  const TCodePointSet set(chars);
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // Kept because Utf8Next moves pos; copying the source bytes from start to pos passes a kept
    // character on exactly as it was.
    const std::size_t start = pos;
    if (!set.Contains(Utf8Next(text, pos))) result.append(text.substr(start, pos - start));
  }
  return result;
}

std::string RemoveString(std::string_view text, std::string_view sub, TReplaceFlags flags) {
  return StringReplace(text, sub, {}, flags);
}

void ReplaceAllIgnoreCase(std::string& text, std::string_view oldText, std::string_view newText) {
  if (oldText.empty()) return;
  text = StringReplace(text, oldText, newText, {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
}

void ReplaceAll(std::string& text, std::span<const std::string> olds, std::string_view newText) {
  // The texts are replaced one after another, so a later one also hits what an earlier one
  // inserted: "a" and "b" replaced by "xb" turn "a" into "xb" and then "xxb".
  for (const std::string& old : olds) ReplaceAllIgnoreCase(text, old, newText);
}

void ReplaceAll(std::string& text, std::initializer_list<std::string_view> olds, std::string_view newText) {
  for (std::string_view old : olds) ReplaceAllIgnoreCase(text, old, newText);
}

void ReplacePairs(std::string& text, std::span<const std::string> olds, std::span<const std::string> news) {
  // Checked before the first replacement, so text is untouched when this throws. Surplus items in
  // news are ignored.
  if (news.size() < olds.size())
    throw EInvalidArgumentValue("ReplacePairs: News has fewer items than Olds");
  // Order matters, as each pair works on the result of the one before: a to b followed by b to c
  // turns "a" into "c".
  for (std::size_t i = 0; i < olds.size(); ++i) ReplaceAllIgnoreCase(text, olds[i], news[i]);
}

void ReplacePairs(std::string& text, std::initializer_list<std::string_view> olds,
                  std::initializer_list<std::string_view> news) {
  if (news.size() < olds.size())
    throw EInvalidArgumentValue("ReplacePairs: News has fewer items than Olds");
  auto replacement = news.begin();
  for (std::string_view old : olds) ReplaceAllIgnoreCase(text, old, *replacement++);
}

std::string ReplaceChars(std::string_view text, std::string_view chars, std::string_view replacement) {
  std::string result(text);
  for (std::size_t pos = 0; pos < chars.size();) {
    const std::size_t start = pos;
    (void)Utf8Next(chars, pos);
    // Case is ignored, so an "x" in chars also replaces "X". A replacement that contains a later
    // member of chars is itself replaced when that member's turn comes.
    ReplaceAllIgnoreCase(result, chars.substr(start, pos - start), replacement);
  }
  return result;
}

std::string ReplaceInvisibleChars(std::string_view text, std::string_view replacement) {
  if (!ContainsInvisibleChar(text)) return std::string(text);
  // The short way holds only while the replacement brings in no listed character; otherwise later
  // table entries would still act on inserted text.
  if (!ContainsInvisibleChar(replacement)) {
    // One pass gives what one pass per table entry gives.
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t start = pos;
      if (IsInvisibleChar(Utf8Next(text, pos))) result.append(replacement);
      else result.append(text.substr(start, pos - start));
    }
    return result;
  }
  std::string result(text);
  // Table order decides here: a listed character in the replacement is replaced once more if its
  // entry is still to come, and stays if its entry is the current or an earlier one.
  for (char32_t c : kInvisibleChars)
    result = StringReplace(result, Utf8Encode(c), replacement, {TReplaceFlag::rfReplaceAll});
  return result;
}

std::string ReplaceLineBreaks(std::string_view text, char32_t ch) {
  const std::string by = ch == 0 ? std::string() : Utf8Encode(ch);
  // CR LF has to go first; otherwise the two later steps would make two characters of one line
  // break.
  std::string result = StringReplace(text, "\r\n", by, {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\r", by, {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\n", by, {TReplaceFlag::rfReplaceAll});
  if (ch == 0) return result;
  const std::string pair = by + by;
  std::string collapsed;
  collapsed.reserve(result.size());
  for (std::size_t pos = 0; pos < result.size();) {
    // One pass halves runs rather than reducing them to one: two become one, four become two.
    // Pairs of ch that the text already had shrink in the same way.
    if (std::string_view(result).substr(pos, pair.size()) == pair) {
      collapsed += by;
      pos += pair.size();
    } else {
      collapsed += result[pos++];
    }
  }
  return collapsed;
}

std::string DoubleChar(std::string_view text, char32_t ch) {
  const std::string single = Utf8Encode(ch);
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = Utf8Next(text, pos);
    result.append(text.substr(start, pos - start));
    // The character's own bytes are written a second time: "it's" with the quote as ch gives
    // "it''s".
    if (c == ch) result.append(text.substr(start, pos - start));
  }
  return result;
}

std::string CleanCaption(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // Bytes suffice because only ASCII characters are compared. Each "&" goes, even a doubled one,
  // and trailing groups of three dots are cut repeatedly: "&Save_as......" gives "Save as".
  for (char c : text) {
    if (c == '&') continue;
    result += c == '_' ? ' ' : c;
  }
  while (result.ends_with("...")) result.resize(result.size() - 3);
  return result;
}

// --- Quoting, prefixes, suffixes and trimming ----------------------------------------------

bool IsQuoted(std::string_view text, std::string_view quote) {
  // At least three characters are needed, so with a one-character quote a bare pair of quotes does
  // not count as quoted text.
  if (quote.empty() || Utf8Length(text) < 3) return false;
  return StartsTextLocale(text, quote) && EndsTextLocale(text, quote);
}

std::string QuoteString(std::string_view text, char32_t quote) {
  // Empty stays empty instead of becoming a pair of quotes, and text already quoted is returned as
  // it is. Quotes inside the text are not doubled.
  if (text.empty()) return {};
  const std::string q = Utf8Encode(quote);
  if (IsQuoted(text, q)) return std::string(text);
  std::string result = q;
  result += text;
  result += q;
  return result;
}

std::string UnquoteString(std::string_view text, char32_t quote) {
  if (!IsQuoted(text, Utf8Encode(quote))) return std::string(text);
  // One character goes at each end, whatever its byte length, which fits because quote is a single
  // code point.
  const std::size_t begin = Utf8Advance(text, 0, 1);
  const std::size_t end = Utf8Retreat(text, text.size(), 1);
  return std::string(text.substr(begin, end - begin));
}

std::string EnsureLeadingChar(std::string_view text, char32_t ch) {
  // An empty text stays empty, here and in the three other Ensure functions, so ch or a prefix
  // never stands alone.
  if (text.empty() || FirstChar(text) == ch) return std::string(text);
  std::string result = Utf8Encode(ch);
  result += text;
  return result;
}

std::string EnsureTrailingChar(std::string_view text, char32_t ch) {
  if (text.empty() || LastChar(text) == ch) return std::string(text);
  std::string result(text);
  Utf8Append(result, ch);
  return result;
}

std::string RemoveLeadingChar(std::string_view text, char32_t ch) {
  if (text.empty() || FirstChar(text) != ch) return std::string(text);
  // Takes off one occurrence only: "//a" without its leading "/" is "/a". TrimLeftText is the one
  // that repeats.
  return std::string(text.substr(Utf8Advance(text, 0, 1)));
}

std::string RemoveTrailingChar(std::string_view text, char32_t ch) {
  if (text.empty() || LastChar(text) != ch) return std::string(text);
  return std::string(text.substr(0, Utf8Retreat(text, text.size(), 1)));
}

std::string EnsurePrefix(std::string_view text, std::string_view prefix) {
  if (text.empty() || StartsTextLocale(text, prefix)) return std::string(text);
  std::string result(prefix);
  result += text;
  return result;
}

std::string EnsureSuffix(std::string_view text, std::string_view suffix) {
  if (text.empty() || EndsTextLocale(text, suffix)) return std::string(text);
  std::string result(text);
  result += suffix;
  return result;
}

std::string RemovePrefix(std::string_view text, std::string_view prefix) {
  if (prefix.empty() || !StartsTextLocale(text, prefix)) return std::string(text);
  // Cuts as many characters as the prefix has instead of its byte count, since a match that is not
  // byte for byte the same could differ in byte length. RemoveSuffix does likewise from the end.
  return std::string(text.substr(Utf8Advance(text, 0, Utf8Length(prefix))));
}

std::string RemoveSuffix(std::string_view text, std::string_view suffix) {
  if (suffix.empty() || !EndsTextLocale(text, suffix)) return std::string(text);
  return std::string(text.substr(0, Utf8Retreat(text, text.size(), Utf8Length(suffix))));
}

std::string TrimLeftText(std::string_view text, std::string_view prefix) {
  // An empty prefix would take nothing off per round, so the loop could not be relied on to end.
  if (prefix.empty()) return std::string(text);
  const std::size_t count = Utf8Length(prefix);
  while (!text.empty() && StartsTextLocale(text, prefix)) text.remove_prefix(Utf8Advance(text, 0, count));
  return std::string(text);
}

std::string TrimRightText(std::string_view text, std::string_view suffix) {
  // Every text ends with the empty string, so the loop below would never stop. Unlike TrimLeftText
  // it compares bytes exactly, which is why the suffix's byte size can be cut.
  if (suffix.empty()) return std::string(text);
  while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
  return std::string(text);
}

std::string TrimChars(std::string_view text, const TCharSet& chars) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    // A trial position: begin follows only when the character belongs to chars, so the first one
    // that does not is kept.
    std::size_t next = begin;
    if (!chars.Contains(Utf8Next(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  // Bounded by begin, so a text made up entirely of chars gives an empty string.
  while (end > begin) {
    std::size_t previous = end;
    if (!chars.Contains(Utf8Prev(text, previous))) break;
    end = previous;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string ShortenString(std::string_view text, std::size_t length, bool keepEnd, char32_t marker) {
  // Must come before the code below, where length - 1 would wrap around at 0.
  if (length == 0) return {};
  if (Utf8Length(text) <= length) return std::string(text);
  std::string result;
  // The marker counts toward length: "abcdef" cut to 4 is the marker and "def" with keepEnd,
  // otherwise "abc" and the marker.
  if (keepEnd) {
    Utf8Append(result, marker);
    result += text.substr(Utf8Retreat(text, text.size(), length - 1));
  } else {
    result = text.substr(0, Utf8Advance(text, 0, length - 1));
    Utf8Append(result, marker);
  }
  return result;
}

std::string PadString(std::string_view text, std::size_t length, bool padLeft, char32_t ch) {
  const std::size_t count = Utf8Length(text);
  // Counts characters, not bytes, and never shortens: a two-byte letter padded to 3 gets two more
  // characters.
  if (count >= length) return std::string(text);
  std::string padding;
  for (std::size_t i = count; i < length; ++i) Utf8Append(padding, ch);
  return padLeft ? padding + std::string(text) : std::string(text) + padding;
}

// --- Comparison ---------------------------------------------------------------------------------

bool EqualStrings(std::string_view a, std::string_view b, unsigned options) {
  // Declared outside the block because a and b are made to point into these strings and are read
  // after it.
  std::string unquotedA, unquotedB;
  if ((options & esoIgnoreQuotes) != 0) {
    unquotedA = UnquoteString(a, U'"');
    unquotedB = UnquoteString(b, U'"');
    a = unquotedA;
    b = unquotedB;
  }
  return (options & esoIgnoreCase) != 0 ? SameTextFolded(a, b) : a == b;
}

bool SameString(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? SameTextFolded(a, b) : a == b;
}

bool SameWideString(std::u16string_view w, std::string_view s) { return w == Utf8ToUtf16(s); }

bool SameWideString(std::wstring_view w, std::string_view s) { return w == Utf8ToWide(s); }

bool WideStringStartsWith(std::u16string_view w, std::string_view s) { return w.starts_with(Utf8ToUtf16(s)); }

bool WideStringStartsWith(std::wstring_view w, std::string_view s) { return w.starts_with(Utf8ToWide(s)); }

// --- Classification and number recognition -------------------------------------------------------

bool IsNumber(std::string_view text, bool allowSeparators) {
  return IsNumber(text, allowSeparators, TFormatSettings::Current());
}

bool IsNumber(std::string_view text, bool allowSeparators, const TFormatSettings& settings) {
  if (text.empty()) return false;
  // Made unsigned because a negative char would turn into a huge char32_t in the comparison below
  // and match nothing.
  const auto decimal = static_cast<unsigned char>(settings.DecimalSeparator);
  const auto thousands = static_cast<unsigned char>(settings.ThousandSeparator);
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = Utf8Next(text, pos);
    if (IsDecimalDigit(c)) continue;
    // Only membership counts, not place or number: with "." as a separator "1.2.3" passes, while
    // "-5" fails because a sign is not accepted.
    if (allowSeparators && (c == decimal || c == thousands)) continue;
    return false;
  }
  return true;
}

bool IsDateTimeString(std::string_view text, TDateTime& value) {
  return IsDateTimeString(text, value, TFormatSettings::Current());
}

bool IsDateTimeString(std::string_view text, TDateTime& value, const TFormatSettings& settings) {
  // Set first, so the returns before a successful conversion leave 0 behind.
  value = 0;
  const std::string dateSeparator(1, settings.DateSeparator);
  if (FindTextUpper(text, dateSeparator) == npos) return false;
  // A backslash hints at a path rather than a date, unless it is the date separator itself.
  if (settings.DateSeparator != '\\' && text.find('\\') != npos) return false;
  TDateTime converted;
  if (!TryStrToDateTime(text, converted, settings)) return false;
  value = converted;
  const std::size_t length = Utf8Length(text);
  const std::size_t dateLength = Utf8Length(settings.ShortDateFormat);
  // The whole part of the value is the day and the fraction the time of day, so midnight has no
  // fraction. That is why the next line also looks for a time separator in the text.
  const bool hasTime = converted != std::trunc(converted);
  // With "dd.mm.yyyy" (10 characters) a plain date may have 6 to 12 characters. With "hh:nn:ss"
  // (8) a date and time may have 11 to 21, as the line below allows.
  if (!hasTime && text.find(settings.TimeSeparator) == npos) return length > 5 && length <= dateLength + 2;
  return length > 10 && length <= dateLength + Utf8Length(settings.LongTimeFormat) + 3;
}

bool TryStrToFloatWithUnit(std::string_view text, double& value, std::string& unitText) {
  return TryStrToFloatWithUnit(text, value, unitText, TFormatSettings::Current());
}

bool TryStrToFloatWithUnit(std::string_view text, double& value, std::string& unitText,
                           const TFormatSettings& settings) {
  value = 0;
  unitText.clear();
  const std::string_view trimmed = TrimView(text);
  std::string number(trimmed);

  const std::size_t blank = trimmed.rfind(' ');
  bool unitBehindBlank = false;
  if (blank != npos) {
    std::size_t behind = blank + 1;  // the text is trimmed: something follows
    // A digit behind the last blank means that the blank belongs to the number, as in "1 234"; in
    // "12 km" the "k" marks a unit.
    unitBehindBlank = !IsDecimalDigit(Utf8Next(trimmed, behind));
  }
  if (unitBehindBlank) {
    unitText = trimmed.substr(blank + 1);
    number = trimmed.substr(0, blank);
  } else {
    std::size_t sign = npos;
    for (std::string_view unit : {"%", "\u20AC", "$"}) {
      const std::size_t hit = trimmed.rfind(unit);
      // Keeps the rightmost sign of the three, since the unit is taken from there to the end.
      if (hit != npos && (sign == npos || hit > sign)) sign = hit;
    }
    if (sign != npos) {
      unitText = trimmed.substr(sign);
      // "50%" splits into "50" and "%". When the tail contains a dot or has eight or more
      // characters, number keeps the whole text although unitText is already set.
      if (unitText.find('.') == npos && Utf8Length(unitText) < 8) number = trimmed.substr(0, sign);
    }
  }

  const char decimal = settings.DecimalSeparator;
  const std::vector<std::string> groups = SplitQuoted(number, settings.ThousandSeparator, '"', 0);
  if (groups.size() >= 2) {
    // Groups between the first and the last must have exactly three characters: "1,234,567" passes
    // and "1,23,567" does not. The first group's length is not checked.
    for (std::size_t i = 1; i + 1 < groups.size(); ++i)
      if (Utf8Length(groups[i]) != 3) return false;
    const std::string& last = groups.back();
    if (last.find(decimal) == npos) {
      if (Utf8Length(last) != 3) return false;
    } else {
      // With decimals the sign must be the fourth character of the last group: in "1,234.5" that
      // group is "234.5" and the "." is at offset 3.
      const std::size_t fourth = Utf8Advance(last, 0, 3);
      if (fourth >= last.size() || last[fourth] != decimal) return false;
    }
  }

  // Removed only now, because the checks above need the separators to see the groups.
  std::erase(number, settings.ThousandSeparator);
  // Whole amounts may be written with a dash for the decimals: with "," as the decimal sign "12,-"
  // becomes "12". The closing NUL is needed because ends_with reads the array as a C string.
  const char wholeAmount[] = {decimal, '-', '\0'};
  if (number.ends_with(wholeAmount)) number.resize(number.size() - 2);
  double converted;
  if (!TryStrToFloat(number, converted, settings)) return false;
  value = converted;
  return true;
}

bool IsWordDelimiter(char32_t ch, bool withPunctuation) {
  if (ch > 255) return false;
  if (ch == 0 || ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ') return true;
  if (!withPunctuation || ch == '+' || ch == '=') return false;
  // The ASCII punctuation between and around digits and letters. The underscore (95) is in it,
  // while "+" and "=" were let out above.
  return (ch >= 33 && ch <= 47) || (ch >= 58 && ch <= 64) || (ch >= 91 && ch <= 96) || (ch >= 123 && ch <= 126);
}

std::string CharSetToString(const TCharSet& set) {
  std::string result = "[";
  // Members are written in ascending order, and NUL is never shown: tab, "]" and "a" give [\t\]a].
  for (char32_t c = 1; c < 256; ++c) {
    if (!set.Contains(c)) continue;
    switch (c) {
      case '\r': result += "\\r"; break;
      case '\n': result += "\\n"; break;
      case '\t': result += "\\t"; break;
      // These get a backslash so that a bracket in the set cannot be taken for the end of the
      // list.
      case '/': case '[': case '\\': case ']':
        result += '\\';
        result += static_cast<char>(c);
        break;
      default: Utf8Append(result, c);
    }
  }
  result += ']';
  return result;
}

}  // namespace qel
