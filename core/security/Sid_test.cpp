#include "core/security/Sid.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/Exceptions.h"
#include "core/security/Sid2Username.h"
#include "core/security/User.h"
#include "platform/OsError.h"
#include "platform/FileSystem.h"
#include "platform/SecurityAccounts.h"
#include "platform/SecurityErrors.h"

namespace qel {
namespace {

using namespace platform::winerror;

class SidNames : public ::testing::Test {
 protected:
  void SetUp() override { TUser::ReleaseCaches(); }
  void TearDown() override { TUser::ReleaseCaches(); }
};

TEST_F(SidNames, WellKnownAndUnixAccountsResolveBothWays) {
  EXPECT_EQ(SidToAccountName(TSid::Everyone()), "Everyone");
  EXPECT_EQ(SidToString(AccountNameToSid("BUILTIN\\Administrators")), "S-1-5-32-544");
  EXPECT_EQ(SidToString(AccountNameToSid("TrustedInstaller")),
            "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464");
  // A SID text that names no account is taken as the SID itself.
  EXPECT_EQ(AccountNameToSid("S-1-5-21-7-8-9-1001"), *TSid::Parse("S-1-5-21-7-8-9-1001"));

  const auto uid = static_cast<std::uint32_t>(::geteuid());
  const auto name = platform::UserNameOf(uid);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(AccountNameToSid(*name), TSid::UnixUser(uid));
  EXPECT_EQ(TSID2Username::GetUserNameFromSystem(TSid::UnixUser(uid), {}),
            (TLogonName{*name, "Unix User", false}));
  EXPECT_EQ(GetProcessUserSid(true), TSid::UnixUser(uid));
}

TEST_F(SidNames, UnknownNamesAndBadSidTextsRaise) {
  struct Case {
    const char* name;
    std::uint32_t code;
  };
  for (const Case& c : {Case{"no-such-account-tolvane", ERROR_NONE_MAPPED}, Case{"S-1-5-x", ERROR_INVALID_SID}}) {
    try {
      (void)AccountNameToSid(c.name);
      ADD_FAILURE() << c.name;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code) << c.name;
    }
    EXPECT_EQ(TSID2Username::GetSidAsStringFromUsername(c.name), "") << c.name;
  }
  EXPECT_THROW((void)SidToAccountName(TSid()), EArgumentNilException);
  EXPECT_THROW((void)TSID2Username::GetUserNameFromCache(TSid(), ""), EArgumentNilException);
}

TEST_F(SidNames, UnmappedSidsAreCachedAsTheirTextButInvalidOnesAreNot) {
  const TSid unmapped = *TSid::Parse("S-1-5-21-1004336348-1177238915-682003330-512");
  std::uint32_t error = 0;
  EXPECT_EQ(TSID2Username::GetLogonName(unmapped, "", error).Name, unmapped.ToString());
  EXPECT_EQ(error, ERROR_NONE_MAPPED);
  TLogonName cached;
  EXPECT_TRUE(TSID2Username::GetCache()->TryGetValue(unmapped, cached));
  EXPECT_EQ(cached.Name, unmapped.ToString());

  const std::vector<std::uint8_t> revisionTwo{2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
  const TSid invalid = TSid::FromBytes(revisionTwo);
  (void)TSID2Username::GetLogonName(invalid, "", error);
  EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TSID2Username::GetCache()->TryGetValue(invalid, cached));
}

TEST_F(SidNames, NamesFoundByNameAreReusedFromTheCache) {
  const TSid sid = AccountNameToSid("Everyone");
  ASSERT_EQ(TSID2Username::GetSidForUserNameFromCache("Everyone"), sid);
  EXPECT_FALSE(TSID2Username::GetSidForUserNameFromCache("Nobody-known").has_value());
}

TEST(Sids, EqualityNeedsTwoValidSids) {
  const TSid everyone = TSid::Everyone();
  EXPECT_TRUE(SidsEqual(everyone, *TSid::Parse("S-1-1-0")));
  EXPECT_FALSE(SidsEqual(TSid(), TSid()));
  EXPECT_FALSE(SidsEqual(everyone, TSid::UnixUser(0)));
  const TSidEqualityComparer comparer;
  EXPECT_TRUE(comparer.Equals(everyone, platform::kWorldAuthority));
  EXPECT_FALSE(comparer.Equals(everyone, platform::kNtAuthority));
  EXPECT_EQ(comparer.GetHashCode(everyone), comparer.GetHashCode(*TSid::Parse("S-1-1-0")));
}

TEST(Sids, IsSidLooksAtTheTextOnly) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {{"S-1-5-21", true}, {"s-1-1-0", true}, {"S-1-5", true},   {"S-1-", false},
                        {"s-1-x", false},   {"S-2-5", false},  {"Users", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(TUser::IsSID(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace qel
