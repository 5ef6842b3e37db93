/*
 * Checks the URL built for each kind of network mount, the search for the mount that holds a path,
 * and the replacing of the system's table. The first two work on made-up entries, while the last
 * one also reads the real table and so has to put up with mounts that change meanwhile.
 */
#include "core/paths/MountTable.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// NetworkMountURL does not look at the mount point, so a default serves the URL cases.
platform::TMountEntry Mount(std::string type, std::string source, std::string mountPoint = "/mnt/x") {
  platform::TMountEntry entry;
  entry.FileSystemType = std::move(type);
  entry.Source = std::move(source);
  entry.MountPoint = std::move(mountPoint);
  return entry;
}

TEST(MountTable, NetworkMountsAndTheirURLs) {
  struct Case {
    const char* Type;
    const char* Source;
    const char* URL;
  };
  const Case cases[] = {
      {"cifs", "//srv/shr", "smb://srv/shr"},
      {"cifs", "//srv/shr/sub/", "smb://srv/shr/sub"},
      {"smb3", "//10.0.0.5/data", "smb://10.0.0.5/data"},
      {"cifs", "srv/shr", ""},
      {"nfs", "srv:/export", "nfs://srv/export"},
      {"nfs4", "srv:/", "nfs://srv"},
      {"nfs", "[fe80::1]:/x", "nfs://[fe80::1]/x"},
      {"nfs", "srv:relative", ""},
      {"fuse.sshfs", "me@host:/home/me", "sftp://me@host/home/me"},
      {"fuse.sshfs", "host:", "sftp://host/~"},
      {"fuse.sshfs", "host:docs", "sftp://host/~/docs"},
      {"fuse.sshfs", "me@[::1]:/srv", "sftp://me@[::1]/srv"},
      {"fuse", "https://dav.example.com/dav/", "https://dav.example.com/dav"},
      {"davfs", "http://dav.example.com", "http://dav.example.com"},
      {"fuse", "/tmp/image.img", ""},
      {"ext4", "/dev/sda1", ""},
      {"tmpfs", "tmpfs", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NetworkMountURL(Mount(c.Type, c.Source)), c.URL) << c.Type << " " << c.Source;
}

TEST(MountTable, FindsTheInnermostMount) {
  // The fifth field is the mount point, and type and source follow the dash. /mnt/a appears twice
  // to test stacked mounts.
  const TMountEntries mounts = platform::ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n"
      "3 2 8:3 / /mnt/a/b rw - ext4 /dev/sda3 rw\n"
      "4 1 8:4 / /mnt/a rw - xfs /dev/sda4 rw\n");
  const auto sourceOf = [&](std::string_view path) {
    const auto* mount = FindMountOf(path, mounts);
    return mount ? mount->Source : std::string("none");
  };
  EXPECT_EQ(sourceOf("/etc"), "/dev/sda1");
  EXPECT_EQ(sourceOf("/mnt/a/b/c"), "/dev/sda3");
  EXPECT_EQ(sourceOf("/mnt/a/bc"), "/dev/sda4");  // the later of two mounts on one point is on top
  EXPECT_EQ(sourceOf("/mnt/a/"), "/dev/sda4");
  // Neither a relative path nor a URL begins with a slash, so not even the root mount holds it.
  EXPECT_EQ(sourceOf("relative"), "none");
  EXPECT_EQ(sourceOf("smb://srv/x"), "none");
}

TEST(MountTable, ScopedTablesNestAndTheSystemTableIsKept) {
  // Other test programs mount images meanwhile, and a real change makes the
  // table be read anew: the system table must stay the same object through
  // one round in which nothing was mounted.
  bool keptThroughARound = false;
  for (int round = 0; round < 20 && !keptThroughARound; ++round) {
    // Holding the pointer keeps the table alive, so equal pointers later mean the same object and
    // not a reused address.
    const auto system = CurrentMountTable();
    ASSERT_NE(FindMountOf("/", *system), nullptr);
    const bool unchanged = CurrentMountTable() == system;  // not read again while unchanged
    {
      TScopedMountTable outer(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 outer rw\n"));
      {
        TScopedMountTable inner(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 inner rw\n"));
        EXPECT_EQ(CurrentMountTable()->front().Source, "inner");
      }
      EXPECT_EQ(CurrentMountTable()->front().Source, "outer");
    }
    // Both overrides have ended here, so this call must return the system table kept from before.
    keptThroughARound = unchanged && CurrentMountTable() == system;
  }
  EXPECT_TRUE(keptThroughARound) << "the system table was read anew in every round";
}

}  // namespace
}  // namespace qel
