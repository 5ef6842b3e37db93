/*
 * Checks each comparison mode against literal inputs with known results, then checks the natural
 * order against itself over large generated text sets. Non-ASCII text is spelled as UTF-8 byte
 * escapes, so expected offsets and lengths count bytes. The natural-order checks form a chain: the
 * fast comparison must agree in sign with the collator, and the byte order of the sort keys must
 * agree with the fast comparison. Random texts come from fixed seeds, so a failing pair comes back
 * on the next run.
 */
#include "core/text/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qel {
namespace {

// Only the sign of a comparison result is promised, not its size. Reducing it to -1, 0 or 1 lets
// two implementations be compared with each other, and lets a swapped call be checked against the
// negated value.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// --- locale, ignoring case ---

TEST(CompareTextLocale, AsciiIgnoresCase) {
  EXPECT_EQ(CompareTextLocale("Readme.TXT", "readme.txt"), 0);
  EXPECT_LT(CompareTextLocale("abc", "ABD"), 0);
  EXPECT_GT(CompareTextLocale("b", "A"), 0);
  EXPECT_LT(CompareTextLocale("ab", "AB1"), 0);
}

TEST(CompareTextLocale, FoldsUnicodeCase) {
  EXPECT_EQ(CompareTextLocale("\xC3\x84rger", "\xC3\xA4RGER"), 0);      // Ärger / äRGER
  EXPECT_EQ(CompareTextLocale("\xCE\xA3\xCE\xA9", "\xCF\x83\xCF\x89"), 0);  // ΣΩ / σω
  // The literal is split before "e" because a hex escape takes in every hex digit that follows:
  // "\x9Fe" would be read as one oversized escape. "\x84rger" needs no split, since r is not a hex
  // digit.
  EXPECT_EQ(CompareTextLocale("Stra\xC3\x9F" "e", "STRASSE"), 0);        // full folding: ß = ss
  EXPECT_TRUE(SameTextLocale("\xD0\x96\xD0\xA3\xD0\x9A", "\xD0\xB6\xD1\x83\xD0\xBA"));  // ЖУК / жук
  EXPECT_FALSE(SameTextLocale("\xC3\xA4", "a"));
}

TEST(CompareTextLocale, IsAnOrder) {
  // The first letters differ only in case, so the second ones must decide. Raw bytes would give
  // the opposite answer, as 0xA4 is greater than 0x84.
  EXPECT_EQ(Sign(CompareTextLocale("\xC3\xA4" "a", "\xC3\x84" "b")), -1);
  EXPECT_EQ(Sign(CompareTextLocale("\xC3\x84" "b", "\xC3\xA4" "a")), 1);
}

TEST(StartsTextLocale, ComparesTheLengthOfTheAffix) {
  // The prefix has three code points in four bytes, so it is held against "Äpf" and the rest of
  // the text does not matter.
  EXPECT_TRUE(StartsTextLocale("\xC3\x84pfel.txt", "\xC3\xA4PF"));
  EXPECT_TRUE(StartsTextLocale("abc", ""));
  EXPECT_FALSE(StartsTextLocale("ab", "abc"));
  EXPECT_TRUE(EndsTextLocale("Bild.JPG", ".jpg"));
  EXPECT_TRUE(EndsTextLocale("gro\xC3\x9F.\xC3\x84", ".\xC3\xA4"));
  EXPECT_FALSE(EndsTextLocale("g", ".jpg"));
}

// --- folded ---

TEST(FoldChar, FollowsTheFixedTable) {
  EXPECT_EQ(FoldChar(U'A'), U'a');
  EXPECT_EQ(FoldChar(U'Z'), U'z');
  EXPECT_EQ(FoldChar(U'a'), U'a');
  EXPECT_EQ(FoldChar(U'@'), U'@');
  EXPECT_EQ(FoldChar(0xC0), 0xE0u);
  EXPECT_EQ(FoldChar(0xDE), 0xFEu);
  EXPECT_EQ(FoldChar(0xD7), 0xD7u);  // multiplication sign stays
  EXPECT_EQ(FoldChar(0xDF), 0xDFu);  // ß stays
  // This group moves up by 16, not by 32 as the letters from 0xC0 do, and 0x9F below moves by 96
  // to 0xFF.
  EXPECT_EQ(FoldChar(0x8A), 0x9Au);
  EXPECT_EQ(FoldChar(0x8C), 0x9Cu);
  EXPECT_EQ(FoldChar(0x8E), 0x9Eu);
  EXPECT_EQ(FoldChar(0x9F), 0xFFu);
  EXPECT_EQ(FoldChar(0x100), 0x100u);  // Ā is not folded
  EXPECT_EQ(FoldChar(0x416), 0x416u);
}

TEST(CompareTextFolded, Latin1Only) {
  EXPECT_TRUE(SameTextFolded("\xC3\x84PFEL", "\xC3\xA4pfel"));  // ÄPFEL / äpfel
  EXPECT_FALSE(SameTextFolded("\xD0\x96", "\xD0\xB6"));          // Ж / ж differ
  EXPECT_FALSE(SameTextFolded("\xC4\x80", "\xC4\x81"));          // Ā / ā differ
  EXPECT_FALSE(SameTextFolded("Stra\xC3\x9F" "e", "STRASSE"));
}

TEST(CompareTextFolded, ShorterFirstOnCommonPrefix) {
  EXPECT_LT(CompareTextFolded("abc", "ABCD"), 0);
  EXPECT_GT(CompareTextFolded("ABCD", "abc"), 0);
  EXPECT_EQ(CompareTextFolded("", ""), 0);
  EXPECT_LT(CompareTextFolded("", "a"), 0);
}

TEST(CompareTextFolded, OrdersFoldedCodePoints) {
  // "_" (0x5F) sorts before "a" (0x61) because "A" folds to "a".
  EXPECT_LT(CompareTextFolded("_", "A"), 0);
  EXPECT_LT(CompareTextFolded("z", "\xC3\x84"), 0);           // z < ä
  // ÿ is 0xFF, the last code the table covers, and Ā is 0x100, the first one outside it.
  EXPECT_LT(CompareTextFolded("\xC3\xBF", "\xC4\x80"), 0);    // ÿ < Ā
}

TEST(HashTextFolded, EqualForFoldedEqualTexts) {
  EXPECT_EQ(HashTextFolded("\xC3\x84PFEL.TXT"), HashTextFolded("\xC3\xA4pfel.txt"));
  EXPECT_EQ(HashTextFolded("\xC2\x8A"), HashTextFolded("\xC2\x9A"));
  // Unequal texts may share a hash under the contract, so this holds for this pair only; it would
  // catch a hash that ignores its input.
  EXPECT_NE(HashTextFolded("a"), HashTextFolded("b"));
}

// --- ASCII-folded ---

TEST(CompareTextAscii, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameTextAscii("Server Core", "SERVER CORE"));
  EXPECT_FALSE(SameTextAscii("\xC3\x84", "\xC3\xA4"));
  EXPECT_LT(CompareTextAscii("abc", "ABCD"), 0);
  // Ordered as upper case: "a" (as "A", 0x41) before "_" (0x5F).
  EXPECT_LT(CompareTextAscii("a", "_"), 0);
  EXPECT_TRUE(StartsTextAscii("VMware Virtual Platform", "vmware"));
  EXPECT_TRUE(EndsTextAscii("file.TXT", ".txt"));
  EXPECT_EQ(AsciiUpperCase("a\xC3\xA4z"), "A\xC3\xA4Z");
  EXPECT_EQ(AsciiLowerCase("A\xC3\x84Z"), "a\xC3\x84z");
}

