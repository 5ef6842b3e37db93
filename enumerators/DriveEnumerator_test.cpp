/*
 * Gives the drive enumerator an invented mount table and checks which volumes it lists, in which
 * order and with which types. The fixture puts the table in place for the length of a test, so the
 * mounts of the machine do not matter. The tests of the static methods do without the fixture, as
 * those methods look only at their arguments and the folder's name. The last tests cover what an
 * item hands to the factory and what happens when no item is current.
 */
#include "enumerators/DriveEnumerator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"

namespace qel {
namespace {

// The factory's tests declare classes of the same name for themselves; this
// test means the real one.
using TDriveEnumeratorUnderTest = qel::TDriveEnumerator;

// Pseudo and system mounts beside volumes of every drive type. The volumes
// lie below a folder of their own, so that no other test has put facts of
// the same paths in the volume cache.
constexpr std::string_view kDriveTestMountInfo =
    "20 1 0:20 / /proc rw - proc proc rw\n"
    "21 1 0:21 / /sys rw - sysfs sysfs rw\n"
    "22 21 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "23 1 0:23 / /dev rw - devtmpfs udev rw\n"
    "24 23 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
    "25 1 0:25 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "26 1 0:26 / /drive-test/debug rw - debugfs debugfs rw\n"
    "30 1 0:30 / /drive-test/nas rw - nfs4 server:/export rw\n"
    "31 1 0:31 / /drive-test/cd ro - iso9660 /dev/sr9 ro\n"
    "32 1 0:32 / /drive-test/ram rw - tmpfs tmpfs rw\n"
    "33 1 0:33 / /drive-test/data rw - ext4 /drive-test/data.img rw\n"
    "34 1 0:34 / /run/media/user/stick rw - ext4 /drive-test/stick.img rw\n"
    "35 1 0:35 / /drive-test/stacked rw - ext4 /drive-test/under.img rw\n"
    "36 35 0:36 / /drive-test/stacked rw - cifs //server/share rw\n";

// One row of the expected list. The defaulted comparison covers all three members, so a wrong path
// or drive type fails the test as a wrong name does.
struct TListedDrive {
  std::string Name;
  std::string FullPath;
  TDriveType DriveType;
  friend bool operator==(const TListedDrive&, const TListedDrive&) = default;
};

// Lets GoogleTest print a row readably on failure. It must stay in the type's own namespace, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const TListedDrive& drive) {
  return out << drive.Name << " " << drive.FullPath << " " << EnumToString(drive.DriveType);
}

// Walks from the enumerator's present position to its end, so a second call on the same enumerator
// needs a Reset first.
std::vector<TListedDrive> ListDrives(TDriveEnumeratorUnderTest& enumerator) {
  std::vector<TListedDrive> drives;
  while (enumerator.Next()) {
    EXPECT_TRUE(enumerator.IsFolder()) << enumerator.GetObjectName();
    drives.push_back({enumerator.GetObjectName(), enumerator.GetFullPath(), enumerator.GetDriveType()});
  }
  return drives;
}

class DriveEnumeratorTest : public ::testing::Test {
 protected:
  // As a member it is set before the test body and undone after it. In the table, the file system
  // type and the source follow the "-", and mount 36 names mount 35 as its parent because it lies
  // on top of it.
  TScopedMountTable fMounts{platform::ParseMountInfo(kDriveTestMountInfo)};
};

TEST_F(DriveEnumeratorTest, ListsVolumesByMountPointWithTheirDriveTypes) {
  const auto enumerator = New<TDriveEnumeratorUnderTest>();
  // Sorted by mount point and not by mount ID: cd has ID 31 and still comes before nas with 30.
  // The folder /drive-test/debug is missing because of its type debugfs, although its place is an
  // ordinary one.
  const std::vector<TListedDrive> expected{
      {"/drive-test/cd", "/drive-test/cd/", TDriveType::dtCdRom},
      {"/drive-test/data", "/drive-test/data/", TDriveType::dtFixed},
      {"/drive-test/nas", "/drive-test/nas/", TDriveType::dtRemote},
      {"/drive-test/ram", "/drive-test/ram/", TDriveType::dtRamDisk},
      // Mounted twice: the share on top is what the folder shows.
      {"/drive-test/stacked", "/drive-test/stacked/", TDriveType::dtRemote},
      {"/run/media/user/stick", "/run/media/user/stick/", TDriveType::dtFixed},
  };
  EXPECT_EQ(ListDrives(*enumerator), expected);
  // A second walk after Reset gives the same volumes.
  enumerator->Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
  EXPECT_EQ(ListDrives(*enumerator), expected);
}

TEST_F(DriveEnumeratorTest, AllowedDriveTypesLimitTheList) {
  struct TCase {
    TDriveTypes Allowed;
    std::vector<std::string> Names;
  };
  // Network file systems of different types, nfs4 and cifs, both count as remote. The last case is
  // a set that no volume matches and gives an empty list, whereas an empty set would lift the
  // filter.
  const std::vector<TCase> cases{
      {TDriveTypes{TDriveType::dtRemote}, {"/drive-test/nas", "/drive-test/stacked"}},
      {TDriveTypes{TDriveType::dtCdRom, TDriveType::dtRamDisk}, {"/drive-test/cd", "/drive-test/ram"}},
      {TDriveTypes{TDriveType::dtRemovable}, {}},
  };
  for (const auto& testCase : cases) {
    // A new enumerator for each case, because the allowed types are fixed at construction.
    const auto enumerator = New<TDriveEnumeratorUnderTest>(testCase.Allowed);
    std::vector<std::string> names;
    while (enumerator->Next()) names.push_back(enumerator->GetObjectName());
    EXPECT_EQ(names, testCase.Names);
  }
}

TEST(TDriveEnumerator, SystemAndPseudoMountsAreNoVolumes) {
  struct TCase {
    std::string_view Type;
    std::string_view MountPoint;
    bool Volume;
  };
  // Either the type or the place can rule a mount out. A tmpfs is a volume at /tmp but not at
  // /run, where the folder decides; mqueue is refused even at /elsewhere/mqueue, where the type
  // decides.
  for (const auto& [type, mountPoint, volume] : std::vector<TCase>{
           {"ext4", "/", true},
           {"vfat", "/boot/efi", true},
           {"tmpfs", "/tmp", true},
           {"fuseblk", "/media/windows", true},
           {"vfat", "/run/media/user/STICK", true},
           {"proc", "/proc", false},
           {"binfmt_misc", "/proc/sys/fs/binfmt_misc", false},
           {"cgroup2", "/sys/fs/cgroup", false},
           {"devpts", "/dev/pts", false},
           {"tmpfs", "/run", false},
           {"fuse.gvfsd-fuse", "/run/user/1000/gvfs", false},
           {"ext4", "/dev/some-bind", false},
           {"mqueue", "/elsewhere/mqueue", false},
           {"fuse.portal", "/elsewhere/doc", false},
       })
    EXPECT_EQ(TDriveEnumeratorUnderTest::IsVolumeMount(type, mountPoint), volume) << type << " " << mountPoint;
}

TEST(TDriveEnumerator, IsMadeForTheComputerFolderOnly) {
  // Holds as long as the folder's name is not translated in the test run.
  for (const std::string path : {"Computer", "computer", "COMPUTER"})
    EXPECT_NE(TDriveEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty()), nullptr) << path;
  // A slash or a word more makes it a different name, since nothing is trimmed before the
  // comparison.
  for (const std::string path : {"", "/", "Computer/", "/Computer", "My Computer"})
    EXPECT_EQ(TDriveEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty()), nullptr) << path;
}

