#include <gtest/gtest.h>

#include <map>

#include "core/Core.h"
#include "core/security/Network.h"
#include "core/security/SecurityErrors.h"
#include "core/security/User.h"
#include "core/system/SysUtils.h"

namespace qel {
namespace {

// Groups given as a map from a group (or "" for the user) to the groups it belongs to.
class TMapGroups final : public TInterfacedObject, public virtual IUserGroupsEnumerator {
 public:
  TMapGroups(std::shared_ptr<const std::map<std::string, std::vector<std::string>>> memberships, std::string of)
      : fMemberships(std::move(memberships)), fOf(std::move(of)) {}
  bool Next() override {
    const auto found = fMemberships->find(fOf);
    return found != fMemberships->end() && ++fIndex < static_cast<int>(found->second.size());
  }
  std::string CurrentName() const override { return fMemberships->at(fOf).at(static_cast<std::size_t>(fIndex)); }
  bool CurrentIsContainer() const override { return true; }
  std::shared_ptr<IUserGroupsEnumerator> CurrentChildren() override { return New<TMapGroups>(fMemberships, CurrentName()); }

 private:
  std::shared_ptr<const std::map<std::string, std::vector<std::string>>> fMemberships;
  std::string fOf;
  int fIndex = -1;
};

class TFakeDirectory final : public TInterfacedObject, public virtual IDirectorySearch {
 public:
  explicit TFakeDirectory(bool fail) : fFail(fail) {}
  std::vector<std::vector<std::string>> Search(std::string_view, std::string_view filter,
                                               const std::vector<std::string>&) override {
    if (fFail) throw EADSISearchException("unreachable");
    if (filter.find("objectSID=S-1-5-32-544") != std::string_view::npos)
      return {{" distinguishedName=CN=Administrators,CN=Builtin,DC=corp "}};
    if (filter == "(&(memberOf=CN=Administrators,CN=Builtin,DC=corp)(objectclass=user))")
      return {{"sAMAccountName=root"}, {"sAMAccountName=Alice"}};
    return {};
  }

 private:
  bool fFail;
};

class UserGroups : public ::testing::Test {
 protected:
  void SetUp() override { TUser::ReleaseCaches(); }
  void TearDown() override {
    TUserGroupsEnumerator::SetFactory(nullptr);
    TDirectorySearch::Install(nullptr);
    TUser::ReleaseCaches();
  }
  static void UseGroups(std::map<std::string, std::vector<std::string>> memberships) {
    auto shared = std::make_shared<const std::map<std::string, std::vector<std::string>>>(std::move(memberships));
    TUserGroupsEnumerator::SetFactory(
        [shared](std::string_view, std::string_view) { return New<TMapGroups>(shared, std::string()); });
  }
};

TEST_F(UserGroups, WithoutDirectoryThereAreNoGroups) {
  const TGroupList groups = TUser::GetUserGroupCache()->GetGroups("alice");
  ASSERT_NE(groups, nullptr);
  EXPECT_TRUE(groups->empty());
  EXPECT_FALSE(TUser::IsInGroup("alice", "*"));
  EXPECT_FALSE(TUser::IsDomainAdmin("alice"));
}

TEST_F(UserGroups, NestedGroupsAreCollectedOnceEach) {
  UseGroups({{"", {"Domain Admins", "staff"}},
             {"Domain Admins", {"Administrators", "Staff"}},
             {"Staff", {"Everyone Corp", "domain admins"}}});
  const TGroupList groups = TUser::GetUserGroupCache()->GetGroups("alice");
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(*groups, (std::vector<std::string>{"Domain Admins", "Administrators", "Staff", "Everyone Corp"}));
  EXPECT_TRUE(TUser::IsInGroup("alice", "Domain *"));
  EXPECT_TRUE(TUser::IsInGroup("alice", "administrator?"));
  EXPECT_FALSE(TUser::IsInGroup("alice", "Admin"));
  EXPECT_TRUE(TUser::IsInGroup("alice", std::vector<std::string>{"Nobody", "EVERYONE CORP"}));
  std::vector<std::string> all{"left over"};
  TUser::GetAllGroups("alice", all);
  EXPECT_EQ(all.size(), 4u);

  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  if (!host.empty()) {
    EXPECT_EQ(TUser::GetUserGroupCache()->GetGroups(host + "\\alice"), nullptr);
    EXPECT_FALSE(TUser::IsInGroup(host + "\\alice", "Domain *"));
  }
}

// Group names are matched as file names are: wildcards, and case ignored
// beyond ASCII too.
TEST_F(UserGroups, GroupNamesMatchLikeFileNames) {
  UseGroups({{"", {"\xC3\x84rzte Nord", "Staff.Berlin"}}});  // Ärzte Nord
  EXPECT_TRUE(TUser::IsInGroup("alice", "\xC3\xA4RZTE NORD"));
  EXPECT_TRUE(TUser::IsInGroup("alice", "?RZTE *"));
  EXPECT_TRUE(TUser::IsInGroup("alice", "staff.*"));
  EXPECT_FALSE(TUser::IsInGroup("alice", "Staff"));
  EXPECT_FALSE(TUser::IsInGroup("alice", "Staff.Berlin "));  // spaces count
  EXPECT_FALSE(TUser::IsInGroup("alice", ""));
  EXPECT_TRUE(TUser::IsInGroup("alice", "Nobody;staff.*"));  // alternatives
}

TEST_F(UserGroups, AHandedOutListOutlivesItsEntry) {
  UseGroups({{"", {"Staff"}}});
  const auto cache = TUser::GetUserGroupCache();
  const TGroupList held = cache->GetGroups("alice");
  cache->Add("alice", std::make_shared<const std::vector<std::string>>(), 0);  // as a rebuild does
  cache->Remove("alice");
  ASSERT_EQ(held->size(), 1u);
  EXPECT_EQ(held->front(), "Staff");
}

TEST_F(UserGroups, DomainAdminsComeFromTheDirectory) {
  TDirectorySearch::Install(New<TFakeDirectory>(false));
  EXPECT_TRUE(TUser::IsDomainAdmin("alice"));
  EXPECT_FALSE(TUser::IsDomainAdmin("bob"));
  TDirectorySearch::Install(New<TFakeDirectory>(true));
  EXPECT_FALSE(TUser::IsDomainAdmin("alice"));
}

TEST(UserAccounts, FullNamesFallBackToTheNameGiven) {
  TUser::ReleaseCaches();
  EXPECT_EQ(TUser::GetUserFullName("CORP\\no-such-user-tolvane"), "CORP\\no-such-user-tolvane");
  EXPECT_EQ(TUser::GetUserComment("no-such-user-tolvane"), "");
  EXPECT_EQ(TUser::GetUserExtendedInfo("no-such-user-tolvane", TExtendedUserInfo::uiFullName), "");
  EXPECT_THROW((void)TUser::GetUserExtendedInfo("root", static_cast<TExtendedUserInfo>(5)), EInvalidArgumentValue);
  EXPECT_FALSE(TUser::GetLoggedOnUser().empty());
  EXPECT_EQ(TUser::GetLoggedOnUserDomainName(), "Unix User");
  TUser::ReleaseCaches();
}

}  // namespace
}  // namespace qel