TEST(TheThreeModes, AreDistinct) {
  const std::string upper = "\xC3\x84RGER";  // ÄRGER
  const std::string lower = "\xC3\xA4rger";  // ärger
  EXPECT_TRUE(SameTextLocale(upper, lower));
  EXPECT_TRUE(SameTextFolded(upper, lower));
  EXPECT_FALSE(SameTextAscii(upper, lower));

  const std::string cyrUpper = "\xD0\x96";  // Ж
  const std::string cyrLower = "\xD0\xB6";  // ж
  EXPECT_TRUE(SameTextLocale(cyrUpper, cyrLower));
  EXPECT_FALSE(SameTextFolded(cyrUpper, cyrLower));
  EXPECT_FALSE(SameTextAscii(cyrUpper, cyrLower));
}

// --- upper case ---

TEST(UpperCaseText, KeepsTheCodePointCount) {
  // A full mapping would turn ß into SS and make seven code points out of six.
  EXPECT_EQ(UpperCaseText("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");  // ß has no simple upper case
  EXPECT_EQ(UpperCaseText("\xC3\xA4\xD0\xB6"), "\xC3\x84\xD0\x96");
  EXPECT_EQ(LowerCaseText("\xC3\x84\xD0\x96X"), "\xC3\xA4\xD0\xB6x");
  // The byte 0xFF never occurs in well-formed UTF-8; it must pass through without being replaced
  // or stopping the conversion.
  EXPECT_EQ(UpperCaseText("a\xFF"), "A\xFF");  // ill-formed byte kept
}

TEST(FindTextUpper, FindsIgnoringCaseAndGivesByteOffsets) {
  std::size_t length = 0;
  EXPECT_EQ(FindTextUpper("Hello World", "WORLD", 0, &length), 6u);
  EXPECT_EQ(length, 5u);
  // Offset 1 lies inside the two-byte ä, so the match at 0 is out of reach. The first word takes
  // bytes 0 to 5 and the blank byte 6, which puts the second word at 7; its length is 2 + 4 = 6.
  EXPECT_EQ(FindTextUpper("\xC3\xA4pfel \xC3\x84PFEL", "\xC3\xA4PFEL", 1, &length), 7u);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(FindTextUpper("abc", ""), std::string_view::npos);
  EXPECT_EQ(FindTextUpper("abc", "d"), std::string_view::npos);
  // A start equal to the text length is accepted and finds nothing.
  EXPECT_EQ(FindTextUpper("abc", "c", 3), std::string_view::npos);
}

TEST(FindTextUpper, MatchMayDifferInByteLength) {
  // Dotless ı (2 bytes) upper-cases to I (1 byte).
  std::size_t length = 0;
  EXPECT_EQ(FindTextUpper("f\xC4\xB1le", "FILE", 0, &length), 0u);
  // The match is one byte longer than the four-byte search text, so a caller cutting out the match
  // must use this length and not sub.size().
  EXPECT_EQ(length, 5u);
}

TEST(FindTextAsciiUpper, OnlyAsciiLetters) {
  // The "bc" at offset 1 starts before 2 and is skipped.
  EXPECT_EQ(FindTextAsciiUpper("abcABC", "Bc", 2), 4u);
  EXPECT_EQ(FindTextAsciiUpper("\xC3\xA4", "\xC3\x84"), std::string_view::npos);
}

// --- logical (natural order) ---

struct LogicalCase {
  const char* a;
  const char* b;
  // Must be exactly -1, 0 or 1, because it is compared with the result of Sign.
  int expected;
};

TEST(CompareTextLogical, NaturalOrder) {
  const LogicalCase cases[] = {
      {"file2", "file10", -1},
      {"file10", "file9", 1},
      {"x9.txt", "x10.txt", -1},
      {"File2", "file2", 0},                   // case ignored
      {"README.TXT", "readme.txt", 0},
      {"FILE10", "file9", 1},
      {"file01", "file1", 0},                  // leading zeros do not count
      {"a1", "ab", -1},                        // digits before letters
      {"1", "a", -1},
      {"Z", "10", 1},
      {"a b", "ab", -1},                       // blank before letters
      {"a_b", "a1", -1},                       // punctuation before digits
      {"abc", "abc", 0},
      {"", "", 0},
      {"", "a", -1},
      {"0", "", 1},
      {"e", "\xC3\xA9", -1},                 // e < é
      {"\xC3\xA9", "f", -1},                 // é < f
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0},  // Été / éTÉ
      {"\xC3\x84pfel2", "\xC3\xA4pfel10", -1},  // Äpfel2 / äpfel10
      {"file\xD9\xA2", "file10", -1},        // Arabic-Indic 2 is a number too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(Sign(CompareTextLogical(c.a, c.b)), c.expected);
    // The swapped call must give the opposite sign, or sorting with this comparison would be
    // unreliable.
    EXPECT_EQ(Sign(CompareTextLogical(c.b, c.a)), -c.expected);
  }
}

