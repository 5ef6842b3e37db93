#include "product/PolicyValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ProductInfo.h"
#include "core/logging/LoggingTesting.h"
#include "core/registry/RegUtils.h"
#include "options/global/GlobalOptions.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

class PolicyValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }

  static std::string Key() { return TQelGlobalOptions::DefaultRegPath(); }
  static std::string PolicyPath(std::string_view name) { return Key() + "\\" + std::string(name); }
  // An administrator made the program's machine key: it opens for writing.
  static void CreateMachineKey() {
    TRegUtils::SetKeyString(Key(), "InstallFolder", "/opt/tolvane", HKEY_LOCAL_MACHINE);
  }
  static std::optional<std::string> StoredString(std::string_view name, HKEY root) {
    if (!TRegUtils::GetKeyExists(PolicyPath(name), root)) return std::nullopt;
    return TRegUtils::GetKeyString(Key(), name, "", root);
  }

  platform::testing::TScopedRegistryRoot fRegistry;
};

TEST_F(PolicyValuesTest, PolicyStringsComeFromTheSwitchThenTheUserThenTheMachine) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::string User;
    std::string Machine;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {{"/{name}", "from-switch"}, "per-user", "machine", "from-switch"},
      {{}, "per-user", "machine", "per-user"},
      {{"/{name}"}, "per-user", "machine", "per-user"},  // a switch without value falls back
      {{"/{name}", ""}, "", "machine", "machine"},
      {{"/OTHER", "x"}, "", "", ""},
  };
  for (const std::string_view name : {kAADApplicationIDName, kAADRedirectURIName}) {
    for (const auto& test : cases) {
      std::vector<std::string> arguments;
      for (const auto& argument : test.Arguments)
        arguments.push_back(argument == "/{name}" ? "/" + std::string(name) : argument);
      const testing::TScopedArguments scoped(arguments);
      TRegUtils::SetKeyString(Key(), name, test.User, HKEY_CURRENT_USER);
      TRegUtils::SetKeyString(Key(), name, test.Machine, HKEY_LOCAL_MACHINE);
      EXPECT_EQ(ReadPolicyString(name), test.Expected) << name << " user " << test.User;
    }
  }
  const testing::TScopedArguments scoped({"/AADApplicationID", "app-id", "/AADRedirectURI", "http://localhost"});
  EXPECT_EQ(GetAADApplicationID(), "app-id");
  EXPECT_EQ(GetAADRedirectURI(), "http://localhost");
}

TEST_F(PolicyValuesTest, WritingWithAWritableMachineKeyRemovesThePerUserValue) {
  CreateMachineKey();
  TRegUtils::SetKeyString(Key(), kAADRedirectURIName, "http://old-user", HKEY_CURRENT_USER);
  SetAADRedirectURI("http://machine");
  EXPECT_EQ(StoredString(kAADRedirectURIName, HKEY_LOCAL_MACHINE), "http://machine");
  EXPECT_EQ(StoredString(kAADRedirectURIName, HKEY_CURRENT_USER), std::nullopt);
  EXPECT_EQ(GetAADRedirectURI(), "http://machine");
}

TEST_F(PolicyValuesTest, WritingWithoutAMachineKeyStaysPerUser) {
  TRegUtils::SetKeyString(Key(), kAADRedirectURIName, "http://old-user", HKEY_CURRENT_USER);
  SetAADApplicationID("user-app");
  SetAADRedirectURI("http://new-user");
  EXPECT_EQ(StoredString(kAADApplicationIDName, HKEY_CURRENT_USER), "user-app");
  EXPECT_EQ(StoredString(kAADRedirectURIName, HKEY_CURRENT_USER), "http://new-user");
  EXPECT_FALSE(TRegUtils::GetKeyExists(Key(), HKEY_LOCAL_MACHINE)) << "nothing machine-wide was made";
}

