#include "shell/ExplorerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/RegistryTesting.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ShellVersion.h"

namespace qel {
namespace {

using platform::testing::TScopedRegistryRoot;
using TValue = TShellPropertyValue;

constexpr TShellVersionFacts kExplorerWindows7{6, 1, 7601};
constexpr TShellVersionFacts kExplorerWindows81{6, 3, 9600};
constexpr TShellVersionFacts kExplorerWindows11{10, 0, 22631};

class ExplorerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fRoot.IsReady()); }

  // Writes one value under the root, creating its key.
  static void Write(HKEY root, const std::string& key, const std::string& name, const TValue& value) {
    TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(root);
    ASSERT_TRUE(registry.OpenKey(key, true)) << key;
    if (const auto number = value.AsInt32())
      registry.WriteInteger(name, *number);
    else if (const std::string* text = value.AsString())
      registry.WriteString(name, *text);
    else
      registry.WriteBinaryData(name, std::vector<std::uint8_t>{1, 2});
  }

  TScopedRegistryRoot fRoot;
};

TEST_F(ExplorerSettingsTest, RegistryValuesReadAsNullTextNumberOrEmpty) {
  Write(HKEY_CURRENT_USER, "Software\\Tolvane Test\\Sub", "Text", TValue::FromString("abc"));
  Write(HKEY_CURRENT_USER, "Software\\Tolvane Test\\Sub", "Number", TValue::FromInt32(-7));
  Write(HKEY_CURRENT_USER, "Software\\Tolvane Test\\Sub", "Binary", TValue::CreateEmpty());
  Write(HKEY_CURRENT_USER, "Software\\Tolvane Test\\Sub", "", TValue::FromString("default"));

  const TValue text = GetRegistryValue("Software\\Tolvane Test\\Sub\\Text", HKEY_CURRENT_USER);
  ASSERT_NE(text.AsString(), nullptr);
  EXPECT_EQ(*text.AsString(), "abc");
  EXPECT_EQ(GetRegistryValue("software\\tolvane test\\SUB\\Number", HKEY_CURRENT_USER).AsInt32(), -7);
  EXPECT_TRUE(GetRegistryValue("Software\\Tolvane Test\\Sub\\Binary", HKEY_CURRENT_USER).IsEmpty());
  const TValue defaultValue = GetRegistryValue("Software\\Tolvane Test\\Sub\\", HKEY_CURRENT_USER);
  ASSERT_NE(defaultValue.AsString(), nullptr);
  EXPECT_EQ(*defaultValue.AsString(), "default");

  EXPECT_TRUE(GetRegistryValue("Software\\Tolvane Test\\Sub\\Missing", HKEY_CURRENT_USER).IsNull());
  EXPECT_TRUE(GetRegistryValue("Software\\No Such Key\\Text", HKEY_CURRENT_USER).IsNull());
  // Another hive holds nothing of the first.
  EXPECT_TRUE(GetRegistryValue("Software\\Tolvane Test\\Sub\\Text", HKEY_LOCAL_MACHINE).IsNull());
}

TEST(ExplorerSettingsRules, ValuesCompareAsNumbersOrWholeNumberTexts) {
  const struct {
    TValue Value;
    std::int32_t Number;
    bool Equal;
  } cases[] = {
      {TValue::FromInt32(1), 1, true},       {TValue::FromInt32(0), 1, false},
      {TValue::FromString("1"), 1, true},    {TValue::FromString(" 1"), 1, false},
      {TValue::FromString("1x"), 1, false},  {TValue::FromString(""), 0, false},
      {TValue::CreateNull(), 0, false},      {TValue::CreateEmpty(), 0, false},
      {TValue::FromString("-3"), -3, true},  {TValue::FromString("99999999999"), 1, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Value.AsString() ? *test.Value.AsString() : std::to_string(static_cast<int>(test.Value.Vt())));
    EXPECT_EQ(RegistryValueEquals(test.Value, test.Number), test.Equal);
  }
}

TEST(ExplorerSettingsRules, LibrariesNamespacesAndFavoritesFollowTheirValuesAndTheVersion) {
  const TValue null = TValue::CreateNull();
  const TValue zero = TValue::FromInt32(0);
  const TValue one = TValue::FromInt32(1);
  const TValue two = TValue::FromInt32(2);
  const TValue emptyText = TValue::FromString("");

  // Libraries: shown before 8; from 8 only when pinned by a non-zero value.
  EXPECT_TRUE(DecideShowLibraries(null, false));
  EXPECT_FALSE(DecideShowLibraries(null, true));
  EXPECT_FALSE(DecideShowLibraries(zero, true));
  EXPECT_FALSE(DecideShowLibraries(emptyText, true));
  EXPECT_FALSE(DecideShowLibraries(TValue::FromString("0"), true));
  EXPECT_TRUE(DecideShowLibraries(one, true));
  EXPECT_TRUE(DecideShowLibraries(two, true));
  EXPECT_TRUE(DecideShowLibraries(TValue::FromString("yes"), true));

  // A namespace: from 10, pinned by exactly 1 and not hidden by policy 1.
  EXPECT_TRUE(DecideShowNamespace(one, null, true));
  EXPECT_TRUE(DecideShowNamespace(one, zero, true));
  EXPECT_FALSE(DecideShowNamespace(one, one, true));
  EXPECT_FALSE(DecideShowNamespace(two, null, true));
  EXPECT_FALSE(DecideShowNamespace(null, null, true));
  EXPECT_FALSE(DecideShowNamespace(one, null, false));

  // Favorites: 10 asks HubMode, 8 asks the navigation pane's value.
  EXPECT_TRUE(DecideShowFavorites(null, zero, true, true));
  EXPECT_FALSE(DecideShowFavorites(one, null, true, true));
  EXPECT_TRUE(DecideShowFavorites(one, null, true, false));
  EXPECT_FALSE(DecideShowFavorites(null, zero, true, false));
  EXPECT_TRUE(DecideShowFavorites(null, null, true, false));
  EXPECT_TRUE(DecideShowFavorites(one, zero, false, false));
}