TEST(CompareTextLogical, SortsANameList) {
  std::vector<std::string> names = {"img12.png", "IMG2.png", "img1.png", "img_final.png", "Img10.png"};
  std::sort(names.begin(), names.end(),
            [](const std::string& x, const std::string& y) { return CompareTextLogical(x, y) < 0; });
  // No two of these names compare equal, so the result is unique even though std::sort does not
  // keep the order of equal elements.
  EXPECT_EQ(names, (std::vector<std::string>{"img_final.png", "img1.png", "IMG2.png", "Img10.png", "img12.png"}));
}

// The ASCII fast path must give the collator's answer for every ASCII text.
TEST(CompareTextLogical, AsciiFastPathAgreesWithTheCollator) {
  std::vector<std::string> texts = {"", "a", "A", "0", "00", "007", "7", "a\x01" "b", "ab", "x1\x01" "2", "x12",
                                    "a-b", "a b", "a\tb", "~", "[", "Z9", "z10", std::string(250, '9') + "a",
                                    std::string(250, '9') + "b", std::string(1, '\0') + "a"};
  // The count-and-character form also builds the one-byte text holding NUL, which a C string would
  // turn into an empty text.
  for (int c = 0; c < 128; ++c) texts.emplace_back(1, static_cast<char>(c));
  // The standard fixes the output of mt19937 for a given seed, and the plain remainder below
  // avoids the library-dependent distributions.
  std::mt19937 random(20260611);
  const std::string alphabet = "0001239aAbBzZ _-.,~!([{}])#@$%&'+=;^`|\\/\"\t\x01\x7F";
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 7);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  // Every ordered pair is compared, about 300,000 in all. The counter rises only when the signs
  // differ; the first five pairs are printed and the rest just counted.
  int disagreements = 0;
  for (const auto& x : texts)
    for (const auto& y : texts)
      if (Sign(CompareTextLogical(x, y)) != Sign(text_detail::CompareTextLogicalCollated(x, y)) &&
          ++disagreements <= 5)
        ADD_FAILURE() << "\"" << x << "\" vs \"" << y << "\"";
  EXPECT_EQ(disagreements, 0);
}

