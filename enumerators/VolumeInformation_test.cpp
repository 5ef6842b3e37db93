#include "enumerators/VolumeInformation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/Exceptions.h"
#include "enumerators/VolumeFacts.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SampleVolume;
using tolvane::testing::TTemporaryFolder;

// The sample image reached through a root of its own, for the test's lifetime.
class MappedSampleVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    fRoot = (fFolder.Path() / "sample-root").string();
    platform::MapVolumeImage(fRoot, SampleVolume().Image.string());
  }
  void TearDown() override {
    TVolumeInformationCache::RemoveDriveInformation(fRoot);
    platform::UnmapVolumeImage(fRoot);
  }

  TTemporaryFolder fFolder;
  std::string fRoot;
};

TEST_F(MappedSampleVolume, RootAndFolderPathsGetTheVolumesFacts) {
  auto root = TVolumeInformationCache::GetDriveInformation(fRoot);
  EXPECT_EQ(root, TVolumeInformationCache::GetDriveInformation(fRoot + "/"));
  const auto folder = TVolumeInformationCache::GetDriveInformation(fRoot + "/Documents");
  EXPECT_NE(folder, root);

  const auto geometry = NtfsGeometryOf(SampleVolume().Image.string());
  ASSERT_TRUE(geometry);
  for (const auto& information : {root, folder}) {
    EXPECT_EQ(information->FileSystem(), "NTFS");
    EXPECT_EQ(information->VolumeName(), SampleVolume().Label);
    EXPECT_EQ(information->VolumeSerialNumber(), static_cast<std::uint32_t>(geometry->VolumeSerialNumber));
    EXPECT_EQ(information->ClusterSize(), 4096);
    EXPECT_EQ(information->DriveType(), TDriveType::dtFixed);
    EXPECT_EQ(information->FileSystemFlags(), kNtfsFileSystemFlags | kReadOnlyVolumeFlag);
    EXPECT_FALSE(information->FoldersOccupySpace());
    EXPECT_EQ(information->TotalSize(), geometry->TotalBytes);
    EXPECT_EQ(information->FreeSpace(), -1);
  }

  // Removing by a folder path drops the root's entry; the folder's stays.
  TVolumeInformationCache::RemoveDriveInformation(fRoot + "/Documents");
  EXPECT_NE(TVolumeInformationCache::GetDriveInformation(fRoot + "/"), root);
  EXPECT_EQ(TVolumeInformationCache::GetDriveInformation(fRoot + "/Documents"), folder);
}

TEST(VolumeInformation, ArgumentsAndThePlainBase) {
  EXPECT_THROW((void)TVolumeInformationCache::GetDriveInformation(""), EInvalidArgumentValue);
  try {
    (void)New<TVolumeInformation>("relative/path");
    FAIL();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(),
              "The parameter pDrive of TVolumeInformation.Create must be an absolute path, but was: relative/path");
  }
  const auto given = New<TVolumeInformationBase>(100, 50, "FAT32", "STICK", 4096);
  EXPECT_EQ(given->TotalSize(), 100);
  EXPECT_EQ(given->FreeSpace(), 50);
  EXPECT_EQ(given->FileSystem(), "FAT32");
  EXPECT_EQ(given->VolumeName(), "STICK");
  EXPECT_EQ(given->ClusterSize(), 4096);
  const auto empty = New<TVolumeInformationBase>(0, 0, "", "", 0);
  EXPECT_EQ(empty->TotalSize(), 0);
  EXPECT_EQ(empty->FileSystem(), "");
  EXPECT_EQ(empty->DriveType(), TDriveType::dtUnknown);
  EXPECT_EQ(empty->VolumeSerialNumber(), 0u);
}

TEST(VolumeInformation, TheRootFileSystemIsKnown) {
  const auto root = TVolumeInformationCache::GetDriveInformation("/");
  EXPECT_FALSE(root->FileSystem().empty());
  EXPECT_NE(root->DriveType(), TDriveType::dtNoRootDir);
  EXPECT_GT(root->TotalSize(), 0);
  EXPECT_TRUE(root->IsReady());
}

