#include "shell/ViewSettingsStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"

namespace qel {
namespace {

using TViewStreamBytes = std::vector<std::uint8_t>;

void ViewStreamPatch(TViewStreamBytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ViewSettingsStreamsTest, SortStreamIsCountAndOneLittleEndianRecord) {
  const TSortColumn sort{TShellColumns::Size(), -1};
  const auto bytes = EncodeSortStream(sort);
  // {B725F130-47EF-101A-A5F1-02608C9EEBAC}, pid 12, direction -1.
  const TViewStreamBytes expected{1,    0,    0,    0,    0x30, 0xF1, 0x25, 0xB7, 0xEF, 0x47, 0x1A, 0x10, 0xA5, 0xF1,
                                  0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC, 12,   0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(DecodeSortStream(bytes), sort);
}

TEST(ViewSettingsStreamsTest, ColumnStreamHasTheHeaderAndOneEntryPerColumn) {
  const std::vector<TQelShellColumnPersistedInfo> columns{{TShellColumns::Name(), 200}, {TShellColumns::Size(), 80}};
  const auto bytes = EncodeColumnInfoStream(columns);
  ASSERT_EQ(bytes.size(), 24u + 2 * 24u);
  const TViewStreamBytes header{0xFD, 0xDF, 0xDF, 0xFD, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 24, 0, 0, 0};
  EXPECT_EQ(TViewStreamBytes(bytes.begin(), bytes.begin() + 24), header);
  // Second entry: pid 12 at 24 + 24 + 16, width 80 after it.
  EXPECT_EQ(bytes[64], 12);
  EXPECT_EQ(bytes[68], 80);
  EXPECT_EQ(DecodeColumnInfoStream(bytes), columns);
}

TEST(ViewSettingsStreamsTest, CountsBeyondTheValueReadAsNoValue) {
  const auto sort = EncodeSortStream({TShellColumns::Name(), 1});
  const auto columns = EncodeColumnInfoStream(std::vector<TQelShellColumnPersistedInfo>{{TShellColumns::Name(), 9}});
  struct TCase {
    std::string Name;
    TViewStreamBytes Bytes;
    std::size_t CountOffset;
    std::uint32_t Count;
  };
  const std::vector<TCase> cases{
      {"sort count two, one record", sort, 0, 2},
      {"sort count at 32 bits' end", sort, 0, 0xFFFFFFFFu},
      {"sort count zero", sort, 0, 0},
      {"column count two, one entry", columns, 16, 2},
      {"column count at 32 bits' end", columns, 16, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    auto bytes = c.Bytes;
    ViewStreamPatch(bytes, c.CountOffset, c.Count);
    const bool read = c.CountOffset == 0 ? DecodeSortStream(bytes).has_value() : DecodeColumnInfoStream(bytes).has_value();
    EXPECT_FALSE(read) << c.Name;
  }
  EXPECT_FALSE(DecodeSortStream(TViewStreamBytes{1, 0, 0})) << "shorter than the count";
  EXPECT_FALSE(DecodeColumnInfoStream(TViewStreamBytes(columns.begin(), columns.begin() + 23))) << "short header";
  // A cut last entry is not read, even partly.
  EXPECT_FALSE(DecodeColumnInfoStream(TViewStreamBytes(columns.begin(), columns.end() - 1)));
}

TEST(ViewSettingsStreamsTest, ColumnCountZeroIsAnEmptyListAndTrailingBytesAreIgnored) {
  auto bytes = EncodeColumnInfoStream(std::vector<TQelShellColumnPersistedInfo>{{TShellColumns::Size(), 9}});
  ViewStreamPatch(bytes, 16, 0);
  const auto none = DecodeColumnInfoStream(bytes);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  auto longer = EncodeSortStream({TShellColumns::Size(), 1});
  longer.resize(longer.size() + 5, 0xEE);
  EXPECT_EQ(DecodeSortStream(longer), (TSortColumn{TShellColumns::Size(), 1}));
}

}  // namespace
}  // namespace qel
