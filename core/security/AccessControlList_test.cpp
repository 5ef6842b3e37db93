/*
 * Checks access-control lists from raw ACL bytes up to the permission text shown per account.
 * Table rows are put into a list by Fill, one operation runs, and the result is read back entry by
 * entry or through ToString, which merges the entries of an account into one text. The expected
 * texts rely on the UnixEnhanced format, the initial value of a process-wide setting, so a test
 * that changes it has to put it back. The fixture near the end replaces the account lookup so that
 * a user and a group share one name, which shows that accounts are told apart by SID.
 */
#include "core/security/AccessControlList.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/security/ConsolidatedRights.h"
#include "core/security/PermissionSetting.h"
#include "core/security/SecurityTesting.h"
#include "core/security/User.h"
#include "platform/FileSystem.h"
#include "platform/SecurityAccounts.h"
#include "platform/SecurityErrors.h"

namespace qel {
namespace {

using platform::FILE_EXECUTE;
using platform::FILE_READ_DATA;
using platform::FILE_WRITE_DATA;
using enum TAccessElementType;

// Each right is a single bit: 0, 1 and 5 of the mask. These are the three bits that the
// UnixEnhanced text writes as r, w and x, so the expected texts below can be read straight from
// the masks.
constexpr TAccessRights kRead = FILE_READ_DATA;
constexpr TAccessRights kWrite = FILE_WRITE_DATA;
constexpr TAccessRights kExecute = FILE_EXECUTE;

// Parsed on the first call and shared afterwards. The dereference relies on the literal being a
// well-formed SID. The texts expected below show this account as "Users", without a domain in
// front.
const TSid& Users() {
  static const TSid sid = *TSid::Parse("S-1-5-32-545");
  return sid;
}
const TSid& System() {
  static const TSid sid = *TSid::Parse("S-1-5-18");
  return sid;
}
const TSid& Administrators() {
  static const TSid sid = *TSid::Parse("S-1-5-32-544");
  return sid;
}

// One row of a test table. Inheritance comes last and defaults to 0, so a row that leaves it out
// stands for an explicit entry without flags.
struct TEntry {
  TAccessElementType Type;
  TAccessRights Rights;
  TSid Sid;
  TInheritance Inheritance = 0;
};

// Marks the list as present before adding, because a list that is not present reads as "Everyone:
// full". With no entries this leaves a present but empty list, which grants nothing.
void Fill(TAccessControlList& list, const std::vector<TEntry>& entries) {
  list.SetPresent(true);
  for (const auto& entry : entries) list.Add(entry.Type, entry.Rights, entry.Sid, entry.Inheritance);
}

// Reduces a list to type and SID in list order, so that a test of the order can compare everything
// at once. Rights and flags are left out of the comparison.
std::vector<std::pair<TAccessElementType, TSid>> Order(const TAccessControlList& list) {
  std::vector<std::pair<TAccessElementType, TSid>> order;
  for (std::size_t i = 0; i < list.Count(); ++i) order.emplace_back(list[i].AccessElementType(), list[i].SID());
  return order;
}

// The bytes follow the Windows ACL layout: an 8-byte header with revision, total size at offset 2
// and entry count at offset 4, then the entries. Multi-byte fields are little-endian, so small
// values need only their first byte set.
TEST(AccessControlList, LoadsAllowedAndDeniedEntriesAndBuildsThemBack) {
  // S-1-1-0 in binary: revision 1, one sub-authority, the authority 1 in six big-endian bytes,
  // then the sub-authority 0 in four bytes.
  const std::vector<std::uint8_t> everyone{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  std::vector<std::uint8_t> acl{2, 0, 0, 0, 3, 0, 0, 0};
  // An entry is 4 bytes of header, 4 of mask and the 12 of the SID, which gives the size 20
  // written into its third byte.
  const auto addAce = [&](std::uint8_t type, std::uint8_t flags, std::uint8_t mask) {
    acl.insert(acl.end(), {type, flags, 20, 0, mask, 0, 0, 0});
    acl.insert(acl.end(), everyone.begin(), everyone.end());
  };
  addAce(0, 0, 0x01);
  addAce(2, 0, 0x02);  // an audit entry: not part of the model
  addAce(1, 0x13, 0x04);
  // Three entries make 8 + 3 * 20 = 68 bytes, which still fits the low byte of the size field.
  acl[2] = static_cast<std::uint8_t>(acl.size());

  TAccessControlList list;
  list.LoadFromAcl(acl);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[1].AccessElementType(), aetAccessDenied);
  EXPECT_EQ(list[1].AccessRights(), 0x04u);
  EXPECT_EQ(list[1].Inheritance(), 0x13u);
  EXPECT_TRUE(list[1].IsInherited());

  // The audit entry is dropped on loading, so building yields 8 + 2 * 20 = 48 bytes and a count of
  // 2. The bytes 28 to 47 of the input, the middle entry, are therefore skipped when the expected
  // entries are copied.
  std::vector<std::uint8_t> expected{2, 0, 48, 0, 2, 0, 0, 0};
  expected.insert(expected.end(), acl.begin() + 8, acl.begin() + 28);
  expected.insert(expected.end(), acl.begin() + 48, acl.end());
  EXPECT_EQ(list.BuildAcl(), expected);

  list.LoadFromAcl({});  // nothing: the list stays
  EXPECT_EQ(list.Count(), 2u);
  // The header now claims 200 bytes while the buffer holds 68, so loading has to fail instead of
  // reading past the end.
  acl[2] = 200;
  try {
    list.LoadFromAcl(acl);
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_INVALID_ACL);
  }
}

// Explicit entries come before inherited ones, and denied before allowed within each group. The
// entry of e carries a container flag but not the inherited one, so it stays with the explicit
// entries, behind the unflagged a.
TEST(AccessControlList, SortCanonicalOrdersExplicitFlaggedAndInheritedDeniedFirst) {
  const TSid a = TSid::UnixUser(1), b = TSid::UnixUser(2), c = TSid::UnixUser(3), d = TSid::UnixUser(4),
             e = TSid::UnixUser(5);
  TAccessControlList list;
  Fill(list, {{aetAccessAllowed, kRead, a},
              {aetAccessDenied, kRead, b},
              {aetAccessAllowed, kRead, c, kInherited},
              {aetAccessDenied, kRead, d, kInherited},
              {aetAccessAllowed, kRead, e, kContainerInherit}});
  list.SortCanonical();
  const std::vector<std::pair<TAccessElementType, TSid>> expected{
      {aetAccessDenied, b}, {aetAccessAllowed, a}, {aetAccessAllowed, e}, {aetAccessDenied, d}, {aetAccessAllowed, c}};
  EXPECT_EQ(Order(list), expected);
  // Sorting moves elements about; each must still point to the list that holds it, which is
  // checked here on the first.
  EXPECT_EQ(list[0].Owner(), &list);
}

// The text of an account lists denied rights before allowed ones, and a denied right is taken out
// of the allowed ones wherever its entry stands. Allowing r, w and x and denying w gives "-w+r+x"
// in both orders. Attribute rights alone have no letter, so such an account yields no text at all.
TEST(AccessControlList, ConsolidatedTextsShowEffectiveRightsPerAccount) {
  struct Case {
    const char* name;
    std::vector<TEntry> entries;
    const char* expected;
  };
  const Case cases[] = {
      {"two allowed entries", {{aetAccessAllowed, kRead, Users()}, {aetAccessAllowed, kWrite, Users()}}, "Users: +r+w"},
      {"denied after allowed",
       {{aetAccessAllowed, kRead | kWrite | kExecute, Users()}, {aetAccessDenied, kWrite, Users()}},
       "Users: -w+r+x"},
      {"denied before allowed",
       {{aetAccessDenied, kWrite, Users()}, {aetAccessAllowed, kRead | kWrite | kExecute, Users()}},
       "Users: -w+r+x"},
      {"generic all", {{aetAccessAllowed, platform::GENERIC_ALL, Users()}}, "Users: full"},
      {"generic read", {{aetAccessAllowed, platform::GENERIC_READ, Users()}}, "Users: +r"},
      {"rights without letters", {{aetAccessAllowed, platform::FILE_READ_ATTRIBUTES, Users()}}, ""},
      {"accounts sorted",
       {{aetAccessAllowed, kRead, System()}, {aetAccessAllowed, platform::FILE_ALL_ACCESS, Administrators()}},
       "Administrators: full | SYSTEM: +r"},
  };
  for (const auto& c : cases) {
    TAccessControlList list;
    Fill(list, c.entries);
    EXPECT_EQ(list.ToString(), c.expected) << c.name;
  }

  // An absent list and an empty one are opposites: without a list everyone may do everything,
  // while a present list without entries lets nobody in.
  TAccessControlList withoutDacl;
  EXPECT_EQ(withoutDacl.ToString(), "Everyone: full");
  TAccessControlList emptyDacl;
  emptyDacl.SetPresent(true);
  EXPECT_EQ(emptyDacl.ToString(), "Everyone: -r-w-x");

  // The filter picks entries by their inherited flag before they are consolidated. The Users entry
  // is added first but printed last, since accounts are sorted by name. The second argument is the
  // separator and plays no part when one account is left.
  TAccessControlList mixed;
  Fill(mixed, {{aetAccessAllowed, kRead, Users(), kInherited}, {aetAccessAllowed, kWrite, System()}});
  EXPECT_EQ(mixed.ToString(TAclInheritance::aiInheritedOnly, {}), "Users: +r");
  EXPECT_EQ(mixed.ToString(TAclInheritance::aiNonInheritedOnly, {}), "SYSTEM: +w");
  EXPECT_EQ(mixed.ToString(TAclInheritance::aiAll, "; "), "SYSTEM: +w; Users: +r");
}

// The first member holds allowed rights, the second denied ones. Combine lets a denial remove the
// same bit from the allowed side, so read and write plus a denied write leaves read allowed and
// write denied. The plus operator merely unites both sides and may keep a bit in each. A value
// with rights on both sides has no single type and throws; one with none counts as denied.
TEST(AccessControlList, ConsolidatedRightsCombineAndRefuseBothKinds) {
  TConsolidatedAccessControlRight right{kRead | kWrite, 0};
  right.Combine({0, kWrite});
  EXPECT_EQ(right, (TConsolidatedAccessControlRight{kRead, kWrite}));
  EXPECT_EQ((TConsolidatedAccessControlRight{0, kWrite} + TConsolidatedAccessControlRight{kWrite, 0}),
            (TConsolidatedAccessControlRight{kWrite, kWrite}));
  EXPECT_EQ((TConsolidatedAccessControlRight{kRead, 0}).AccessElementType(), aetAccessAllowed);
  EXPECT_EQ((TConsolidatedAccessControlRight{0, 0}).AccessElementType(), aetAccessDenied);
  EXPECT_THROW((void)right.AccessElementType(), EInvalidOperation);
}

// Order does not matter, but the entries must match in both directions. Comparing the shorter list
// with the longer one catches a check that only looks up its own entries in the other, and the
// empty list is the extreme case of that.
TEST(AccessControlList, EqualsComparesBothWaysBySid) {
  const auto make = [](const std::vector<TEntry>& entries) {
    auto list = std::make_unique<TAccessControlList>();
    Fill(*list, entries);
    return list;
  };
  const auto users = make({{aetAccessAllowed, kRead, Users()}, {aetAccessDenied, kWrite, System()}});
  const auto reordered = make({{aetAccessDenied, kWrite, System()}, {aetAccessAllowed, kRead, Users()}});
  const auto fewer = make({{aetAccessAllowed, kRead, Users()}});
  const auto empty = make({});
  EXPECT_TRUE(users->Equals(reordered.get()));
  EXPECT_FALSE(users->Equals(fewer.get()));
  EXPECT_FALSE(fewer->Equals(users.get()));
  EXPECT_FALSE(empty->Equals(users.get()));
  EXPECT_TRUE(empty->Equals(make({}).get()));
  EXPECT_FALSE(users->Equals(nullptr));

  // A user and a group of the same name are different trustees.
  const auto user = platform::UserNameOf(0);
  const auto group = platform::GroupNameOf(0);
  // Needs a system where user 0 and group 0 both resolve to the same name, as with root on Linux.
  // Elsewhere the block is passed over without a failure.
  if (user && group && *user == *group) {
    const auto both = make({{aetAccessAllowed, kRead, TSid::UnixGroup(0)}, {aetAccessAllowed, kRead, TSid::UnixUser(0)}});
    const auto swapped = make({{aetAccessAllowed, kRead, TSid::UnixUser(0)}, {aetAccessAllowed, kRead, TSid::UnixGroup(0)}});
    const auto userOnly = make({{aetAccessAllowed, kRead, TSid::UnixUser(0)}});
    const auto groupOnly = make({{aetAccessAllowed, kRead, TSid::UnixGroup(0)}});
    EXPECT_TRUE(both->Equals(swapped.get()));
    EXPECT_FALSE(userOnly->Equals(groupOnly.get()));
  }
}

// The third entry differs from the first only in its flags and still counts as a duplicate. Flags
// of 0 on the survivor prove that the earlier entry was the one kept.
TEST(AccessControlList, RemoveDuplicatesKeepsTheFirst) {
  TAccessControlList list;
  Fill(list, {{aetAccessAllowed, kRead, Users()}, {aetAccessAllowed, kRead, System()},
              {aetAccessAllowed, kRead, Users(), kObjectInherit}});
  list.RemoveDuplicates();
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[0].Inheritance(), 0u);
  EXPECT_EQ(list[1].SID(), System());
}

