/*
 * Exercises TRegistry and TQelRegIniFile against a scoped registry root that the fixture holds,
 * with a new fixture object for each test. Most tests first write keys and values, then read them
 * back through the same object, so the steps within a test build on each other and on the key left
 * open. Failures that raise are compared by message text through ErrorOf.
 */
#include "core/registry/Registry.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/registry/QelRegIniFile.h"
#include "platform/RegistryTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using platform::TRegValue;
using platform::testing::TScopedRegistryRoot;

class RegistryObjectTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test touches the registry when
  // the root is not ready.
  void SetUp() override { ASSERT_TRUE(fRoot.IsReady()); }

  // The message of the registry error that action raises.
  template <class TAction>
  static std::string ErrorOf(TAction&& action) {
    try {
      action();
    } catch (const ERegistryException& error) {
      return error.Message();
    }
    // Returned when nothing was raised, so a comparison with an expected message fails instead of
    // passing unnoticed. Exceptions of other types are not caught and fail the test.
    return "no error";
  }

  TScopedRegistryRoot fRoot;
};

TEST_F(RegistryObjectTest, KeysOpenFromTheRootOrBelowTheOpenKey) {
  TRegistry registry;
  EXPECT_FALSE(registry.OpenKey("Software\\Vendor", false));
  EXPECT_EQ(registry.LastError(), platform::winerror::ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(registry.OpenKey("Software\\Vendor", true));
  // Without a leading "\" this opens below Software\Vendor, which the line before left open.
  ASSERT_TRUE(registry.OpenKey("Sub", true));
  EXPECT_EQ(registry.CurrentPath(), "Software\\Vendor\\Sub");
  // The leading "\" starts at the root again although Software\Vendor\Sub is open, and the path is
  // reported without it.
  ASSERT_TRUE(registry.OpenKey("\\Software", false));
  EXPECT_EQ(registry.CurrentPath(), "Software");
  // Resolved below Software, the key now open; the different case shows that key names ignore
  // case.
  EXPECT_TRUE(registry.KeyExists("vendor\\SUB"));
  EXPECT_TRUE(registry.KeyExists("\\Software\\Vendor"));
  EXPECT_TRUE(registry.KeyExists(""));
  EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"Vendor"});
  EXPECT_TRUE(registry.HasSubKeys());

  EXPECT_FALSE(registry.DeleteKey(""));
  EXPECT_TRUE(registry.KeyExists(""));
  EXPECT_TRUE(registry.DeleteKey("Vendor"));
  EXPECT_FALSE(registry.KeyExists("Vendor\\Sub"));
  EXPECT_FALSE(registry.DeleteKey("Vendor"));

  // Changing the root closes Software, so the last lookup starts at the new root, where this test
  // has created nothing.
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(registry.HasCurrentKey());
  EXPECT_FALSE(registry.KeyExists("Software"));
}

