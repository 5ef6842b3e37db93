/*
 * Builds drop-files and descriptor blocks byte by byte and checks which names the readers get from
 * them. The Put helpers write at an offset and grow the block as needed; the two block builders
 * use them to lay out headers, counts and texts. The tests then spoil well-formed blocks by
 * cutting bytes or overwriting a number, and expect an empty result for each block that no longer
 * holds what it claims.
 */
#include "shell/DropFileNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace {

using TDropBlock = std::vector<std::byte>;

// Bytes added by the resize are zero, so header fields that no test sets read as 0.
void PutUInt32(TDropBlock& block, const std::size_t offset, const std::uint32_t value) {
  if (block.size() < offset + 4) block.resize(offset + 4);
  for (std::size_t index = 0; index < 4; ++index) block[offset + index] = std::byte((value >> (8 * index)) & 0xFF);
}

void PutText(TDropBlock& block, const std::size_t offset, const std::u16string& text, const bool wide) {
  const std::size_t unit = wide ? 2 : 1;
  if (block.size() < offset + text.size() * unit) block.resize(offset + text.size() * unit);
  for (std::size_t index = 0; index < text.size(); ++index) {
    // A narrow text keeps only the low byte of each character, which is Latin-1 for characters up
    // to U+00FF: U+00C4 is stored as the byte C4.
    block[offset + index * unit] = std::byte(text[index] & 0xFF);
    if (wide) block[offset + index * unit + 1] = std::byte(text[index] >> 8);
  }
}

// A drop-files block: the header, then the texts, each with its NUL, then the
// list's closing NUL.
TDropBlock HDropBlock(const std::vector<std::u16string>& paths, const bool wide, const std::uint32_t listOffset = 20) {
  TDropBlock block;
  PutUInt32(block, 0, listOffset);
  PutUInt32(block, 16, wide ? 1 : 0);
  // Brings the block to exactly listOffset bytes, so the texts appended next start there: 28
  // leaves a gap of 8 zero bytes after the header, and 8 cuts the header short.
  block.resize(listOffset);
  for (const std::u16string& path : paths) PutText(block, block.size(), path + u'\0', wide);
  PutText(block, block.size(), std::u16string(1, u'\0'), wide);
  return block;
}

TEST(DropFileNames, DropFilesBlocksGiveTheirPathsAndBadBlocksNone) {
  const std::vector<std::string> expected = {"/tmp/a b", "/tmp/\xC3\x84rger"};
  const std::vector<std::u16string> paths = {u"/tmp/a b", u"/tmp/\u00C4rger"};
  struct TCase {
    const char* Name;
    TDropBlock Block;
    std::vector<std::string> Expected;
  };
  TDropBlock unterminated = HDropBlock(paths, true);
  unterminated.resize(unterminated.size() - 2);  // the list's closing NUL is missing
  TDropBlock oddByte = HDropBlock(paths, true);
  // One byte of the closing NUL remains, which is no whole wide character, so the reader must not
  // take it for the end of the list.
  oddByte.resize(oddByte.size() - 1);
  TDropBlock farOffset = HDropBlock(paths, true);
  // The texts stay intact; only the offset now points far past the block's end.
  PutUInt32(farOffset, 0, 0xFFFFFFF0);
  TDropBlock gap = HDropBlock(paths, false, 28);  // the list may start after a gap
  const TCase cases[] = {
      {"Wide", HDropBlock(paths, true), expected},
      {"Ansi", HDropBlock({u"/tmp/a b", u"/tmp/\u00C4rger"}, false), expected},
      {"AfterAGap", gap, expected},
      {"EmptyList", HDropBlock({}, true), {}},
      {"Unterminated", unterminated, {}},
      {"HalfACharacter", oddByte, {}},
      {"OffsetBeyondTheBlock", farOffset, {}},
      {"OffsetInsideTheHeader", HDropBlock(paths, true, 8), {}},
      {"ShorterThanTheHeader", TDropBlock(19), {}},
      {"NoBlock", {}, {}},
  };
  for (const TCase& test : cases) EXPECT_EQ(GetFileNamesFromHDrop(test.Block), test.Expected) << test.Name;
}

// A file group descriptor block with `count` in its head and the names in
// descriptors of the given size.
TDropBlock DescriptorBlock(const std::vector<std::u16string>& names, const bool wide, std::uint32_t count) {
  const std::size_t size = wide ? 592 : 332;
  // The block starts zeroed, so a name shorter than its field is followed by a NUL. The size
  // follows the names and not count, which lets a test claim more or fewer items than there are.
  TDropBlock block(4 + names.size() * size);
  PutUInt32(block, 0, count);
  for (std::size_t index = 0; index < names.size(); ++index) PutText(block, 4 + index * size + 72, names[index], wide);
  return block;
}

TEST(DropFileNames, FileGroupDescriptorsGiveTheirNamesWithinTheirBlock) {
  // Placed last, this name ends exactly at the block's end, so reading one character too many
  // would leave the block.
  const std::u16string longest(260, u'x');  // fills the field: no NUL
  const std::vector<std::u16string> names = {u"report.txt", u"\u00C4rger.doc", longest};
  const std::vector<std::string> expected = {"report.txt", "\xC3\x84rger.doc", std::string(260, 'x')};
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "ansi");
    const auto read = [wide](const TDropBlock& block) {
      return wide ? GetFileNamesFromFileGroupDescriptorW(block) : GetFileNamesFromFileGroupDescriptor(block);
    };
    EXPECT_EQ(read(DescriptorBlock(names, wide, 3)), expected);
    // A count below the number of descriptors is valid: the first two names are read and the rest
    // of the block is ignored.
    EXPECT_EQ(read(DescriptorBlock(names, wide, 2)), std::vector<std::string>(expected.begin(), expected.begin() + 2));
    EXPECT_EQ(read(DescriptorBlock({}, wide, 0)), std::vector<std::string>{});
    // Counts that claim more than the block holds.
    EXPECT_EQ(read(DescriptorBlock(names, wide, 4)), std::vector<std::string>{});
    // The largest count checks that the size comparison does not overflow.
    EXPECT_EQ(read(DescriptorBlock(names, wide, 0xFFFFFFFF)), std::vector<std::string>{});
    // One missing byte leaves room for only two whole descriptors: (3 * 592 - 1) / 592 = 2, less
    // than the count of 3. The names that are still whole are not returned either.
    TDropBlock cut = DescriptorBlock(names, wide, 3);
    cut.pop_back();
    EXPECT_EQ(read(cut), std::vector<std::string>{});
    // Three bytes are too few even for the count.
    EXPECT_EQ(read(TDropBlock(3)), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qel
