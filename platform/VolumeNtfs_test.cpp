#include "platform/VolumeNtfs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/OsError.h"
#include "tests/NtfsImageBuilder.h"

namespace qel::platform {
namespace {

using namespace winerror;
namespace fs = std::filesystem;
using tolvane::testing::SampleVolume;
using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNameSpace;
using tolvane::testing::TSyntheticVolume;
using tolvane::testing::TTemporaryFolder;

TNtfsVolume OpenVolume(const std::string& source) { return TNtfsVolume(TVolumeHandle::Open(source)); }

std::vector<std::byte> NamedRecord(std::u16string_view name) {
  return TFileRecordBuilder()
      .StandardInformation(1, 2, 3, 0x20)
      .FileName(5, name)
      .ResidentData(u"", 600)
      .Build();
}

TEST(NtfsVolume, AnswersLikeNtfsinfo) {
  const auto& sample = SampleVolume();
  const auto info = tolvane::testing::VolumeInfoWithNtfsinfo(sample.Image);
  auto volume = OpenVolume(sample.Image);

  TNtfsVolumeData data;
  ASSERT_EQ(volume.GetVolumeData(data), ERROR_SUCCESS);
  EXPECT_EQ(data.BytesPerSector, info.SectorSize);
  EXPECT_EQ(data.BytesPerCluster, info.ClusterSize);
  EXPECT_EQ(data.BytesPerFileRecordSegment, info.RecordSize);
  EXPECT_EQ(data.MftStartLcn, info.MftLcn);
  EXPECT_GT(data.MftValidDataLength, sample.ManyLinks * 1024);

  TRetrievalPointers pointers;
  ASSERT_EQ(volume.GetMftRetrievalPointers(pointers), ERROR_SUCCESS);
  ASSERT_FALSE(pointers.Extents.empty());
  EXPECT_EQ(pointers.StartingVcn, 0);
  EXPECT_EQ(pointers.Extents.front().Lcn, info.MftLcn);
  EXPECT_GE(pointers.Extents.back().NextVcn * data.BytesPerCluster, data.MftValidDataLength);

  std::u16string label;
  ASSERT_EQ(volume.GetVolumeLabel(label), ERROR_SUCCESS);
  EXPECT_EQ(label, u"Tolvane Sample");
}

TEST(NtfsVolume, FileRecordIsTheHighestInUseAtOrBelowTheNumber) {
  const auto& sample = SampleVolume();
  auto volume = OpenVolume(sample.Image);
  TNtfsFileRecord record;
  ASSERT_EQ(volume.GetFileRecord(sample.Report, record), ERROR_SUCCESS);
  EXPECT_EQ(record.RecordNumber, sample.Report);
  EXPECT_TRUE(IsFileRecordSignature(record.Record));

  // Far beyond the table: the last record in use.
  ASSERT_EQ(volume.GetFileRecord(1'000'000'000, record), ERROR_SUCCESS);
  EXPECT_GE(record.RecordNumber, sample.ManyLinks);
  const std::int64_t last = record.RecordNumber;
  ASSERT_EQ(volume.GetFileRecord(last + 1, record), ERROR_SUCCESS);
  EXPECT_EQ(record.RecordNumber, last);
  EXPECT_EQ(volume.GetFileRecord(-1, record), ERROR_INVALID_PARAMETER);
}

// A table in three extents of odd cluster counts (512-byte clusters, 1024-byte
// records), so that records 2 and 5 continue in the next extent.
TSyntheticVolume FragmentedVolume() {
  TSyntheticVolume volume({{100, 5}, {300, 7}, {50, 4}}, 400, 512, 1024);
  volume.SetRecord(2, NamedRecord(u"second"));
  volume.SetRecord(5, NamedRecord(u"fifth"));
  volume.SetRecord(7, NamedRecord(u"seventh"));
  volume.SetRecord(6, TFileRecordBuilder().Flags(0).Build());
  return volume;
}

TEST(NtfsVolume, ReadsRecordsAcrossTheExtentsOfAFragmentedTable) {
  TTemporaryFolder folder;
  const auto image = folder.Path() / "fragmented.img";
  FragmentedVolume().Write(image);
  auto volume = OpenVolume(image);

  TRetrievalPointers pointers;
  ASSERT_EQ(volume.GetMftRetrievalPointers(pointers), ERROR_SUCCESS);
  EXPECT_EQ(pointers.Extents,
            (std::vector<TRetrievalExtent>{{5, 100}, {12, 300}, {16, 50}}));
  TNtfsVolumeData data;
  ASSERT_EQ(volume.GetVolumeData(data), ERROR_SUCCESS);
  EXPECT_EQ(data.BytesPerCluster, 512u);
  EXPECT_EQ(data.MftValidDataLength, 8 * 1024);

  struct Case {
    std::int64_t Asked;
    std::int64_t Found;
    std::u16string_view Name;
  };
  const Case cases[] = {{2, 2, u"second"}, {5, 5, u"fifth"}, {6, 5, u"fifth"}, {7, 7, u"seventh"}, {99, 7, u"seventh"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    TNtfsFileRecord record;
    ASSERT_EQ(volume.GetFileRecord(c.Asked, record), ERROR_SUCCESS);
    EXPECT_EQ(record.RecordNumber, c.Found);
    bool named = false;
    TNtfsAttributeWalker walker(record.Record);
    while (auto attribute = walker.Next()) {
      if (attribute->TypeCode() != attribute_type::kFileName) continue;
      const auto value = attribute->ResidentValue();
      ASSERT_TRUE(value);
      std::u16string name(c.Name.size(), u'\0');
      std::memcpy(name.data(), value->data() + 0x42, name.size() * 2);
      named = name == c.Name;
    }
    EXPECT_TRUE(named);
  }
}

TEST(NtfsVolume, DamagedOrForeignVolumesAreInvalidData) {
  TTemporaryFolder folder;
  auto expectInvalid = [](const fs::path& image) {
    auto volume = OpenVolume(image);
    TNtfsVolumeData data;
    EXPECT_EQ(volume.GetVolumeData(data), ERROR_INVALID_DATA);
    TRetrievalPointers pointers;
    EXPECT_EQ(volume.GetMftRetrievalPointers(pointers), ERROR_INVALID_DATA);
  };

  const auto zeros = folder.Path() / "zeros.img";
  std::ofstream(zeros, std::ios::binary) << std::string(1 << 16, '\0');
  expectInvalid(zeros);

  tolvane::testing::TNonResidentLayout sparse;
  sparse.AllocatedSize = sparse.DataSize = sparse.InitializedSize = 4096;
  sparse.Runs = {{-1, 8}};
  TSyntheticVolume holey({{16, 8}}, 64, 512, 1024);
  holey.SetRecord(0, TFileRecordBuilder().FileName(5, u"$MFT", TNameSpace::Win32AndDos).NonResidentData(u"", sparse).Build());
  const auto holeyImage = folder.Path() / "holey.img";
  holey.Write(holeyImage);
  expectInvalid(holeyImage);

  auto torn = TFileRecordBuilder().FileName(5, u"$MFT").Build();
  torn[510] = std::byte{0x77};
  TSyntheticVolume tornVolume({{16, 8}}, 64, 512, 1024);
  tornVolume.SetRecord(0, torn);
  const auto tornImage = folder.Path() / "torn.img";
  tornVolume.Write(tornImage);
  expectInvalid(tornImage);

  // Runs far beyond the volume, whose byte offsets do not fit 64 bits: of an
  // attribute list of $MFT, and of $MFT's own data.
  tolvane::testing::TNonResidentLayout table;
  table.AllocatedSize = table.DataSize = table.InitializedSize = 4096;
  table.Runs = {{16, 8}};
  tolvane::testing::TNonResidentLayout list;
  list.AllocatedSize = list.DataSize = list.InitializedSize = 64;
  list.Runs = {{20, std::int64_t{1} << 54}};
  auto huge = table;
  huge.Runs.push_back({20, std::int64_t{1} << 54});
  const std::pair<const char*, std::vector<std::byte>> beyond[] = {
      {"list.img", TFileRecordBuilder()
                       .FileName(5, u"$MFT")
                       .NonResident(attribute_type::kAttributeList, u"", list)
                       .NonResidentData(u"", table)
                       .Build()},
      {"huge.img", TFileRecordBuilder().FileName(5, u"$MFT").NonResidentData(u"", huge).Build()},
  };
  for (const auto& [name, record] : beyond) {
    SCOPED_TRACE(name);
    TSyntheticVolume volume({{16, 8}}, 64, 512, 1024);
    volume.SetRecord(0, record);
    volume.Write(folder.Path() / name);
    expectInvalid(folder.Path() / name);
  }

  auto missing = OpenVolume((folder.Path() / "missing.img").string());
  TNtfsVolumeData data;
  EXPECT_EQ(missing.GetVolumeData(data), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace qel::platform
