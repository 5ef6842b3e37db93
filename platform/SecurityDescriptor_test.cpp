/*
 * Tests the ACL and descriptor code against exact bytes and by round trips. ACLs are compared with
 * a hand-written layout and descriptors are written and parsed again; a complete stored descriptor
 * is decoded down to its single entry. Damaged copies of good input cover the error returns.
 */
#include "platform/SecurityDescriptor.h"

#include <gtest/gtest.h>

#include "platform/SecurityTesting.h"

#include "platform/SecurityAcl.h"
#include "platform/SecurityErrors.h"

namespace qel::platform {
namespace {

using namespace testing;

// Joins the pieces in order, so an expected ACL can be laid out as header, entry, SID, entry, SID.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SecurityAcl, BuildsTheBinaryFormAndReadsItBack) {
  const std::vector<TAce> aces{
      {ACCESS_ALLOWED_ACE_TYPE, 0, 0x1200A9, TSid::Everyone()},
      {ACCESS_DENIED_ACE_TYPE, INHERITED_ACE, FILE_WRITE_DATA, *TSid::Parse("S-1-5-18")},
  };
  // The size field is 48: 8 bytes of header and two entries of 20, each 8 bytes of fixed fields
  // and a 12-byte SID. The third byte of each entry repeats its own 20.
  const Bytes expected = Concat({
      {ACL_REVISION, 0, 48, 0, 2, 0, 0, 0},
      {0, 0, 20, 0, 0xA9, 0x00, 0x12, 0x00}, kEveryoneSid,
      {1, 0x10, 20, 0, 0x02, 0, 0, 0}, kSystemSid,
  });
  Bytes built;
  ASSERT_EQ(BuildAcl(aces, built), 0u);
  EXPECT_EQ(built, expected);
  std::vector<TAce> read;
  ASSERT_EQ(ParseAcl(built, read), 0u);
  // TAce compares by all its fields, so this covers type, flags, mask, SID and order at once.
  EXPECT_EQ(read, aces);

  Bytes truncated = expected;
  truncated[2] = 200;  // size beyond the bytes
  EXPECT_EQ(ParseAcl(truncated, read), winerror::ERROR_INVALID_ACL);
  EXPECT_EQ(BuildAcl(std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0, 1, TSid()}}, built), winerror::ERROR_INVALID_SID);
}

TEST(SecurityAcl, GenericRightsMapToFileRights) {
  EXPECT_EQ(MapGenericFileRights(GENERIC_ALL), FILE_ALL_ACCESS);
  EXPECT_EQ(MapGenericFileRights(GENERIC_READ), FILE_GENERIC_READ);
  // DELETE is not a generic right and has to pass through beside the mapped ones.
  EXPECT_EQ(MapGenericFileRights(GENERIC_WRITE | DELETE), FILE_GENERIC_WRITE | DELETE);
  EXPECT_EQ(MapGenericFileRights(FILE_EXECUTE), FILE_EXECUTE);
}

TEST(SecurityDescriptor, SelfRelativeFormRoundTripsEveryPart) {
  Bytes emptyAcl;
  ASSERT_EQ(BuildAcl({}, emptyAcl), 0u);
  Bytes oneAce;
  ASSERT_EQ(BuildAcl(std::vector<TAce>{{ACCESS_ALLOWED_ACE_TYPE, 0, 1, TSid::Everyone()}}, oneAce), 0u);

  struct Case {
    const char* name;
    TSecurityDescriptor descriptor;
  };
  // The cases keep a missing DACL apart from an empty one: the first comes back as nothing, the
  // second as an 8-byte list without entries. Control holds no presence bits here, because parsing
  // strips them and the comparison would fail; SE_DACL_DEFAULTED is not derived and must survive.
  const Case cases[] = {
      {"all parts", {0, *TSid::Parse("S-1-5-32-544"), *TSid::Parse("S-1-5-18"), oneAce, std::nullopt}},
      {"no DACL", {0, TSid::Everyone(), TSid(), std::nullopt, std::nullopt}},
      {"empty DACL", {SE_DACL_DEFAULTED, TSid(), TSid(), emptyAcl, emptyAcl}},
  };
  for (const auto& c : cases) {
    const Bytes bytes = ToSelfRelative(c.descriptor);
    TSecurityDescriptor read;
    ASSERT_EQ(ParseSecurityDescriptor(bytes, read), 0u) << c.name;
    EXPECT_EQ(read, c.descriptor) << c.name;
  }
}

