/*
 * Checks how owners, groups and access rights are read from and written to Unix files through mode
 * bits and POSIX ACLs. The fixture makes files and folders with exact modes in a temporary folder;
 * a test then changes them with setfacl, chown or the code under test, and reads the outcome back
 * with stat or the platform's ACL reader. What can be checked depends on the machine and the
 * account running the tests, so some tests branch on root or skip. Where writes must be counted or
 * an error forced, a substitute security provider is installed for the rest of the test's scope.
 */
#include "core/security/FileSecurity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/Exceptions.h"
#include "core/security/ProgramCreatedPaths.h"
#include "core/security/SecurityTesting.h"
#include "core/security/User.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "platform/FileSystem.h"
#include "platform/SecurityAccounts.h"
#include "platform/SecurityErrors.h"
#include "platform/SecurityPosixAcl.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using platform::FILE_EXECUTE;
using platform::FILE_READ_DATA;
using platform::FILE_WRITE_DATA;
using platform::TPosixAclEntry;
using platform::TPosixAclTag;

constexpr std::uint32_t kNobody = 65534;

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type, so that
// results compare directly with octal modes such as 0640.
std::uint32_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// With defaultAcl true this reads the ACL a folder passes on to new content, otherwise the one
// that governs the path itself. The file facts are read first because ReadPosixAcl takes them as
// input.
std::vector<TPosixAclEntry> AclOf(const std::string& path, bool defaultAcl) {
  platform::TUnixFileFacts facts;
  EXPECT_EQ(platform::ReadUnixFileFacts(path, facts), 0u);
  std::vector<TPosixAclEntry> entries;
  EXPECT_EQ(platform::ReadPosixAcl(path, defaultAcl, facts, entries), 0u);
  return entries;
}

bool HasEntry(const std::vector<TPosixAclEntry>& entries, TPosixAclEntry wanted) {
  return std::find(entries.begin(), entries.end(), wanted) != entries.end();
}

class FileSecurityOnUnix : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, so the tests may rely on the account nobody and
  // on setfacl working. The probe runs inside fTemp because ACL support depends on the file system
  // that holds the folder.
  void SetUp() override {
    TUser::ReleaseCaches();
    if (!platform::UserNameOf(kNobody)) GTEST_SKIP() << "no user nobody (65534)";
    const std::string probe = fTemp.WriteFile("probe", "");
    if (qel::testing::RunTool({"setfacl", "-m", "u:nobody:r", probe}) != 0)
      GTEST_SKIP() << "the temporary folder has no POSIX ACLs";
  }
  void TearDown() override { TUser::ReleaseCaches(); }

  // The chmod is needed because the process's umask cuts the mode of a newly created folder; chmod
  // is not subject to it. Parents are not created, so an outer folder must be made before the
  // inner one.
  std::string MakeFolder(const std::string& name, std::uint32_t mode) const {
    const std::string path = fTemp / name;
    std::filesystem::create_directory(path);
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string MakeFile(const std::string& name, std::uint32_t mode) const {
    const std::string path = fTemp.WriteFile(name, "content");
    ::chmod(path.c_str(), mode);
    return path;
  }

  qel::testing::TTemporaryFolder fTemp;
};

// A group of ours whose name differs from the user's, so that the two show as
// two accounts; nothing when there is none.
std::optional<std::uint32_t> GroupNamedOtherThanUser(const std::string& path) {
  const auto user = platform::UserNameOf(static_cast<std::uint32_t>(::geteuid()));
  if (::geteuid() == 0) {
    // An owner of -1 tells chown to leave the owner alone and change the group only.
    if (::chown(path.c_str(), static_cast<uid_t>(-1), 1) == 0) return 1;  // daemon
    return std::nullopt;
  }
  // The first getgroups call only asks for the count. The max turns a failure (-1) into 0, which
  // would otherwise become a huge size; the second resize cuts the list to what was really filled
  // in.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  // getgroups need not report the effective group, so it is added by hand; a duplicate only costs
  // another attempt.
  groups.push_back(::getegid());
  for (const gid_t gid : groups) {
    const auto name = platform::GroupNameOf(gid);
    // The group counts only if chown accepts it, so a returned gid is also the group the path now
    // has.
    if (name && name != user && ::chown(path.c_str(), static_cast<uid_t>(-1), gid) == 0) return gid;
  }
  return std::nullopt;
}