// A size query that stands for a hung network mount: it answers only when
// the test opens the gate (or after a long while, so that nothing hangs).
struct TVolumeSpaceGate {
  std::mutex Lock;
  std::condition_variable Opened;
  bool Open = false;
  std::atomic<int> Calls{0};
  std::chrono::milliseconds Delay{0};  // with an open gate, the time each query takes

  TVolumeSpace Wait() {
    ++Calls;
    std::unique_lock lock(Lock);
    Opened.wait_for(lock, std::chrono::seconds(20), [&] { return Open; });
    const auto delay = Delay;
    lock.unlock();
    std::this_thread::sleep_for(delay);
    return {1000, 400};
  }
  void Release() {
    std::lock_guard lock(Lock);
    Open = true;
    Opened.notify_all();
  }
};

std::shared_ptr<TVolumeInformation> VolumeWithSpaceGate(const std::shared_ptr<TVolumeSpaceGate>& gate) {
  return New<TVolumeInformation>("/mnt/hung", [gate] { return gate->Wait(); });
}

std::chrono::milliseconds MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(VolumeInformationSizes, AHungMountKeepsTheMainThreadWaitingBrieflyAndAsksOnce) {
  const auto gate = std::make_shared<TVolumeSpaceGate>();
  const auto volume = VolumeWithSpaceGate(gate);
  ASSERT_TRUE(IsMainThread());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(volume->FreeSpace(), kVolumeSpaceNotKnown);
  EXPECT_EQ(volume->FreeSpace(), kVolumeSpaceNotKnown);
  EXPECT_EQ(volume->TotalSize(), kVolumeSpaceNotKnown);  // the long wait, once
  EXPECT_EQ(volume->TotalSize(), kVolumeSpaceNotKnown);
  const auto waited = MillisecondsSince(start);
  EXPECT_GE(waited, kVolumeCapacityWait);
  EXPECT_LT(waited, kVolumeCapacityWait + std::chrono::milliseconds(1500)) << "the main thread waited too long";
  EXPECT_EQ(gate->Calls, 1) << "a second query was started while the first hung";

  gate->Release();
  std::int64_t free = kVolumeSpaceNotKnown;
  for (int attempt = 0; attempt < 200 && free == kVolumeSpaceNotKnown; ++attempt) free = volume->FreeSpace();
  EXPECT_EQ(free, 400);
  EXPECT_EQ(volume->TotalSize(), 1000);
}

TEST(VolumeInformationSizes, ASlowAnswerReachesOtherThreadsButIsLateOnTheMainThread) {
  const auto gate = std::make_shared<TVolumeSpaceGate>();
  gate->Delay = std::chrono::milliseconds(400);  // over the main thread's wait, well within the others'
  gate->Release();

  std::int64_t onWorker = 0;
  std::thread([&] { onWorker = VolumeWithSpaceGate(gate)->FreeSpace(); }).join();
  EXPECT_EQ(onWorker, 400);

  const auto volume = VolumeWithSpaceGate(gate);
  EXPECT_EQ(volume->FreeSpace(), kVolumeSpaceNotKnown);
  EXPECT_EQ(volume->TotalSize(), 1000);  // the capacity may take its time
  // A late refresh answers with the last figures told.
  EXPECT_EQ(volume->FreeSpace(), 400);
}

// A sysfs tree with a removable stick (8:16, partition 8:17), a fixed disk
// (259:0) and an optical drive (11:0).
class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto devices = fFolder.Path() / "devices" / "pci";
    Disk(devices / "sdb", "1");
    fs::create_directories(devices / "sdb" / "sdb1");
    std::ofstream(devices / "sdb" / "sdb1" / "partition") << "1\n";
    Disk(devices / "nvme0n1", "0");
    Disk(devices / "sr0", "1");
    const auto block = fFolder.Path() / "dev" / "block";
    fs::create_directories(block);
    fs::create_directory_symlink(devices / "sdb" / "sdb1", block / "8:17");
    fs::create_directory_symlink(devices / "sdb", block / "8:16");
    fs::create_directory_symlink(devices / "nvme0n1", block / "259:0");
    fs::create_directory_symlink(devices / "sr0", block / "11:0");
  }
  static void Disk(const fs::path& path, const char* removable) {
    fs::create_directories(path);
    std::ofstream(path / "removable") << removable << "\n";
  }

  TTemporaryFolder fFolder;
};

