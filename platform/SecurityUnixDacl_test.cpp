/*
 * Checks the translation between Unix permissions and DACLs in both directions, first on values in
 * memory, then on real files. The in-memory tests compare exact entry lists and modes, and also
 * send permissions through both directions to see that they come back unchanged. The tests on disk
 * go through the security provider and parse the ACL it returns. The last one runs commands as
 * another account to learn what the kernel permits, and compares that with a first-entry-wins
 * reading of the list; it skips itself without superuser rights.
 */
#include "platform/SecurityUnixDacl.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsError.h"
#include "platform/SecurityProvider.h"
#include "tests/PathsTesting.h"

// Handed to posix_spawnp so that child programs inherit this process's environment.
extern char** environ;

namespace qel::platform {
namespace {

constexpr std::uint32_t kOwner = 1000;
constexpr std::uint32_t kGroup = 100;
// The flags of an entry that stems from a default ACL: files and sub-folders inherit it, but it
// grants nothing on the folder itself.
constexpr std::uint8_t kInheritOnly = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE;
constexpr std::uint32_t kReadRights = FILE_GENERIC_READ;
constexpr std::uint32_t kReadExecuteRights = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

TUnixFileFacts Facts(std::uint32_t mode, bool isFolder) { return {kOwner, kGroup, mode, isFolder}; }

// The three-entry ACL that plain mode bits amount to. These tags name no account, so their id is
// 0. The order of owner, group, other matters because the tests compare whole vectors.
std::vector<TPosixAclEntry> ModeEntries(std::uint8_t owner, std::uint8_t group, std::uint8_t other) {
  return {{TPosixAclTag::UserObj, 0, owner}, {TPosixAclTag::GroupObj, 0, group}, {TPosixAclTag::Other, 0, other}};
}

// Entry order is part of the expectation, since the list is read first-entry-wins. A class left
// without bits gets no allowing entry: other in the access list has none at all, and the default
// list's group appears only with its denying entry.
TEST(SecurityUnixDacl, ModeBitsAndAclEntriesBecomeEntries) {
  TUnixPermissions permissions;
  permissions.Facts = Facts(0750, true);
  // The named user's effective bits are 6 & 5 = 4, so just reading remains. The group's r-x still
  // holds x, which is why a denying entry for x must follow the user's allowing one.
  permissions.Access = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::User, 65534, 6}, {TPosixAclTag::GroupObj, 0, 5},
                        {TPosixAclTag::Mask, 0, 5},    {TPosixAclTag::Other, 0, 0}};
  permissions.Default = ModeEntries(7, 0, 4);
  const std::vector<TAce> expected{
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::UnixUser(kOwner)},
      // rw- limited by the mask r-x
      {ACCESS_ALLOWED_ACE_TYPE, 0, kReadRights, TSid::UnixUser(65534)},
      // the named user's entry is final: it does not execute through the group
      {ACCESS_DENIED_ACE_TYPE, 0, FILE_EXECUTE, TSid::UnixUser(65534)},
      {ACCESS_ALLOWED_ACE_TYPE, 0, kReadExecuteRights, TSid::UnixGroup(kGroup)},
      {ACCESS_ALLOWED_ACE_TYPE, kInheritOnly, FILE_ALL_ACCESS, CreatorOwnerSid()},
      // members of the group of a new entry do not read through other
      {ACCESS_DENIED_ACE_TYPE, kInheritOnly, FILE_READ_DATA | FILE_READ_EA, CreatorGroupSid()},
      {ACCESS_ALLOWED_ACE_TYPE, kInheritOnly, kReadRights, TSid::Everyone()},
  };
  EXPECT_EQ(DaclOfUnixPermissions(permissions), expected);
}

TEST(SecurityUnixDacl, WritingOnAFolderAddsDeletingChildren) {
  EXPECT_EQ(RightsOfPosixPerms(kPosixWrite, false), FILE_GENERIC_WRITE);
  EXPECT_EQ(RightsOfPosixPerms(kPosixWrite, true), FILE_GENERIC_WRITE | FILE_DELETE_CHILD);
  EXPECT_EQ(PosixPermsOfRights(GENERIC_ALL), kPosixRead | kPosixWrite | kPosixExecute);
  // Rights that neither read, write nor execute data have no permission bit and vanish in the
  // translation.
  EXPECT_EQ(PosixPermsOfRights(FILE_READ_ATTRIBUTES | SYNCHRONIZE), 0);
}

