#include "platform/VolumeSource.h"

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

constexpr std::string_view kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "45 22 0:40 / /media/usb\\040stick rw,relatime shared:7 master:2 - fuseblk /dev/sdb1 "
    "rw,user_id=0,group_id=0,allow_other,blksize=4096\n"
    "46 22 0:41 / /mnt/image rw,relatime - fuse /tmp/disk\\040images/a.img rw,user_id=0\n"
    "47 22 8:33 / /mnt/win ro,relatime - ntfs3 /dev/sdc1 rw,uid=0\n"
    "48 47 0:42 / /mnt/win/inner rw - tmpfs tmpfs rw\n"
    "garbage line\n"
    "49 22 8:49 / /mnt/win rw - ext4 /dev/sdd1 rw\n";

TEST(MountInfo, ParsesFieldsEscapesAndOptionalFields) {
  const auto mounts = ParseMountInfo(kMountInfo);
  ASSERT_EQ(mounts.size(), 6u);
  EXPECT_EQ(mounts[0].MountPoint, "/");
  EXPECT_EQ(mounts[0].FileSystemType, "ext4");
  EXPECT_EQ(mounts[0].Major, 8u);
  EXPECT_EQ(mounts[0].Minor, 1u);
  EXPECT_EQ(mounts[1].MountPoint, "/media/usb stick");
  EXPECT_EQ(mounts[1].FileSystemType, "fuseblk");
  EXPECT_EQ(mounts[1].Source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].Source, "/tmp/disk images/a.img");
  EXPECT_TRUE(mounts[3].IsReadOnly());
  EXPECT_FALSE(mounts[1].IsReadOnly());
}

TEST(VolumePaths, RootContainment) {
  struct Case {
    const char* Root;
    const char* Path;
    bool OnRoot;
  };
  const Case cases[] = {
      {"/", "/anything/below", true}, {"/mnt/a", "/mnt/a", true},   {"/mnt/a/", "/mnt/a/b", true},
      {"/mnt/a", "/mnt/ab", false},   {"/mnt/a", "/mnt", false},    {"/mnt/a", "", false},
      {"/mnt/a", "mnt/a", false},     {"/mnt/A", "/mnt/a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Root) + " " + c.Path);
    EXPECT_EQ(IsPathOnRoot(c.Root, c.Path), c.OnRoot);
  }
  EXPECT_EQ(NormalizeVolumePath("/mnt/a///"), "/mnt/a");
  EXPECT_EQ(NormalizeVolumePath("/"), "/");
}

TEST(FindMountOf, LongestMountPointThatHoldsThePath) {
  auto mounts = ParseMountInfo(kMountInfo);
  // A mount point given with a trailing delimiter, as a stand-in table may.
  mounts.push_back(ParseMountInfo("50 22 8:50 / /srv rw - ext4 /dev/sde1 rw\n").front());
  mounts.back().MountPoint = "/srv/";
  mounts.push_back(ParseMountInfo("51 50 8:51 / /srv/data rw - xfs /dev/sdf1 rw\n").front());
  struct Case {
    const char* Path;
    const char* Source;  // "" for no mount
  };
  const Case cases[] = {
      {"/", "/dev/sda1"},
      {"/home/user/file", "/dev/sda1"},
      {"/mnt", "/dev/sda1"},
      {"/mnt/winter", "/dev/sda1"},  // a prefix that ends inside a name
      {"/mnt/win", "/dev/sdd1"},     // equal to a mount point; the later mount lies on top
      {"/mnt/win/", "/dev/sdd1"},
      {"/mnt/win//x", "/dev/sdd1"},
      {"/mnt/win/inner", "tmpfs"},
      {"/mnt/win/inner/", "tmpfs"},
      {"/mnt/win/inner/deep/file", "tmpfs"},
      {"/media/usb stick/a", "/dev/sdb1"},
      {"/srv", "/dev/sde1"},
      {"/srv/x", "/dev/sde1"},
      {"/srv/data", "/dev/sdf1"},
      {"/srv/data2", "/dev/sde1"},
      {"/srv/data/", "/dev/sdf1"},
      {"relative/path", ""},
      {"", ""},
      {"smb://host/share", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const TMountEntry* mount = FindMountOf(c.Path, mounts);
    EXPECT_EQ(mount ? mount->Source : std::string(), c.Source);
  }
  // Without a mount on "/" a path outside every mount point has none.
  const auto noRoot = ParseMountInfo("2 1 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n");
  EXPECT_EQ(FindMountOf("/mnt/b", noRoot), nullptr);
  EXPECT_EQ(FindMountOf("/mnt/a/b", noRoot), &noRoot.front());
}

TEST(LocateVolume, InnermostMountAndMappedImagesFirst) {
  const auto mounts = ParseMountInfo(kMountInfo);
  auto image = LocateVolume("/mnt/image/folder/file", mounts);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Root, "/mnt/image");
  EXPECT_EQ(image->Source, "/tmp/disk images/a.img");
  EXPECT_EQ(image->Kind, TVolumeSourceKind::MountedVolume);

  // The later of two mounts on one point lies on top.
  auto stacked = LocateVolume("/mnt/win/x", mounts);
  ASSERT_TRUE(stacked);
  EXPECT_EQ(stacked->Source, "/dev/sdd1");
  auto inner = LocateVolume("/mnt/win/inner/y", mounts);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->FileSystemType, "tmpfs");

  MapVolumeImage("/mnt/win/mapped/", "/data/win.img");
  auto mapped = LocateVolume("/mnt/win/mapped/sub", mounts);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->Root, "/mnt/win/mapped");
  EXPECT_EQ(mapped->Source, "/data/win.img");
  EXPECT_EQ(mapped->Kind, TVolumeSourceKind::MappedImage);
  UnmapVolumeImage("/mnt/win/mapped");
  EXPECT_EQ(LocateVolume("/mnt/win/mapped/sub", mounts)->Source, "/dev/sdd1");

  EXPECT_FALSE(LocateVolume("relative/path", mounts));
  EXPECT_FALSE(LocateVolume("", mounts));
}