TEST_F(FileSecurityOnUnix, OwnerGroupAndRightsComeFromModeBitsAndAcl) {
  const std::string folder = MakeFolder("shared", 0750);
  const auto gid = GroupNamedOtherThanUser(folder);
  if (!gid) GTEST_SKIP() << "no group with a name other than the user's";
  const auto uid = static_cast<std::uint32_t>(::geteuid());
  const std::string user = *platform::UserNameOf(uid);
  const std::string group = *platform::GroupNameOf(*gid);

  TFileSecurity security(folder);
  EXPECT_EQ(security.GetOwnerSID(), TSid::UnixUser(uid));
  EXPECT_EQ(security.GetGroupSID(), TSid::UnixGroup(*gid));
  EXPECT_EQ(security.GetOwner(), user);
  EXPECT_EQ(security.GetGroup(), group);

  // The names depend on the machine, so the order of the accounts does too; the expected text is
  // sorted before it is joined with " | ".
  const auto expected = [&](std::vector<std::string> accounts) {
    std::sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) { return CompareTextAscii(a, b) < 0; });
    std::string text;
    for (const auto& account : accounts) text += (text.empty() ? "" : " | ") + account;
    return text;
  };
  // Mode 0750 gives the owner rwx, shown as full, and the group r-x, shown as +r+x; others have
  // nothing and are not listed.
  EXPECT_EQ(TFileSecurity::GetPermissions(folder, TAclInheritance::aiAll, {}),
            expected({user + ": full", group + ": +r+x"}));

  // A named user's entry is final: nobody does not pass through as a member
  // of the group.
  ASSERT_EQ(qel::testing::RunTool({"setfacl", "-m", "u:nobody:rw", folder}), 0);
  // nobody holds rw but not x, while the group holds r-x. The missing x is therefore shown as -x.
  // setfacl also widens the mask to r-x plus rw-, that is rwx, so the group still shows +r+x.
  EXPECT_EQ(TFileSecurity::GetPermissions(folder, TAclInheritance::aiAll, {}),
            expected({user + ": full", group + ": +r+x", "nobody: -x+r+w"}));
}

TEST_F(FileSecurityOnUnix, OwnerAndGroupOfTheSameNameShowApart) {
  const auto uid = static_cast<std::uint32_t>(::geteuid());
  const std::string user = *platform::UserNameOf(uid);
  const auto gid = platform::GroupIdOf(user);  // root's group, or a user's private group
  if (!gid) GTEST_SKIP() << "no group named " << user;
  // Mode 0460 gives the owner r and the group rw, so the group has a right that the owner lacks.
  const std::string file = MakeFile("owner-reads.txt", 0460);
  const std::string merged = MakeFile("merged.txt", 0600);
  for (const auto& path : {file, merged})
    if (::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(*gid)) != 0)
      GTEST_SKIP() << "cannot give " << path << " the group " << user;

  // The owner does not write as a member of the group.
  EXPECT_EQ(TFileSecurity::GetPermissions(file, TAclInheritance::aiAll, {}), user + ": -w+r | " + user + ": +r+w");
  // Merged into a file of the owner alone, the group's entry is a new account.
  TFileSecurity::MergePermissions(merged, file);
  // The owner keeps rw from 0600 although the source denies it w, and the group gains the source's
  // rw: 0600 becomes 0660.
  EXPECT_EQ(ModeOf(merged), 0660u);
}

// A right for the file's owner goes into the mode bits, while a right for another user becomes a
// named ACL entry.
TEST_F(FileSecurityOnUnix, GrantingRightsChangesModeBitsOrAclEntries) {
  const std::string file = MakeFile("private.key", 0400);
  const std::string owner = *platform::UserNameOf(static_cast<std::uint32_t>(::geteuid()));
  EXPECT_TRUE(TFileSecurity::SetUserAccessRights(file, FILE_WRITE_DATA, owner));
  // Write is added to the read already there: 0400 with 0200 gives 0600.
  EXPECT_EQ(ModeOf(file), 0600u);

  EXPECT_TRUE(TFileSecurity::SetUserAccessRights(file, FILE_READ_DATA, "nobody"));
  EXPECT_TRUE(HasEntry(AclOf(file, false), {TPosixAclTag::User, kNobody, platform::kPosixRead}));
  EXPECT_EQ(TFileSecurity::GetPermissions(file, TAclInheritance::aiAll, {}).find("nobody: +r") != std::string::npos,
            true);

  // On a folder the entry is passed on to what is created in it.
  const std::string folder = MakeFolder("drop", 0700);
  EXPECT_TRUE(TFileSecurity::SetUserAccessRights(folder, FILE_WRITE_DATA, "nobody"));
  EXPECT_TRUE(HasEntry(AclOf(folder, false), {TPosixAclTag::User, kNobody, platform::kPosixWrite}));
  // The second lookup reads the default ACL, which new content inherits; the first reads the
  // folder's own.
  EXPECT_TRUE(HasEntry(AclOf(folder, true), {TPosixAclTag::User, kNobody, platform::kPosixWrite}));

  EXPECT_THROW((void)TFileSecurity::SetUserAccessRights(file, FILE_READ_DATA, "no-such-user-tolvane"), EOSError);
}