// More allowed rights rank higher, more denied rights rank lower: denying read and write is lower
// than denying read alone. When neither mask contains the other, or the types differ, the result
// is prDifferent. The last row has two different SIDs and is still equal, so the account does not
// enter into it.
TEST(AccessControlList, ComparePrivilegesWeighsDeniedRightsTheOtherWay) {
  struct Case {
    TEntry left;
    TEntry right;
    TPrivilegeRelation expected;
  };
  const Case cases[] = {
      {{aetAccessDenied, kRead | kWrite, Users()}, {aetAccessDenied, kRead, Users()}, TPrivilegeRelation::prLower},
      {{aetAccessAllowed, kRead, Users()}, {aetAccessAllowed, kWrite, Users()}, TPrivilegeRelation::prDifferent},
      {{aetAccessAllowed, kRead | kWrite, Users()}, {aetAccessAllowed, kRead, Users()}, TPrivilegeRelation::prHigher},
      {{aetAccessDenied, kRead, Users()}, {aetAccessDenied, kRead | kWrite, Users()}, TPrivilegeRelation::prHigher},
      {{aetAccessAllowed, kRead, Users()}, {aetAccessDenied, kRead, Users()}, TPrivilegeRelation::prDifferent},
      {{aetAccessAllowed, kRead, Users()}, {aetAccessAllowed, kRead, System()}, TPrivilegeRelation::prEqual},
  };
  for (const auto& c : cases) {
    // The elements stand alone, with no owning list, as comparing needs only their type and
    // rights.
    const TAccessControlElement left(nullptr, c.left.Type, c.left.Rights, c.left.Sid, 0);
    const TAccessControlElement right(nullptr, c.right.Type, c.right.Rights, c.right.Sid, 0);
    EXPECT_EQ(left.ComparePrivileges(right), c.expected)
        << EnumToString(c.left.Type) << c.left.Rights << " vs " << EnumToString(c.right.Type) << c.right.Rights;
  }
}