// The fourth field names the folder of the file system that a mount shows;
// only a mount of the whole file system (or of a named btrfs subvolume) is
// the root of its volume.
TEST(MountInfo, FolderOfTheFileSystemDecidesTheVolumeRoot) {
  struct Case {
    const char* Line;
    const char* FileSystemRoot;
    bool VolumeRoot;
  };
  const Case cases[] = {
      {"47 22 8:33 / /mnt/win rw - ntfs3 /dev/sdc1 rw", "/", true},
      {"50 22 0:45 / /mnt/img rw - fuseblk /tmp/a.img rw", "/", true},
      {"51 22 8:33 /Users/me /home/me rw - ntfs3 /dev/sdc1 rw", "/Users/me", false},
      {"52 22 0:45 /My\\040Files /mnt/files rw - fuseblk /tmp/a.img rw", "/My Files", false},
      {"53 22 0:50 /@home /home rw - btrfs /dev/sda2 rw,space_cache=v2,subvolid=257,subvol=/@home", "/@home", true},
      {"54 22 0:50 /@home/me/src /src rw - btrfs /dev/sda2 rw,subvolid=257,subvol=/@home", "/@home/me/src", false},
      {"55 22 0:50 /@ / rw - btrfs /dev/sda2 rw,subvolid=256,subvol=@", "/@", true},
      {"56 22 0:50 /@ /mnt/b rw - btrfs /dev/sda2 rw,subvolid=256", "/@", false},
      // The same option on another file system makes no subvolume.
      {"57 22 8:33 /@ /mnt/c rw - ext4 /dev/sdc1 rw,subvol=/@", "/@", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const auto mounts = ParseMountInfo(c.Line);
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].FileSystemRoot, c.FileSystemRoot);
    EXPECT_EQ(mounts[0].ShowsVolumeRoot(), c.VolumeRoot);
    EXPECT_EQ(LocationOfMount(mounts[0]).IsVolumeRoot, c.VolumeRoot);
    // A path below the mount lies on the same volume either way.
    const auto below = LocateVolume(mounts[0].MountPoint + "/x", mounts);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->Root, NormalizeVolumePath(mounts[0].MountPoint));
    EXPECT_EQ(below->IsVolumeRoot, c.VolumeRoot);
  }
  // An entry listed field by field shows its whole file system.
  EXPECT_TRUE((TMountEntry{8, 1, "/", "rw", "ext4", "/dev/sda1", "rw"}.ShowsVolumeRoot()));
}

TEST(LocateVolume, TheRealMountTableHoldsTheRoot) {
  const auto root = LocateVolume("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Root, "/");
}

}  // namespace
}  // namespace qel::platform
