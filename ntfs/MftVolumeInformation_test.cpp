/*
 * Checks the volume information against a sample NTFS image, a file of zeros and a plain folder,
 * each mapped to a root path so that the code under test opens it like a volume. Expected geometry
 * comes from ntfsinfo, expected records from the record numbers the sample supplies. The fixture
 * maps two roots before each of its tests and afterwards drops their cached instances, because the
 * cache outlives a single test. The conversion of extents is tested on hand-made values without
 * any volume.
 */
#include "ntfs/MftVolumeInformation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Exceptions.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SampleVolume;
using tolvane::testing::TTemporaryFolder;

// A root of its own for the sample image and for a file of zeros.
class MappedVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    fSampleRoot = (fFolder.Path() / "sample").string();
    fZerosRoot = (fFolder.Path() / "zeros").string();
    // The temporary stream is destroyed at the end of this statement, so the 65536 zero bytes are
    // flushed and the file is closed before it is mapped.
    std::ofstream(fFolder.Path() / "zeros.img") << std::string(1 << 16, '\0');
    platform::MapVolumeImage(fSampleRoot, SampleVolume().Image.string());
    platform::MapVolumeImage(fZerosRoot, (fFolder.Path() / "zeros.img").string());
  }
  void TearDown() override {
    for (const auto& root : {fSampleRoot, fZerosRoot}) {
      // The cached instance is dropped along with the mapping, so that a later lookup of this root
      // does not get one that still has the old image open.
      TMftVolumeInformationCache::RemoveMftVolumeInformation(root);
      platform::UnmapVolumeImage(root);
    }
  }

  TTemporaryFolder fFolder;
  std::string fSampleRoot;
  std::string fZerosRoot;
};

TEST_F(MappedVolumes, GeometryAndExtentsAsNtfsinfoShowsThem) {
  const auto oracle = tolvane::testing::VolumeInfoWithNtfsinfo(SampleVolume().Image);
  const auto information = TMftVolumeInformationCache::GetMftVolumeInformation(fSampleRoot);
  EXPECT_EQ(information->GetBytesPerFileRecordSegment(), oracle.RecordSize);
  EXPECT_EQ(information->GetBytesPerCluster(), oracle.ClusterSize);
  EXPECT_EQ(information->GetBytesPerSector(), oracle.SectorSize);
  // The clusters of the volume fill its image but for the last one, whose
  // last sector (the backup boot sector) the volume does not count.
  const auto imageBytes = static_cast<std::int64_t>(std::filesystem::file_size(SampleVolume().Image));
  EXPECT_EQ(information->GetTotalClusters() * oracle.ClusterSize, imageBytes - oracle.ClusterSize);
  // Both sides come from the same volume data; this pins the value as a count of records, not as
  // the number of the last one.
  EXPECT_EQ(information->GetLastMftRecordNumber(),
            information->GetMftValidDataLength() / information->GetBytesPerFileRecordSegment());
  const std::int64_t lastInUse = information->GetLastMftRecordNumberInUse();
  // The sample holds the record ManyLinks, so the highest one in use cannot lie below it. The
  // upper bound is strict because it is a count.
  EXPECT_GE(lastInUse, SampleVolume().ManyLinks);
  EXPECT_LT(lastInUse, information->GetLastMftRecordNumber());

  const auto& runs = information->GetMftDataRuns();
  // Compares addresses: callers may keep the reference, so a second call must not build new runs.
  EXPECT_EQ(&runs, &information->GetMftDataRuns());
  ASSERT_GE(runs.Count(), 1u);
  EXPECT_EQ(runs[0].LCN, oracle.MftLcn);
  // Extents cover whole clusters allocated to the table and can hold more than its valid length,
  // hence no test for equality.
  EXPECT_GE(runs.GetTotalLength() * oracle.ClusterSize, information->GetMftValidDataLength());
}

TEST_F(MappedVolumes, OneInstancePerRootUntilRemoved) {
  const auto first = TMftVolumeInformationCache::GetMftVolumeInformation(fSampleRoot);
  EXPECT_EQ(first, TMftVolumeInformationCache::GetMftVolumeInformation(fSampleRoot + "/"));
  TMftVolumeInformationCache::RemoveMftVolumeInformation(fSampleRoot + "/");
  const auto second = TMftVolumeInformationCache::GetMftVolumeInformation(fSampleRoot);
  // The variable first still holds the removed instance, so a new object cannot reuse its address
  // and the comparison is reliable.
  EXPECT_NE(first, second);
  EXPECT_EQ(second->GetBytesPerFileRecordSegment(), 1024u);
}

