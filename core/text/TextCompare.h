#pragma once
// The comparison modes of the string utilities, one named
// function per mode so that every module says which one it uses.
//
//   exact           bytes compared one by one (for UTF-8 that is code-point
//                   order); plain std::string comparison, no function needed.
//   locale, ignoring case   ICU full case folding (U_FOLD_CASE_DEFAULT),
//                   then code-point order: "Straße" equals "STRASSE",
//                   "ÄRGER" equals "ärger". Prefix and suffix tests compare
//                   exactly as many code points of the text as the affix has.
//   folded          each code point below 256 through the fixed Latin-1
//                   lower-case table (FoldChar), every other code point
//                   unchanged; on a common prefix the shorter text first.
//   ASCII-folded    only a-z and A-Z are taken as equal (ordered as upper
//                   case); every other byte unchanged; shorter text first.
//   upper-case search       both texts brought to upper case code point by
//                   code point (Unicode simple mapping, ICU u_toupper: one
//                   code point stays one code point) and searched exactly.
//   ASCII upper-case search only a-z brought to upper case, then exact.
//   logical         natural order of names: ICU's root collation with
//                   numeric ordering at secondary strength. Runs of digits
//                   compare by their value ("file2" before "file10"; "01"
//                   equals "1"), case is ignored, accents are not ("e"
//                   before "é" before "f"); blanks and punctuation come
//                   before digits, digits before letters; control
//                   characters are ignored.
//
// Compare functions return a negative number, 0 or a positive number.
// Positions are byte offsets into the UTF-8 text (0-based here; the
// functions of StringUtils.h give 1-based ones).

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// --- locale, ignoring case -------------------------------------------------
[[nodiscard]] int CompareTextLocale(std::string_view a, std::string_view b);
[[nodiscard]] bool SameTextLocale(std::string_view a, std::string_view b);
// The first (last) Utf8Length(affix) code points of text equal affix, locale ignoring case.
[[nodiscard]] bool StartsTextLocale(std::string_view text, std::string_view prefix);
[[nodiscard]] bool EndsTextLocale(std::string_view text, std::string_view suffix);

// --- folded (fixed Latin-1 table) -----------------------------------------
// A-Z to a-z; U+00C0..U+00DE except U+00D7 to the code 32 higher; U+008A to
// U+009A, U+008C to U+009C, U+008E to U+009E, U+009F to U+00FF; everything
// else unchanged.
[[nodiscard]] char32_t FoldChar(char32_t c) noexcept;
[[nodiscard]] int CompareTextFolded(std::string_view a, std::string_view b) noexcept;
[[nodiscard]] bool SameTextFolded(std::string_view a, std::string_view b) noexcept;
// A hash that is equal for texts that SameTextFolded takes as equal.
[[nodiscard]] std::size_t HashTextFolded(std::string_view text) noexcept;

// --- ASCII-folded ----------------------------------------------------------
[[nodiscard]] int CompareTextAscii(std::string_view a, std::string_view b) noexcept;
[[nodiscard]] bool SameTextAscii(std::string_view a, std::string_view b) noexcept;
[[nodiscard]] bool StartsTextAscii(std::string_view text, std::string_view prefix) noexcept;
[[nodiscard]] bool EndsTextAscii(std::string_view text, std::string_view suffix) noexcept;
[[nodiscard]] std::string AsciiUpperCase(std::string_view text);
[[nodiscard]] std::string AsciiLowerCase(std::string_view text);

// --- upper-case forms and searches ----------------------------------------
// Unicode simple upper-case mapping of one code point (ASCII without ICU).
[[nodiscard]] char32_t UpperCaseChar(char32_t c) noexcept;
[[nodiscard]] char32_t LowerCaseChar(char32_t c) noexcept;
// Unicode simple case folding of one code point (ICU u_foldCase, default
// mappings; ASCII without ICU): the form in which two characters that differ
// only in case are equal, one code point for one, so that character counts stay.
[[nodiscard]] char32_t FoldCaseChar(char32_t c) noexcept;
// Every code point through UpperCaseChar / LowerCaseChar; the code-point
// count stays, the byte count may change.
[[nodiscard]] std::string UpperCaseText(std::string_view text);
[[nodiscard]] std::string LowerCaseText(std::string_view text);

// Upper-case search: byte offset (0-based) of the first occurrence of sub
// in text that starts at or after byte offset `from`, and through
// matchLength (when given) the byte length of that occurrence in text;
// npos when there is none or sub is empty.
[[nodiscard]] std::size_t FindTextUpper(std::string_view text, std::string_view sub,
                                        std::size_t from = 0, std::size_t* matchLength = nullptr);
// ASCII upper-case search, same contract (the match length is sub.size()).
[[nodiscard]] std::size_t FindTextAsciiUpper(std::string_view text, std::string_view sub,
                                             std::size_t from = 0) noexcept;

// --- logical (natural order) ----------------------------------------------
// Digit runs compare by their numbers ("file2" before "file10"), the rest
// ignoring case, by ICU's root collation with numeric ordering; ASCII texts
// take a fast path that gives the collator's answer.
[[nodiscard]] int CompareTextLogical(std::string_view a, std::string_view b);
// A key of the text whose byte order (std::string comparison) is the order
// of CompareTextLogical among all texts that have one: so sorting many texts
// compares bytes instead of running the natural order each time. Only texts
// that take the ASCII fast path have a key; false leaves pKey undefined.
[[nodiscard]] bool LogicalSortKey(std::string_view text, std::string& pKey);

namespace text_detail {
// The collator's own answer, without the ASCII fast path (for tests that
// hold the two against each other).
[[nodiscard]] int CompareTextLogicalCollated(std::string_view a, std::string_view b);
}  // namespace text_detail

}  // namespace qel