// Despite its name the call changes the list it is made on and takes the entries from its
// argument. Read and write of Users are united. System had write denied and gets it allowed, which
// empties the denied entry and removes it. Everyone is new and is added with its flags 0x13
// cleared to 0.
TEST(AccessControlList, MergeIntoAddsNewAccountsAndLetsAllowedWin) {
  TAccessControlList own;
  Fill(own, {{aetAccessAllowed, kRead, Users()}, {aetAccessDenied, kWrite, System()},
             {aetAccessAllowed, kRead, Administrators()}});
  TAccessControlList foreign;
  Fill(foreign, {{aetAccessAllowed, kRead, TSid::Everyone(), kDirectoryDefaultInheritance},
                 {aetAccessAllowed, kWrite, Users()},
                 {aetAccessAllowed, kWrite, System()},
                 {aetAccessAllowed, kRead | kWrite, Administrators(), kObjectInherit}});
  own.MergeInto(foreign);
  EXPECT_EQ(own.ToString(), "Administrators: +r+w | Everyone: +r | SYSTEM: +w | Users: +r+w");
  for (std::size_t i = 0; i < own.Count(); ++i) {
    EXPECT_EQ(own[i].Inheritance(), 0u) << i;
    EXPECT_NE(own[i].AccessElementType(), aetAccessDenied) << i;  // the emptied denied entry is gone
  }
}

