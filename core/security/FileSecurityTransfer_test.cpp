/*
 * Checks on real file systems what TFile's copies and moves carry over when security is kept. One
 * fixture works in a temporary folder with POSIX ACLs, the other formats an NTFS image and mounts
 * it with ntfs-3g. Both install the transfer in SetUp and take it out in TearDown, since it is
 * shared state that would otherwise reach later tests. Entries are set with the setfacl tool and
 * compared as listings. Where the machine lacks the account, the ACLs or the mount, tests are
 * skipped rather than failed.
 */
#include "core/security/FileSecurityTransfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/files/File.h"
#include "core/security/SecurityTesting.h"
#include "platform/SecurityAccounts.h"
#include "platform/SecurityAcl.h"
#include "platform/SecurityDescriptor.h"
#include "platform/SecurityXattr.h"
#include "tests/NtfsImageBuilder.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

std::uint32_t ModeOfTransferTarget(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100640 becomes 0640.
  return info.st_mode & 07777;
}

// Used both to set entries and to probe for ACL support: a file system that refuses them makes the
// tool fail, which gives false.
bool RunSetfacl(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"setfacl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return qel::testing::RunTool(command) == 0;
}

// Copies and moves with "keep security" while the ACL transfer is installed.
class FileSecurityTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests name this account in their setfacl calls, which fail if it does not exist.
    if (!platform::UserNameOf(65534)) GTEST_SKIP() << "no user nobody (65534)";
    if (!RunSetfacl({"-m", "u:nobody:r", fTemp.WriteFile("probe", "")}))
      GTEST_SKIP() << "the temporary folder has no POSIX ACLs";
    InstallFileSecurityTransfer();
  }
  void TearDown() override { SetFileSecurityTransfer(nullptr); }

  // The mode is set by chmod once the file exists, because chmod, unlike file creation, is not
  // subject to the umask.
  std::string MakeFile(const std::string& name, std::uint32_t mode) const {
    const std::string path = fTemp.WriteFile(name, "content");
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string MakeFolder(const std::string& name) const {
    const std::string path = fTemp / name;
    fs::create_directory(path);
    return path;
  }

  qel::testing::TTemporaryFolder fTemp;
};

TEST_F(FileSecurityTransfer, ACopyKeepsTheNamedUserEntry) {
  const std::string source = MakeFile("report.txt", 0640);
  ASSERT_TRUE(RunSetfacl({"-m", "u:nobody:r", source}));
  const std::string target = fTemp / "copy.txt";

  TFile::Copy(source, target, false, true);

  // Checked separately, because two listings that both lack the entry would be equal too.
  EXPECT_NE(testing::FaclListing(target).find("user:nobody:r--"), std::string::npos) << testing::FaclListing(target);
  EXPECT_EQ(testing::FaclListing(target), testing::FaclListing(source));
}

TEST_F(FileSecurityTransfer, ACopyDropsWhatTheTargetFolderWouldHandDown) {
  // The new file would take the folder's default entries; the source has none.
  const std::string source = MakeFile("plain.txt", 0600);
  const std::string folder = MakeFolder("shared");
  ASSERT_TRUE(RunSetfacl({"-d", "-m", "u:nobody:rwx", folder}));
  const std::string target = folder + "/plain.txt";

  TFile::Copy(source, target, false, true);

  // A source of mode 0600 has just the owner, group and other entries, so equal listings mean that
  // the inherited entry for nobody is gone.
  EXPECT_EQ(testing::FaclListing(target), testing::FaclListing(source));
}

TEST_F(FileSecurityTransfer, AMissingTargetFolderGetsTheSourceFoldersDefaultAcl) {
  const std::string sourceFolder = MakeFolder("projects");
  // The first -m changes the folder's access ACL; the one after -d changes its default ACL.
  ASSERT_TRUE(RunSetfacl({"-m", "u:nobody:rx", "-d", "-m", "u:nobody:rx", sourceFolder}));
  // Written after the default ACL is set, so the file inherits an entry for nobody and the last
  // comparison covers more than plain mode bits.
  const std::string source = fTemp.WriteFile("projects/plan.txt", "plan");
  const std::string targetFolder = fTemp / "archive";

  // The target folder does not exist yet, so the copy has to create it and give it the source
  // folder's security.
  TFile::Copy(source, targetFolder + "/plan.txt", false, true);

  const std::string listing = testing::FaclListing(targetFolder);
  EXPECT_NE(listing.find("default:user:nobody:r-x"), std::string::npos) << listing;
  EXPECT_EQ(listing, testing::FaclListing(sourceFolder));
  EXPECT_EQ(testing::FaclListing(targetFolder + "/plan.txt"), testing::FaclListing(source));
}

