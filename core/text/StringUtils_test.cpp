/*
 * Pins down, as GoogleTest cases, what the text helpers return for ordinary, empty, quoted,
 * non-ASCII and malformed input. Non-ASCII text is written as UTF-8 byte escapes, so a case shows
 * whether a helper works on bytes or on code points: LastPos and PosText give byte offsets, while
 * ShortenString and PadString measure code points. Helpers that depend on number or date formats
 * either receive German or default settings as an argument or read the ones a ScopedFormatSettings
 * has put in place for the test. The cases share no state and can run in any order.
 */
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <list>

#include "tests/TestSupport.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;
using tolvane::testing::GermanFormatSettings;
using tolvane::testing::ScopedFormatSettings;

// --- Trimming and StringReplace ---

TEST(Trim, RemovesCodesUpTo32) {
  // The control codes 0x01 and 0x1F are stripped along with the blanks, so this is wider than
  // trimming white space.
  EXPECT_EQ(Trim(" \t\r\n\x01 abc \x1F "), "abc");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break space is above 32
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(StringReplace, FlagsAsThePlatforms) {
  // With no flags the search is exact and stops after one hit: it passes over "X" and replaces the
  // "x" further on.
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {}), "aXb-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {TReplaceFlag::rfIgnoreCase}), "a-bxc");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", {TReplaceFlag::rfIgnoreCase, TReplaceFlag::rfReplaceAll}),
            "a-b-c");
  // An empty search text matches nowhere, so the text comes back unchanged even with rfReplaceAll.
  EXPECT_EQ(StringReplace("abc", "", "-", {TReplaceFlag::rfReplaceAll}), "abc");
  // Ignoring case must reach beyond ASCII here: the bytes C3 84 and C3 A4 are the upper and lower
  // case of one letter, and both words have to match.
  EXPECT_EQ(StringReplace("\xC3\x84rger \xC3\xA4rger", "\xC3\xA4RGER", "x",
                          {TReplaceFlag::rfIgnoreCase, TReplaceFlag::rfReplaceAll}),
            "x x");
}

// --- Splitting and joining ---

TEST(SplitQuoted, QuotedSectionKeepsTheDelimiter) {
  EXPECT_EQ(SplitQuoted("a,\"b,c\",d", ',', '"'), (Strings{"a", "b,c", "d"}));
  // sqfKeepQuotes changes what an item looks like, not where the text is split: the comma between
  // the quotes still belongs to the item.
  EXPECT_EQ(SplitQuoted("a,\"b,c\",d", ',', '"', sqfKeepQuotes), (Strings{"a", "\"b,c\"", "d"}));
}

TEST(SplitQuoted, EmptyItems) {
  // A delimiter at the end opens one more item, so two commas give three items. sqfSkipEmpty drops
  // the empty ones wherever they stand.
  EXPECT_EQ(SplitQuoted("a,b,", ',', '"'), (Strings{"a", "b", ""}));
  EXPECT_EQ(SplitQuoted("a,b,", ',', '"', sqfSkipEmpty), (Strings{"a", "b"}));
  EXPECT_EQ(SplitQuoted(",a", ',', '"'), (Strings{"", "a"}));
  EXPECT_EQ(SplitQuoted(",a", ',', '"', sqfSkipEmpty), (Strings{"a"}));
  EXPECT_EQ(SplitQuoted("a,,b", ',', '"'), (Strings{"a", "", "b"}));
  EXPECT_EQ(SplitQuoted(",", ',', '"'), (Strings{"", ""}));
  // The empty text gives no item at all, not one empty item, although "," gives two.
  EXPECT_TRUE(SplitQuoted("", ',', '"').empty());
}

TEST(SplitQuoted, DoubledQuotesAndQuotesInsideItems) {
  // Inside a quoted item a doubled quote stands for one. Of the three quotes before the comma, the
  // first two make the quote after "hi" and the third closes the item.
  EXPECT_EQ(SplitQuoted("\"say \"\"hi\"\"\",x", ',', '"'), (Strings{"say \"hi\"", "x"}));
  // A quoted section inside an item is skipped whole and stays with its quotes.
  EXPECT_EQ(SplitQuoted("key=\"a,b\",c", ',', '"'), (Strings{"key=\"a,b\"", "c"}));
  // An unterminated quote runs to the end.
  EXPECT_EQ(SplitQuoted("a,\"b,c", ',', '"'), (Strings{"a", "b,c"}));
}

TEST(SplitQuoted, TrimAndUnquote) {
  // The second item starts with a blank, not with its quote. With this flag the blanks outside the
  // quotes go and the item still counts as quoted, so its inner comma and blank survive.
  EXPECT_EQ(SplitQuoted(" a , \"b, c\" , d ", ',', '"', sqfTrimAndUnquote), (Strings{"a", "b, c", "d"}));
  // Text behind the closing quote is kept and joined to the unquoted part: "b" and x become bx.
  EXPECT_EQ(SplitQuoted(" \"b\"x ,d", ',', '"', sqfTrimAndUnquote), (Strings{"bx", "d"}));
  // Combined with sqfKeepQuotes, just the trimming is left of sqfTrimAndUnquote.
  EXPECT_EQ(SplitQuoted(" \"b\" ,d", ',', '"', sqfTrimAndUnquote | sqfKeepQuotes), (Strings{"\"b\"", "d"}));
  // Emptiness is judged after trimming, so the item holding a single blank is skipped too.
  EXPECT_EQ(SplitQuoted("a, ,b", ',', '"', sqfTrimAndUnquote | sqfSkipEmpty), (Strings{"a", "b"}));
}