// Names the user 1000 and the group 1000 alike, as Linux names most users'
// private groups.
class TSameNamedAccountsProvider : public platform::TSecurityProvider {
 public:
  // Both SIDs get the same name and differ only in domain and kind, so code that compares bare
  // names would mix them up. Returning 0 reports success; other accounts go on to the base
  // provider.
  std::uint32_t LookupAccountSid(const TSid& sid, platform::TAccountName& account) const override {
    if (sid == TSid::UnixUser(1000)) {
      account = {"alice", std::string(platform::kUnixUserDomain), platform::TSidNameUse::SidTypeUser};
      return 0;
    }
    if (sid == TSid::UnixGroup(1000)) {
      account = {"alice", std::string(platform::kUnixGroupDomain), platform::TSidNameUse::SidTypeGroup};
      return 0;
    }
    return TSecurityProvider::LookupAccountSid(sid, account);
  }
};

// Members are constructed before SetUp runs, so the provider is already installed when the caches
// are emptied and no name looked up earlier survives. TearDown empties them again so that "alice"
// does not leak into later tests.
class SameNamedAccounts : public ::testing::Test {
 protected:
  void SetUp() override { TUser::ReleaseCaches(); }
  void TearDown() override { TUser::ReleaseCaches(); }

  const qel::testing::TScopedSecurityProvider fInstalled{std::make_shared<TSameNamedAccountsProvider>()};
  const TSid fUser = TSid::UnixUser(1000);
  const TSid fGroup = TSid::UnixGroup(1000);
};

