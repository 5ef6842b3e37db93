/*
 * Runs the directory group enumerators, the account layer and the raw search against a test LDAP
 * server filled from the entries below. A global environment starts the server once and publishes
 * it through a pointer. Before each test the fixture points the shared network, search and
 * enumerator hooks at that server, and it takes them out again afterwards. The caches of names and
 * users are released on both sides of a test, because an answer kept from one directory would be
 * wrong for the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/security/Network.h"
#include "core/security/SecurityErrors.h"
#include "core/security/SecurityTesting.h"
#include "core/security/Sid.h"
#include "core/security/Sid2Username.h"
#include "core/security/User.h"
#include "enumerators/DirectoryGroupsEnumerator.h"
#include "enumerators/DirectoryGroupsSearch.h"
#include "enumerators/DirectoryGroupsTesting.h"
#include "tests/LdapServer.h"

namespace qel {
namespace {

// Users first: the memberof overlay fills memberOf when a group names them.
constexpr const char* kDirectoryEntries = R"(dn: ou=people,dc=tolvane,dc=test
objectClass: organizationalUnit
ou: people

dn: ou=groups,dc=tolvane,dc=test
objectClass: organizationalUnit
ou: groups

dn: ou=other,dc=tolvane,dc=test
objectClass: organizationalUnit
ou: other

dn: cn=alice,ou=people,dc=tolvane,dc=test
objectClass: user
cn: alice
sAMAccountName: alice
primaryGroupID: 513

dn: cn=bob,ou=people,dc=tolvane,dc=test
objectClass: user
cn: bob
sAMAccountName: bob

dn: cn=dave,ou=people,dc=tolvane,dc=test
objectClass: user
cn: dave
sAMAccountName: dave

dn: cn=Engineers,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Engineers
sAMAccountName: Engineers
member: cn=alice,ou=people,dc=tolvane,dc=test

dn: cn=All Staff,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: All Staff
sAMAccountName: All Staff
member: cn=Engineers,ou=groups,dc=tolvane,dc=test

dn: cn=Staff,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Staff
sAMAccountName: Staff
member: cn=alice,ou=people,dc=tolvane,dc=test

dn: cn=staff,ou=other,dc=tolvane,dc=test
objectClass: group
cn: staff
sAMAccountName: staff2
member: cn=alice,ou=people,dc=tolvane,dc=test

dn: cn=Administrators,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Administrators
sAMAccountName: Administrators
objectSid: S-1-5-32-544
member: cn=alice,ou=people,dc=tolvane,dc=test

dn: cn=Ops*,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Ops*
sAMAccountName: Ops*
member: cn=bob,ou=people,dc=tolvane,dc=test

dn: cn=Ops Team,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Ops Team
sAMAccountName: Ops Team
member: cn=bob,ou=people,dc=tolvane,dc=test

dn: cn=Night Shift,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Night Shift
sAMAccountName: Night Shift
member: cn=Ops*,ou=groups,dc=tolvane,dc=test

dn: cn=Day Shift,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Day Shift
sAMAccountName: Day Shift
member: cn=Ops Team,ou=groups,dc=tolvane,dc=test

dn: cn=R&D (Lab),ou=groups,dc=tolvane,dc=test
objectClass: group
cn: R&D (Lab)
sAMAccountName: R&D (Lab)

dn: cn=Research,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Research
sAMAccountName: Research
member: cn=R&D (Lab),ou=groups,dc=tolvane,dc=test

dn: cn=Loop A,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Loop A
sAMAccountName: Loop A
member: cn=dave,ou=people,dc=tolvane,dc=test

dn: cn=Loop B,ou=groups,dc=tolvane,dc=test
objectClass: group
cn: Loop B
sAMAccountName: Loop B
member: cn=Loop A,ou=groups,dc=tolvane,dc=test

dn: cn=Loop A,ou=groups,dc=tolvane,dc=test
changetype: modify
add: member
member: cn=Loop B,ou=groups,dc=tolvane,dc=test
)";

// Owned by the environment below and null outside its SetUp and TearDown, hence the fixture's
// check before the first use.
testing::TLdapServer* gDirectoryServer = nullptr;

// One server for the whole program, started before any test runs threads.
class TDirectoryServerEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    fServer = std::make_unique<testing::TLdapServer>(kDirectoryEntries);
    gDirectoryServer = fServer.get();
  }
  void TearDown() override {
    // Cleared before the server is destroyed, so that the pointer never refers to a dead object.
    gDirectoryServer = nullptr;
    fServer.reset();
  }

 private:
  std::unique_ptr<testing::TLdapServer> fServer;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// to make the registration run during static initialization, before RUN_ALL_TESTS.
[[maybe_unused]] ::testing::Environment* const gDirectoryEnvironment =
    ::testing::AddGlobalTestEnvironment(new TDirectoryServerEnvironment);

// The accounts that a domain member would resolve: alice's SID in the domain,
// and the domain's "Domain Users" group.
class TDomainAccountsProvider final : public platform::TSecurityProvider {
 public:
  // Ends with a hyphen so that a relative ID can be appended: with "513" it becomes
  // S-1-5-21-7-8-9-513.
  static constexpr const char* kDomainSid = "S-1-5-21-7-8-9-";
  // Answers for the exact spelling "alice" and leaves other names to the base provider. The result
  // is an error code, with 0 for success.
  std::uint32_t LookupAccountName(std::string_view name, platform::TAccountSid& account) const override {
    if (name != "alice") return platform::TSecurityProvider::LookupAccountName(name, account);
    account.Domain = "TOLVANE";
    account.Use = platform::TSidNameUse::SidTypeUser;
    return TryStringToSid(account.Sid, std::string(kDomainSid) + "1104") ? 0 : 87;
  }
  // Gives the name behind alice's primaryGroupID 513. No group entry in the directory stands for
  // that number, so the expected "TOLVANE\Domain Users" is put together from this domain and name.
  std::uint32_t LookupAccountSid(const TSid& sid, platform::TAccountName& account) const override {
    if (SidToString(sid) != std::string(kDomainSid) + "513")
      return platform::TSecurityProvider::LookupAccountSid(sid, account);
    account = {"Domain Users", "TOLVANE", platform::TSidNameUse::SidTypeGroup};
    return 0;
  }
};

class DirectoryGroupsServer : public ::testing::Test {
 protected:
  // The assertions come first: a fatal failure here makes GoogleTest skip the test body, so no
  // test runs against a server that did not start.
  void SetUp() override {
    ASSERT_NE(gDirectoryServer, nullptr);
    ASSERT_EQ(gDirectoryServer->Error(), "");
    // This domain corresponds to the base DC=tolvane,DC=test, the suffix of the entries above.
    TNetwork::Install(New<testing::TFixedDomainNetwork>("tolvane.test"));
    TLdapDirectoryOptions options;
    // Replaces the server that the base path would name, so tolvane.test need not resolve to a
    // host.
    options.ServerUri = gDirectoryServer->Uri();
    options.Timeout = std::chrono::seconds(5);
    InstallDirectoryGroups(options);
    // Released after the hooks are in place, so that later lookups ask the test directory and not
    // a cache filled by an earlier test.
    TSID2Username::ReleaseCache();
    TUser::ReleaseCaches();
  }
  // Also runs when SetUp stopped at an assertion, so it must not rely on the hooks having been
  // installed.
  void TearDown() override {
    TNetwork::Install(nullptr);
    TDirectorySearch::Install(nullptr);
    TUserGroupsEnumerator::SetFactory(nullptr);
    TSID2Username::ReleaseCache();
    TUser::ReleaseCaches();
  }
  // Uses the enumerator up and keeps its order, so the comparisons below check the order as well
  // as the names.
  static std::vector<std::string> Names(IUserGroupsEnumerator& groups) {
    std::vector<std::string> names;
    while (groups.Next()) names.push_back(groups.CurrentName());
    return names;
  }
};

TEST_F(DirectoryGroupsServer, UsersAndGroupsListTheirDirectGroups) {
  // Needed for alice's primary group alone; the other groups expected below come from directory
  // entries.
  const testing::TScopedSecurityProvider accounts(std::make_shared<TDomainAccountsProvider>());
  struct TCase {
    bool User;
    std::string Name;
    std::vector<std::string> Groups;
  };
  // Direct groups only: alice reaches All Staff through Engineers, so it is missing from her list.
  // The names are sorted; bob's entries name Ops* before Ops Team, yet the space sorts before the
  // asterisk. "Ops*" and "R&D (Lab)" hold characters with a meaning in LDAP filters. Taken as a
  // wildcard, "Ops*" would match Ops Team too and bring in Day Shift.
  const TCase cases[] = {
      // memberOf twice as "Staff" (in two places) is listed once; the primary
      // group comes with its domain.
      {true, "alice", {"Administrators", "Engineers", "Staff", "TOLVANE\\Domain Users"}},
      {true, "bob", {"Ops Team", "Ops*"}},
      {true, "nobody", {}},
      {false, "Engineers", {"All Staff"}},
      {false, "Ops*", {"Night Shift"}},
      {false, "R&D (Lab)", {"Research"}},
      {false, "All Staff", {}},
  };
  for (const auto& test : cases) {
    // The first branch is converted to the interface pointer because the two enumerator classes
    // give the conditional no common type by themselves.
    const std::shared_ptr<IUserGroupsEnumerator> groups =
        test.User ? std::shared_ptr<IUserGroupsEnumerator>(New<TADUserGroupsEnumerator>(test.Name, ""))
                  : New<TADGroupGroupsEnumerator>(test.Name, "");
    EXPECT_EQ(Names(*groups), test.Groups) << test.Name;
  }
}

TEST_F(DirectoryGroupsServer, TheAccountLayerSeesDirectoryGroups) {
  // alice is a member of the Administrators entry, which carries the SID S-1-5-32-544; bob is not.
  EXPECT_TRUE(TUser::IsDomainAdmin("alice"));
  EXPECT_FALSE(TUser::IsDomainAdmin("bob"));
  // Nested through a group, and through a cycle of groups.
  EXPECT_TRUE(TUser::IsInGroup("alice", "All Staff"));
  // bob's groups lead to Night Shift and Day Shift, and neither leads on to All Staff.
  EXPECT_FALSE(TUser::IsInGroup("bob", "All Staff"));
  EXPECT_TRUE(TUser::IsInGroup("bob", "Night Shift"));
  // dave is in Loop A, which is a member of Loop B, which in turn is a member of Loop A.
  EXPECT_TRUE(TUser::IsInGroup("dave", "Loop B"));
  // A negative answer needs every reachable group looked at, so this call ends only if the walk
  // does not follow Loop A and Loop B round again.
  EXPECT_FALSE(TUser::IsInGroup("dave", "Research"));
}

TEST_F(DirectoryGroupsServer, AnUnreachableDirectoryRaisesOnlyWhenAsked) {
  TLdapDirectoryOptions options;
  options.ServerUri = "ldap://127.0.0.1:9";
  options.Timeout = std::chrono::seconds(2);
  // Replaces the search that the fixture installed with one whose server cannot be reached.
  InstallDirectoryGroups(options);
  // By default a failed search looks like a user without groups.
  EXPECT_FALSE(New<TADUserGroupsEnumerator>("alice", "")->Next());
  const auto raising = New<TADUserGroupsEnumerator>("alice", "");
  // Must be set before Next, which is the call that runs the search and raises.
  raising->SetRaiseADSIException(true);
  EXPECT_THROW((void)raising->Next(), EADSISearchException);
  // The same alice is an administrator when the directory answers, so the failure reads as "no"
  // here and not as an exception.
  EXPECT_FALSE(TUser::IsDomainAdmin("alice"));
}

TEST_F(DirectoryGroupsServer, RowsFollowTheAttributesAskedFor) {
  TLdapDirectorySearch search({gDirectoryServer->Uri(), true, {}, {}, std::chrono::seconds(5)});
  // "MEMBEROF" comes back in the spelling of the request, and the values follow the order of the
  // request.
  EXPECT_EQ(search.Search("LDAP://tolvane.test", "(sAMAccountName=Engineers)", {"distinguishedName", "MEMBEROF", "cn"}),
            (std::vector<std::vector<std::string>>{{"distinguishedName=cn=Engineers,ou=groups,dc=tolvane,dc=test",
                                                    "MEMBEROF=cn=All Staff,ou=groups,dc=tolvane,dc=test",
                                                    "cn=Engineers"}}));
  // The administrator's bind, and a subtree named in the path.
  TLdapDirectorySearch admin({gDirectoryServer->Uri(), false, testing::TLdapServer::kAdminDn,
                              testing::TLdapServer::kAdminPassword, std::chrono::seconds(5)});
  // The three are alice, bob and dave; the entry ou=people lies in the subtree too but has no cn.
  // The host "ignored" is never asked, as ServerUri takes its place.
  EXPECT_EQ(admin.Search("LDAP://ignored/ou=people,dc=tolvane,dc=test", "(cn=*)", {"cn"}).size(), 3u);
  TLdapDirectorySearch wrongPassword({gDirectoryServer->Uri(), false, testing::TLdapServer::kAdminDn, "wrong",
                                      std::chrono::seconds(5)});
  // A rejected password must raise; falling back to an anonymous search would hide the failure.
  EXPECT_THROW((void)wrongPassword.Search("LDAP://tolvane.test", "(cn=*)", {"cn"}), EADSISearchException);
}

}  // namespace
}  // namespace qel
