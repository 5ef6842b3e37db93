#include "core/streams/BOM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/streams/SharedEncodings.h"

namespace qel {
namespace {

TEST(BOM, MarksAndGuesses) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Extended;
    TTextEncoding Expected;
    std::size_t PreambleLength;
  };
  const std::string utf8Text = "Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße"
  const std::vector<TCase> cases = {
      {"Utf8Mark", "\xEF\xBB\xBF" "A", false, TTextEncoding::UTF8(), 3},
      {"Utf8MarkExtended", "\xEF\xBB\xBF" "A", true, TTextEncoding::UTF8(), 3},
      {"Utf16LeMark", std::string("\xFF\xFE" "A\0", 4), false, TTextEncoding::Unicode(), 2},
      {"Utf16BeMark", std::string("\xFE\xFF\0A", 4), true, TTextEncoding::BigEndianUnicode(), 2},
      {"TwoPlainBytesAreAnsi", "AB", false, GetAnsiCodePageEncoding(), 0},
      {"AsciiIsAnsi", "plain text", true, GetAnsiCodePageEncoding(), 0},
      // Zero bytes are plain bytes: UTF-16 is only told by its mark.
      {"Utf16WithoutMarkIsAnsi", std::string("T\0e\0x\0t\0", 8), true, GetAnsiCodePageEncoding(), 0},
      {"Utf8Guessed", utf8Text, true, GetUTF8EncodingNoBOM(), 0},
      {"OneTwoByteSequenceAmongLetters", "Kr\xC3\xA4mer", true, GetUTF8EncodingNoBOM(), 0},
      {"Utf8NotGuessedWhenNotExtended", utf8Text, false, GetAnsiCodePageEncoding(), 0},
      // Each E4 announces two continuation bytes that do not follow.
      {"Latin1LettersAreAnsi", "K\xE4se und K\xE4sekuchen", true, GetAnsiCodePageEncoding(), 0},
      {"Windows1252BytesAreAnsi", "Gr\xFC\xDF" "e", true, GetAnsiCodePageEncoding(), 0},
      // A text shorter than the sample is whole, so it is scanned to its end:
      // short UTF-8 files are UTF-8, and a sequence cut by their end is broken.
      {"ThreeBytesOfUtf8", "\xC3\xA4!", true, GetUTF8EncodingNoBOM(), 0},
      {"TwoBytesOfUtf8", "\xC3\xA4", true, GetUTF8EncodingNoBOM(), 0},
      {"SequenceAtTheEndOfAShortText", "Caf\xC3\xA9", true, GetUTF8EncodingNoBOM(), 0},
      {"SequenceCutByTheEndOfAShortText", "abc\xC3", true, GetAnsiCodePageEncoding(), 0},
      {"Latin1LetterAtTheEndOfAShortText", "Caf\xE9", true, GetAnsiCodePageEncoding(), 0},
      // In a full sample the last three bytes never start a sequence.
      {"SequenceAmongTheLastThreeBytesOfAFullSampleIsNotCounted",
       std::string(TBOM::kDetectionSampleSize - 2, 'a') + "\xC3\xA4", true, GetAnsiCodePageEncoding(), 0},
      // Lead bytes count by their range alone, overlong forms included.
      {"OverlongLeadCountsAsValid", "a\xC0\x80 text", true, GetUTF8EncodingNoBOM(), 0},
      {"LeadF7CountsAsValid", "\xF7\xBF\xBF\xBF text", true, GetUTF8EncodingNoBOM(), 0},
      {"LeadF8IsInvalid", "\xF8\x80 \xC3\xA4 text", true, GetAnsiCodePageEncoding(), 0},
      // A broken sequence still consumes the bytes its lead announced, so
      // the first "ä" is split: E0 and A4 are invalid, two "ä" are valid.
      {"BrokenSequenceSkipsWhatItAnnounced", "\xE0\xC3\xA4\xC3\xA4\xC3\xA4 text", true,
       GetAnsiCodePageEncoding(), 0},
      // One valid sequence against one invalid byte: 2 * 1 is not below 1.
      {"TooManyInvalidBytes", "\xC3\xBC \xFF text", true, GetAnsiCodePageEncoding(), 0},
      {"ValidOutweighInvalid", "\xC3\xBC\xC3\xBC\xC3\xBC \xFF text", true, GetUTF8EncodingNoBOM(), 0},
      {"Empty", "", true, GetAnsiCodePageEncoding(), 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const TBOM bom(test.Bytes, test.Extended);
    EXPECT_EQ(bom.Encoding(), test.Expected) << bom.Encoding().Name();
    EXPECT_EQ(bom.PreambleLength(), test.PreambleLength);
    EXPECT_EQ(bom.Bytes(), test.Bytes.substr(0, test.Extended ? TBOM::kDetectionSampleSize : TBOM::kMarkSampleSize));
  }
}

TEST(BOM, ASequenceCutByTheSampleEndCountsNeitherWay) {
  // The sample ends inside a four-byte sequence behind one "é".
  std::string bytes(TBOM::kDetectionSampleSize - 4, 'a');
  bytes += "\xC3\xA9" "\xF0\x9F\x98\x80" " and more text";
  TBytesStream stream(bytes);
  const TBOM bom(stream, true);
  EXPECT_EQ(bom.Encoding(), GetUTF8EncodingNoBOM()) << bom.Encoding().Name();
  EXPECT_EQ(bom.Bytes().size(), TBOM::kDetectionSampleSize);
}

TEST(BOM, ReadsOnceFromThePositionAndLeavesItBehindTheBytesRead) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Extended;
    std::int64_t Position;
  };
  const std::string longText(3000, 'x');
  const TCase cases[] = {
      {"MarkSample", "xx\xFF\xFEy more", false, 2 + 4},
      {"ExtendedSample", "xx" + longText, true, 2 + 1000},
      {"ShortStream", std::string("xx\xFF\xFE", 4), true, 4},
      {"AtTheEnd", "xx", true, 2},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TBytesStream stream(test.Bytes);
    stream.SetPosition(2);
    const TBOM bom(stream, test.Extended);
    EXPECT_EQ(stream.GetPosition(), test.Position);
    EXPECT_EQ(bom.Bytes(), test.Bytes.substr(2, static_cast<std::size_t>(test.Position - 2)));
  }
}

// A pipe: the COM stream over its reading end cannot seek, and reading from
// its writing end fails.
class TBomTestPipe {
 public:
  TBomTestPipe() {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
    Reader = std::make_shared<TFileDescriptorStream>(ends[0], "pipe");
    Writer = std::make_shared<TFileDescriptorStream>(ends[1], "pipe");
  }
  std::shared_ptr<TFileDescriptorStream> Reader;
  std::shared_ptr<TFileDescriptorStream> Writer;
};

TEST(BOM, ReadsAComStreamThatCannotSeek) {
  TBomTestPipe pipe;
  const std::string text = "\xEF\xBB\xBFText";
  std::uint32_t written = 0;
  ASSERT_EQ(pipe.Writer->Write(text.data(), static_cast<std::uint32_t>(text.size()), &written), S_OK);
  try {
    const TBOM fromWriter(*pipe.Writer, false);
    ADD_FAILURE() << "nothing raised";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode(), STG_E_READFAULT);
  }
  pipe.Writer.reset();  // the end of the data

  const TBOM bom(*pipe.Reader, true);
  EXPECT_EQ(bom.Encoding(), TTextEncoding::UTF8());
  EXPECT_EQ(bom.PreambleLength(), 3u);
  EXPECT_EQ(bom.Bytes(), text);
}

}  // namespace
}  // namespace qel
