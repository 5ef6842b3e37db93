/*
 * Checks the regular-expression functions as callers see them: each test passes UTF-8 literals in
 * and compares the returned flag, byte position, group text or rewritten string with a fixed
 * expectation. The tests share no fixture or variables, so they may run in any order. Control goes
 * through the public functions, and the per-thread cache of compiled patterns is exercised only
 * indirectly, above all by the threaded test at the end. Non-ASCII characters are written as hex
 * escapes, so byte counts can be read straight from the literals.
 */
#include "core/text/RegExUtils.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qel {
namespace {

TEST(IsRegExMatch, MatchesAnywhereIgnoringCase) {
  EXPECT_TRUE(IsRegExMatch("report\\d+", "Annual REPORT2024.pdf"));
  // The caret ties the match to the start of the text, and "report" stands at byte offset 7.
  EXPECT_FALSE(IsRegExMatch("^report", "Annual report"));
  EXPECT_TRUE(IsRegExMatch("\xC3\xA4pfel", "\xC3\x84PFEL.txt"));  // Unicode case folding of literals
  EXPECT_TRUE(IsRegExMatch("", "anything"));
}

TEST(IsRegExMatch, WorksOnUtf8AndIllFormedTexts) {
  // Six bytes but three characters (3 + 2 + 1 bytes), so the anchored pattern fits only when code
  // points are counted.
  EXPECT_TRUE(IsRegExMatch("^.{3}$", "\xE2\x82\xAC\xC3\xA4x"));  // dot is one code point
  // The literal is split because "b" is a hex digit and would be read as part of the escape.
  EXPECT_TRUE(IsRegExMatch("name", "bad\xFF" "byte name"));      // ill-formed bytes do not stop the search
  EXPECT_FALSE(IsRegExMatch("x", "\xFF\xFE"));
}

TEST(IsRegExMatch, InvalidPatternRaisesWithPcreMessage) {
  try {
    (void)IsRegExMatch("a(b", "ab");
    FAIL() << "no exception";
  } catch (const ERegularExpressionError& error) {
    EXPECT_NE(error.Message().find("missing closing parenthesis"), std::string::npos) << error.Message();
    // Offset 3 is the pattern's length: the missing parenthesis shows only once the end is
    // reached.
    EXPECT_EQ(error.ErrorOffset(), 3u);
  }
  EXPECT_THROW((void)IsRegExMatch("[z-a]", "x"), ERegularExpressionError);
  EXPECT_THROW((void)IsRegExMatch("*", "x"), Exception);
}

TEST(RegExPos, PositionAndLengthInBytes) {
  std::ptrdiff_t length = 0;
  // "BBB" starts at byte offset 2, hence the 1-based position 3.
  EXPECT_EQ(RegExPos("b+", "aaBBBc", length), 3);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(RegExPos("x", "\xC3\xA4x", length), 3);  // behind a two-byte character
  EXPECT_EQ(length, 1);
}

TEST(RegExPos, NoMatchGivesMinusOne) {
  // Starting from 0 shows that the function itself stores the -1.
  std::ptrdiff_t length = 0;
  EXPECT_EQ(RegExPos("z", "abc", length), -1);
  EXPECT_EQ(length, -1);
}

TEST(RegExPos, FirstOccurrenceOfTheMatchedText) {
  // The match is the second "a" (the one before "b"), but its text first occurs at 1.
  std::ptrdiff_t length = 0;
  EXPECT_EQ(RegExPos("a(?=b)", "a ab", length), 1);
  EXPECT_EQ(length, 1);
  // An empty match gives position 0, as a search for an empty text does.
  EXPECT_EQ(RegExPos("x*", "abc", length), 0);
  EXPECT_EQ(length, 0);
}

TEST(GetRegExGroup, GroupsOfTheFirstMatch) {
  EXPECT_EQ(GetRegExGroup("(\\w+)@(\\w+)", "mail: Anna@Example and bob@x", 0), "Anna@Example");
  EXPECT_EQ(GetRegExGroup("(\\w+)@(\\w+)", "mail: Anna@Example", 1), "Anna");
  EXPECT_EQ(GetRegExGroup("(\\w+)@(\\w+)", "mail: Anna@Example", 2), "Example");
  // Two capture groups make 0 to 2 valid; 3 is the first index beyond them.
  EXPECT_EQ(GetRegExGroup("(\\w+)@(\\w+)", "mail: Anna@Example", 3), "");
  EXPECT_EQ(GetRegExGroup("(\\w+)@(\\w+)", "no mail", 0), "");
  EXPECT_EQ(GetRegExGroup("(a)|(b)", "b", 1), "");  // did not take part
  EXPECT_EQ(GetRegExGroup("(a)|(b)", "b", 2), "b");
  EXPECT_EQ(GetRegExGroup("(a)", "a", -1), "");
  EXPECT_EQ(GetRegExGroup("(?<year>\\d{4})", "in 2026", 1), "2026");
}

TEST(RegExReplace, ReplacesEveryMatch) {
  EXPECT_EQ(RegExReplace("a1b22c333", "\\d+", "#", false, false), "a#b#c#");
  EXPECT_EQ(RegExReplace("Abc abc", "abc", "x", false, false), "x x");
  EXPECT_EQ(RegExReplace("Abc abc", "abc", "x", false, true), "Abc x");
  EXPECT_EQ(RegExReplace("nothing", "\\d", "#", false, false), "nothing");
}

TEST(RegExReplace, MultiLineAlwaysSingleLineOnRequest) {
  EXPECT_EQ(RegExReplace("one\ntwo", "^t", "T", false, false), "one\nTwo");
  EXPECT_EQ(RegExReplace("a\nb", "a.b", "X", false, false), "a\nb");
  EXPECT_EQ(RegExReplace("a\nb", "a.b", "X", true, false), "X");
}

TEST(RegExReplace, EmptyMatches) {
  // "x*" matches emptily at offsets 0, 1, 2 and at the end, which gives four insertions.
  EXPECT_EQ(RegExReplace("abc", "x*", "-", false, false), "-a-b-c-");
  // After an empty match the search moves on by a whole character, so neither two-byte letter is
  // torn apart.
  EXPECT_EQ(RegExReplace("\xC3\xA4\xC3\xB6", "", "|", false, false), "|\xC3\xA4|\xC3\xB6|");
  EXPECT_EQ(RegExReplace("", "^", "start", false, false), "start");
}

TEST(RegExReplace, ReplacementReferences) {
  EXPECT_EQ(RegExReplace("John Smith", "(\\w+) (\\w+)", "$2, $1", false, false), "Smith, John");
  EXPECT_EQ(RegExReplace("John Smith", "(\\w+) (\\w+)", "\\2 \\1", false, false), "Smith John");
  // The named group is counted too: it is group 1, so the month is group 2.
  EXPECT_EQ(RegExReplace("2026-12-31", "(?<y>\\d+)-(\\d+)-(\\d+)", "${3}.$2.${y}", false, false), "31.12.2026");
  EXPECT_EQ(RegExReplace("ab", "b", "[$&|\\0|$0]", false, false), "a[b|b|b]");
  // "b" gives way to "a" (before it) and "c" (after it), between the untouched "a" and "c".
  EXPECT_EQ(RegExReplace("abc", "b", "$`$'", false, false), "aacc");
  EXPECT_EQ(RegExReplace("ab", "b", "$_", false, false), "aab");
  EXPECT_EQ(RegExReplace("ab", "b", "\\\\$$\\x", false, false), "a\\$\\x");
  EXPECT_EQ(RegExReplace("ab", "(b)", "$12", false, false), "ab2");  // group 1, then "2"
  EXPECT_EQ(RegExReplace("ab", "b", "$9", false, false), "a");       // no such group
}

TEST(RegExReplace, XmlControlCharacterPatternOfTheXmlUtilities) {
  const std::string pattern =
      "[\\x{0000}-\\x{0008}\\x{000B}\\x{000C}\\x{000E}\\x{000F}\\x{0010}-\\x{001F}\\x{FFFE}\\x{FFFF}]|"
      "\\&#x([0-8BCEF]|1[1-9]|D[89A-F][0-9A-F]{2}|FFF[EF]|[1-9A-F]{2}[0-9A-F]{4});";
  std::string text = "a";
  // Appended on its own, since the "b" that follows would extend the hex escape.
  text += '\x01';
  text += "b&#x1F;c\xEF\xBF\xBE" "d&#x41;\te";
  EXPECT_EQ(RegExReplace(text, pattern, "", true, false), "ab&#x1F;cd&#x41;\te");
}

TEST(WildcardToRegEx, EscapesThenTranslatesWildcards) {
  EXPECT_EQ(WildcardToRegEx("*.txt"), ".*\\.txt");
  EXPECT_EQ(WildcardToRegEx("file?.doc"), "file.\\.doc");
  EXPECT_EQ(WildcardToRegEx("a+b(1)[2]{3}^$|"), "a\\+b\\(1\\)\\[2\\]\\{3\\}\\^\\$\\|");
  EXPECT_EQ(WildcardToRegEx("dir/sub"), "dir\\/sub");
  // Escaping gives a, two backslashes, then an escaped star; only that last pair turns into ".*".
  EXPECT_EQ(WildcardToRegEx("a\\*"), "a\\\\.*");  // literal backslash, then any text
  EXPECT_EQ(WildcardToRegEx("x\r\ny"), "x\\r\\ny");
  // The explicit length keeps the NUL; a plain literal would end at it.
  EXPECT_EQ(WildcardToRegEx(std::string_view("a\0b", 3)), "a\\0b");
}

TEST(WildcardToRegEx, ResultMatchesAsTheWildcardDoes) {
  // The translation adds no anchors, so the caller adds them to make the whole name count.
  const std::string regex = "^" + WildcardToRegEx("*.tx?") + "$";
  EXPECT_TRUE(IsRegExMatch(regex, "Notes.TXT"));
  EXPECT_TRUE(IsRegExMatch(regex, "a.b.txt"));
  EXPECT_FALSE(IsRegExMatch(regex, "notes.text"));
  EXPECT_FALSE(IsRegExMatch(regex, "notesXtxt"));
  EXPECT_TRUE(IsRegExMatch("^" + WildcardToRegEx("(1) [draft]*") + "$", "(1) [Draft] v2.docx"));
}

TEST(RegExUtils, ManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 200; ++i) {
        // 40 patterns over 200 rounds: each thread asks for each one five times, starting t
        // patterns further on.
        const std::string pattern = "^file" + std::to_string((i + t) % 40) + "\\.txt$";
        if (!IsRegExMatch(pattern, "FILE" + std::to_string((i + t) % 40) + ".txt")) ++failures;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace qel