TEST(SecurityUnixDacl, DaclsBecomeModeBitsAndAcls) {
  struct Case {
    const char* name;
    bool isFolder;
    // Nothing and an empty list are opposites here: the first gives everyone full access, the
    // second gives nobody any.
    std::optional<std::vector<TAce>> dacl;
    // With a mask in the access list, the group digit of the mode is the mask and not the owning
    // group's own bits.
    std::uint32_t mode;
    std::vector<TPosixAclEntry> access;
    std::vector<TPosixAclEntry> defaults;
  };
  // In the named user case, user 42 gets w (2), so the mask becomes 2 and the mode 04720 although
  // the owning group has 0. Denying SYNCHRONIZE to Everyone is accepted because that right maps to
  // no permission bit. In the folder case, 0x13 is both inherit flags plus the inherited flag,
  // without inherit-only, so the entry lands in both lists; the CREATOR OWNER entry reaches just
  // the default list, which leaves the folder's own owner with 0.
  const Case cases[] = {
      {"no DACL is full access for everyone", false, std::nullopt, 0777, ModeEntries(7, 7, 7), {}},
      {"empty DACL is no access", false, std::vector<TAce>{}, 04000, ModeEntries(0, 0, 0), {}},
      {"owner, group and everyone",
       false,
       std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ | FILE_GENERIC_WRITE, TSid::UnixUser(kOwner)},
                         {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, TSid::UnixGroup(kGroup)},
                         {ACCESS_ALLOWED_ACE_TYPE, 0, GENERIC_EXECUTE, TSid::Everyone()},
                         {ACCESS_DENIED_ACE_TYPE, 0, SYNCHRONIZE, TSid::Everyone()}},
       04641,
       ModeEntries(6, 4, 1),
       {}},
      {"a named user needs the mask",
       false,
       std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::UnixUser(kOwner)},
                         {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::UnixUser(42)}},
       04720,
       {{TPosixAclTag::UserObj, 0, 7},
        {TPosixAclTag::User, 42, 2},
        {TPosixAclTag::GroupObj, 0, 0},
        {TPosixAclTag::Mask, 0, 2},
        {TPosixAclTag::Other, 0, 0}},
       {}},
      {"denying entries of Unix accounts are the limits of their classes",
       false,
       std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ, TSid::UnixUser(kOwner)},
                         {ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::UnixUser(kOwner)},
                         {ACCESS_DENIED_ACE_TYPE, 0, FILE_READ_DATA, TSid::UnixUser(42)},
                         {ACCESS_DENIED_ACE_TYPE, 0, FILE_READ_DATA | FILE_WRITE_DATA, TSid::UnixGroup(kGroup)},
                         {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ | FILE_GENERIC_WRITE, TSid::Everyone()}},
       0406,
       {{TPosixAclTag::UserObj, 0, 4},
        {TPosixAclTag::User, 42, 0},
        {TPosixAclTag::GroupObj, 0, 0},
        {TPosixAclTag::Mask, 0, 0},
        {TPosixAclTag::Other, 0, 6}},
       {}},
      {"inheritable entries of a folder also go to the default ACL",
       true,
       std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0x13, FILE_ALL_ACCESS, TSid::UnixUser(42)},
                         {ACCESS_ALLOWED_ACE_TYPE, kInheritOnly, FILE_READ_DATA, CreatorOwnerSid()}},
       04070,
       {{TPosixAclTag::UserObj, 0, 0},
        {TPosixAclTag::User, 42, 7},
        {TPosixAclTag::GroupObj, 0, 0},
        {TPosixAclTag::Mask, 0, 7},
        {TPosixAclTag::Other, 0, 0}},
       {{TPosixAclTag::UserObj, 0, 4},
        {TPosixAclTag::User, 42, 7},
        {TPosixAclTag::GroupObj, 0, 0},
        {TPosixAclTag::Mask, 0, 7},
        {TPosixAclTag::Other, 0, 0}}},
  };
  for (const auto& c : cases) {
    // The starting mode has set-uid and no permission bits, so each permission bit in the result
    // must come from the DACL. It also shows when set-uid goes: 0406 lets everyone write a file
    // and loses it, while 04641 keeps it.
    const auto change = UnixPermissionsOfDacl(c.dacl, Facts(04000, c.isFolder));
    ASSERT_EQ(change.Error, 0u) << c.name;
    EXPECT_EQ(change.Mode, c.mode) << c.name;
    EXPECT_EQ(change.Access, c.access) << c.name;
    EXPECT_EQ(change.Default, c.defaults) << c.name;
  }
}