// Rights are gathered per SID although both accounts print as "alice". Denying write to the user
// turns only the user's text into "-w+r". In the last case the two user entries combine to "+r+x"
// across the group entry between them.
TEST_F(SameNamedAccounts, UserAndGroupKeepTheirOwnRights) {
  struct Case {
    const char* name;
    std::vector<TEntry> entries;
    const char* expected;  // accounts of the same name in list order
  };
  const Case cases[] = {
      {"mode 0460: the owner may only read",
       {{aetAccessAllowed, kRead, fUser}, {aetAccessAllowed, kRead | kWrite, fGroup}},
       "alice: +r | alice: +r+w"},
      {"group entry first", {{aetAccessAllowed, kRead | kWrite, fGroup}, {aetAccessAllowed, kRead, fUser}},
       "alice: +r+w | alice: +r"},
      {"denying the user leaves the group its rights",
       {{aetAccessAllowed, kRead | kWrite, fUser},
        {aetAccessAllowed, kRead | kWrite, fGroup},
        {aetAccessDenied, kWrite, fUser}},
       "alice: -w+r | alice: +r+w"},
      {"entries of one account still combine",
       {{aetAccessAllowed, kRead, fUser}, {aetAccessAllowed, kWrite, fGroup}, {aetAccessAllowed, kExecute, fUser}},
       "alice: +r+x | alice: +w"},
  };
  for (const auto& c : cases) {
    TAccessControlList list;
    Fill(list, c.entries);
    EXPECT_EQ(list.ToString(), c.expected) << c.name;
  }
}

// The user's read is already covered by the existing read and write, so only the group adds an
// entry. Both texts look alike, which is why the SID of the second entry is checked separately.
TEST_F(SameNamedAccounts, MergingMatchesAccountsBySid) {
  TAccessControlList own;
  Fill(own, {{aetAccessAllowed, kRead | kWrite, fUser}});
  TAccessControlList foreign;
  Fill(foreign, {{aetAccessAllowed, kRead, fUser}, {aetAccessAllowed, kRead | kWrite, fGroup}});
  own.MergeInto(foreign);
  ASSERT_EQ(own.Count(), 2u);
  EXPECT_EQ(own[1].SID(), fGroup);
  EXPECT_EQ(own.ToString(), "alice: +r+w | alice: +r+w");
}

// Covers the edges of the text functions: the first and last named bit, a bit without a name, a
// value outside its enum and a mask of 0. 5 in four digits is "0101". Read and execute set bits 0
// and 5, the two ones at the right of the long string, and 0x81 sets bits 0 and 7.
TEST(AccessControlList, TextsOfRightsAndSettings) {
  EXPECT_EQ(AccessRightToString(0), "List folder / read data");
  EXPECT_EQ(AccessRightToString(31), "Read");
  EXPECT_EQ(AccessRightToString(9), "");
  EXPECT_EQ(AccessElementTypeToString(aetNoEffectiveAccess), "No effective access");
  EXPECT_THROW((void)AclInheritanceToString(static_cast<TAclInheritance>(7)), EUnknownEnumException);
  EXPECT_EQ(AccessMaskToBitString(5, 4), "0101");
  EXPECT_EQ(AccessMaskToBitString(0, 32), "");
  EXPECT_EQ(RightsToString(kRead | kExecute, "+", TAclStringFormat::BitVector),
            "+00000000000000000000000000100001");
  EXPECT_EQ(TPermissionSetting::Create("Users", TAclInheritance::aiInheritedOnly, 0x81).ToString(),
            "Users: [List folder / read data, Read attributes] (Inherited only)");
  EXPECT_EQ(TPermissionSetting::Create("Users", TAclInheritance::aiAll, 0).ToString(), "Users: []");
}

}  // namespace
}  // namespace qel