TEST_F(FakeSysfs, DriveTypesFromTheKindOfFileSystemAndDevice) {
  using platform::TVolumeLocation;
  using platform::TVolumeSourceKind;
  struct Case {
    const char* Name;
    TVolumeLocation Location;
    TDriveType Type;
  };
  const Case cases[] = {
      {"partition of a stick", {"/media/stick", "/dev/sdb1", "vfat", TVolumeSourceKind::MountedVolume, 8, 17},
       TDriveType::dtRemovable},
      {"whole stick", {"/dev/sdb", "/dev/sdb", "", TVolumeSourceKind::BlockDevice, 8, 16}, TDriveType::dtRemovable},
      {"fixed disk", {"/", "/dev/nvme0n1", "ext4", TVolumeSourceKind::MountedVolume, 259, 0}, TDriveType::dtFixed},
      {"optical drive", {"/media/cd", "/dev/sr0", "ext4", TVolumeSourceKind::MountedVolume, 11, 0},
       TDriveType::dtCdRom},
      {"unknown device", {"/x", "/dev/sdz", "ext4", TVolumeSourceKind::MountedVolume, 65, 0}, TDriveType::dtFixed},
      {"network share", {"/mnt/share", "//host/share", "cifs", TVolumeSourceKind::MountedVolume, 0, 50},
       TDriveType::dtRemote},
      {"sshfs", {"/mnt/ssh", "user@host:", "fuse.sshfs", TVolumeSourceKind::MountedVolume, 0, 51},
       TDriveType::dtRemote},
      {"memory", {"/tmp", "tmpfs", "tmpfs", TVolumeSourceKind::MountedVolume, 0, 52}, TDriveType::dtRamDisk},
      {"disc image", {"/media/iso", "/tmp/a.iso", "iso9660", TVolumeSourceKind::MountedVolume, 7, 0},
       TDriveType::dtCdRom},
      {"ntfs-3g over an image", {"/mnt/img", "/tmp/a.img", "fuse", TVolumeSourceKind::MountedVolume, 0, 53},
       TDriveType::dtFixed},
      {"mapped image", {"/img", "/tmp/a.img", "", TVolumeSourceKind::MappedImage, 0, 0}, TDriveType::dtFixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DriveTypeOfVolume(c.Location, fFolder.Path().string()), c.Type);
  }
}

TEST(VolumeFacts, FileSystemNamesAsWindowsGivesThem) {
  using platform::TVolumeLocation;
  using platform::TVolumeSourceKind;
  const std::string ntfsImage = SampleVolume().Image.string();
  TTemporaryFolder folder;
  const auto zeros = (folder.Path() / "zeros.img").string();
  std::ofstream(zeros) << std::string(4096, '\0');
  struct Case {
    TVolumeLocation Location;
    const char* FileSystem;
  };
  const Case cases[] = {
      {{"/w", "/dev/sdc1", "ntfs3", TVolumeSourceKind::MountedVolume}, "NTFS"},
      {{"/w", "/dev/sdc1", "ntfs", TVolumeSourceKind::MountedVolume}, "NTFS"},
      {{"/w", ntfsImage, "fuse", TVolumeSourceKind::MountedVolume}, "NTFS"},
      {{"/w", zeros, "fuse", TVolumeSourceKind::MountedVolume}, "fuse"},
      {{"/w", "/dev/sdc1", "vfat", TVolumeSourceKind::MountedVolume}, "FAT32"},
      {{"/w", "/dev/sdc1", "exfat", TVolumeSourceKind::MountedVolume}, "exFAT"},
      {{"/w", "/dev/sr0", "iso9660", TVolumeSourceKind::MountedVolume}, "CDFS"},
      {{"/", "/dev/sda1", "ext4", TVolumeSourceKind::MountedVolume}, "ext4"},
      {{"/w", ntfsImage, "", TVolumeSourceKind::MappedImage}, "NTFS"},
      {{"/w", zeros, "", TVolumeSourceKind::MappedImage}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Location.Source + " " + c.Location.FileSystemType);
    EXPECT_EQ(FileSystemOfVolume(c.Location), c.FileSystem);
  }
}

}  // namespace
}  // namespace qel
