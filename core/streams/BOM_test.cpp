#include "core/streams/BOM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/streams/SharedEncodings.h"

namespace qel {
namespace {

TEST(BOM, MarksAndGuesses) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool DetectWithoutMark;
    TTextEncoding Expected;
    std::size_t Length;
  };
  const std::string utf8Text = "Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße"
  const std::vector<TCase> cases = {
      {"Utf8Mark", "\xEF\xBB\xBFx", false, TTextEncoding::UTF8(), 3},
      {"Utf16LeMark", "\xFF\xFEx\0", false, TTextEncoding::Unicode(), 2},
      {"Utf16BeMark", "\xFE\xFF\0x", true, TTextEncoding::BigEndianUnicode(), 2},
      {"AsciiIsAnsi", "plain text", true, GetAnsiCodePageEncoding(), 0},
      {"Utf8Guessed", utf8Text, true, GetUTF8EncodingNoBOM(), 0},
      {"Utf8NotGuessedWhenNotAsked", utf8Text, false, GetAnsiCodePageEncoding(), 0},
      {"Windows1252BytesAreAnsi", "Gr\xFC\xDF" "e", true, GetAnsiCodePageEncoding(), 0},
      // One valid sequence against one invalid byte: 2 * 1 is not below 1.
      {"TooManyInvalidBytes", "\xC3\xBC \xFF", true, GetAnsiCodePageEncoding(), 0},
      {"ValidOutweighInvalid", "\xC3\xBC\xC3\xBC\xC3\xBC \xFF", true, GetUTF8EncodingNoBOM(), 0},
      {"Empty", "", true, GetAnsiCodePageEncoding(), 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const TBOM bom(test.Bytes, test.DetectWithoutMark);
    EXPECT_EQ(bom.Encoding(), test.Expected) << bom.Encoding().Name();
    EXPECT_EQ(bom.Length(), test.Length);
  }
}

TEST(BOM, ASequenceCutByTheSampleEndCountsNeitherWay) {
  // The sample ends after the first byte of the second "é": one valid
  // sequence and one cut off, which must not count as invalid.
  std::string bytes(TBOM::kDetectionSampleSize - 3, 'a');
  bytes += "\xC3\xA9\xC3\xA9 and more text";
  TBytesStream stream(bytes);
  const TBOM bom(stream, true);
  EXPECT_EQ(bom.Encoding(), GetUTF8EncodingNoBOM()) << bom.Encoding().Name();
}

TEST(BOM, ReadsFromThePositionAndLeavesIt) {
  TBytesStream stream("xx\xFF\xFEy\0");
  stream.SetPosition(2);
  const TBOM bom(stream, true);
  EXPECT_EQ(bom.Encoding(), TTextEncoding::Unicode());
  EXPECT_EQ(stream.GetPosition(), 2);
}

}  // namespace
}  // namespace qel
