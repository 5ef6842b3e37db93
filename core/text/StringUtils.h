#pragma once
// String utilities: the free-standing text functions that
// nearly every module calls. This is the one header other modules include;
// it brings in the whole of core/text:
//
//   Utf8.h             UTF-8 decoding and encoding, UTF-16/UTF-32 conversion
//   TextCompare.h      the comparison modes (CompareTextLocale,
//                      CompareTextFolded, CompareTextAscii, SameText..., the
//                      upper-case searches)
//   Placeholders.h     FormatPlaceholders ("{0}".."{8}")
//   RegExUtils.h       IsRegExMatch, RegExPos, GetRegExGroup, RegExReplace,
//                      WildcardToRegEx (PCRE2)
//   StringComparers.h  IStringEqualityComparer, TConcurrentIStringComparer
//   OptionScrambler.h  EncryptOptionString, DecryptOptionString
//   DateTimeConvert.h  TDateTime, EncodeDate/Time, TryStrToDateTime, TryStrToFloat
//   FormatSettings.h   the locale facts (TFormatSettings::Current())
//
// Conventions of this module:
// - Strings are UTF-8 std::string / std::string_view. Bytes that are not
//   well-formed UTF-8 are kept and count as one character each (Utf8.h).
// - Character counts (ShortenString, PadString, IsQuoted, the lengths in
//   IsDateTimeString and TryStrToFloatWithUnit) are Unicode code points.
// - Positions that functions return (LastPos, PosText, RegExPos) and take
//   (PosText's offset) are 1-based BYTE offsets into the UTF-8 string, 0
//   meaning not found (RegExPos: -1), so that callers can slice the
//   std::string with them (text.substr(pos - 1)).
// - Single characters (ContainsChar, CountChar, DoubleChar, ...) are
//   char32_t code points. "Chars" strings (ContainsAnyChar, RemoveChars,
//   ...) are UTF-8 strings whose code points form the set.
// - SplitQuoted's delimiter and quote are single bytes (ASCII characters).
// - "Trim" removes leading and trailing characters of code 32 or less.
// - Locale facts come from TFormatSettings::Current(); the functions that use
//   them also have an overload that takes the settings.

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"
#include "core/text/OptionScrambler.h"
#include "core/text/Placeholders.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringComparers.h"
#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {

// The replace flags of the callers (the platform's StringReplace flags).
QEL_ENUM(TReplaceFlag, rfReplaceAll, rfIgnoreCase);
using TReplaceFlags = EnumSet<TReplaceFlag>;

// A set of 8-bit characters; a code point is a member when it is below 256
// and its byte is in the set (Latin-1 reading).
class TCharSet {
 public:
  TCharSet() noexcept = default;
  TCharSet(std::initializer_list<char> chars) noexcept {
    for (char c : chars) Include(static_cast<unsigned char>(c));
  }
  // Every byte of the text.
  [[nodiscard]] static TCharSet FromBytes(std::string_view bytes) noexcept {
    TCharSet set;
    for (char c : bytes) set.Include(static_cast<unsigned char>(c));
    return set;
  }
  [[nodiscard]] static TCharSet Range(unsigned char first, unsigned char last) noexcept {
    TCharSet set;
    for (unsigned c = first; c <= last; ++c) set.Include(static_cast<unsigned char>(c));
    return set;
  }

  [[nodiscard]] bool Contains(char32_t c) const noexcept { return c < 256 && fBits[c]; }
  TCharSet& Include(unsigned char c) noexcept {
    fBits.set(c);
    return *this;
  }
  TCharSet& Exclude(unsigned char c) noexcept {
    fBits.reset(c);
    return *this;
  }
  [[nodiscard]] bool Empty() const noexcept { return fBits.none(); }

  friend TCharSet operator|(TCharSet a, const TCharSet& b) noexcept {
    a.fBits |= b.fBits;
    return a;
  }
  friend bool operator==(const TCharSet&, const TCharSet&) noexcept = default;

 private:
  std::bitset<256> fBits;
};

// --- Trimming and replacing (helpers the others build on) -------------------

[[nodiscard]] std::string Trim(std::string_view text);
[[nodiscard]] std::string TrimLeft(std::string_view text);
[[nodiscard]] std::string TrimRight(std::string_view text);

// The platform's StringReplace: the first occurrence of oldPattern, or every
// one with rfReplaceAll, replaced by newPattern; exact search, or the
// upper-case search with rfIgnoreCase. An empty oldPattern changes nothing.
[[nodiscard]] std::string StringReplace(std::string_view text, std::string_view oldPattern,
                                        std::string_view newPattern, TReplaceFlags flags);