TEST_F(ExplorerSettingsTest, AnEmptyRegistryGivesTheDefaults) {
  const TScopedShellVersionFacts version(kExplorerWindows11);
  EXPECT_FALSE(TShellControlHelper::ShellShowLibraries());
  EXPECT_FALSE(TShellControlHelper::ShellShowOneDrive());
  EXPECT_FALSE(TShellControlHelper::ShellShowAllFolders());
  EXPECT_FALSE(TShellControlHelper::ShellExpandToCurrentFolder());
  EXPECT_TRUE(TShellControlHelper::ShellShowFavorites());
  {
    const TScopedShellVersionFacts older(kExplorerWindows7);
    EXPECT_TRUE(TShellControlHelper::ShellShowLibraries());
    EXPECT_TRUE(TShellControlHelper::ShellShowFavorites());
  }
}

TEST_F(ExplorerSettingsTest, ValuesPresentUnderExplorersKeysAreHonoured) {
  const TScopedShellVersionFacts version(kExplorerWindows11);
  const std::string advanced(kExplorerAdvancedKey);
  const std::string oneDriveKey = "Software\\Classes\\CLSID\\" + std::string(kOneDriveClassId);
  Write(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\" + std::string(kLibrariesClassId),
        std::string(kExplorerPinnedValue), TValue::FromInt32(1));
  Write(HKEY_CURRENT_USER, oneDriveKey, std::string(kExplorerPinnedValue), TValue::FromInt32(1));
  Write(HKEY_CURRENT_USER, advanced, "NavPaneShowAllFolders", TValue::FromInt32(1));
  Write(HKEY_CURRENT_USER, advanced, "NavPaneExpandToCurrentFolder", TValue::FromInt32(1));
  Write(HKEY_CURRENT_USER, advanced, "NavPaneShowFavorites", TValue::FromInt32(0));

  EXPECT_TRUE(TShellControlHelper::ShellShowLibraries());
  EXPECT_TRUE(TShellControlHelper::ShellShowOneDrive());
  EXPECT_TRUE(TShellControlHelper::ShellShowNamespace(StringToGUID(kOneDriveClassId)));
  EXPECT_FALSE(TShellControlHelper::ShellShowNamespace(StringToGUID("{11111111-2222-3333-4444-555555555555}")));
  EXPECT_TRUE(TShellControlHelper::ShellShowAllFolders());
  EXPECT_TRUE(TShellControlHelper::ShellExpandToCurrentFolder());
  // From 10 on the navigation pane's favourites value is not asked.
  EXPECT_TRUE(TShellControlHelper::ShellShowFavorites());
  {
    const TScopedShellVersionFacts older(kExplorerWindows81);
    EXPECT_FALSE(TShellControlHelper::ShellShowFavorites());
    EXPECT_FALSE(TShellControlHelper::ShellShowOneDrive());
  }

  // The policy hides the pinned folder.
  Write(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\NonEnum",
        std::string(kOneDriveClassId), TValue::FromInt32(1));
  EXPECT_FALSE(TShellControlHelper::ShellShowOneDrive());
}

TEST_F(ExplorerSettingsTest, HubModeOfTheMachineHidesFavorites) {
  const TScopedShellVersionFacts version(kExplorerWindows11);
  TRegistry registry(KEY_ALL_ACCESS);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer", true))
    GTEST_SKIP() << "the machine's hive cannot be written by this account";
  registry.WriteInteger("HubMode", 0);
  EXPECT_TRUE(TShellControlHelper::ShellShowFavorites());
  registry.WriteInteger("HubMode", 1);
  EXPECT_FALSE(TShellControlHelper::ShellShowFavorites());
}

TEST_F(ExplorerSettingsTest, AllFoldersIsAnsweredByTheInstalledSettings) {
  struct TAlwaysAllFolders final : TExplorerSettings {
    [[nodiscard]] bool ShellShowAllFolders() const override { return true; }
  };
  EXPECT_FALSE(TShellControlHelper::ShellShowAllFolders());
  SetExplorerSettings(std::make_shared<const TAlwaysAllFolders>());
  EXPECT_TRUE(TShellControlHelper::ShellShowAllFolders());
  SetExplorerSettings(nullptr);
  EXPECT_FALSE(TShellControlHelper::ShellShowAllFolders());
}

TEST(ExplorerShellState, TheSourceAnswersEachFlagAndCanBeReplaced) {
  // The default: extensions shown, info tips on, double click.
  EXPECT_TRUE(TShellControlHelper::ShellShowExtensions());
  EXPECT_TRUE(TShellControlHelper::ShellShowInfoTip());
  EXPECT_FALSE(TShellControlHelper::ShellSingleClickActivate());
  {
    const TScopedShellState state({.ShowExtensions = false, .ShowInfoTip = false, .DoubleClickInWebView = false});
    EXPECT_FALSE(TShellControlHelper::ShellShowExtensions());
    EXPECT_FALSE(TShellControlHelper::ShellShowInfoTip());
    EXPECT_TRUE(TShellControlHelper::ShellSingleClickActivate());
  }
  EXPECT_TRUE(TShellControlHelper::ShellShowExtensions());
  EXPECT_FALSE(TShellControlHelper::ShellSingleClickActivate());
}

}  // namespace
}  // namespace qel