TEST_F(FileSecurityOnUnix, RightsAlreadyHeldChangeNothing) {
  const std::string file = MakeFile("held.txt", 0640);
  ASSERT_EQ(qel::testing::RunTool({"setfacl", "-m", "u:nobody:rw", file}), 0);
  // Installed after setfacl has prepared the file, so the counter starts at 0 for the calls under
  // test.
  const auto provider = std::make_shared<qel::testing::TCountingSecurityProvider>();
  const qel::testing::TScopedSecurityProvider installed(provider);
  // nobody already holds both rights, so the call succeeds without a write. Execute is new and
  // costs exactly one.
  EXPECT_TRUE(TFileSecurity::SetUserAccessRights(file, FILE_READ_DATA | FILE_WRITE_DATA, "nobody"));
  EXPECT_EQ(provider->Writes(), 0);
  EXPECT_TRUE(TFileSecurity::SetUserAccessRights(file, FILE_EXECUTE, "nobody"));
  EXPECT_EQ(provider->Writes(), 1);
}

// POSIX ACLs have no entries that deny, and a Windows account has no Unix id to store. Both must
// fail with ERROR_NOT_SUPPORTED and leave the mode at 0644.
TEST_F(FileSecurityOnUnix, WhatUnixCannotExpressIsRefusedUnchanged) {
  const std::string file = MakeFile("plain.txt", 0644);
  struct Case {
    const char* name;
    TAccessElementType type;
    TSid sid;
  };
  const Case cases[] = {{"denied", TAccessElementType::aetAccessDenied, TSid::Everyone()},
                        {"Windows account", TAccessElementType::aetAccessAllowed, *TSid::Parse("S-1-5-18")}};
  for (const auto& c : cases) {
    // A new object for each case, so that the entry refused in one case is not still in the list
    // for the next.
    TFileSecurity security(file);
    security.GetAccessControlList().Add(c.type, FILE_WRITE_DATA, c.sid, 0);
    try {
      security.ApplyAccessControlList();
      // Reached only when nothing was thrown, which makes a silent success a test failure.
      ADD_FAILURE() << c.name;
    } catch (const EFileSecurityApplyError& error) {
      EXPECT_EQ(error.ErrorCode(), ERROR_NOT_SUPPORTED) << c.name;
    }
    EXPECT_EQ(ModeOf(file), 0644u) << c.name;
  }
  TFileSecurity security(file);
  try {
    // A Unix file's owner is a user, so a group's SID is refused even though it is well formed.
    security.SetOwner(TSid::UnixGroup(0));
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_OWNER);
  }
}

// Root may give a file away, another account may not. The test therefore checks the change as root
// and the refusal otherwise.
TEST_F(FileSecurityOnUnix, OwnerChangesNeedTheRightToMakeThem) {
  const std::string file = MakeFile("owned.txt", 0644);
  TFileSecurity security(file);
  if (::geteuid() == 0) {
    security.SetOwner(TSid::UnixUser(kNobody));
    security.SetGroupName("Unix Group\\daemon");  // "daemon" alone is the user
    // A second object reads the file again, so the check does not rest on what the first one holds
    // in memory.
    TFileSecurity reread(file);
    EXPECT_EQ(reread.GetOwnerSID(), TSid::UnixUser(kNobody));
    EXPECT_EQ(reread.GetGroup(), "daemon");
    return;
  }
  EXPECT_THROW(security.SetOwner(TSid::UnixUser(kNobody)), EOSError);
  EXPECT_EQ(TFileSecurity(file).GetOwnerSID(), TSid::UnixUser(static_cast<std::uint32_t>(::geteuid())));
}