// Puts a recording class in place of the registered ones, so the test sees exactly which path the
// enumerator passes on without opening a real folder.
TEST_F(DriveEnumeratorTest, ItemsAreFoldersThatOpenThroughTheFactory) {
  std::vector<std::string> asked;
  THierarchicalEnumeratorClass recorder;
  recorder.ClassName = "TRecorder";
  recorder.ProtocolPrefix = [] { return std::string("file:"); };
  // Holds a reference to the local list, so this class must not stay registered once the test has
  // returned.
  recorder.CreateForPath = [&](const std::string& path, const THierarchicalEnumeratorOptions& options) {
    asked.push_back(path);
    return std::shared_ptr<IHierarchicalEnumerator>(
        New<testing::TFakeHierarchicalEnumerator>(path, std::vector<testing::TFakeEnumeratorItem>{}, options));
  };
  // The exchange hands back the classes registered so far, which are kept for putting back.
  auto previous = THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators({recorder});
  const auto enumerator = New<TDriveEnumeratorUnderTest>(TDriveTypes{TDriveType::dtRemote});
  ASSERT_TRUE(enumerator->Next());
  const auto child = enumerator->GetChildHierarchicalEnumerator();
  // Comes before the check of the child, because a failing ASSERT_NE leaves the test at once and
  // would skip this step.
  THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators(std::move(previous));
  ASSERT_NE(child, nullptr);
  // The first remote volume by mount point is /drive-test/nas, passed with its trailing slash. The
  // single element also shows that the class was asked only once.
  EXPECT_EQ(asked, std::vector<std::string>{"/drive-test/nas/"});
  EXPECT_EQ(enumerator->GetAttributes().Bits(), 0x10u);
  EXPECT_EQ(enumerator->GetEnumeratedPath(), "");
  EXPECT_EQ(enumerator->GetProtocolPrefix(), "file:");
}

TEST_F(DriveEnumeratorTest, NoCurrentItemBeforeNextOrAfterTheEnd) {
  // The table holds one CD-ROM volume, so the first Next finds it and the second reaches the end.
  const auto enumerator = New<TDriveEnumeratorUnderTest>(TDriveTypes{TDriveType::dtCdRom});
  EXPECT_THROW((void)enumerator->GetObjectName(), EInvalidOperation);
  ASSERT_TRUE(enumerator->Next());
  EXPECT_FALSE(enumerator->Next());
  // Once Next has returned false, the last item is no longer current, and its path cannot be read
  // any more.
  EXPECT_THROW((void)enumerator->GetFullPath(), EInvalidOperation);
}

}  // namespace
}  // namespace qel