// --- Splitting and joining ----------------------------------------------------

// SplitQuoted flags.
enum TSplitQuotedFlag : unsigned {
  sqfKeepQuotes = 1,       // quoted items keep their quotes
  sqfTrimAndUnquote = 2,   // items are trimmed, then (without sqfKeepQuotes) unquoted
  sqfSkipEmpty = 4,        // empty items are left out
};

// Splits at delimiter; a quoted section (doubled quote inside = one quote)
// never ends an item. An item that starts with the quote is the quoted
// content (with sqfKeepQuotes: quote + content + quote), and the walk goes
// on behind the closing quote. Two delimiters in a row give an empty item, a
// leading one an empty first item, a trailing one an empty last item (all
// unless sqfSkipEmpty); an empty text gives no item.
[[nodiscard]] std::vector<std::string> SplitQuoted(std::string_view text, char delimiter, char quote = '"',
                                                   unsigned flags = 0);
// The loose delimited text of a string list: delimiter and every character
// up to the blank separate items, so runs of blanks and line breaks between
// items count once; an item that starts with the quote runs to its closing
// quote (doubled quote inside = one quote) and may hold separators. A
// delimiter followed by nothing adds an empty last item, two delimiters in a
// row an empty item between them.
[[nodiscard]] std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote = '"');
// Clears strings, then adds the items of SplitQuoted.
void SplitQuotedToStrings(std::string_view text, std::vector<std::string>& strings, char delimiter,
                          char quote = '"', unsigned flags = 0);
// While separator (exact) occurs in the rest, the trimmed part before it is
// added (unless empty and skipEmpty) and the rest becomes the trimmed text
// behind it; the trimmed remainder is added only when it is not empty.
void SplitAndTrim(std::string_view text, std::vector<std::string>& list, std::string_view separator,
                  bool skipEmpty);
[[nodiscard]] std::vector<std::string> SplitAndTrim(std::string_view text, std::string_view separator,
                                                    bool skipEmpty);
// Items in order; the separator goes before an item only when the text built
// so far is not empty (so empty items at the front leave no separator).
[[nodiscard]] std::string JoinStrings(std::span<const std::string> strings, std::string_view separator);
// quote + item + quote for every item, separated by separator; empty for no items.
[[nodiscard]] std::string JoinQuotedStrings(std::span<const std::string> strings, std::string_view separator,
                                            std::string_view quote);
// An empty second gives first; an empty first gives second; when separator
// is empty, first ends with it (exact) or second starts with it (locale,
// ignoring case), first + second; else first + separator + second.
[[nodiscard]] std::string AppendWithSeparator(std::string_view first, std::string_view second,
                                              std::string_view separator);
// Adds every item in enumeration order.
template <std::ranges::input_range R>
  requires std::convertible_to<std::ranges::range_reference_t<R>, std::string_view>
void AppendToStrings(std::vector<std::string>& strings, R&& items) {
  for (auto&& item : items) strings.emplace_back(std::string_view(item));
}

// --- Searching, counting and extracting -----------------------------------------

[[nodiscard]] std::size_t CountChar(std::string_view text, char32_t ch);
// Non-overlapping occurrences from left to right; 0 for an empty sub.
[[nodiscard]] std::size_t CountString(std::string_view text, std::string_view sub);
// 1-based byte position of the last occurrence (occurrences may overlap); 0
// when there is none or sub is empty.
[[nodiscard]] std::size_t LastPos(std::string_view text, std::string_view sub);
// ASCII upper-case search for sub starting at the 1-based byte offset; its
// 1-based byte position, 0 when not found, sub is empty or offset is below 1
// or past the end.
[[nodiscard]] std::size_t PosText(std::string_view text, std::string_view sub, std::size_t offset = 1);
// The text behind the last occurrence of sub; the whole text when sub does not occur.
[[nodiscard]] std::string ExtractAfterLast(std::string_view text, std::string_view sub);
// The text before the n-th occurrence of sub (n of 1 or less: the first);
// each search starts one character behind the previous hit; the whole text
// when there are fewer than n occurrences.
[[nodiscard]] std::string ExtractBeforeNth(std::string_view text, std::string_view sub, int n);
// The text before the first "*" or "?"; the whole text when there is none.
[[nodiscard]] std::string ExtractBeforeWildcard(std::string_view text);
[[nodiscard]] bool ContainsChar(std::string_view text, char32_t ch);
// True when any character of text occurs in chars; false for an empty text.
[[nodiscard]] bool ContainsAnyChar(std::string_view text, std::string_view chars);
// True when every character of text occurs in chars; false for an empty text.
[[nodiscard]] bool ConsistsOfChars(std::string_view text, std::string_view chars);
// Upper-case search when ignoreCase, else exact; false for an empty sub.
[[nodiscard]] bool ContainsString(std::string_view text, std::string_view sub, bool ignoreCase);
[[nodiscard]] bool ContainsWildcard(std::string_view text);
// The first character is "*" or "?"; false for an empty text.
[[nodiscard]] bool StartsWithWildcard(std::string_view text);
// Contains backslash-slash or two backslashes.
[[nodiscard]] bool ContainsEscapedDelimiter(std::string_view text);
// Matches one of the wildcards "*%s *", "*%d *", "*\"%s\"*", "*\"%d\"*" (case ignored).
[[nodiscard]] bool ContainsFormatSpecifier(std::string_view text);