TEST(SecurityUnixDacl, WhatUnixCannotExpressIsRefused) {
  // One list for each kind of refusal: a denial for Everyone that takes away a real permission
  // bit, a well-known Windows account, and an account of a Windows domain or machine.
  const std::vector<std::vector<TAce>> refused{
      {{ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::Everyone()}},
      {{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, *TSid::Parse("S-1-5-18")}},
      {{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, *TSid::Parse("S-1-5-21-1-2-3-1001")}},
  };
  for (const auto& dacl : refused) {
    const auto change = UnixPermissionsOfDacl(dacl, Facts(0600, false));
    // Calling front() needs a non-empty list, which holds for each list above.
    EXPECT_EQ(change.Error, winerror::ERROR_NOT_SUPPORTED) << dacl.front().Sid.ToString();
    EXPECT_FALSE(change.Message.empty());
  }
}

// The mask survives the round trip because it equals the union of the entries it limits: 6 | 5 | 1
// = 7. A narrower mask would already have cut those entries while reading, and they would come
// back smaller.
TEST(SecurityUnixDacl, ReadingAndWritingBackChangesNothing) {
  TUnixPermissions permissions;
  permissions.Facts = Facts(02750, true);
  permissions.Access = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::User, 7, 6},  {TPosixAclTag::GroupObj, 0, 5},
                        {TPosixAclTag::Group, 9, 1},   {TPosixAclTag::Mask, 0, 7}, {TPosixAclTag::Other, 0, 0}};
  // Without named entries the default list needs no mask, and none may be added on the way back.
  permissions.Default = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::GroupObj, 0, 5}, {TPosixAclTag::Other, 0, 4}};
  const auto change = UnixPermissionsOfDacl(DaclOfUnixPermissions(permissions), permissions.Facts);
  ASSERT_EQ(change.Error, 0u);
  // The group digit turns from 5 into 7 because it is taken from the mask; the set-gid bit stays,
  // as this is a folder.
  EXPECT_EQ(change.Mode, 02770u);
  EXPECT_EQ(change.Access, permissions.Access);
  EXPECT_EQ(change.Default, permissions.Default);
}

// Files and folders with set-id or sticky bits, and the mode that writing a
// descriptor without DACL (everyone full access) leaves them.
struct TSetIdCase {
  // Also serves as the file name in the test on disk, so names must be distinct and valid in a
  // path.
  const char* Name;
  std::uint32_t Mode;
  bool IsFolder;
  std::uint32_t Written;
};
constexpr TSetIdCase kSetIdCases[] = {
    {"set-uid file", 04755, false, 0777},
    {"set-gid file", 02755, false, 0777},
    {"set-uid and set-gid file", 06755, false, 0777},
    {"sticky folder keeps the sticky bit", 01777, true, 01777},
    {"set-gid folder keeps passing its group on", 02755, true, 02777},
    {"plain file", 0644, false, 0777},
};

// Splits the mode into its three classes: 04755 gives 7, 5 and 5. The set-id and sticky bits lie
// above these digits and survive only in the facts.
TUnixPermissions PermissionsOfMode(std::uint32_t mode, bool isFolder) {
  const auto bits = [&](int shift) { return static_cast<std::uint8_t>((mode >> shift) & 7); };
  return {Facts(mode, isFolder), ModeEntries(bits(6), bits(3), bits(0)), {}};
}

TEST(SecurityUnixDacl, FilesEveryoneMayWriteLoseTheirSetIdBits) {
  for (const auto& c : kSetIdCases) {
    const auto change = UnixPermissionsOfDacl(std::nullopt, Facts(c.Mode, c.IsFolder));
    ASSERT_EQ(change.Error, 0u) << c.Name;
    EXPECT_EQ(change.Mode, c.Written) << c.Name;
    // Read back and written again, the permissions stay as they are.
    const TUnixPermissions written{Facts(change.Mode, c.IsFolder), change.Access, change.Default};
    // For files the second pass starts without set-id bits, for folders with them still set; both
    // must end at the same mode.
    EXPECT_EQ(UnixPermissionsOfDacl(DaclOfUnixPermissions(written), written.Facts).Mode, c.Written) << c.Name;
  }

  struct Case {
    const char* name;
    std::uint32_t mode;
    std::optional<TAce> added;  // to the DACL read from the mode
    std::uint32_t written;
  };
  // Added rights join those a class already has: Everyone's r-x (5) plus w (2) makes 7, so 04755
  // becomes 0757 without set-uid. Write for the group alone gives 02775 and keeps set-gid, since
  // other still cannot write.
  const Case cases[] = {
      {"set-uid file read and written back", 04755, std::nullopt, 04755},
      {"group write keeps set-gid", 02755, TAce{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::UnixGroup(kGroup)},
       02775},
      {"everyone write drops set-uid", 04755, TAce{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::Everyone()},
       0757},
      {"everyone write drops both set-id bits", 06711, TAce{ACCESS_ALLOWED_ACE_TYPE, 0, GENERIC_ALL, TSid::Everyone()},
       0717},
  };
  for (const auto& c : cases) {
    std::vector<TAce> dacl = DaclOfUnixPermissions(PermissionsOfMode(c.mode, false));
    // Appended at the end, after the entries read from the mode.
    if (c.added) dacl.push_back(*c.added);
    const auto change = UnixPermissionsOfDacl(dacl, Facts(c.mode, false));
    ASSERT_EQ(change.Error, 0u) << c.name;
    EXPECT_EQ(change.Mode, c.written) << c.name;
  }
}