TEST(SplitQuoted, OtherDelimitersAndQuotes) {
  EXPECT_EQ(SplitQuoted("DOMAIN\\user", '\\', '"'), (Strings{"DOMAIN", "user"}));
  EXPECT_EQ(SplitQuoted("a.'b.c'.d", '.', '\''), (Strings{"a", "b.c", "d"}));
  // Multi-byte characters pass through whole; in UTF-8 their bytes are all 0x80 or above and can't
  // be mistaken for an ASCII delimiter.
  EXPECT_EQ(SplitQuoted("\xC3\xA4;\xE2\x82\xAC", ';', '"'), (Strings{"\xC3\xA4", "\xE2\x82\xAC"}));
}

// Blanks, tabs and line breaks separate items here as well as the delimiter. Those around a
// delimiter merge with it, so "  a ,\tb  ,c  " gives three items, not empty ones in between. A
// trailing delimiter still opens an empty item, while trailing blanks don't. With ";" as the
// delimiter a comma is ordinary text, so "a;b c,d" ends in "c,d".
TEST(SplitDelimitedText, BlanksSeparateUnlessQuoted) {
  const struct {
    std::string_view text;
    char delimiter;
    Strings items;
  } cases[] = {
      {"*.tmp\r\n\"My Documents\"\r\n", ',', {"*.tmp", "My Documents"}},
      {"My Documents", ',', {"My", "Documents"}},
      {"  a ,\tb  ,c  ", ',', {"a", "b", "c"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a", ""}},
      {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
      {"\"open quote", ',', {"open quote"}},
      {"a;b c,d", ';', {"a", "b", "c,d"}},
      {"", ',', {}},
      {" \r\n ", ',', {}},
  };
  // The text is streamed into the message so that a failure names its row of the table.
  for (const auto& c : cases) EXPECT_EQ(SplitDelimitedText(c.text, c.delimiter), c.items) << c.text;
}

TEST(SplitQuotedToStrings, ClearsFirst) {
  // The old entry has to disappear; SplitAndTrim, in contrast, adds to the list it is given.
  Strings strings = {"old"};
  SplitQuotedToStrings("Root.\"a.b\".c", strings, '.', '"');
  EXPECT_EQ(strings, (Strings{"Root", "a.b", "c"}));
}

TEST(SplitAndTrim, EmptyPartsAndLastPart) {
  Strings list;
  // The parts are " a ", " ", " b " and two blanks. The blank part in the middle is kept as an
  // empty item when the last argument is false, and dropped when it is true.
  SplitAndTrim(" a ; ; b ;  ", list, ";", false);
  EXPECT_EQ(list, (Strings{"a", "", "b"}));  // a last part of blanks is never added
  // The list must be emptied by hand between the two calls, or the second result would be added
  // behind the first.
  list.clear();
  SplitAndTrim(" a ; ; b ;  ", list, ";", true);
  EXPECT_EQ(list, (Strings{"a", "b"}));
  EXPECT_EQ(SplitAndTrim("x", ";", false), (Strings{"x"}));
  EXPECT_EQ(SplitAndTrim("", ";", false), (Strings{}));
  // The separator is matched as a whole text, not as a set of characters; splitting at each "|"
  // would leave an empty part between "a" and "b".
  EXPECT_EQ(SplitAndTrim("a || b", "||", false), (Strings{"a", "b"}));
  // Without a separator there is nothing to split at, and the whole text becomes one trimmed item.
  EXPECT_EQ(SplitAndTrim(" a;b ", "", false), (Strings{"a;b"}));
}

TEST(SplitAndTrim, AddsToTheList) {
  Strings list = {"first"};
  SplitAndTrim("x,y", list, ",", false);
  EXPECT_EQ(list, (Strings{"first", "x", "y"}));
}

TEST(JoinStrings, SeparatorOnlyAfterText) {
  // The separator goes in only once the result holds text, so leading empty items leave no trace.
  // An empty item after "a" does count: "a" grows to "a," and then to "a,,b". Splitting a joined
  // text therefore need not give back the same list.
  EXPECT_EQ(JoinStrings(Strings{"", "", "x"}, ","), "x");
  EXPECT_EQ(JoinStrings(Strings{"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(JoinStrings(Strings{"a", "", "b"}, ","), "a,,b");
  EXPECT_EQ(JoinStrings(Strings{}, ","), "");
}

TEST(JoinQuotedStrings, QuotesEveryItem) {
  // Unlike JoinStrings, an empty item stays visible as a pair of quotes, so the number of items
  // can be read from the result.
  EXPECT_EQ(JoinQuotedStrings(Strings{"a", "", "c"}, ";", "'"), "'a';'';'c'");
  EXPECT_EQ(JoinQuotedStrings(Strings{}, ";", "'"), "");
}

TEST(AppendWithSeparator, NeverDoublesTheSeparator) {
  // One separator ends up between the texts whether it was missing, at the end of the first or at
  // the start of the second. If either text is empty, the other comes back without one.
  EXPECT_EQ(AppendWithSeparator("a", "b", "\n"), "a\nb");
  EXPECT_EQ(AppendWithSeparator("a\n", "b", "\n"), "a\nb");
  EXPECT_EQ(AppendWithSeparator("a", "\nb", "\n"), "a\nb");
  EXPECT_EQ(AppendWithSeparator("a", "AND b", "and "), "aAND b");  // locale, ignoring case
  EXPECT_EQ(AppendWithSeparator("", "b", ","), "b");
  EXPECT_EQ(AppendWithSeparator("a", "", ","), "a");
  EXPECT_EQ(AppendWithSeparator("a", "b", ""), "ab");
}

TEST(AppendToStrings, InEnumerationOrder) {
  Strings strings = {"a"};
  // The source may be another container with another string type: here a list of std::string, then
  // a vector of string_view.
  AppendToStrings(strings, std::list<std::string>{"b", "c"});
  AppendToStrings(strings, std::vector<std::string_view>{"d"});
  EXPECT_EQ(strings, (Strings{"a", "b", "c", "d"}));
}

// --- Searching, counting and extracting ---

TEST(CountChar, CodePoints) {
  EXPECT_EQ(CountChar("a.b.c", U'.'), 2u);
  // The euro sign takes three bytes but counts as one character, so the result is 2.
  EXPECT_EQ(CountChar("\xE2\x82\xAC 1 \xE2\x82\xAC", U'\u20AC'), 2u);
  EXPECT_EQ(CountChar("", U'x'), 0u);
}

TEST(CountString, NonOverlapping) {
  // The search resumes behind a hit: hits at offsets 0 and 2 make 2, where overlapping hits would
  // make 3.
  EXPECT_EQ(CountString("aaaa", "aa"), 2u);
  EXPECT_EQ(CountString("abcabc", "bc"), 2u);
  EXPECT_EQ(CountString("abc", ""), 0u);
}

TEST(LastPos, OneBasedByteOffset) {
  EXPECT_EQ(LastPos("a.b.c", "."), 4u);
  EXPECT_EQ(LastPos("aaa", "aa"), 2u);  // overlapping
  EXPECT_EQ(LastPos("abc", "x"), 0u);
  EXPECT_EQ(LastPos("abc", ""), 0u);
  // Each umlaut takes two bytes, so the slashes are bytes 3 and 6. Counted in characters the last
  // one would be at 4.
  EXPECT_EQ(LastPos("\xC3\xA4/\xC3\xB6/x", "/"), 6u);
  const std::string path = "\xC3\xA4/\xC3\xB6/x";
  // For a one-byte search text, the 1-based position of the hit equals the 0-based offset of the
  // byte behind it, so it can go straight into substr. A result of 0, for not found, would yield
  // the whole text.
  EXPECT_EQ(path.substr(LastPos(path, "/")), "x");  // callers slice with it
}

TEST(PosText, AsciiUpperCaseSearchFromOffset) {
  EXPECT_EQ(PosText("Hello World", "WORLD"), 7u);
  // The third argument is a 1-based start: searching from 2 passes over the hit at 1 and finds the
  // one at 4, still counted from the start of the text.
  EXPECT_EQ(PosText("abcABC", "abc", 2), 4u);
  EXPECT_EQ(PosText("abc", "x"), 0u);
  // A start of 0 or one past the end, such as 4 for three bytes, gives "not found" rather than an
  // error.
  EXPECT_EQ(PosText("abc", "a", 0), 0u);
  EXPECT_EQ(PosText("abc", "a", 4), 0u);
  EXPECT_EQ(PosText("\xC3\xA4x", "X"), 3u);
  EXPECT_EQ(PosText("\xC3\xA4", "\xC3\x84"), 0u);  // only ASCII letters fold
}

TEST(ExtractAfterLast, AndBeforeNth) {
  EXPECT_EQ(ExtractAfterLast("a.b.c", "."), "c");
  // Without the separator the whole text is returned, whereas a separator at the very end leaves
  // an empty rest.
  EXPECT_EQ(ExtractAfterLast("abc", "."), "abc");
  EXPECT_EQ(ExtractAfterLast("abc.", "."), "");
  EXPECT_EQ(ExtractBeforeNth("a.b.c", ".", 2), "a.b");
  // With fewer hits than asked for, the whole text comes back. A count of 0 acts like 1.
  EXPECT_EQ(ExtractBeforeNth("a.b.c", ".", 5), "a.b.c");
  EXPECT_EQ(ExtractBeforeNth("a.b.c", ".", 1), "a");
  EXPECT_EQ(ExtractBeforeNth("a.b.c", ".", 0), "a");
  EXPECT_EQ(ExtractBeforeNth("aaaa", "aa", 2), "a");  // overlapping: next search one character on
  // The hits are at bytes 0 and 2, so the text before the second one is exactly the first two-byte
  // character.
  EXPECT_EQ(ExtractBeforeNth("\xC3\xA4\xC3\xA4x", "\xC3\xA4", 2), "\xC3\xA4");
  EXPECT_EQ(ExtractBeforeWildcard("C:/dir/*.txt"), "C:/dir/");
  // The cut is at whichever of "*" and "?" comes first.
  EXPECT_EQ(ExtractBeforeWildcard("a?b*"), "a");
  EXPECT_EQ(ExtractBeforeWildcard("plain"), "plain");
}

TEST(ContainsChars, CodePointSets) {
  EXPECT_TRUE(ContainsChar("a\xE2\x82\xAC", U'\u20AC'));
  EXPECT_FALSE(ContainsChar("abc", U'd'));
  EXPECT_TRUE(ContainsAnyChar("hello", "xyzo"));
  EXPECT_FALSE(ContainsAnyChar("hello", "xyz"));
  EXPECT_FALSE(ContainsAnyChar("", "abc"));
  EXPECT_TRUE(ContainsAnyChar("pre\xC3\xA4", "\xC3\xA4"));
  EXPECT_TRUE(ConsistsOfChars("0110", "01"));
  EXPECT_FALSE(ConsistsOfChars("012", "01"));
  // The empty text does not count as consisting of the given characters, so callers need no
  // separate check for emptiness.
  EXPECT_FALSE(ConsistsOfChars("", "01"));
  EXPECT_TRUE(ConsistsOfChars("\xC3\xA4\xC3\xA4", "\xC3\xA4"));
}

TEST(ContainsString, UpperCaseOrExact) {
  EXPECT_TRUE(ContainsString("Hello World", "world", true));
  EXPECT_FALSE(ContainsString("Hello World", "world", false));
  EXPECT_TRUE(ContainsString("GR\xC3\x96SSE", "gr\xC3\xB6" "sse", true));
  // An empty search text is never contained, unlike std::string::find, which would report a hit at
  // 0.
  EXPECT_FALSE(ContainsString("abc", "", true));
}

TEST(Wildcards, Tests) {
  EXPECT_TRUE(ContainsWildcard("a*"));
  EXPECT_TRUE(ContainsWildcard("a?"));
  EXPECT_FALSE(ContainsWildcard("abc"));
  EXPECT_TRUE(StartsWithWildcard("*.txt"));
  EXPECT_TRUE(StartsWithWildcard("?a"));
  EXPECT_FALSE(StartsWithWildcard("a*"));
  EXPECT_FALSE(StartsWithWildcard(""));
  // After C++ unescaping the texts are a\/b, a\\b and a\b/c. A backslash counts when a slash or
  // another backslash follows; in the last text a "b" follows it and the slash stands alone.
  EXPECT_TRUE(ContainsEscapedDelimiter("a\\/b"));
  EXPECT_TRUE(ContainsEscapedDelimiter("a\\\\b"));
  EXPECT_FALSE(ContainsEscapedDelimiter("a\\b/c"));
}

TEST(ContainsFormatSpecifier, ThePatternList) {
  // The accepted forms are a specifier with a blank behind it and one enclosed in double quotes,
  // with the letter in either case.
  EXPECT_TRUE(ContainsFormatSpecifier("Deleted %d files"));
  EXPECT_TRUE(ContainsFormatSpecifier("File %S not found"));
  EXPECT_TRUE(ContainsFormatSpecifier("Open \"%s\"?"));
  EXPECT_TRUE(ContainsFormatSpecifier("\"%D\""));
  EXPECT_FALSE(ContainsFormatSpecifier("File %s"));  // no blank behind
  EXPECT_FALSE(ContainsFormatSpecifier("100% sure"));
  EXPECT_FALSE(ContainsFormatSpecifier("File {0} not found"));
}

// --- Replacing and removing ---

TEST(RemoveChars, AndRemoveString) {
  EXPECT_EQ(RemoveChars("a-b_c\xE2\x82\xAC", "-_\xE2\x82\xAC"), "abc");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
  // rfReplaceAll alone does not ignore case, so "X" stays; without any flag just the first hit is
  // removed, as the last case shows.
  EXPECT_EQ(RemoveString("aXbxc", "x", {TReplaceFlag::rfReplaceAll}), "aXbc");
  EXPECT_EQ(RemoveString("aXbxc", "x", {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase}), "abc");
  EXPECT_EQ(RemoveString("xax", "x", {}), "ax");
}

TEST(ReplaceAllIgnoreCase, InPlace) {
  std::string text = "One ONE one";
  ReplaceAllIgnoreCase(text, "one", "1");
  EXPECT_EQ(text, "1 1 1");
  text = "\xC3\x84pfel und \xC3\xA4PFEL";
  ReplaceAllIgnoreCase(text, "\xC3\xA4pfel", "Birnen");
  EXPECT_EQ(text, "Birnen und Birnen");
  text = "abc";
  ReplaceAllIgnoreCase(text, "", "x");
  EXPECT_EQ(text, "abc");
  ReplaceAllIgnoreCase(text, "B", "bb");  // the new text is not searched again
  EXPECT_EQ(text, "abbc");
}

TEST(ReplaceAll, ArrayOfOlds) {
  std::string text = "red, Green and BLUE";
  // The search texts share one replacement and are matched ignoring case. The call works with a
  // braced list and, below, with a named vector.
  ReplaceAll(text, {"red", "green", "blue"}, "colour");
  EXPECT_EQ(text, "colour, colour and colour");
  text = "a-b";
  const Strings olds = {"A", "B"};
  ReplaceAll(text, olds, "x");
  EXPECT_EQ(text, "x-x");
}

TEST(ReplacePairs, InArrayOrder) {
  std::string text = "%SIZE% of %NAME%";
  // The order of the pairs, not of the text, decides: the pair for %name% runs first although
  // %SIZE% stands first. This matters as soon as one replacement contains a later search text.
  ReplacePairs(text, {"%name%", "%size%"}, {"file.txt", "12 KB"});
  EXPECT_EQ(text, "12 KB of file.txt");
  text = "ab";
  ReplacePairs(text, {"a", "b"}, {"b", "c"});  // in order: a->b gives bb, then b->c
  EXPECT_EQ(text, "cc");
  // The two lists must be equally long; one old text against no new ones throws.
  const Strings olds = {"x"}, news = {};
  EXPECT_THROW(ReplacePairs(text, olds, news), EInvalidArgumentValue);
}

TEST(ReplaceChars, EachCharIgnoringCase) {
  // The second argument is a set of characters. ":", "/", "C" and "c" each become "_", while "|"
  // is not in the set and stays.
  EXPECT_EQ(ReplaceChars("a:b/C|c", ":/c", "_"), "a_b__|_");
  EXPECT_EQ(ReplaceChars("abc", "", "_"), "abc");
}

TEST(ReplaceInvisibleChars, The38Characters) {
  // Takes U+200E, U+200F, U+202A, U+202C, both ends of the range U+FDD0 to U+FDEF, and U+FFFE and
  // U+FFFF. The literal is cut into pieces because a hex escape runs on over following hex digits:
  // "\x8Ea" would be read as one escape.
  const std::string invisible = "\xE2\x80\x8E" "a\xE2\x80\x8F" "b\xE2\x80\xAA" "c\xE2\x80\xAC" "d\xEF\xB7\x90" "e"
                                "\xEF\xB7\xAF" "f\xEF\xBF\xBE" "g\xEF\xBF\xBF";
  EXPECT_EQ(ReplaceInvisibleChars(invisible, "?"), "?a?b?c?d?e?f?g?");
  // These are the direct neighbours U+200D and U+FDCF, which must stay.
  EXPECT_EQ(ReplaceInvisibleChars("plain \xE2\x80\x8D \xEF\xB7\x8F", "?"), "plain \xE2\x80\x8D \xEF\xB7\x8F");
  EXPECT_EQ(ReplaceInvisibleChars("a\xE2\x80\x8E" "b", ""), "ab");
  // Replacement that is itself invisible: table order, each for all occurrences.
  EXPECT_EQ(ReplaceInvisibleChars("\xE2\x80\x8E", "\xE2\x80\x8F"), "\xE2\x80\x8F");
  EXPECT_EQ(ReplaceInvisibleChars("\xE2\x80\x8F", "\xE2\x80\x8E"), "\xE2\x80\x8E");
}

TEST(ReplaceLineBreaks, CollapsesPairs) {
  EXPECT_EQ(ReplaceLineBreaks("one\r\ntwo", U' '), "one two");
  EXPECT_EQ(ReplaceLineBreaks("a\rb\nc", U'|'), "a|b|c");
  EXPECT_EQ(ReplaceLineBreaks("a\n\n\nb", U' '), "a  b");  // three line breaks leave two
  EXPECT_EQ(ReplaceLineBreaks("a\n\nb", U' '), "a b");
  EXPECT_EQ(ReplaceLineBreaks("a  b", U' '), "a b");  // pairs already there collapse too
  // CR LF counts as one break, so the text holds two; they become two signs, and that pair
  // collapses into one.
  EXPECT_EQ(ReplaceLineBreaks("a\r\n\r\nb", U'\u00B6'), "a\xC2\xB6" "b");
  EXPECT_EQ(ReplaceLineBreaks("a\r\n\nb", U'\0'), "ab");  // NUL removes them
}

TEST(DoubleChar, DoublesEveryOccurrence) {
  // Each backslash is doubled on its own, even next to another: three in the text become six.
  EXPECT_EQ(DoubleChar("a\\b\\\\c", U'\\'), "a\\\\b\\\\\\\\c");
  EXPECT_EQ(DoubleChar("\xE2\x82\xAC", U'\u20AC'), "\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(DoubleChar("", U'x'), "");
}

TEST(CleanCaption, MenuCaptions) {
  EXPECT_EQ(CleanCaption("&Save As..."), "Save As");
  // Trailing dots go in groups of three, so six vanish completely, while the two in the next case
  // stay. Underscores become blanks.
  EXPECT_EQ(CleanCaption("Open_File......"), "Open File");
  EXPECT_EQ(CleanCaption("Wait.."), "Wait..");
  // Both characters of "&&" are removed, so no ampersand is left in the result.
  EXPECT_EQ(CleanCaption("R&&D"), "RD");
}

// --- Quoting, prefixes, suffixes and trimming ---

TEST(Quoting, IsQuotedQuoteUnquote) {
  EXPECT_TRUE(IsQuoted("\"a\"", "\""));
  EXPECT_FALSE(IsQuoted("\"\"", "\""));
  EXPECT_FALSE(IsQuoted("\"a", "\""));
  EXPECT_FALSE(IsQuoted("abc", ""));
  EXPECT_TRUE(IsQuoted("xAx", "X"));  // locale, ignoring case
  EXPECT_EQ(QuoteString("", U'"'), "");
  EXPECT_EQ(QuoteString("a b", U'"'), "\"a b\"");
  // Text that is already quoted is left alone, so quoting twice gives the same as quoting once.
  EXPECT_EQ(QuoteString("\"a b\"", U'"'), "\"a b\"");
  // Two quote characters are shorter than 3: never counted as quoted.
  EXPECT_EQ(QuoteString("\"\"", U'"'), "\"\"\"\"");
  EXPECT_EQ(UnquoteString("\"\"", U'"'), "\"\"");
  EXPECT_EQ(UnquoteString("\"a b\"", U'"'), "a b");
  EXPECT_EQ(UnquoteString("'a'", U'\''), "a");
  // The quote may be a multi-byte character, and the same character is expected at both ends, not
  // a matching closing one.
  EXPECT_EQ(UnquoteString("\xC2\xAB" "a\xC2\xAB", U'\u00AB'), "a");
  EXPECT_EQ(UnquoteString("a", U'"'), "a");
}

TEST(LeadingAndTrailingChars, EnsureAndRemove) {
  // The empty text stays empty; the character is added just to text that has some content.
  // EnsureTrailingChar, EnsurePrefix and EnsureSuffix treat it alike.
  EXPECT_EQ(EnsureLeadingChar("", U'\\'), "");
  EXPECT_EQ(EnsureLeadingChar("a", U'\\'), "\\a");
  EXPECT_EQ(EnsureLeadingChar("\\a", U'\\'), "\\a");
  EXPECT_EQ(EnsureTrailingChar("", U'/'), "");
  EXPECT_EQ(EnsureTrailingChar("a", U'/'), "a/");
  EXPECT_EQ(EnsureTrailingChar("a/", U'/'), "a/");
  EXPECT_EQ(EnsureTrailingChar("a", U'\u2026'), "a\xE2\x80\xA6");
  // Exactly one character is removed, so one of the two backslashes remains.
  EXPECT_EQ(RemoveLeadingChar("\\\\a", U'\\'), "\\a");
  EXPECT_EQ(RemoveLeadingChar("a", U'\\'), "a");
  EXPECT_EQ(RemoveTrailingChar("a//", U'/'), "a/");
  EXPECT_EQ(RemoveTrailingChar("a\xE2\x80\xA6", U'\u2026'), "a");
  EXPECT_EQ(RemoveTrailingChar("", U'/'), "");
}

TEST(PrefixesAndSuffixes, LocaleIgnoringCase) {
  EXPECT_EQ(EnsurePrefix("", "http://"), "");
  // A prefix that differs in case is accepted as present and keeps the spelling of the text.
  EXPECT_EQ(EnsurePrefix("HTTP://x", "http://"), "HTTP://x");
  EXPECT_EQ(EnsurePrefix("x", "http://"), "http://x");
  EXPECT_EQ(EnsureSuffix("file.TXT", ".txt"), "file.TXT");
  EXPECT_EQ(EnsureSuffix("file", ".txt"), "file.txt");
  EXPECT_EQ(EnsureSuffix("", ".txt"), "");
  EXPECT_EQ(RemovePrefix("\xC3\x84pfel", "\xC3\xA4"), "pfel");
  EXPECT_EQ(RemovePrefix("abc", "x"), "abc");
  EXPECT_EQ(RemoveSuffix("file.TXT", ".txt"), "file");
  // One suffix is removed per call; TrimRightText below is the one that repeats.
  EXPECT_EQ(RemoveSuffix("a.txt.txt", ".txt"), "a.txt");
  EXPECT_EQ(RemoveSuffix("a", ""), "a");
}

TEST(TrimText, LeftIgnoringCaseRightExact) {
  // The text is stripped repeatedly: "ab", "AB" and "ab" go in turn until "x" stops it.
  EXPECT_EQ(TrimLeftText("abABabx", "ab"), "x");
  EXPECT_EQ(TrimLeftText("abab", "ab"), "");
  EXPECT_EQ(TrimLeftText("abc", ""), "abc");
  EXPECT_EQ(TrimRightText("x.0.0", ".0"), "x");
  EXPECT_EQ(TrimRightText("x.0.O", ".o"), "x.0.O");  // exact
  EXPECT_EQ(TrimRightText("abc", ""), "abc");
}

TEST(TrimChars, FromBothEnds) {
  const TCharSet set{' ', '-', '*'};
  // Trimming stops at the first character outside the set from either end, so the "-" between "a"
  // and "b" stays although it is a member.
  EXPECT_EQ(TrimChars("-* a-b *-", set), "a-b");
  EXPECT_EQ(TrimChars("--", set), "");
  EXPECT_EQ(TrimChars("", set), "");
  // A member from 128 is the Latin-1 code point.
  EXPECT_EQ(TrimChars("\xC2\xA0x\xC2\xA0", TCharSet{'\xA0'}), "x");
  // The euro sign is U+20AC, whose low byte is AC. It must not match the member 0xAC, so the code
  // point may not be cut down to eight bits before the lookup.
  EXPECT_EQ(TrimChars("\xE2\x82\xAC" "x", TCharSet{'\xAC'}), "\xE2\x82\xAC" "x");
}

TEST(ShortenString, MarkerAtTheCut) {
  // The marker counts towards the length: a limit of 4 leaves three characters and the marker.
  // With true the front is cut instead.
  EXPECT_EQ(ShortenString("abcdef", 4, false, U'\u2026'), "abc\xE2\x80\xA6");
  EXPECT_EQ(ShortenString("abcdef", 4, true, U'\u2026'), "\xE2\x80\xA6" "def");
  EXPECT_EQ(ShortenString("abcdef", 6, false, U'~'), "abcdef");
  // A limit of 0 has no room even for the marker; a limit of 1 holds the marker alone.
  EXPECT_EQ(ShortenString("abcdef", 0, false, U'~'), "");
  EXPECT_EQ(ShortenString("abcdef", 1, false, U'~'), "~");
  // Characters are code points: a two-byte character is one.
  EXPECT_EQ(ShortenString("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 3, false, U'.'), "\xC3\xA4\xC3\xB6.");
  // Three code points fit a limit of 3 although they take six bytes, so nothing is cut.
  EXPECT_EQ(ShortenString("\xC3\xA4\xC3\xB6\xC3\xBC", 3, false, U'.'), "\xC3\xA4\xC3\xB6\xC3\xBC");
}

TEST(PadString, ToLength) {
  EXPECT_EQ(PadString("7", 3, true, U'0'), "007");
  EXPECT_EQ(PadString("7", 3, false, U' '), "7  ");
  // The length is a minimum: longer text is returned whole, never cut.
  EXPECT_EQ(PadString("1234", 3, true, U'0'), "1234");
  EXPECT_EQ(PadString("\xC3\xA4", 2, false, U'\u00B7'), "\xC3\xA4\xC2\xB7");
}

// --- Comparison ---

TEST(EqualStrings, Options) {
  EXPECT_TRUE(EqualStrings("abc", "abc", 0));
  EXPECT_FALSE(EqualStrings("abc", "ABC", 0));
  EXPECT_TRUE(EqualStrings("\xC3\x84" "bc", "\xC3\xA4" "BC", esoIgnoreCase));
  // The options are independent bits: ignoring case does not ignore the quotes, and both must be
  // combined to match "ABC" in quotes with abc.
  EXPECT_FALSE(EqualStrings("\"abc\"", "abc", esoIgnoreCase));
  EXPECT_TRUE(EqualStrings("\"abc\"", "abc", esoIgnoreQuotes));
  EXPECT_TRUE(EqualStrings("\"ABC\"", "abc", esoIgnoreQuotes | esoIgnoreCase));
  EXPECT_FALSE(EqualStrings("\xD0\x96", "\xD0\xB6", esoIgnoreCase));  // folded: Latin-1 only
}

TEST(SameString, FoldedOrExact) {
  EXPECT_TRUE(SameString("Abc", "aBC", true));
  EXPECT_FALSE(SameString("Abc", "aBC", false));
  EXPECT_TRUE(SameString("x", "x", false));
}

TEST(WideStrings, ExactAfterConversion) {
  // The wide side may be char16_t or wchar_t text, the other side is UTF-8. The comparison is made
  // after conversion, so different byte counts don't matter.
  EXPECT_TRUE(SameWideString(u"gr\u00F6\u00DFe", "gr\xC3\xB6\xC3\x9F" "e"));
  EXPECT_FALSE(SameWideString(u"Gr\u00F6\u00DFe", "gr\xC3\xB6\xC3\x9F" "e"));
  EXPECT_TRUE(SameWideString(L"\u20AC", "\xE2\x82\xAC"));
  EXPECT_TRUE(WideStringStartsWith(u"C:\\Windows", "C:\\"));
  EXPECT_TRUE(WideStringStartsWith(u"abc", ""));
  EXPECT_FALSE(WideStringStartsWith(u"abc", "abcd"));
  EXPECT_TRUE(WideStringStartsWith(L"\u00E4x", "\xC3\xA4"));
}

// --- Classification and number recognition ---

TEST(IsNumber, DigitsAndSeparators) {
  const TFormatSettings german = GermanFormatSettings();
  EXPECT_FALSE(IsNumber("", false, german));
  EXPECT_TRUE(IsNumber("0123", false, german));
  EXPECT_FALSE(IsNumber("12,5", false, german));
  EXPECT_TRUE(IsNumber("12,5", true, german));
  // In the German settings "." groups thousands and "," marks decimals. Both are accepted just
  // when the second argument is true; a sign is not.
  EXPECT_TRUE(IsNumber("1.234,5", true, german));
  EXPECT_FALSE(IsNumber("-1", true, german));
  EXPECT_TRUE(IsNumber("\xD9\xA1\xD9\xA2", false, german));  // Arabic-Indic digits (Nd)
  EXPECT_FALSE(IsNumber("\xC2\xB2", false, german));         // superscript two is not Nd
  // From here the calls leave out the settings and depend on the current ones, which this object
  // sets to German.
  ScopedFormatSettings scoped(german);
  EXPECT_TRUE(IsNumber("3,5", true));
  EXPECT_FALSE(IsNumber("3,5", false));
}

TEST(IsDateTimeString, German) {
  ScopedFormatSettings scoped(GermanFormatSettings());
  TDateTime value = 1;
  EXPECT_TRUE(IsDateTimeString("31.12.2026", value));
  EXPECT_EQ(value, EncodeDate(2026, 12, 31));
  EXPECT_TRUE(IsDateTimeString("1.1.26", value));  // 6 characters
  EXPECT_FALSE(IsDateTimeString("1.1.2", value));  // 5 characters: too short
  EXPECT_TRUE(IsDateTimeString("31.12.2026 23:59:58", value));
  // A TDateTime holds the day in its whole part and the time in its fraction, so the expected
  // value is the sum of the two.
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 58, 0));
  EXPECT_TRUE(IsDateTimeString("31.12.2026 00:00", value));  // a time separator: the date-time lengths
  EXPECT_TRUE(IsDateTimeString("31.12.2026   23:59:58", value));    // 21 characters: at most 10 + 8 + 3
  EXPECT_FALSE(IsDateTimeString("31.12.2026    23:59:58", value));  // 22 characters
}

TEST(IsDateTimeString, Rejects) {
  const TFormatSettings german = GermanFormatSettings();
  // Starts at a value other than 0 so that the check below shows that the failed call wrote 0.
  TDateTime value = 1;
  EXPECT_FALSE(IsDateTimeString("", value, german));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(IsDateTimeString("12:30", value, german));      // no date separator
  EXPECT_FALSE(IsDateTimeString("31.12.20\\26", value, german));  // backslash
  EXPECT_FALSE(IsDateTimeString("1.234,5", value, german));
  EXPECT_FALSE(IsDateTimeString("31.02.2026", value, german));
  EXPECT_FALSE(IsDateTimeString("file.name.txt", value, german));
  EXPECT_FALSE(IsDateTimeString("   31.12.2026", value, german));  // 13 characters: too long for a date
  // The return value alone tells success: after a refusal the output can be 0, as for the empty
  // text, or a real date, as here.
  EXPECT_EQ(value, EncodeDate(2026, 12, 31));  // converted even so
}

TEST(IsDateTimeString, BackslashAsDateSeparator) {
  TFormatSettings settings = GermanFormatSettings();
  // The backslash refused above is accepted once it is the date separator itself.
  settings.DateSeparator = '\\';
  settings.ShortDateFormat = "dd\\mm\\yyyy";
  TDateTime value;
  EXPECT_TRUE(IsDateTimeString("31\\12\\2026", value, settings));
}

TEST(TryStrToFloatWithUnit, GermanCases) {
  ScopedFormatSettings scoped(GermanFormatSettings());
  // The starting values differ from the expected results, so a call that left an output untouched
  // would be noticed.
  double value = -1;
  std::string unit = "old";
  ASSERT_TRUE(TryStrToFloatWithUnit("1.234,5 kg", value, unit));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  EXPECT_EQ(unit, "kg");
  EXPECT_FALSE(TryStrToFloatWithUnit("12.34", value, unit));  // a group of two digits
  // The "-" stands in place of the decimals and belongs to the number, so no unit remains.
  ASSERT_TRUE(TryStrToFloatWithUnit("1.234,-", value, unit));
  EXPECT_DOUBLE_EQ(value, 1234);
  EXPECT_EQ(unit, "");
  ASSERT_TRUE(TryStrToFloatWithUnit("15 %", value, unit));
  EXPECT_DOUBLE_EQ(value, 15);
  EXPECT_EQ(unit, "%");
}

TEST(TryStrToFloatWithUnit, MoreCases) {
  const TFormatSettings german = GermanFormatSettings();
  double value = -1;
  std::string unit;
  ASSERT_TRUE(TryStrToFloatWithUnit("  12,5%  ", value, unit, german));
  EXPECT_DOUBLE_EQ(value, 12.5);
  EXPECT_EQ(unit, "%");
  ASSERT_TRUE(TryStrToFloatWithUnit("99,90\xE2\x82\xAC", value, unit, german));
  EXPECT_DOUBLE_EQ(value, 99.9);
  EXPECT_EQ(unit, "\xE2\x82\xAC");
  ASSERT_TRUE(TryStrToFloatWithUnit("1.000.000", value, unit, german));
  EXPECT_DOUBLE_EQ(value, 1000000);
  ASSERT_TRUE(TryStrToFloatWithUnit("42", value, unit, german));
  EXPECT_DOUBLE_EQ(value, 42);
  EXPECT_EQ(unit, "");
  EXPECT_FALSE(TryStrToFloatWithUnit("1.2345", value, unit, german));
  EXPECT_FALSE(TryStrToFloatWithUnit("1.23,45", value, unit, german));  // separator not at the 4th character
  // Every group behind the first needs three digits; here the middle one has two, although the
  // last is complete.
  EXPECT_FALSE(TryStrToFloatWithUnit("1.00.000", value, unit, german));
  EXPECT_FALSE(TryStrToFloatWithUnit("abc", value, unit, german));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(TryStrToFloatWithUnit("", value, unit, german));
  // A blank followed by a digit is no unit separator.
  EXPECT_FALSE(TryStrToFloatWithUnit("1 234", value, unit, german));
  // A unit after the sign that holds a "." keeps the whole text as number: fails.
  EXPECT_FALSE(TryStrToFloatWithUnit("5$.x", value, unit, german));

  // The default settings used here swap the two roles: "," groups thousands and "." marks
  // decimals.
  TFormatSettings us;
  ASSERT_TRUE(TryStrToFloatWithUnit("1,234.5 MB", value, unit, us));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  EXPECT_EQ(unit, "MB");
  // A sign in front leaves no number part.
  EXPECT_FALSE(TryStrToFloatWithUnit("$100", value, unit, us));
  // The unit is written even though the call fails, and then holds the whole text.
  EXPECT_EQ(unit, "$100");
}

TEST(IsWordDelimiter, Table) {
  // These five separate words whatever the second argument is; passing true adds punctuation.
  for (char32_t c : {U'\0', U'\t', U'\n', U'\r', U' '}) {
    EXPECT_TRUE(IsWordDelimiter(c, false));
    EXPECT_TRUE(IsWordDelimiter(c, true));
  }
  EXPECT_FALSE(IsWordDelimiter(U'.', false));
  EXPECT_TRUE(IsWordDelimiter(U'.', true));
  EXPECT_FALSE(IsWordDelimiter(U'+', true));
  EXPECT_FALSE(IsWordDelimiter(U'=', true));
  EXPECT_FALSE(IsWordDelimiter(U'a', true));
  EXPECT_FALSE(IsWordDelimiter(U'0', true));
  int punctuation = 0;
  // Covers the printable ASCII characters behind the blank. Counting them catches a letter, digit
  // or sign that is wrongly added or left out.
  for (char32_t c = 33; c < 127; ++c)
    if (IsWordDelimiter(c, true)) ++punctuation;
  EXPECT_EQ(punctuation, 30);  // 32 ASCII punctuation characters but "+" and "="
  EXPECT_FALSE(IsWordDelimiter(0x3000, true));  // above 255
}

TEST(CharSetToString, EscapesAndOrder) {
  // Members come out in the order of their codes, not as listed: tab is 9, "]" is 93 and "a" is
  // 97. The "]" is escaped so that it doesn't look like the end of the set.
  EXPECT_EQ(CharSetToString(TCharSet{'\t', 'a', ']'}), "[\\t\\]a]");
  // The NUL member leaves nothing in the result: six members go in and five escapes come out.
  EXPECT_EQ(CharSetToString(TCharSet{'\r', '\n', '/', '[', '\\', '\0'}), "[\\n\\r\\/\\[\\\\]");
  EXPECT_EQ(CharSetToString(TCharSet{}), "[]");
  // A member from 128 up is taken as a Latin-1 code point and written as UTF-8, so one byte
  // becomes two.
  EXPECT_EQ(CharSetToString(TCharSet{'\xE4'}), "[\xC3\xA4]");
  EXPECT_EQ(CharSetToString(TCharSet::Range('0', '3')), "[0123]");
}

}  // namespace
}  // namespace qel