// --- Replacing and removing ------------------------------------------------------

// Text without every character that occurs in chars.
[[nodiscard]] std::string RemoveChars(std::string_view text, std::string_view chars);
// StringReplace(text, sub, "", flags).
[[nodiscard]] std::string RemoveString(std::string_view text, std::string_view sub, TReplaceFlags flags);
// Every occurrence of oldText (upper-case search) replaced by newText, in place.
void ReplaceAllIgnoreCase(std::string& text, std::string_view oldText, std::string_view newText);
// ReplaceAllIgnoreCase for each item of olds, in order.
void ReplaceAll(std::string& text, std::span<const std::string> olds, std::string_view newText);
void ReplaceAll(std::string& text, std::initializer_list<std::string_view> olds, std::string_view newText);
// ReplaceAllIgnoreCase of olds[i] by news[i], i in order; raises
// EInvalidArgumentValue when news has fewer items than olds.
void ReplacePairs(std::string& text, std::span<const std::string> olds, std::span<const std::string> news);
void ReplacePairs(std::string& text, std::initializer_list<std::string_view> olds,
                  std::initializer_list<std::string_view> news);
// Each character of chars, in order, replaced everywhere (ignoring case) by replacement.
[[nodiscard]] std::string ReplaceChars(std::string_view text, std::string_view chars,
                                       std::string_view replacement);
// The 38 invisible characters (U+200E, U+200F, U+202A, U+202C, U+FDD0..U+FDEF,
// U+FFFE, U+FFFF), each in table order, replaced everywhere by replacement.
[[nodiscard]] std::string ReplaceInvisibleChars(std::string_view text, std::string_view replacement);
// CR LF, then CR, then LF replaced by ch; then, unless ch is NUL, every pair
// ch ch replaced by one ch in a single left-to-right pass (three line breaks
// in a row leave two ch). With ch NUL the line breaks are removed.
[[nodiscard]] std::string ReplaceLineBreaks(std::string_view text, char32_t ch);
// Every ch becomes ch ch.
[[nodiscard]] std::string DoubleChar(std::string_view text, char32_t ch);
// Every "&" removed, every "_" a blank, then all trailing "..." removed.
[[nodiscard]] std::string CleanCaption(std::string_view text);

// --- Quoting, prefixes, suffixes and trimming -----------------------------------

