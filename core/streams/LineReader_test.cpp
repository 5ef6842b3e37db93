/*
 * Checks both line readers against one table of texts, expected lines and expected answers. The
 * byte reader takes the texts as they stand, the word reader takes them encoded in either byte
 * order. Separate tests cover what only two-byte characters can show: units that contain
 * line-break bytes, surrogate pairs and an odd byte at the end.
 */
#include "core/streams/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/files/TextEncoding.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

struct TLineCase {
  const char* Name;
  std::string Text;
  // Every line the reader gives, with its answer, before the final -1.
  std::vector<std::pair<std::string, int>> Lines;
};

const std::vector<TLineCase>& LineCases() {
  static const std::vector<TLineCase> cases = {
      {"CrLfThenLoneCrInsideALine", "a\r\nb\rc\n", {{"a", 1}, {"b\rc", 2}}},
      {"CrAtTheVeryEndIsKept", "x\r", {{"x\r", 1}}},
      {"LoneCrAloneIsALineOfNoCount", "\r", {{"\r", 0}}},
      {"EmptyMiddleLineCounts", "a\n\nb", {{"a", 1}, {"", 0}, {"b", 1}}},
      {"TrailingLfGivesNoExtraLine", "a\nb\n", {{"a", 1}, {"b", 1}}},
      {"CrCrLfKeepsBothCrsCountingTheSecond", "a\r\r\nb", {{"a\r\r", 2}, {"b", 1}}},
      {"OnlyLineBreaks", "\r\n\n", {{"", 0}, {"", 0}}},
      {"EmptyStream", "", {}},
  };
  return cases;
}

TEST(LineReader, ByteLinesFollowTheLineRules) {
  for (const TLineCase& test : LineCases()) {
    SCOPED_TRACE(test.Name);
    TBytesStream stream(test.Text);
    // Starts with old content so that the empty stream case shows the line being cleared even when
    // the answer is -1.
    std::string line = "old";
    for (const auto& [expected, count] : test.Lines) {
      EXPECT_EQ(ReadByteLine(stream, line), count);
      EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(ReadByteLine(stream, line), -1);
    EXPECT_EQ(line, "");
  }
}

TEST(LineReader, WordLinesFollowTheSameRulesInBothByteOrders) {
  for (const bool bigEndian : {false, true}) {
    const TTextEncoding encoding = bigEndian ? TTextEncoding::BigEndianUnicode() : TTextEncoding::Unicode();
    for (const TLineCase& test : LineCases()) {
      SCOPED_TRACE(std::string(test.Name) + (bigEndian ? " BE" : " LE"));
      TBytesStream stream(encoding.GetBytes(test.Text));
      std::u16string line;
      for (const auto& [expected, count] : test.Lines) {
        EXPECT_EQ(ReadWordLine(stream, line, bigEndian), count);
        // The table's texts are all ASCII, so unit counts equal byte counts and the same expected
        // answers hold for both readers.
        EXPECT_EQ(Utf16ToUtf8(line), expected);
      }
      EXPECT_EQ(ReadWordLine(stream, line, bigEndian), -1);
    }
  }
}

TEST(LineReader, WordLinesKeepCharactersWhoseBytesLookLikeLineBreaks) {
  // U+0A0D and U+0D0A hold the bytes of CR and LF; only whole units break lines.
  const std::u16string text = u"\u0A0D\u0D0A\n\U0001D11E";
  // Each byte order turns one of the two characters into the byte pair 0D 0A: little-endian
  // U+0A0D, big-endian U+0D0A.
  for (const bool bigEndian : {false, true}) {
    TBytesStream stream((bigEndian ? TTextEncoding::BigEndianUnicode() : TTextEncoding::Unicode())
                            .GetBytes(Utf16ToUtf8(text)));
    std::u16string line;
    EXPECT_EQ(ReadWordLine(stream, line, bigEndian), 2);
    EXPECT_EQ(line, u"\u0A0D\u0D0A");
    // The answer counts code units, so this one character outside the basic plane, a surrogate
    // pair, counts 2.
    EXPECT_EQ(ReadWordLine(stream, line, bigEndian), 2);
    EXPECT_EQ(line, u"\U0001D11E");
  }
}

TEST(LineReader, ASingleByteLeftIsNoWordCharacter) {
  // The explicit length keeps the zero byte inside the text. The bytes 61 00 form "a" in
  // little-endian order, and 62 is left without a partner.
  TBytesStream stream(std::string("a\0b", 3));
  std::u16string line;
  EXPECT_EQ(ReadWordLine(stream, line, false), 1);
  EXPECT_EQ(line, u"a");
  EXPECT_EQ(ReadWordLine(stream, line, false), -1);
}

}  // namespace
}  // namespace qel