TEST_F(MappedVolumes, SingleRecordsAreTheRecordAskedForOrNothing) {
  const auto& sample = SampleVolume();
  const auto information = TMftVolumeInformationCache::GetMftVolumeInformation(fSampleRoot);

  const auto report = information->GetMftItemData(sample.Report);
  EXPECT_EQ(report.MftHardlinkData.MftUniqueHardlinkData.Name, "report.txt");
  EXPECT_EQ(report.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, sample.Documents);
  EXPECT_EQ(report.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, sample.Report);
  EXPECT_EQ(report.MftFileSizeData.Size, 5000);

  // The DOS name is kept when asked for one record, but the long name wins.
  const auto longName = information->GetMftItemData(sample.WithDosName);
  EXPECT_EQ(longName.MftHardlinkData.MftUniqueHardlinkData.Name, "Long Document Name.docx");
  EXPECT_FALSE(longName.MftHardlinkData.MftUniqueHardlinkData.DOSName);

  const auto folder = information->GetMftItemData(sample.Documents);
  EXPECT_EQ(folder.MftHardlinkData.MftUniqueHardlinkData.Name, "Documents");
  EXPECT_TRUE(folder.Isfolder());

  // A free record: the volume answers with the nearest record in use below
  // it, which is not the one asked for.
  const std::int64_t free = information->GetLastMftRecordNumberInUse() + 1;
  EXPECT_TRUE(information->GetMftItemData(free).MftHardlinkData.MftUniqueHardlinkData.Name.empty());
  // A negative number names no record and must yield an entry without name, not an exception.
  EXPECT_TRUE(information->GetMftItemData(-5).MftHardlinkData.MftUniqueHardlinkData.Name.empty());
}

TEST_F(MappedVolumes, AVolumeWithoutNtfsGivesDefaultsAndNoExtents) {
  const auto information = TMftVolumeInformationCache::GetMftVolumeInformation(fZerosRoot);
  // Zeros hold no NTFS boot sector, so the query for volume data fails and the defaults show
  // through.
  EXPECT_EQ(information->GetBytesPerFileRecordSegment(), 1024u);
  EXPECT_EQ(information->GetBytesPerCluster(), 4096u);
  EXPECT_EQ(information->GetBytesPerSector(), 512u);
  EXPECT_EQ(information->GetTotalClusters(), 0);
  EXPECT_EQ(information->GetMftValidDataLength(), 0);
  EXPECT_EQ(information->GetLastMftRecordNumber(), 0);
  // Worked out from the defaults as 0 / 1024 - 1, while the count above stays 0.
  EXPECT_EQ(information->GetLastMftRecordNumberInUse(), -1);
  EXPECT_THROW((void)information->GetMftDataRuns(), EOSError);
  EXPECT_TRUE(information->GetMftItemData(5).MftHardlinkData.MftUniqueHardlinkData.Name.empty());

  // A source that opens but cannot be read.
  const std::string folderRoot = (fFolder.Path() / "folder").string();
  platform::MapVolumeImage(folderRoot, fFolder.Path().string());
  // Made directly and not through the cache, so TearDown, which handles only the two fixture
  // roots, has no instance of this one to drop.
  const auto unreadable = New<TMftVolumeInformation>(folderRoot);
  // EXPECT_THROW would check just the type; the catch block also gets at the error code.
  try {
    (void)unreadable->GetMftDataRuns();
    // ADD_FAILURE records the failure and goes on, where FAIL would return and skip the unmapping
    // below.
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_DIRECTORY);
  }
  platform::UnmapVolumeImage(folderRoot);
}

TEST(MftVolumeInformation, ExtentsFromRetrievalPointersAndArguments) {
  platform::TRetrievalPointers pointers;
  pointers.StartingVcn = 0;
  // Each pair is the VCN where the next extent starts, then the LCN of this one. The lengths are
  // therefore 100 - 0 = 100, 300 - 100 = 200 and 350 - 300 = 50; the LCNs need not rise.
  pointers.Extents = {{100, 5000}, {300, 9000}, {350, 7000}};
  TDataRuns runs;
  TMftVolumeInformation::AddRetrievalPointers(pointers, runs);
  ASSERT_EQ(runs.Count(), 3u);
  EXPECT_EQ(runs[0], (TDataRuns::TDataRun{5000, 100}));
  EXPECT_EQ(runs[1], (TDataRuns::TDataRun{9000, 200}));
  EXPECT_EQ(runs[2], (TDataRuns::TDataRun{7000, 50}));

  try {
    (void)New<TMftVolumeInformation>("");
    FAIL();
  } catch (const EInvalidArgumentValue& error) {
    // The text is compared whole, so a change to the message must be made here too.
    EXPECT_EQ(error.Message(), "The parameter pDrive of TVolumeInformation.Create must not be empty.");
  }
}

}  // namespace
}  // namespace qel
