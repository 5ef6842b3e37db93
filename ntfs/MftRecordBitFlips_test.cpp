// Every single-bit flip of a small file record, read as the fill reads it
// (the record parsed, then merged): a flip either leaves the file's entries as
// they were, or the record is counted as torn, or the flip lies in one of the
// fields that no check of the record's structure can judge because they are
// the values themselves (dates, names, parents, sizes, attribute words). A
// flip anywhere else that changes a size, a date, a name or a parent without
// a count is a damaged record passed off as good.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ntfs/MftEnumerator.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftRecordMerger.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNonResidentLayout;

constexpr std::int64_t kFlipRecord = 10;
constexpr std::uint64_t kFlipParent = 5;
// 4096-byte clusters, 64 of them, a table of 16 records.
constexpr TMftVolumeLimits kFlipLimits{16, 64 * 4096};

// What a user sees of one entry.
struct TFlipEntry {
  std::string Name;
  std::int64_t Parent;
  std::int64_t Size;
  std::int64_t SizeOnDisk;
  std::int64_t StreamsSize;
  std::uint64_t Created;
  std::uint64_t Changed;
  std::uint64_t Accessed;
  friend bool operator==(const TFlipEntry&, const TFlipEntry&) = default;
};

struct TFlipRead {
  std::vector<TFlipEntry> Entries;
  std::int64_t Torn = 0;
};

// The record read on its own, as the fill reads every record of the table.
TFlipRead FlipRead(std::vector<std::byte> record) {
  TFlipRead read;
  const auto add = [&](const TMftItemData& entry) {
    const auto& common = entry.MftHardlinkData.MftCommonHardlinkData;
    const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    read.Entries.push_back({unique.Name, unique.ParentFRN, entry.MftFileSizeData.Size,
                            entry.MftFileSizeData.SizeOnDisk, entry.MftFileSizeData.ADSSizeOnDisk,
                            common.CreationDate.Date(), common.LastChangeDate.Date(), common.LastAccessDate.Date()});
  };
  FILE_RECORD_HEADER header(record);
  TMultiMftItemData item;
  TMftRecordMerger merger;
  if (TReadFileMftEnumerator::ParseFileRecord(header, kFlipRecord, true, kFlipLimits, item, read.Torn))
    merger.Accept(item, TReadFileMftEnumerator::BaseReference(header, kFlipRecord), add);
  merger.Flush(add);
  read.Torn += merger.GetTornRecordCount();
  return read;
}

// A byte range of the record (in its fixed-up form) that holds a value.
struct TValueRange {
  const char* Field;
  std::size_t First;
  std::size_t Length;
};

std::uint32_t FlipRead32(const std::vector<std::byte>& record, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

// Where the first attribute of the type begins.
std::size_t FlipAttributeAt(const std::vector<std::byte>& record, std::uint32_t type) {
  std::size_t position = FlipRead32(record, 0x14) & 0xFFFF;
  while (FlipRead32(record, position) != type) position += FlipRead32(record, position + 4);
  return position;
}

// Where the resident value of the first attribute of the type begins.
std::size_t FlipValueAt(const std::vector<std::byte>& record, std::uint32_t type) {
  const std::size_t attribute = FlipAttributeAt(record, type);
  return attribute + (FlipRead32(record, attribute + 0x14) & 0xFFFF);
}

// The fields that hold values, which only a comparison with something outside
// the record could judge.
std::vector<TValueRange> FlipValueRanges(const std::vector<std::byte>& record, bool residentData) {
  const std::size_t information = FlipValueAt(record, 0x10);
  const std::size_t fileName = FlipValueAt(record, 0x30);
  const std::size_t data = FlipAttributeAt(record, 0x80);
  std::vector<TValueRange> ranges = {
      // A record whose own flag says free while the $MFT bitmap says in use
      // is read as free: which of the two is stale, nothing here can tell.
      {"record flags: in use", 0x16, 1},
      {"$STANDARD_INFORMATION dates", information, 0x20},
      {"$STANDARD_INFORMATION attribute word", information + 0x20, 4},
      {"$FILE_NAME parent", fileName, 8},
      {"$FILE_NAME flags (folder or file)", fileName + 0x38, 4},
      {"$FILE_NAME name", fileName + 0x42, 2 * std::size_t{std::to_integer<std::uint8_t>(record[fileName + 0x40])}},
  };
  if (residentData) {
    // The value's length is the stream's size.
    ranges.push_back({"resident $DATA length", data + 0x10, 4});
  } else {
    ranges.push_back({"$DATA allocated size", data + 0x28, 8});
    ranges.push_back({"$DATA size", data + 0x30, 8});
  }
  return ranges;
}

TEST(MftRecordBitFlips, EveryFlipThatChangesAnEntryIsCountedOrLiesInAValue) {
  TNonResidentLayout stream;
  stream.AllocatedSize = 8192;
  stream.DataSize = stream.InitializedSize = 5000;
  stream.Runs = {{40, 2}};
  const auto file = [] {
    TFileRecordBuilder builder;
    builder.StandardInformation(tolvane::testing::kSampleFileTime, tolvane::testing::kSampleFileTime + 1,
                                tolvane::testing::kSampleFileTime + 2, 0x20)
        .FileName(kFlipParent, u"notes.txt");
    return builder;
  };
  const struct {
    const char* Name;
    TFileRecordBuilder Record;
    bool ResidentData;
  } records[] = {
      {"resident", file().ResidentData(u"", 10), true},
      {"non-resident", file().NonResidentData(u"", stream), false},
  };

  for (const auto& r : records) {
    SCOPED_TRACE(r.Name);
    const auto onDisk = r.Record.Build();
    const auto ranges = FlipValueRanges(r.Record.BuildFixedUp(), r.ResidentData);
    const auto intact = FlipRead(onDisk);
    ASSERT_EQ(intact.Torn, 0);
    ASSERT_EQ(intact.Entries.size(), 1u);

    std::vector<std::string> uncounted;
    for (std::size_t byte = 0; byte < onDisk.size(); ++byte) {
      const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const TValueRange& value) {
        return byte >= value.First && byte < value.First + value.Length;
      });
      for (unsigned bit = 0; bit < 8; ++bit) {
        auto flipped = onDisk;
        flipped[byte] ^= std::byte{static_cast<unsigned char>(1u << bit)};
        const auto read = FlipRead(flipped);
        if (read.Torn > 0 || read.Entries == intact.Entries || range != ranges.end()) continue;
        uncounted.push_back("byte 0x" + [&] {
          char text[8];
          std::snprintf(text, sizeof text, "%03zX", byte);
          return std::string(text);
        }() + " bit " + std::to_string(bit));
      }
    }
    std::string all;
    for (const auto& u : uncounted) all += u + "\n";
    EXPECT_TRUE(uncounted.empty()) << all;
  }
}

}  // namespace
}  // namespace qel
