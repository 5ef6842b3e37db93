#include "enumerators/Drives.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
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

[[nodiscard]] bool IsNtfsVolumeListed(std::string_view root) {
  const auto volumes = EnumerateNtfsVolumes();
  return std::any_of(volumes.begin(), volumes.end(), [&](const TNtfsVolumeEntry& entry) { return entry.Root == root; });
}

// A mount that shows a folder of the volume (a bind mount) is a mounted
// folder: neither a volume root nor a way to the volume's table, though the
// volume's facts hold below it.
TEST(BindMounts, AFolderOfTheVolumeMountedElsewhereIsNoVolumeRoot) {
  TTemporaryFolder folder;
  const std::string whole = (folder.Path() / "whole").string();
  const std::string documents = (folder.Path() / "documents").string();
  const std::string image = SampleVolume().Image.string();
  const TScopedMountTable table(platform::ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:90 / " + whole + " ro - fuseblk " + image + " ro\n"
      "3 1 0:90 /Documents " + documents + " ro - fuseblk " + image + " ro\n"));
  struct Case {
    std::string Path;
    bool VolumeRoot;
  };
  const Case cases[] = {{whole, true}, {whole + "/", true}, {documents, false}, {documents + "/", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(IsDriveRootPath(c.Path, false), c.VolumeRoot);
    EXPECT_EQ(IsMftAccessible(c.Path, true), c.VolumeRoot);
    EXPECT_TRUE(IsNtfsDrive(c.Path));
    TVolumeInformationCache::RemoveDriveInformation(c.Path);
  }
  EXPECT_TRUE(IsNtfsVolumeListed(whole));
  EXPECT_FALSE(IsNtfsVolumeListed(documents));
}

// The same with the system's own mount table, where the machine lets the
// test mount.
TEST(BindMounts, ARealBindMountOfAnNtfsFolderIsNoVolumeRoot) {
  TTemporaryFolder folder;
  const auto image = folder.Path() / "bound.img";
  fs::copy_file(SampleVolume().Image, image);
  const tolvane::testing::TFuseMount mount(image, folder.Path() / "mnt");
  if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g cannot mount here";
  const auto bound = folder.Path() / "bound";
  fs::create_directory(bound);
  const auto documents = mount.MountPoint() / "Documents";
  if (::mount(documents.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
  struct TBindMountEnd {
    const fs::path& Path;
    ~TBindMountEnd() { ::umount2(Path.c_str(), MNT_DETACH); }
  } const unmount{bound};

  const std::string root = mount.MountPoint().string();
  EXPECT_TRUE(IsDriveRootPath(root, false));
  EXPECT_TRUE(IsMftAccessible(root, true));
  EXPECT_FALSE(IsDriveRootPath(bound.string(), false));
  EXPECT_FALSE(IsMftAccessible(bound.string(), true));
  EXPECT_TRUE(IsNtfsDrive(bound.string()));
  EXPECT_TRUE(IsNtfsVolumeListed(root));
  EXPECT_FALSE(IsNtfsVolumeListed(bound.string()));
  for (const auto& path : {root, bound.string()}) TVolumeInformationCache::RemoveDriveInformation(path);
}

}  // namespace
}  // namespace qel