TEST_F(RegistryObjectTest, ReadsAreStrictAboutTypes) {
  TRegistry registry;
  registry.OpenOrCreateKey("Software\\Types");
  // The text is numeric on purpose: ReadInteger must still refuse it below, which shows that no
  // conversion takes place.
  registry.WriteString("Text", "42");
  registry.WriteExpandString("Expand", "%HOME%");
  registry.WriteInteger("Number", -3);
  registry.WriteBinaryData("Data", std::vector<std::uint8_t>{1, 2});
  registry.WriteValue("Multi", TRegValue::FromMultiString(std::vector<std::string>{"a"}));

  EXPECT_EQ(registry.ReadString("text"), "42");
  EXPECT_EQ(registry.ReadString("Expand"), "%HOME%");
  EXPECT_EQ(registry.ReadInteger("Number"), -3);
  EXPECT_EQ(registry.ReadBinaryData("Data"), (std::vector<std::uint8_t>{1, 2}));
  // REG_MULTI_SZ is UTF-16: "a", its terminator and the terminator of the list are 3 units of 2
  // bytes, 6 in all.
  EXPECT_EQ(registry.ReadBinaryData("Multi").size(), 6u);
  EXPECT_EQ(registry.GetValueNames(),
            (std::vector<std::string>{"Text", "Expand", "Number", "Data", "Multi"}));

  EXPECT_EQ(ErrorOf([&] { (void)registry.ReadString("Number"); }), "Invalid data type for 'Number'");
  EXPECT_EQ(ErrorOf([&] { (void)registry.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(ErrorOf([&] { (void)registry.ReadBinaryData("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(ErrorOf([&] { (void)registry.ReadString("Missing"); }), "Failed to get data for 'Missing'");
  EXPECT_TRUE(registry.DeleteValue("TEXT"));
  EXPECT_FALSE(registry.ValueExists("Text"));
  EXPECT_FALSE(registry.DeleteValue("Text"));
}

TEST_F(RegistryObjectTest, AKeyOpenedForReadingRefusesWrites) {
  TRegistry writer;
  writer.OpenOrCreateKey("Software\\R");
  // KEY_READ is enough to open the existing key; the refusal is expected only at the write.
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey("Software\\R", false));
  // Only the start is compared, because the reason after the colon is the text of an error number.
  EXPECT_TRUE(ErrorOf([&] { reader.WriteString("x", "y"); }).starts_with("Failed to set data for 'x': "));
  EXPECT_TRUE(ErrorOf([&] { reader.OpenOrCreateKey("New"); }).starts_with("Failed to create key New: "));
}

TEST_F(RegistryObjectTest, AnUnreadableHiveFileIsLoggedAsAnError) {
  TMessageManager::Clear();
  const auto handler = New<testing::TTestMessageHandler>();
  handler->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(handler);
  // The file must be in place before the registry object looks anything up. The third line is the
  // broken one, since xyz is not a hexadecimal number, and the logged message must name that line.
  TScopedRegistryRoot::WriteFile(fRoot.UserHive(), "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"v\"=dword:xyz\n");

  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists("X"));
  TMessageManager::Clear();
  // The whole list is compared, so a second recorded message would fail too. It has to be an
  // ASSERT, because the next line reads element 0.
  ASSERT_EQ(handler->Levels(), std::vector<TMessageLevel>{TMessageLevel::mlError});
  EXPECT_NE(handler->Messages()[0].find("line 3"), std::string::npos) << handler->Messages()[0];
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.UserHive() + ".corrupt"),
            "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"v\"=dword:xyz\n");
}

TEST_F(RegistryObjectTest, IniSectionsAreSubkeysOfTheOpenKey) {
  TQelRegIniFile ini;
  ASSERT_TRUE(ini.OpenKey("Software\\QEL Software\\Tolvane", true));
  ini.WriteString("Main", "Name", "x");
  ini.WriteInteger("Main", "Count", 12);
  ini.WriteBool("Main\\Flags", "On", true);
  ini.WriteFloat("Main", "AppVersion", 12.34);
  // An empty section name stands for the open key itself, which is why "Dword", written without a
  // section, is later read back with section "".
  ini.WriteString("", "Top", "level");
  ini.WriteValue("Dword", TRegValue::FromDWord(9));

  EXPECT_EQ(ini.ReadString("Main", "Name", "d"), "x");
  EXPECT_EQ(ini.ReadString("Main", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("NoSection", "Name", "d"), "d");
  EXPECT_EQ(ini.ReadString("", "Top", "d"), "level");
  EXPECT_EQ(ini.ReadInteger("Main", "Count", 0), 12);
  // "x" is no number, so ReadInteger falls back to the default, whereas ReadFloat raises for the
  // same value further down.
  EXPECT_EQ(ini.ReadInteger("Main", "Name", 5), 5);
  EXPECT_EQ(ini.ReadInteger("", "Dword", 5), 9);
  EXPECT_TRUE(ini.ReadBool("main\\flags", "on", false));
  EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "AppVersion", 0), 12.34);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Missing", 1.5), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("NoSection", "AppVersion", 2.5), 2.5);
  EXPECT_EQ(ErrorOf([&] { (void)ini.ReadFloat("Main", "Name", 0); }), "Invalid data type for 'Name'");
  EXPECT_EQ(ErrorOf([&] { (void)ini.ReadString("", "Dword", ""); }), "Invalid data type for 'Dword'");

  // The old entry shows that ReadSection replaces the contents of the vector rather than appending
  // to them.
  std::vector<std::string> names{"stale"};
  EXPECT_TRUE(ini.ReadSection("Main", names));
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Count", "AppVersion"}));
  EXPECT_FALSE(ini.ReadSection("NoSection", names));
  EXPECT_TRUE(ini.ReadSection("Main\\Flags", names));
  EXPECT_EQ(names, std::vector<std::string>{"On"});
}

}  // namespace
}  // namespace qel