TEST_F(FileSecurityOnUnix, CopyMergeAndFullAccess) {
  const std::string source = MakeFile("source.txt", 0640);
  ASSERT_EQ(qel::testing::RunTool({"setfacl", "-m", "u:nobody:r", source}), 0);
  const std::string destination = MakeFile("destination.txt", 0600);
  EXPECT_TRUE(TAccessControlList::CopyAccessControlList(source, destination));
  // The whole access ACL must match, including the named entry and the mask, not just the mode
  // bits.
  EXPECT_EQ(AclOf(destination, false), AclOf(source, false));
  EXPECT_FALSE(TAccessControlList::CopyAccessControlList(fTemp / "missing", destination));

  const std::string merged = MakeFile("merged.txt", 0600);
  const std::string other = MakeFile("other.txt", 0604);
  TFileSecurity::MergePermissions(merged, std::vector<std::string>{source, other});
  // Once a file has named entries, the group digit of its mode shows the ACL mask, so 0707 leaves
  // it out. The owner keeps rw, and others gain r from the 0604 file: 0604.
  EXPECT_EQ(ModeOf(merged) & 0707, 0604u);
  EXPECT_TRUE(HasEntry(AclOf(merged, false), {TPosixAclTag::User, kNobody, platform::kPosixRead}));
  // An empty list of sources is an error, not a merge that changes nothing.
  EXPECT_THROW(TFileSecurity::MergePermissions(merged, std::vector<std::string>{}), EInvalidArgumentValue);

  const std::string folder = MakeFolder("granted", 0700);
  TFileSecurity::GrantFullAccessPermissions(folder, TSid::UnixUser(kNobody));
  // 7 is rwx. A folder gets it in its own ACL and in the default ACL for new content.
  EXPECT_TRUE(HasEntry(AclOf(folder, false), {TPosixAclTag::User, kNobody, 7}));
  EXPECT_TRUE(HasEntry(AclOf(folder, true), {TPosixAclTag::User, kNobody, 7}));
}

TEST_F(FileSecurityOnUnix, EveryoneGetsAccessOnlyToWhatTheProgramCreated) {
  const std::string folder = MakeFolder("export", 0700);
  const std::string file = MakeFile("export/result.csv", 0604);
  const std::string sub = MakeFolder("export/parts", 0700);
  const std::string deep = MakeFile("export/parts/deep.csv", 0600);
  const std::string foreign = MakeFile("user.txt", 0600);

  EXPECT_THROW((void)TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(foreign, false, false), EFileSecurityApplyError);
  EXPECT_EQ(ModeOf(foreign), 0600u);

  // deep.csv is left unrecorded on purpose: it lies one level further down, beyond what the call
  // on the folder covers.
  for (const auto& path : {folder, file, sub}) TProgramCreatedPaths::Record(path);
  EXPECT_TRUE(TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(folder, true, false));
  EXPECT_EQ(ModeOf(folder), 0707u);
  // Others had r and now have rw, so 0604 becomes 0607 only because the call grants x as well.
  EXPECT_EQ(ModeOf(file), 0607u);  // the entry that was there is replaced
  EXPECT_EQ(ModeOf(sub), 0707u);
  // The subfolder passes the access on to new content, whereas the folder named in the call gets
  // no default ACL.
  EXPECT_TRUE(HasEntry(AclOf(sub, true), {TPosixAclTag::Other, 0, 7}));
  EXPECT_TRUE(AclOf(folder, true).empty());
  EXPECT_EQ(ModeOf(deep), 0600u);

  // A folder holding something the program did not create is refused as a whole.
  TProgramCreatedPaths::Forget(file);
  ::chmod(folder.c_str(), 0700);
  // The mode was set back to 0700 first, so a partly applied change would show in the next check.
  EXPECT_THROW((void)TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(folder, true, false), EFileSecurityApplyError);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // The records are kept outside the fixture, so the test takes its own out again; the file's went
  // earlier.
  for (const auto& path : {folder, sub}) TProgramCreatedPaths::Forget(path);
}

TEST_F(FileSecurityOnUnix, UnreadableSecurityGivesTheErrorNotAStandIn) {
  // GetPermissions returns the system's error text in place of a list of rights; it does not
  // throw.
  EXPECT_EQ(TFileSecurity::GetPermissions(fTemp / "missing", TAclInheritance::aiAll, {}),
            SysErrorMessage(ERROR_FILE_NOT_FOUND));

  // The file exists and its owner may read it, so the error below can only come from the provider.
  const std::string file = MakeFile("hidden.sys", 0600);
  const qel::testing::TScopedSecurityProvider installed(
      std::make_shared<qel::testing::TCountingSecurityProvider>(ERROR_ACCESS_DENIED));
  // Starts as a real account, so that an empty result proves the failed call cleared it.
  TSid owner = TSid::Everyone();
  EXPECT_EQ(TFileSecurity::TryGetOwnerSid(file, owner), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(owner.Empty());
  EXPECT_THROW((void)TFileSecurity(file).GetOwnerSID(), EOSError);
}

}  // namespace
}  // namespace qel