// At least 3 characters, starting and ending with quote (locale, ignoring
// case); false for an empty quote.
[[nodiscard]] bool IsQuoted(std::string_view text, std::string_view quote);
// Empty stays empty; a quoted text stays; else quote + text + quote.
[[nodiscard]] std::string QuoteString(std::string_view text, char32_t quote = U'"');
// When IsQuoted: the text without its first and last character; else unchanged.
[[nodiscard]] std::string UnquoteString(std::string_view text, char32_t quote = U'"');
// Empty stays empty; ch added in front / at the end unless already there.
[[nodiscard]] std::string EnsureLeadingChar(std::string_view text, char32_t ch);
[[nodiscard]] std::string EnsureTrailingChar(std::string_view text, char32_t ch);
// One ch removed from the front / the end if there.
[[nodiscard]] std::string RemoveLeadingChar(std::string_view text, char32_t ch);
[[nodiscard]] std::string RemoveTrailingChar(std::string_view text, char32_t ch);
// Empty stays empty; affix added unless text starts / ends with it (locale, ignoring case).
[[nodiscard]] std::string EnsurePrefix(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string EnsureSuffix(std::string_view text, std::string_view suffix);
// Affix removed once if text starts / ends with it (locale, ignoring case).
[[nodiscard]] std::string RemovePrefix(std::string_view text, std::string_view prefix);
[[nodiscard]] std::string RemoveSuffix(std::string_view text, std::string_view suffix);
// All leading repetitions of prefix removed (locale, ignoring case); an empty
// prefix leaves the text unchanged.
[[nodiscard]] std::string TrimLeftText(std::string_view text, std::string_view prefix);
// All trailing repetitions of suffix removed (exact); an empty suffix leaves
// the text unchanged.
[[nodiscard]] std::string TrimRightText(std::string_view text, std::string_view suffix);
// Characters of the set removed from both ends.
[[nodiscard]] std::string TrimChars(std::string_view text, const TCharSet& chars);
// Length 0 gives ""; a text of at most length characters stays; else the
// first length characters with the last one replaced by marker, or with
// keepEnd the last length characters with the first one replaced by marker.
[[nodiscard]] std::string ShortenString(std::string_view text, std::size_t length, bool keepEnd,
                                        char32_t marker = U'\u2026');
// ch repeated up to length characters in front (padLeft) or behind; a text
// of length or more characters stays.
[[nodiscard]] std::string PadString(std::string_view text, std::size_t length, bool padLeft,
                                    char32_t ch = U' ');

// --- Comparison --------------------------------------------------------------------

// EqualStrings options.
enum TEqualStringsOption : unsigned {
  esoIgnoreCase = 1,    // folded comparison instead of exact
  esoIgnoreQuotes = 2,  // both sides first through UnquoteString with the double quote
};
[[nodiscard]] bool EqualStrings(std::string_view a, std::string_view b, unsigned options);
// Folded when ignoreCase, else exact.
[[nodiscard]] bool SameString(std::string_view a, std::string_view b, bool ignoreCase);
// Exact equality / prefix test of a wide string and a string after conversion
// (an empty s is a prefix of anything). UTF-16 and wchar_t (UTF-32) forms.
[[nodiscard]] bool SameWideString(std::u16string_view w, std::string_view s);
[[nodiscard]] bool SameWideString(std::wstring_view w, std::string_view s);
[[nodiscard]] bool WideStringStartsWith(std::u16string_view w, std::string_view s);
[[nodiscard]] bool WideStringStartsWith(std::wstring_view w, std::string_view s);

// --- Classification and number recognition ------------------------------------------

// False for an empty text; true when every character is a decimal digit
// (Unicode category Nd) or, with allowSeparators, the locale's decimal or
// thousands separator.
[[nodiscard]] bool IsNumber(std::string_view text, bool allowSeparators);
[[nodiscard]] bool IsNumber(std::string_view text, bool allowSeparators, const TFormatSettings& settings);

// A typed-in date or date-time in the locale's form: the text must contain
// the date separator, must not contain a backslash (unless that is the date
// separator) and must convert (TryStrToDateTime); then, for a value without
// time of day and a text without the time separator, the length (code
// points) must be above 5 and at most len(ShortDateFormat) + 2, else above
// 10 and at most len(ShortDateFormat) + len(LongTimeFormat) + 3. value is 0
// when the text does not convert, else the converted value (also when the
// length check fails). Never raises.
[[nodiscard]] bool IsDateTimeString(std::string_view text, TDateTime& value);
[[nodiscard]] bool IsDateTimeString(std::string_view text, TDateTime& value, const TFormatSettings& settings);

// A number with an optional unit: "1.234,5 kg" (German) gives 1234.5 and
// "kg"; "15 %" gives 15 and "%"; "1.234,-" gives 1234; "12.34" fails (a
// group of two digits behind a thousands separator). value 0 and unitText
// empty unless set. Never raises.
[[nodiscard]] bool TryStrToFloatWithUnit(std::string_view text, double& value, std::string& unitText);
[[nodiscard]] bool TryStrToFloatWithUnit(std::string_view text, double& value, std::string& unitText,
                                         const TFormatSettings& settings);

// The value of a hex digit (either case); -1 for any other character.
[[nodiscard]] constexpr int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// NUL, TAB, LF, CR and blank; withPunctuation adds every ASCII punctuation
// character except "+" and "="; false above 255.
[[nodiscard]] bool IsWordDelimiter(char32_t ch, bool withPunctuation);

// "[" + the members from 1 to 255 in ascending order + "]"; CR, LF, TAB as
// \r, \n, \t; "/", "[", "\" and "]" with a backslash in front; members from
// 128 as their Latin-1 code points in UTF-8; NUL never written.
[[nodiscard]] std::string CharSetToString(const TCharSet& set);

}  // namespace qel
