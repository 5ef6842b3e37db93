#include "enumerators/Drives.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/Exceptions.h"
#include "enumerators/VolumeFacts.h"
#include "enumerators/VolumeInformation.h"
#include "platform/OsError.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace platform::winerror;
using tolvane::testing::SampleVolume;
using tolvane::testing::TTemporaryFolder;

class MappedRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    fNtfsRoot = (fFolder.Path() / "ntfs").string();
    fZerosRoot = (fFolder.Path() / "zeros").string();
    const auto zeros = fFolder.Path() / "zeros.img";
    std::ofstream(zeros) << std::string(1 << 16, '\0');
    platform::MapVolumeImage(fNtfsRoot, SampleVolume().Image.string());
    platform::MapVolumeImage(fZerosRoot, zeros.string());
  }
  void TearDown() override {
    for (const auto& root : {fNtfsRoot, fZerosRoot}) {
      TVolumeInformationCache::RemoveDriveInformation(root);
      platform::UnmapVolumeImage(root);
    }
  }

  TTemporaryFolder fFolder;
  std::string fNtfsRoot;
  std::string fZerosRoot;
};

TEST_F(MappedRoots, NtfsAndMftAccessOnlyWhereThereIsAReadableTable) {
  EXPECT_TRUE(IsNtfsDrive(fNtfsRoot));
  EXPECT_TRUE(IsNtfsDrive(fNtfsRoot + "/Documents"));
  EXPECT_FALSE(IsNtfsDrive(fZerosRoot));
  EXPECT_FALSE(IsNtfsDrive("smb://host/share"));

  for (const bool checkExtents : {false, true}) {
    SCOPED_TRACE(checkExtents);
    EXPECT_TRUE(IsMftAccessible(fNtfsRoot, checkExtents));
    EXPECT_TRUE(IsMftAccessible(fNtfsRoot + "/", checkExtents));
    // Only a volume's root reaches its table.
    EXPECT_FALSE(IsMftAccessible(fNtfsRoot + "/Documents", checkExtents));
    EXPECT_FALSE(IsMftAccessible(fZerosRoot, checkExtents));
  }
  try {
    (void)IsMftAccessible("", true);
    FAIL();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "$mft cannot be accessed. Parameter pDriveName must not be empty.");
  }
}

TEST_F(MappedRoots, RootsAndVolumeHandles) {
  EXPECT_TRUE(IsDriveRootPath("/", false));
  EXPECT_TRUE(IsDriveRootPath(fNtfsRoot, true));
  EXPECT_TRUE(IsDriveRootPath(fNtfsRoot + "/", false));
  EXPECT_FALSE(IsDriveRootPath(fNtfsRoot + "/Documents", false));
  EXPECT_FALSE(IsDriveRootPath("/surely/not/a/mount/point", false));
  EXPECT_FALSE(IsDriveRootPath("", false));

  EXPECT_TRUE(OpenVolume(fNtfsRoot + "/Documents").IsValid());
  const auto none = OpenVolume("relative");
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.Error(), ERROR_INVALID_DRIVE);
}

TEST(Drive, IsReadyTellsWhyNot) {
  TTemporaryFolder folder;
  EXPECT_EQ(TDrive::IsReady(folder.Path().string(), false), ERROR_SUCCESS);
  EXPECT_EQ(TDrive::IsReady((folder.Path() / "missing").string(), false), ERROR_FILE_NOT_FOUND);
  EXPECT_THROW((void)TDrive::IsReady("", true), EInvalidArgumentValue);
}

// Through ntfs-3g: the mount table finds the volume, and a file's inode
// number is its record number.
TEST(NtfsVolumes, AMountedImageIsFoundAndNumbersItsFilesByRecord) {
  TTemporaryFolder folder;
  const auto image = folder.Path() / "mounted.img";
  fs::copy_file(SampleVolume().Image, image);
  const tolvane::testing::TFuseMount mount(image, folder.Path() / "mnt");
  if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g cannot mount here";
  const std::string root = mount.MountPoint().string();

  const auto volumes = EnumerateNtfsVolumes();
  const auto found = std::find_if(volumes.begin(), volumes.end(), [&](const TNtfsVolumeEntry& entry) {
    return entry.Root == root;
  });
  ASSERT_NE(found, volumes.end());
  EXPECT_EQ(found->Source, image.string());
  EXPECT_TRUE(found->Mounted);

  EXPECT_TRUE(IsNtfsDrive(root));
  EXPECT_TRUE(IsDriveRootPath(root, true));
  EXPECT_TRUE(IsMftAccessible(root, true));
  const auto information = TVolumeInformationCache::GetDriveInformation(root);
  EXPECT_EQ(information->VolumeName(), SampleVolume().Label);
  EXPECT_EQ(information->FileSystemFlags() & kReadOnlyVolumeFlag, kReadOnlyVolumeFlag);
  TVolumeInformationCache::RemoveDriveInformation(root);

  struct stat status {};
  ASSERT_EQ(::stat((mount.MountPoint() / "Documents" / "report.txt").c_str(), &status), 0);
  EXPECT_EQ(static_cast<std::int64_t>(status.st_ino), SampleVolume().Report);
}

}  // namespace
}  // namespace qel
