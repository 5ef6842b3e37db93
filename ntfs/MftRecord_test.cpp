#include "ntfs/MftRecord.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNonResidentLayout;

TEST(FileRecordHeader, SignatureAndInUseFlags) {
  auto record = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).BuildFixedUp();
  EXPECT_TRUE(FILE_RECORD_HEADER(record).IsFileRecord());
  for (const std::uint16_t flags : {1, 3, 4, 8, 9}) {
    std::memcpy(record.data() + 0x16, &flags, 2);
    EXPECT_TRUE(FILE_RECORD_HEADER(record).IsExistingFileRecord()) << flags;
  }
  for (const std::uint16_t flags : {0, 2}) {
    std::memcpy(record.data() + 0x16, &flags, 2);
    EXPECT_FALSE(FILE_RECORD_HEADER(record).Exists()) << flags;
  }
  std::memcpy(record.data(), "BAAD", 4);
  EXPECT_FALSE(FILE_RECORD_HEADER(record).IsFileRecord());
  std::vector<std::byte> zeros(1024);
  EXPECT_FALSE(FILE_RECORD_HEADER(zeros).IsExistingFileRecord());
  std::vector<std::byte> tiny(3);
  EXPECT_FALSE(FILE_RECORD_HEADER(tiny).IsExistingFileRecord());
}

TEST(FileRecordHeader, ExtensionRecordsAndTheirBase) {
  auto base = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).FileName(5, u"a").BuildFixedUp();
  EXPECT_TRUE(FILE_RECORD_HEADER(base).HasStandardAttribute());
  EXPECT_EQ(FILE_RECORD_HEADER(base).BaseFileRecord(), 0);

  // Sequence number 5 above a record number that needs more than 32 bits.
  auto extension = TFileRecordBuilder().BaseRecord(0x0005000123456789ull).FileName(5, u"b").BuildFixedUp();
  EXPECT_FALSE(FILE_RECORD_HEADER(extension).HasStandardAttribute());
  EXPECT_EQ(FILE_RECORD_HEADER(extension).BaseFileRecord(), 0x000123456789);
  EXPECT_EQ(FILE_RECORD_HEADER(extension).BaseFileRecordSequenceNumber(), 5);
  EXPECT_EQ(FILE_RECORD_HEADER(extension).SequenceNumber(), 1);
  base[0x10] = std::byte{0x34};
  base[0x11] = std::byte{0x12};
  EXPECT_EQ(FILE_RECORD_HEADER(base).SequenceNumber(), 0x1234);

  TNonResidentLayout data;
  data.AllocatedSize = data.DataSize = data.InitializedSize = 4096;
  data.Runs = {{100, 1}};
  auto dataFirst = TFileRecordBuilder().BaseRecord(77).NonResidentData(u"", data).BuildFixedUp();
  EXPECT_FALSE(FILE_RECORD_HEADER(dataFirst).HasStandardAttribute());
}

TEST(FileRecordHeader, FixupThroughTheHeader) {
  // Attributes up to the last byte, so that both strides are in use.
  TFileRecordBuilder builder;
  builder.StandardInformation(1, 2, 3, 0x20).ResidentData(u"", 840);
  auto fixedUp = builder.BuildFixedUp();
  ASSERT_EQ(FILE_RECORD_HEADER(fixedUp).BytesInUse(), 1024u);
  auto attributesEqual = [&](const std::vector<std::byte>& record) {
    return std::equal(record.begin() + 0x38, record.end(), fixedUp.begin() + 0x38);
  };
  auto good = builder.Build(0x0042);
  EXPECT_TRUE(FILE_RECORD_HEADER(good).FixupMFT());
  EXPECT_TRUE(attributesEqual(good));
  EXPECT_EQ(FILE_RECORD_HEADER(good).GetUpdateSequenceArray().size(), 6u);

  auto torn = builder.Build(0x0042);
  torn[1022] = std::byte{0x43};
  EXPECT_FALSE(FILE_RECORD_HEADER(torn).FixupMFT());
  // Both words are put back all the same.
  EXPECT_TRUE(attributesEqual(torn));

  auto outside = builder.Build();
  const std::uint16_t usaOffset = 0x3FE;
  std::memcpy(outside.data() + 4, &usaOffset, 2);
  EXPECT_TRUE(FILE_RECORD_HEADER(outside).GetUpdateSequenceArray().empty());
  EXPECT_FALSE(FILE_RECORD_HEADER(outside).FixupMFT());
}

TEST(NamedStreams, ThePrefixOfTheNameCountsCaseSensitively) {
  struct Case {
    std::u16string Name;
    bool Wof;
    bool Win32App;
    bool SyncRoot;
  };
  const Case cases[] = {
      {u"WofCompressedData", true, false, false},
      {u"WofCompressedDataAndMore", true, false, false},
      {u"wofcompresseddata", false, false, false},
      {u"WofCompressed", false, false, false},
      {u"Win32App_1", false, true, false},
      {u"Win32App_", false, false, false},
      {u"${3D0CE612-FDEE-43f7-8ACA-957BEC0CCBA0}.SyncRootIdentity", false, false, true},
      {u"", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name.begin(), c.Name.end()));
    const auto record = TFileRecordBuilder().ResidentData(c.Name, 4).BuildFixedUp();
    platform::TNtfsAttributeWalker walker(record);
    const auto attribute = walker.Next();
    ASSERT_TRUE(attribute);
    EXPECT_EQ(IsWofCompressedDataStream(*attribute), c.Wof);
    EXPECT_EQ(IsWin32AppStream(*attribute), c.Win32App);
    EXPECT_EQ(IsSyncRootIdentityStream(*attribute), c.SyncRoot);
  }
}

TEST(MftEntryAttributes, OnlyTypeCodesOfTheRange) {
  TMftEntryAttributes attributes;
  EXPECT_TRUE(attributes.Empty());
  for (const std::uint32_t typeCode : {0x0Fu, 0xF8u, 0x100u, 0xFFFFFFFFu}) attributes.Include(typeCode);
  EXPECT_TRUE(attributes.Empty());
  attributes.Include(0x10);
  attributes.Include(0xF7);
  EXPECT_TRUE(attributes.Contains(0x10));
  EXPECT_TRUE(attributes.Contains(0xF7));
  EXPECT_FALSE(attributes.Contains(0x20));
  EXPECT_FALSE(attributes.Contains(0x100));
}

TEST(DataRuns, TotalLengthInClusters) {
  TDataRuns runs;
  EXPECT_EQ(runs.GetTotalLength(), 0);
  runs.Add(1000, 100);
  runs.Add(50, 200);
  EXPECT_EQ(runs.GetTotalLength(), 300);
  EXPECT_EQ(runs[1], (TDataRuns::TDataRun{50, 200}));
}

}  // namespace
}  // namespace qel