TEST_F(PolicyValuesTest, DisablingSiteCollectionsIsTrueWhenAnySourceSaysSo) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::optional<bool> User;
    std::optional<bool> Machine;
    bool Expected;
  };
  const std::vector<TCase> cases = {
      {{}, std::nullopt, std::nullopt, false},
      {{"/DisableSharePointSiteCollections", "true"}, std::nullopt, std::nullopt, true},
      {{"-disablesharepointsitecollections", "1"}, false, false, true},
      {{"/DisableSharePointSiteCollections", "false"}, std::nullopt, true, true},
      {{"/DisableSharePointSiteCollections", "0"}, true, false, true},
      {{"/DisableSharePointSiteCollections", "false"}, false, false, false},
      {{"/DisableSharePointSiteCollections", "yes"}, std::nullopt, std::nullopt, false},
  };
  const std::string path = PolicyPath(kDisableSiteCollectionsName);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& test = cases[i];
    const testing::TScopedArguments scoped(test.Arguments);
    TRegUtils::DeleteKey(path, HKEY_CURRENT_USER);
    TRegUtils::DeleteKey(path, HKEY_LOCAL_MACHINE);
    if (test.User) TRegUtils::SetKeyBool(path, *test.User, HKEY_CURRENT_USER);
    if (test.Machine) TRegUtils::SetKeyBool(path, *test.Machine, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(GetDisableSiteCollections(), test.Expected) << "case " << i;
  }
}

TEST_F(PolicyValuesTest, DisablingSiteCollectionsMachineWideKeepsOnlyAPerUserTrue) {
  const std::string path = PolicyPath(kDisableSiteCollectionsName);
  CreateMachineKey();
  TRegUtils::SetKeyBool(path, false, HKEY_CURRENT_USER);
  SetDisableSiteCollections(true);
  EXPECT_TRUE(TRegUtils::GetKeyBool(path, HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(TRegUtils::GetKeyExists(path, HKEY_CURRENT_USER)) << "a per-user false is removed";

  TRegUtils::SetKeyBool(path, true, HKEY_CURRENT_USER);
  SetDisableSiteCollections(false);
  EXPECT_FALSE(TRegUtils::GetKeyBool(path, HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(TRegUtils::GetKeyBool(path, HKEY_CURRENT_USER)) << "a per-user true stays";
  EXPECT_TRUE(GetDisableSiteCollections());
}

TEST_F(PolicyValuesTest, DisablingSiteCollectionsWithoutAMachineKeyIsPerUser) {
  const std::string path = PolicyPath(kDisableSiteCollectionsName);
  SetDisableSiteCollections(true);
  EXPECT_TRUE(TRegUtils::GetKeyBool(path, HKEY_CURRENT_USER));
  EXPECT_FALSE(TRegUtils::GetKeyExists(Key(), HKEY_LOCAL_MACHINE));
  SetDisableSiteCollections(false);
  EXPECT_TRUE(TRegUtils::GetKeyExists(path, HKEY_CURRENT_USER));
  EXPECT_FALSE(GetDisableSiteCollections());
}

TEST_F(PolicyValuesTest, ServerPolicyValuesReplaceOnlyTheServersTheyName) {
  const TProductInfoData saved = TProductInfo::Data();
  const TProductInfoData builtIn;
  TRegUtils::SetKeyString(Key(), kSurveyServerName, "https://survey.example.org", HKEY_LOCAL_MACHINE);
  {
    // A trailing slash goes, so that paths join with one.
    const testing::TScopedArguments scoped({"/UpdateServer", "http://127.0.0.1:8080/"});
    ApplyServerPolicyValues();
  }
  const TProductInfoData applied = TProductInfo::Data();
  TProductInfo::Set(saved);
  EXPECT_EQ(applied.UpdateURL, "http://127.0.0.1:8080");
  EXPECT_EQ(applied.SurveyURL, "https://survey.example.org");
  EXPECT_EQ(applied.StatisticsURL, builtIn.StatisticsURL);
  EXPECT_EQ(applied.BugReportURL, builtIn.BugReportURL);
  EXPECT_EQ(applied.CustomersPortalURL, saved.CustomersPortalURL);
}

}  // namespace
}  // namespace qel