// The same through the provider on real files: the ACL that is written
// leaves set-id bits alone, so they must be dropped on their own.
TEST(SecurityUnixDacl, WritingADescriptorWithoutDaclDropsSetIdBitsOnDisk) {
  const qel::testing::TTemporaryFolder temp;
  const auto provider = SecurityProvider();
  for (const auto& c : kSetIdCases) {
    const std::string path = temp / c.Name;
    if (c.IsFolder)
      std::filesystem::create_directory(path);
    else
      temp.WriteFile(c.Name, "#!/bin/sh\n");
    // Set after the file is created and written, because the umask limits the mode at creation and
    // writing to a file can clear its set-id bits.
    ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0) << c.Name;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // A successful chmod is no proof: the system may silently drop a set-gid bit, for instance
    // when the caller is not in the file's group.
    ASSERT_EQ(info.st_mode & 07777, c.Mode) << c.Name << ": the file system keeps no set-id bits";

    // The empty descriptor holds no DACL while the flag says that the DACL is to be written;
    // together they mean full access for everyone.
    const TSecurityStatus status = provider->WriteFileSecurity(path, DACL_SECURITY_INFORMATION, {});
    ASSERT_TRUE(status.Ok()) << c.Name << ": " << status.Code << " " << status.Message;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.Written) << c.Name;

    TSecurityDescriptor read;
    ASSERT_TRUE(provider->ReadFileSecurity(path, DACL_SECURITY_INFORMATION, read).Ok()) << c.Name;
    // The missing DACL was turned into permission bits, so reading gives an explicit list instead.
    ASSERT_TRUE(read.Dacl.has_value()) << c.Name;
    std::vector<TAce> aces;
    ASSERT_EQ(ParseAcl(*read.Dacl, aces), 0u);
    // The ids come from stat because the files belong to whichever account runs the test. Folders
    // must give the same list: they have no default ACL here, and the sticky and set-gid bits have
    // no entry.
    const std::vector<TAce> everyoneFull{{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::UnixUser(info.st_uid)},
                                         {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::UnixGroup(info.st_gid)},
                                         {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::Everyone()}};
    EXPECT_EQ(aces, everyoneFull) << c.Name;
  }
}


// The exit status of a program run with these arguments; -1 when it could
// not be run.
int RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // The pointers refer to the strings of the caller's vector, which outlives the call. The cast
  // only satisfies the signature; posix_spawnp does not modify the arguments.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A program ended by a signal has no exit status and counts as -1. Callers compare with 0 alone,
  // so every other outcome means "no" to them.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a list grants an account holding these SIDs a right: the first
// entry of one of them that names the right decides; none denies it.
bool ListGrants(const std::vector<TAce>& aces, const std::vector<TSid>& sids, std::uint32_t right) {
  for (const TAce& ace : aces) {
    // Such an entry is only a template for children and must not decide about the object itself.
    if ((ace.Flags & INHERIT_ONLY_ACE) != 0) continue;
    if (std::find(sids.begin(), sids.end(), ace.Sid) == sids.end()) continue;
    // Generic rights are expanded first, so that GENERIC_ALL, say, is seen to name FILE_READ_DATA.
    if ((MapGenericFileRights(ace.Mask) & right) == 0) continue;
    // A denying entry for the user therefore stops the search before a later allowing entry for a
    // group or Everyone. The order of the entries matters, that of the SIDs does not.
    return ace.Type == ACCESS_ALLOWED_ACE_TYPE;
  }
  return false;
}