TEST(SecurityDescriptor, ReadsWhatNtfsStoresAndRefusesBrokenDescriptors) {
  // As ntfs-3g gives it for a new file: owner and group Administrators, one
  // entry granting Everyone full access.
  const Bytes stored{0x01, 0x00, 0x04, 0x80, 0x14, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x34, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20, 0x00,
                     0x00, 0x00, 0x20, 0x02, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20,
                     0x00, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00, 0x02, 0x00, 0x1c, 0x00, 0x01, 0x00, 0x00, 0x00,
                     0x00, 0x03, 0x14, 0x00, 0xff, 0x01, 0x1f, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x01, 0x00, 0x00, 0x00, 0x00};
  // In these 80 bytes the control word is 0x8004 (self-relative, DACL present). The owner lies at
  // 0x14 = 20, the group at 0x24 = 36 and the DACL at 0x34 = 52, with a size of 0x1c = 28 that
  // reaches exactly to the end.
  TSecurityDescriptor descriptor;
  ASSERT_EQ(ParseSecurityDescriptor(stored, descriptor), 0u);
  EXPECT_EQ(descriptor.Owner.ToString(), "S-1-5-32-544");
  EXPECT_EQ(descriptor.Group.ToString(), "S-1-5-32-544");
  ASSERT_TRUE(descriptor.Dacl.has_value());
  std::vector<TAce> aces;
  ASSERT_EQ(ParseAcl(*descriptor.Dacl, aces), 0u);
  ASSERT_EQ(aces.size(), 1u);
  EXPECT_EQ(aces[0], (TAce{ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS,
                           TSid::Everyone()}));

  Bytes notSelfRelative = stored;
  // Clears the high byte of the control word and with it SE_SELF_RELATIVE.
  notSelfRelative[3] = 0;
  Bytes ownerOutside = stored;
  // Moves the owner to offset 240, beyond the 80 bytes. The third broken input below is one byte
  // shorter than the 20-byte header.
  ownerOutside[4] = 0xF0;
  for (const Bytes& broken : {notSelfRelative, ownerOutside, Bytes(stored.begin(), stored.begin() + 19)})
    EXPECT_EQ(ParseSecurityDescriptor(broken, descriptor), winerror::ERROR_INVALID_SECURITY_DESCR);
}

TEST(SecurityDescriptor, ReplacingPartsKeepsTheOthers) {
  const TSecurityDescriptor stored{0, TSid::UnixUser(1), TSid::UnixGroup(2), Bytes{2, 0, 8, 0, 0, 0, 0, 0},
                                   std::nullopt};
  // Only the owner is set; the group and DACL of parts stay empty, so a part copied without being
  // asked for would show.
  TSecurityDescriptor parts;
  parts.Owner = TSid::UnixUser(7);
  const auto replaced = ReplaceDescriptorParts(stored, parts, OWNER_SECURITY_INFORMATION);
  EXPECT_EQ(replaced.Owner, TSid::UnixUser(7));
  EXPECT_EQ(replaced.Group, stored.Group);
  EXPECT_EQ(replaced.Dacl, stored.Dacl);
  // Asking for the DACL when parts has none must remove the stored list, not keep it.
  EXPECT_FALSE(ReplaceDescriptorParts(stored, parts, DACL_SECURITY_INFORMATION).Dacl.has_value());
}

}  // namespace
}  // namespace qel::platform
