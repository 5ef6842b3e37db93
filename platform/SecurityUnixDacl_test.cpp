#include "platform/SecurityUnixDacl.h"

#include <gtest/gtest.h>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

constexpr std::uint32_t kOwner = 1000;
constexpr std::uint32_t kGroup = 100;
constexpr std::uint8_t kInheritOnly = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE;
constexpr std::uint32_t kReadRights = FILE_GENERIC_READ;
constexpr std::uint32_t kReadExecuteRights = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

TUnixFileFacts Facts(std::uint32_t mode, bool isFolder) { return {kOwner, kGroup, mode, isFolder}; }

std::vector<TPosixAclEntry> ModeEntries(std::uint8_t owner, std::uint8_t group, std::uint8_t other) {
  return {{TPosixAclTag::UserObj, 0, owner}, {TPosixAclTag::GroupObj, 0, group}, {TPosixAclTag::Other, 0, other}};
}

TEST(SecurityUnixDacl, ModeBitsAndAclEntriesBecomeAllowedEntries) {
  TUnixPermissions permissions;
  permissions.Facts = Facts(0750, true);
  permissions.Access = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::User, 65534, 6}, {TPosixAclTag::GroupObj, 0, 5},
                        {TPosixAclTag::Mask, 0, 5},    {TPosixAclTag::Other, 0, 0}};
  permissions.Default = ModeEntries(7, 0, 4);
  const std::vector<TAce> expected{
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, TSid::UnixUser(kOwner)},
      // rw- limited by the mask r-x
      {ACCESS_ALLOWED_ACE_TYPE, 0, kReadRights, TSid::UnixUser(65534)},
      {ACCESS_ALLOWED_ACE_TYPE, 0, kReadExecuteRights, TSid::UnixGroup(kGroup)},
      {ACCESS_ALLOWED_ACE_TYPE, kInheritOnly, FILE_ALL_ACCESS, CreatorOwnerSid()},
      {ACCESS_ALLOWED_ACE_TYPE, kInheritOnly, kReadRights, TSid::Everyone()},
  };
  EXPECT_EQ(DaclOfUnixPermissions(permissions), expected);
}

TEST(SecurityUnixDacl, WritingOnAFolderAddsDeletingChildren) {
  EXPECT_EQ(RightsOfPosixPerms(kPosixWrite, false), FILE_GENERIC_WRITE);
  EXPECT_EQ(RightsOfPosixPerms(kPosixWrite, true), FILE_GENERIC_WRITE | FILE_DELETE_CHILD);
  EXPECT_EQ(PosixPermsOfRights(GENERIC_ALL), kPosixRead | kPosixWrite | kPosixExecute);
  EXPECT_EQ(PosixPermsOfRights(FILE_READ_ATTRIBUTES | SYNCHRONIZE), 0);
}

TEST(SecurityUnixDacl, DaclsBecomeModeBitsAndAcls) {
  struct Case {
    const char* name;
    bool isFolder;
    std::optional<std::vector<TAce>> dacl;
    std::uint32_t mode;
    std::vector<TPosixAclEntry> access;
    std::vector<TPosixAclEntry> defaults;
  };
  const Case cases[] = {
      {"no DACL is full access for everyone", false, std::nullopt, 04777, ModeEntries(7, 7, 7), {}},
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
    const auto change = UnixPermissionsOfDacl(c.dacl, Facts(04000, c.isFolder));
    ASSERT_EQ(change.Error, 0u) << c.name;
    EXPECT_EQ(change.Mode, c.mode) << c.name;
    EXPECT_EQ(change.Access, c.access) << c.name;
    EXPECT_EQ(change.Default, c.defaults) << c.name;
  }
}

TEST(SecurityUnixDacl, WhatUnixCannotExpressIsRefused) {
  const std::vector<std::vector<TAce>> refused{
      {{ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, TSid::Everyone()}},
      {{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, *TSid::Parse("S-1-5-18")}},
      {{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_READ_DATA, *TSid::Parse("S-1-5-21-1-2-3-1001")}},
  };
  for (const auto& dacl : refused) {
    const auto change = UnixPermissionsOfDacl(dacl, Facts(0600, false));
    EXPECT_EQ(change.Error, winerror::ERROR_NOT_SUPPORTED) << dacl.front().Sid.ToString();
    EXPECT_FALSE(change.Message.empty());
  }
}

TEST(SecurityUnixDacl, ReadingAndWritingBackChangesNothing) {
  TUnixPermissions permissions;
  permissions.Facts = Facts(02750, true);
  permissions.Access = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::User, 7, 6},  {TPosixAclTag::GroupObj, 0, 5},
                        {TPosixAclTag::Group, 9, 1},   {TPosixAclTag::Mask, 0, 7}, {TPosixAclTag::Other, 0, 0}};
  permissions.Default = {{TPosixAclTag::UserObj, 0, 7}, {TPosixAclTag::GroupObj, 0, 5}, {TPosixAclTag::Other, 0, 4}};
  const auto change = UnixPermissionsOfDacl(DaclOfUnixPermissions(permissions), permissions.Facts);
  ASSERT_EQ(change.Error, 0u);
  EXPECT_EQ(change.Mode, 02770u);
  EXPECT_EQ(change.Access, permissions.Access);
  EXPECT_EQ(change.Default, permissions.Default);
}

}  // namespace
}  // namespace qel::platform
