/*
 * Runs the entry functions against a scoped registry and reads the results back through the
 * registry utilities and the hive file. The first two tests call the factory directly; the last
 * one goes through the options' verb functions, to show that they reach the factory once it is
 * installed.
 */
#include "product/ExplorerCommandFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/registry/RegUtils.h"
#include "platform/RegistryTesting.h"
#include "product/ExplorerVerbs.h"

namespace tolvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kAppPath = "/opt/Apps/tolvane";
// Returned for a value that does not exist, which keeps a missing value apart from an empty one.
constexpr std::string_view kMissing = "<missing>";
const std::string kEntries = "SOFTWARE\\QEL Software\\Tolvane\\ContextMenu\\";

qel::TContextMenuData StartEntry() {
  return {.CommandName = "Tolvane1",
          .Caption = "Start Tolvane",
          .CommandGUID = "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}",
          .CommandLineParams = "/START \"%1\"",
          .SelectionType = "",
          .Windows11Only = false};
}

// An empty name reads the key's default value, which holds the caption or the command.
std::string Value(const std::string& key, std::string_view name = "") {
  return qel::TRegUtils::GetKeyString(key, name, kMissing, qel::HKEY_CURRENT_USER);
}

class ExplorerCommandFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }
  // The handler is shared by the whole process and may refer to a test's local counter, so it is
  // removed after each test.
  void TearDown() override { qel::SetContextMenuChangeHandler({}); }

  qel::platform::testing::TScopedRegistryRoot fRegistry;
};

TEST_F(ExplorerCommandFactoryTest, InstallWritesTheEntryAndItsCommandButNoClassicVerb) {
  TExplorerCommandFactory::RegisterContextMenuEntry(true, "Tolvane", kAppPath, StartEntry(), qel::HKEY_CURRENT_USER);
  const std::string entry = kEntries + "Tolvane1\\";
  EXPECT_EQ(Value(entry), "Start Tolvane");
  EXPECT_EQ(Value(entry, "Icon"), "/opt/Apps/tolvane,0");
  EXPECT_EQ(Value(entry + "command\\"), "\"/opt/Apps/tolvane\" /START \"%1\"");
  EXPECT_EQ(Value(entry + "command\\", "GUID"), "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}");
  // An empty SelectionType must leave no value at all, not an empty one.
  EXPECT_EQ(Value(entry + "command\\", "SelectionType"), kMissing);
  const std::string hive = qel::platform::testing::TScopedRegistryRoot::ReadFile(fRegistry.UserHive());
  EXPECT_THAT(hive, HasSubstr("[HKEY_CURRENT_USER\\SOFTWARE\\QEL Software\\Tolvane\\ContextMenu\\Tolvane1\\command]"));
  // Searches the whole user hive, so a classic verb under any name would be found.
  EXPECT_THAT(hive, Not(HasSubstr("Folder\\shell")));

  auto several = StartEntry();
  several.CommandName = "Several";
  several.SelectionType = "2";
  TExplorerCommandFactory::RegisterContextMenuEntry(true, "Tolvane", kAppPath, several, qel::HKEY_CURRENT_USER);
  EXPECT_EQ(Value(kEntries + "Several\\command\\", "SelectionType"), "2");
}

TEST_F(ExplorerCommandFactoryTest, PresenceFollowsInstallAndRemovalAndRemovingTwiceSucceeds) {
  int changes = 0;
  qel::SetContextMenuChangeHandler([&changes] { ++changes; });
  const auto entry = StartEntry();
  EXPECT_FALSE(TExplorerCommandFactory::HasContextMenuEntry("Tolvane", entry, qel::HKEY_CURRENT_USER));
  TExplorerCommandFactory::RegisterContextMenuEntry(true, "Tolvane", kAppPath, entry, qel::HKEY_CURRENT_USER);
  EXPECT_TRUE(TExplorerCommandFactory::HasContextMenuEntry("Tolvane", entry, qel::HKEY_CURRENT_USER));
  // The product name is part of the key, so another product does not see this entry.
  EXPECT_FALSE(TExplorerCommandFactory::HasContextMenuEntry("Other", entry, qel::HKEY_CURRENT_USER));

  // A classic verb of the same name left by an older version goes too.
  qel::TRegistry registry;
  // Made by hand, because installing an entry never writes a classic verb.
  registry.OpenOrCreateKey("\\Software\\Classes\\Folder\\shell\\Tolvane1\\command");
  registry.WriteString("", "old");
  registry.CloseKey();
  // The second round removes what is already gone and must neither raise nor bring anything back.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NO_THROW(
        TExplorerCommandFactory::RegisterContextMenuEntry(false, "Tolvane", kAppPath, entry, qel::HKEY_CURRENT_USER));
    EXPECT_FALSE(TExplorerCommandFactory::HasContextMenuEntry("Tolvane", entry, qel::HKEY_CURRENT_USER));
  }
  EXPECT_FALSE(registry.KeyExists("\\" + kEntries + "Tolvane1"));
  EXPECT_FALSE(registry.KeyExists("\\Software\\Classes\\Folder\\shell\\Tolvane1"));
  // Removal stops at the entry: the key that holds the entries stays.
  EXPECT_TRUE(registry.KeyExists("\\" + kEntries));
  // One installation and two removals, the second of them without effect, give three
  // notifications. The lookups give none.
  EXPECT_EQ(changes, 3);
}

TEST_F(ExplorerCommandFactoryTest, TheOptionsWriteThroughTheInstalledFactory) {
  InstallExplorerCommandFactory();
  const auto entry = StartEntry();
  // The empty key provider stands for the folder verb keys. The call first removes the entry and
  // then, as the last argument is true, writes it through the installed factory.
  qel::RegisterExplorerMenuItem(true, entry, 0, {}, qel::HKEY_CURRENT_USER, true);
  EXPECT_TRUE(qel::MenuItemRegistered(entry, "Software\\Classes\\Folder\\shell", qel::HKEY_CURRENT_USER, true));
  EXPECT_THAT(Value(kEntries + "Tolvane1\\command\\"), HasSubstr("/START \"%1\""));
  qel::RegisterExplorerMenuItem(false, entry, 0, {}, qel::HKEY_CURRENT_USER, true);
  EXPECT_FALSE(qel::MenuItemRegistered(entry, "Software\\Classes\\Folder\\shell", qel::HKEY_CURRENT_USER, true));
  // The installed functions are shared by the whole process, so they are taken out again for the
  // tests that follow.
  qel::SetNewStyleContextMenu({});
}

}  // namespace
}  // namespace tolvane