TEST_F(FileSecurityTransfer, AMoveToAnotherFileSystemKeepsTheNamedUserEntry) {
  qel::testing::TTemporaryFolder other;
  // Borrows the unique name of a temporary folder to avoid clashes in /dev/shm, which is normally
  // a separate tmpfs.
  const std::string probe = "/dev/shm/" + fs::path(other.Path()).filename().string();
  std::ofstream(probe) << "";
  const bool otherHasAcls = RunSetfacl({"-m", "u:nobody:r", probe});
  fs::remove(probe);
  if (!otherHasAcls) GTEST_SKIP() << "/dev/shm has no POSIX ACLs";
  const std::string source = MakeFile("moved.txt", 0640);
  ASSERT_TRUE(RunSetfacl({"-m", "u:nobody:rw", source}));
  // Taken before the move, since the source is gone afterwards.
  const std::string expected = testing::FaclListing(source);
  const std::string target = probe + ".txt";

  // A rename cannot cross file systems; MOVEFILE_COPY_ALLOWED lets the move copy and delete
  // instead.
  TFileMoveOptions options = TFileMoveOptions::Create(true, false, TLinkType::ltNone, false, false, false,
                                                      MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
  TFile::Move(source, target, options);

  // The listing is read and the target removed before the expectations, because the file lies
  // outside the fixture's temporary folder.
  const std::string listing = testing::FaclListing(target);
  fs::remove(target);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(listing, expected);
}

// An ordinary user cannot give a copy to root's group: the copy keeps the
// copier's group, and its mode still travels.
TEST_F(FileSecurityTransfer, AnotherOwnersFileCopiedWithoutPrivilegeKeepsTheCopiersGroupAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may give files away";
  struct stat original {};
  ASSERT_EQ(::stat("/etc/passwd", &original), 0);
  // The case needs a file of root's group, so that an ordinary user's attempt to pass the group on
  // is refused.
  ASSERT_EQ(original.st_gid, 0u);
  const std::string target = fTemp / "passwd";
  try {
    // The refused group change must not surface as an error; the handler turns one into a failure
    // that shows its message.
    TFile::Copy("/etc/passwd", target, false, true, false);
  } catch (const EFileSecurityApplyError& error) {
    FAIL() << error.Message();
  }
  struct stat copy {};
  ASSERT_EQ(::stat(target.c_str(), &copy), 0);
  // The transfer carries a group but no Unix owner, so the copy belongs to whoever runs the test.
  EXPECT_EQ(copy.st_uid, ::geteuid());
  EXPECT_EQ(copy.st_gid, ::getegid());
  EXPECT_EQ(copy.st_mode & 07777, original.st_mode & 07777);
}

TEST_F(FileSecurityTransfer, WithoutTheTransferOnlyTheModeBitsTravel) {
  // Takes out what SetUp installed, so the copy runs without any transfer.
  SetFileSecurityTransfer(nullptr);
  const std::string source = MakeFile("report.txt", 0640);
  ASSERT_TRUE(RunSetfacl({"-m", "u:nobody:r", source}));
  const std::string target = fTemp / "copy.txt";

  TFile::Copy(source, target, false, true);

  EXPECT_EQ(testing::FaclListing(target).find("user:nobody"), std::string::npos) << testing::FaclListing(target);
  // With an ACL the group bits of the mode show the mask. Here the mask is r--, from the group's
  // and nobody's read rights, so the source still reports 0640 and the modes can be compared.
  EXPECT_EQ(ModeOfTransferTarget(target), ModeOfTransferTarget(source));
}

// Between an ntfs-3g mount and a file system with POSIX ACLs.
class FileSecurityTransferOnNtfs : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path image = fVolume.Path() / "volume.img";
    tolvane::testing::FormatNtfsImage(image);
    fMountPoint = (fVolume.Path() / "mnt").string();
    fs::create_directory(fMountPoint);
    // The timeout ends a mount command that hangs after 20 seconds, so the test is skipped instead
    // of blocking the run.
    fMounted = qel::testing::RunTool({"timeout", "20", "ntfs-3g", image.string(), fMountPoint}) == 0;
    if (!fMounted) GTEST_SKIP() << "ntfs-3g could not mount the test image";
    InstallFileSecurityTransfer();
  }
  void TearDown() override {
    SetFileSecurityTransfer(nullptr);
    // googletest calls TearDown even when SetUp skipped, so fMounted tells whether there is a
    // mount to release. That has to happen before the folder holding the mount point is destroyed.
    if (fMounted) (void)qel::testing::RunTool({"fusermount", "-u", fMountPoint});
  }

  static std::vector<std::uint8_t> Descriptor(const std::string& path) {
    const auto attribute = platform::ReadExtendedAttribute(path, "system.ntfs_acl");
    EXPECT_EQ(attribute.Error, 0u) << path;
    // Without this check, two files that both lack the attribute would compare as equal empty
    // values.
    EXPECT_FALSE(attribute.Absent) << path;
    return attribute.Value;
  }

  // Holds the image and the mount point; fTemp is for files that lie off the volume.
  tolvane::testing::TTemporaryFolder fVolume;
  qel::testing::TTemporaryFolder fTemp;
  std::string fMountPoint;
  bool fMounted = false;
};