// Files of several owners, groups, modes and ACLs, read by "nobody" (whose
// only group is "nogroup"): the list read from each file grants reading,
// writing and executing exactly when the kernel does.
TEST(SecurityUnixDacl, ListsGrantWhatTheKernelGrants) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other accounts need the superuser";
  constexpr std::uint32_t kRoot = 0;
  constexpr std::uint32_t kNobody = 65534;  // user "nobody", group "nogroup"
  if (RunProgram({"runuser", "-u", "nobody", "--", "true"}) != 0) GTEST_SKIP() << "runuser cannot run as nobody";
  const qel::testing::TTemporaryFolder temp;
  // Nobody must be able to pass through the folder; otherwise the kernel would refuse every file
  // in it, whatever its own permissions.
  ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
  // Tries both the tool and the file system. If either lacks ACL support, the cases with an ACL
  // are left out and those with a mode alone still run.
  const bool haveAcls = RunProgram({"setfacl", "-m", "u:nobody:r", temp.WriteFile("probe", "")}) == 0;

  struct Case {
    const char* name;
    std::uint32_t uid;
    std::uint32_t gid;
    std::uint32_t mode;
    const char* acl;  // for setfacl --set; nullptr: the mode alone
  };
  // The kernel stops at the first class that fits. Nobody owning a file of mode 0066 gets nothing,
  // though group and other could read and write. With u:nobody:rw and m::r the user keeps r, and
  // the w of other does not help. In "owning group or named group" nobody matches only the owning
  // group, so it may write but not read through g:root:r.
  const Case cases[] = {
      {"other reads, nobody's group does not", kRoot, kNobody, 0604, nullptr},
      {"nobody's group reads", kRoot, kNobody, 0640, nullptr},
      {"nobody's group reads and executes", kRoot, kNobody, 0756, nullptr},
      {"group and other read, nobody owns without rights", kNobody, kNobody, 0066, nullptr},
      {"other reads, nobody owns without rights", kNobody, kRoot, 0307, nullptr},
      {"nobody owns and reads", kNobody, kRoot, 0577, nullptr},
      {"other reads and writes", kRoot, kRoot, 0606, nullptr},
      {"nobody's group has nothing, other all", kRoot, kNobody, 0707, nullptr},
      {"named user without rights", kRoot, kRoot, 0644, "u::rw,u:nobody:-,g::r,m::r,o::r"},
      {"named user limited by the mask", kRoot, kRoot, 0666, "u::rw,u:nobody:rw,g::r,m::r,o::rw"},
      {"named group limited by the mask", kRoot, kRoot, 0600, "u::rw,g::-,g:nogroup:rw,m::r,o::-"},
      {"named group without rights", kRoot, kRoot, 0607, "u::rw,g::-,g:nogroup:-,m::rwx,o::rwx"},
      {"owning group or named group", kRoot, kNobody, 0600, "u::rw,g::w,g:root:r,m::rwx,o::-"},
      {"named user beats other", kRoot, kRoot, 0604, "u::rw,u:nobody:w,g::-,m::rw,o::r"},
  };
  // All the SIDs nobody holds. Everyone belongs here because it stands for the class of other.
  const std::vector<TSid> nobody{TSid::UnixUser(kNobody), TSid::UnixGroup(kNobody), TSid::Everyone()};
  struct Right {
    const char* test;
    std::uint32_t right;
  };
  const Right rights[] = {{"-r", FILE_READ_DATA}, {"-w", FILE_WRITE_DATA}, {"-x", FILE_EXECUTE}};
  const auto provider = SecurityProvider();
  for (const auto& c : cases) {
    if (c.acl != nullptr && !haveAcls) continue;
    const std::string path = temp.WriteFile(c.name, "data");
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0) << c.name;
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
    if (c.acl != nullptr) {
      // Replaces the whole ACL, so for these cases the entries decide and the mode set above no
      // longer does.
      ASSERT_EQ(RunProgram({"setfacl", "--set", c.acl, path}), 0) << c.name;
    }

    TSecurityDescriptor read;
    ASSERT_TRUE(provider->ReadFileSecurity(path, DACL_SECURITY_INFORMATION, read).Ok()) << c.name;
    ASSERT_TRUE(read.Dacl.has_value()) << c.name;
    std::vector<TAce> aces;
    ASSERT_EQ(ParseAcl(*read.Dacl, aces), 0u) << c.name;
    for (const auto& [test, right] : rights) {
      // The test command runs as nobody, so its exit status reflects the kernel's own permission
      // check for that account.
      const bool kernel = RunProgram({"runuser", "-u", "nobody", "--", "test", test, path}) == 0;
      EXPECT_EQ(ListGrants(aces, nobody, right), kernel) << c.name << ": test " << test;
    }
  }
}

}  // namespace
}  // namespace qel::platform
