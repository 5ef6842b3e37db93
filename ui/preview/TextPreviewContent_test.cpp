/*
 * Checks the text preview's path from raw bytes to search hits: whether they pass as text, which
 * encoding is detected, what they decode to and where a term is found. Three tests run tables of
 * cases and print the input on failure, so the failing row can be told. Two others take their
 * expected values from iconv and grep and are skipped where the tool is missing.
 */
#include "ui/preview/TextPreviewContent.h"

#include <gtest/gtest.h>

#include "ui/preview/PreviewTesting.h"

namespace qel {
namespace {

using testing::CommandOutput;
using testing::HaveCommand;

TEST(TextPreviewContentTest, ControlBytesOutsideTabsAndLineBreaksRefuseTheText) {
  struct Case {
    std::string Bytes;
    bool Text;
  };
  // The NUL case gives its length because a bare literal would end at the NUL and test only "a".
  // The last case has 0x01 at index 1000, just past the tested bytes, so it passes.
  const Case cases[] = {
      {std::string("a\0b", 3), true},  {"tab\there\r\nline", true}, {"escape \x1b[0m", false},
      {"form\x0c feed", false},        {"\xff\xfe", false},         {"latin \xe9\xfe", true},
      {"\x7f delete passes", true},    {std::string(1000, 'a') + "\x01", true},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeText(c.Bytes), c.Text) << c.Bytes;
}

TEST(TextPreviewContentTest, EncodingFollowsTheMarkElseTheCountOfLeadAndContinuationBytes) {
  struct Case {
    std::string Bytes;
    TTextEncodingKind Kind;
  };
  // A string built from a bare literal ends at the first NUL, so the UTF-16 rows hold just FF FE
  // 68 and FE FF: the mark alone settles the kind. In the last row the UTF-8 pair starts at index
  // 10,000, outside the sample.
  const Case cases[] = {
      {"\xef\xbb\xbfplain", TTextEncodingKind::Utf8},
      {"\xff\xfeh\0i\0", TTextEncodingKind::Utf16LE},
      {"\xfe\xff\0h\0i", TTextEncodingKind::Utf16BE},
      {"K\xc3\xa4se", TTextEncodingKind::Utf8},       // a-umlaut: one lead, one continuation
      {"caf\xe9 au lait", TTextEncodingKind::Ansi},   // e-acute alone: one lead, none after
      {"plain ascii", TTextEncodingKind::Ansi},
      {std::string(10'000, 'x') + "\xc3\xa4", TTextEncodingKind::Ansi},  // past the sample
  };
  for (const Case& c : cases) EXPECT_EQ(DetectPreviewEncoding(c.Bytes).Kind(), c.Kind) << c.Bytes;
}

TEST(TextPreviewContentTest, LatinOneTextDecodesAsIconvGivesAndBrokenUtf8IsAnError) {
  if (!HaveCommand("iconv")) GTEST_SKIP() << "iconv is missing";
  const testing::TTemporaryFolder folder;
  // 0x80, 0x93 and 0x94 are printable in Windows-1252 but control codes in ISO 8859-1, so they
  // tell the two apart. The "e" after 0xE9 is written as \x65 because a hex escape would swallow a
  // following "e" as another digit.
  const std::string latin = "Cr\xe8me br\xfbl\xe9\x65, \x80 5, \x93quoted\x94\n";
  const std::string path = folder.WriteFile("latin.txt", latin);
  const std::string expected = CommandOutput("iconv -f WINDOWS-1252 -t UTF-8 '" + path + "'");
  ASSERT_FALSE(expected.empty());
  const std::optional<QString> text = DecodePreviewText(latin);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->toStdString(), expected);
  // Detected as UTF-8 (one lead, three continuations), then not valid there.
  EXPECT_FALSE(DecodePreviewText("\xc3\xa4 \xa4\x80 end"));
  EXPECT_EQ(DecodePreviewText("\xef\xbb\xbfK\xc3\xa4se")->toStdString(), "K\xc3\xa4se");
}

TEST(TextPreviewContentTest, HitsOverlapMergeOnlyWhenAdjacentAndNeverComeEmpty) {
  struct Case {
    const char* Text;
    const char* Term;
    TSelectionOptions Options;
    std::vector<TTextHit> Hits;
  };
  TSelectionOptions exact;
  exact.IgnoreCase = false;
  TSelectionOptions caseless;
  TSelectionOptions word;
  word.WholeWord = true;
  TSelectionOptions regex;
  regex.RegEx = true;
  regex.IgnoreCase = false;
  // In "aaaa" the hit at 1 lies between those at 0 and 2, so no hit starts where the one before it
  // ends and all three stay apart. In "abab" the second starts at 2, the end of the first, and
  // they join to {0, 4}. "[0-9]*" also matches nothing at "x", and such empty matches must not be
  // listed.
  const Case cases[] = {
      {"aaaa", "aa", exact, {{0, 2}, {1, 2}, {2, 2}}},
      {"abab", "ab", exact, {{0, 4}}},
      {"Needle needle", "needle", exact, {{7, 6}}},
      {"Needle needle", "needle", caseless, {{0, 6}, {7, 6}}},
      {"cat concat cat_x cat", "cat", word, {{0, 3}, {17, 3}}},
      {"x1 y22 z333", "[0-9]*", regex, {{1, 1}, {4, 2}, {8, 3}}},
      {"Line\nline", "^LINE$", regex, {{0, 4}, {5, 4}}},  // caseless and multi-line whatever the flags
      {"unbalanced", "(", regex, {}},
      {"", "a", exact, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindTextHits(QString::fromUtf8(c.Text), QString::fromUtf8(c.Term), c.Options), c.Hits)
        << c.Text << " / " << c.Term;
}

TEST(TextPreviewContentTest, RegularExpressionHitsCountUtf16UnitsOfTheText) {
  TSelectionOptions regex;
  regex.RegEx = true;
  // "ä" is two bytes in UTF-8 but one unit; "𝄞" is four bytes and two units.
  const QString text = QString::fromUtf8("\xc3\xa4 x \xf0\x9d\x84\x9e x");
  // The second "x" is unit 7, but byte 10 and code point 6, so an offset left in either of those
  // counts fails the last check.
  const std::vector<TTextHit> hits = FindTextHits(text, QStringLiteral("x"), regex);
  ASSERT_EQ(hits.size(), 2U);
  EXPECT_EQ(text.mid(hits[0].Start, hits[0].Length), QStringLiteral("x"));
  EXPECT_EQ(text.mid(hits[1].Start, hits[1].Length), QStringLiteral("x"));
  EXPECT_EQ(hits[1].Start, 7);
}

TEST(TextPreviewContentTest, PlainTermOffsetsEqualGrepsByteOffsets) {
  if (!HaveCommand("grep")) GTEST_SKIP() << "grep is missing";
  const testing::TTemporaryFolder folder;
  std::string content;
  for (int line = 0; line < 400; ++line)
    content += line % 7 == 3 ? "some needle, a Needle and needle here\n" : "filler text of line " + std::to_string(line) + "\n";
  const std::string path = folder.WriteFile("ascii.txt", content);
  std::vector<int> expected;
  const std::string grep = CommandOutput("grep -ob needle '" + path + "'");
  // Each line of grep's output reads "offset:needle", and stoi stops at the colon. The loop needs
  // a line feed at the very end: without it npos + 1 wraps to 0 and the scan starts over.
  for (std::size_t at = 0; at < grep.size(); at = grep.find('\n', at) + 1) expected.push_back(std::stoi(grep.substr(at)));
  ASSERT_FALSE(expected.empty());
  TSelectionOptions exact;
  exact.IgnoreCase = false;
  std::vector<int> starts;
  for (const TTextHit& hit : FindTextHits(*DecodePreviewText(content), QStringLiteral("needle"), exact))
    starts.push_back(hit.Start);
  EXPECT_EQ(starts, expected);
}

}  // namespace
}  // namespace qel