TEST_F(FileSecurityTransferOnNtfs, ACopyOnTheVolumeKeepsTheWindowsDescriptor) {
  using namespace platform;
  const std::string source = fMountPoint + "/report.txt";
  std::ofstream(source) << "data";
  const std::vector<TAce> aces{{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ, TSid::Everyone()}};
  std::vector<std::uint8_t> dacl;
  ASSERT_EQ(BuildAcl(aces, dacl), 0u);
  const TSecurityDescriptor stored{0, *TSid::Parse("S-1-5-32-544"), *TSid::Parse("S-1-5-32-545"), dacl, std::nullopt};
  // The attribute takes the self-relative form, a single block of bytes with offsets instead of
  // pointers.
  ASSERT_EQ(WriteExtendedAttribute(source, "system.ntfs_acl", ToSelfRelative(stored)), 0u);
  const std::string target = fMountPoint + "/copy.txt";

  TFile::Copy(source, target, false, true);

  // Comparing the raw bytes covers owner, group and DACL at once.
  EXPECT_EQ(Descriptor(target), Descriptor(source));
}

TEST_F(FileSecurityTransferOnNtfs, CopiesAcrossTheVolumesEdgeFallBackToTheModeBits) {
  // Neither side can take the other's list: the copy keeps the mode bits and succeeds.
  const std::string withAcl = fTemp.WriteFile("report.txt", "data");
  ::chmod(withAcl.c_str(), 0640);
  if (!RunSetfacl({"-m", "u:nobody:r", withAcl})) GTEST_SKIP() << "the temporary folder has no POSIX ACLs";
  const std::string onVolume = fMountPoint + "/report.txt";
  EXPECT_NO_THROW(TFile::Copy(withAcl, onVolume, false, true));
  // Only the file's existence is checked in this direction; modes are compared on the way back.
  EXPECT_TRUE(fs::exists(onVolume));

  const std::string back = fTemp / "back.txt";
  // A Windows descriptor in the snapshot is refused by a target that cannot store it.
  // WriteNtfsDescriptor then returns false, and the write goes on with the group, the ACL entries
  // and the mode.
  EXPECT_NO_THROW(TFile::Copy(onVolume, back, false, true));
  EXPECT_EQ(ModeOfTransferTarget(back), ModeOfTransferTarget(onVolume));
  EXPECT_EQ(testing::FaclListing(back).find("user:nobody"), std::string::npos) << testing::FaclListing(back);
}

}  // namespace
}  // namespace qel