TEST(CompareTextLogical, SortKeysOrderAsTheComparisonDoes) {
  std::vector<std::string> texts = {"", "a", "A", "0", "00", "007", "7", "a\x01" "b", "ab", "x1\x01" "2", "x12",
                                    "file9.txt", "file10.txt", "File10.TXT", "file010", "file 10", "a-b", "a b",
                                    "~", "[", "Z9", "z10", "9a", "a9", "0x", std::string(200, '9'),
                                    std::string(199, '9') + "8", std::string(1, '\0') + "a"};
  for (int c = 0; c < 128; ++c) texts.emplace_back(1, static_cast<char>(c));
  std::mt19937 random(20261217);
  const std::string alphabet = "0001239aAbBzZ _-.,~!([{}])#@$%&'+=;^`|\\/\"\t\x01\x7F";
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  std::vector<std::string> keys(texts.size());
  // ASSERT ends the test here, since a key is undefined after false and the comparisons below
  // would mean nothing. keys[i] belongs to texts[i].
  for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(LogicalSortKey(texts[i], keys[i])) << texts[i];
  int disagreements = 0;
  // Texts that compare equal, such as "file10.txt" and "File10.TXT", must have identical keys,
  // because compare gives 0 only for equal bytes.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = 0; j < texts.size(); ++j)
      if (Sign(keys[i].compare(keys[j])) != Sign(CompareTextLogical(texts[i], texts[j])) && ++disagreements <= 5)
        ADD_FAILURE() << "\"" << texts[i] << "\" vs \"" << texts[j] << "\"";
  EXPECT_EQ(disagreements, 0);

  // Texts the fast path leaves to the collator have no key.
  std::string key;
  EXPECT_FALSE(LogicalSortKey("\xC3\x9C" "bersicht", key));
  // The run of 200 nines above still gets a key; this text with 201 digits does not.
  EXPECT_FALSE(LogicalSortKey("v" + std::string(201, '1'), key));
}

}  // namespace
}  // namespace qel
