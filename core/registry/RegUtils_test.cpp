#include "core/registry/RegUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/Exceptions.h"
#include "platform/RegistryLocations.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using platform::TRegValue;
using platform::testing::TScopedRegistryRoot;

class RegUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fRoot.IsReady()); }

  // Stores a value in one view, as another program would.
  static void Store(HKEY root, std::string_view key, std::string_view name, const TRegValue& value,
                    bool wow32View = false) {
    TRegistry registry(KEY_ALL_ACCESS | (wow32View ? KEY_WOW64_32KEY : 0));
    registry.SetRootKey(root);
    registry.OpenOrCreateKey(key);
    registry.WriteValue(name, value);
  }
  static std::optional<TRegValue> Load(HKEY root, std::string_view key, std::string_view name,
                                       bool wow32View = false) {
    TRegistry registry(KEY_READ | (wow32View ? KEY_WOW64_32KEY : 0));
    registry.SetRootKey(root);
    if (!registry.OpenKey(key, false)) return std::nullopt;
    return registry.ReadValue(name);
  }

  TScopedRegistryRoot fRoot;
};

TEST_F(RegUtilsTest, ReadsLookInThe32BitViewWhereTheViewRuleHolds) {
  Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Only32", TRegValue::FromString("from 32"), true);
  Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Count32", TRegValue::FromDWord(32), true);
  Store(HKEY_CLASSES_ROOT, ".ext", "", TRegValue::FromString("class 32"), true);
  Store(HKEY_CURRENT_USER, "Software\\Classes\\.own", "", TRegValue::FromString("user 32"), true);

  struct TCase {
    HKEY Root;
    const char* Path;
    const char* Expected;
  };
  const std::vector<TCase> cases{
      {HKEY_LOCAL_MACHINE, "software\\Vendor\\Only32", "from 32"},
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Vendor\\Only32", "from 32"},
      {HKEY_CLASSES_ROOT, ".ext\\", "class 32"},
      // The user's own classes are no HKEY_CLASSES_ROOT path: 64-bit only.
      {HKEY_CURRENT_USER, "Software\\Classes\\.own\\", ""},
      {HKEY_CLASSES_ROOT, ".own\\", "user 32"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TRegUtils::GetKeyString(test.Path, test.Root), test.Expected) << test.Path;
  EXPECT_EQ(TRegUtils::GetKeyString("Software\\Vendor", "Only32", "none", HKEY_LOCAL_MACHINE), "from 32");
  EXPECT_EQ(TRegUtils::GetKeyValue("SOFTWARE\\Vendor\\Count32", -1, HKEY_LOCAL_MACHINE), 32);
  EXPECT_TRUE(TRegUtils::GetKeyExists("SOFTWARE\\Vendor\\Only32", HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(TRegUtils::GetKeyExists("Software\\Classes\\.own\\", HKEY_CURRENT_USER));

  // The 32-bit view answers only when the 64-bit one gave the default.
  Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Both", TRegValue::FromString("64"));
  Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Both", TRegValue::FromString("32"), true);
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\Vendor\\Both", HKEY_LOCAL_MACHINE), "64");
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\Vendor", "Both", "64", HKEY_LOCAL_MACHINE), "32");
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\Vendor", "Both", "64 ", HKEY_LOCAL_MACHINE), "64");
}

TEST_F(RegUtilsTest, NumbersComeFromDwordsDecimalTextOrShortBinaryData) {
  struct TCase {
    const char* Label;
    std::optional<TRegValue> Stored;
    std::int32_t Expected;
  };
  const std::vector<TCase> cases{
      {"dword", TRegValue::FromDWord(7), 7},
      {"dword with all bits", TRegValue::FromDWord(0xFFFFFFFFu), -1},
      {"decimal text", TRegValue::FromString("42"), 42},
      {"negative decimal text", TRegValue::FromString("-12"), -12},
      {"expandable decimal text", TRegValue::FromString("5", platform::REG_EXPAND_SZ), 5},
      {"text that is no number", TRegValue::FromString("x"), 99},
      {"number with text behind", TRegValue::FromString("4x"), 99},
      {"number beyond 32 bits", TRegValue::FromString("4294967296"), 99},
      {"empty text", TRegValue::FromString(""), 99},
      {"missing value", std::nullopt, 99},
      {"four bytes", TRegValue::FromBinary(std::vector<std::uint8_t>{0x2a, 0, 0, 0}), 42},
      {"two bytes", TRegValue::FromBinary(std::vector<std::uint8_t>{0x2a, 0x01}), 0x12a},
      {"eight bytes", TRegValue::FromBinary(std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}), 99},
      {"no bytes", TRegValue::FromBinary({}), 99},
      {"qword", TRegValue::FromQWord(5), 99},
  };
  for (const auto& test : cases) {
    TRegistry registry;
    registry.OpenOrCreateKey("\\Software\\Numbers");
    registry.DeleteValue("v");
    if (test.Stored) registry.WriteValue("v", *test.Stored);
    EXPECT_EQ(TRegUtils::GetKeyValue("Software\\Numbers\\v", 99), test.Expected) << test.Label;
  }
  EXPECT_EQ(TRegUtils::GetKeyValue("Software\\Missing\\v", 3), 3);
}

TEST_F(RegUtilsTest, WritesStoreTypedValuesIn64BitViewOnly) {
  TRegUtils::SetKeyValue("SOFTWARE\\QEL Software\\Tolvane\\Port", 5149, HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyBool("SOFTWARE\\QEL Software\\Tolvane\\Accept", true, HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyString("SOFTWARE\\QEL Software\\Tolvane\\Name", "server", HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyString("SOFTWARE\\QEL Software\\Tolvane", "Ident", "text", HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyString("\\Software\\X\\", "default value");

  const auto port = Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\QEL Software\\Tolvane", "Port");
  ASSERT_TRUE(port);
  EXPECT_EQ(*port, TRegValue::FromDWord(5149));
  EXPECT_EQ(*Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\QEL Software\\Tolvane", "Accept"), TRegValue::FromDWord(1));
  EXPECT_EQ(*Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\QEL Software\\Tolvane", "Name"),
            TRegValue::FromString("server"));
  EXPECT_EQ(*Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\QEL Software\\Tolvane", "Ident"),
            TRegValue::FromString("text"));
  EXPECT_EQ(*Load(HKEY_CURRENT_USER, "Software\\X", ""), TRegValue::FromString("default value"));
  EXPECT_FALSE(Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\QEL Software\\Tolvane", "Name", true));

  EXPECT_TRUE(TRegUtils::GetKeyBool("SOFTWARE\\QEL Software\\Tolvane\\Accept", HKEY_LOCAL_MACHINE));
  TRegUtils::SetKeyBool("SOFTWARE\\QEL Software\\Tolvane\\Accept", false, HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(TRegUtils::GetKeyBool("SOFTWARE\\QEL Software\\Tolvane\\Accept", HKEY_LOCAL_MACHINE));
  TRegUtils::SetKeyValue("SOFTWARE\\QEL Software\\Tolvane\\Accept", 2, HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(TRegUtils::GetKeyBool("SOFTWARE\\QEL Software\\Tolvane\\Accept", HKEY_LOCAL_MACHINE));
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\QEL Software\\Tolvane\\Port", HKEY_LOCAL_MACHINE), "");
}

TEST_F(RegUtilsTest, AFailedWriteNamesPathAndValue) {
  const auto otherUser = "S-1-5-21-1-2-3-1001\\Software\\X\\Name";
  try {
    TRegUtils::SetKeyString(otherUser, "v", HKEY_USERS);
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_TRUE(error.Message().starts_with("Failed to create key S-1-5-21-1-2-3-1001\\Software\\X: "))
        << error.Message();
    EXPECT_TRUE(error.Message().ends_with(" (Path: \"S-1-5-21-1-2-3-1001\\Software\\X\\Name\", Value: v)"))
        << error.Message();
    EXPECT_TRUE(error.InnerException());
  }
  try {
    TRegUtils::SetKeyValue("S-1-5-21-1-2-3-1001\\Software\\X\\Number", -5, HKEY_USERS);
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_TRUE(error.Message().ends_with("(Path: \"S-1-5-21-1-2-3-1001\\Software\\X\\Number\", Value: -5)"))
        << error.Message();
  }
  try {
    TRegUtils::SetKeyString("Software\\X", "bad\nname", "v");
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_TRUE(error.Message().starts_with("Failed to set data for 'bad\nname': ")) << error.Message();
  }
}

TEST_F(RegUtilsTest, WritingTheMachineHiveNeedsTheRightsAsUser) {
  if (!TScopedRegistryRoot::ModeBitsApply()) GTEST_SKIP() << "the superuser ignores mode bits";
  TRegUtils::SetKeyString("SOFTWARE\\Vendor\\Name", "first", HKEY_LOCAL_MACHINE);
  ASSERT_EQ(::chmod(fRoot.MachineFolder().c_str(), 0555), 0);
  EXPECT_TRUE(TRegUtils::HasAccess("SOFTWARE\\Vendor", KEY_READ, HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(TRegUtils::HasAccess("SOFTWARE\\Vendor", KEY_WRITE, HKEY_LOCAL_MACHINE));
  try {
    TRegUtils::SetKeyString("SOFTWARE\\Vendor\\Name", "second", HKEY_LOCAL_MACHINE);
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_TRUE(error.Message().ends_with(" (Path: \"SOFTWARE\\Vendor\\Name\", Value: second)"))
        << error.Message();
  }
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\Vendor\\Name", HKEY_LOCAL_MACHINE), "first");
  TRegUtils::DeleteKey("SOFTWARE\\Vendor\\Name", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(TRegUtils::GetKeyString("SOFTWARE\\Vendor\\Name", HKEY_LOCAL_MACHINE), "first");
}

TEST_F(RegUtilsTest, HasAccessOpensTheKeyWithTheRights) {
  TRegUtils::SetKeyString("SOFTWARE\\QEL Software\\Tolvane\\x", "1", HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(TRegUtils::HasAccess("SOFTWARE\\QEL Software\\Tolvane", KEY_WRITE, HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(TRegUtils::HasAccess("software\\qel software", KEY_READ, HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(TRegUtils::HasAccess("SOFTWARE\\Missing", KEY_READ, HKEY_LOCAL_MACHINE));
  EXPECT_FALSE(
      TRegUtils::HasAccess("SOFTWARE\\QEL Software", KEY_READ, HKEY_LOCAL_MACHINE, "\\\\server.invalid"));
  EXPECT_TRUE(TRegUtils::HasAccess("SOFTWARE\\QEL Software", KEY_READ, HKEY_LOCAL_MACHINE, "localhost"));
}

TEST_F(RegUtilsTest, AnUnreachableComputerGivesTheDefault) {
  TRegUtils::SetKeyString("Software\\Remote\\Name", "local");
  EXPECT_EQ(
      TRegUtils::GetKeyString("Software\\Remote", "Name", "default", HKEY_CURRENT_USER, "\\\\server.invalid"),
      "default");
  EXPECT_EQ(TRegUtils::GetKeyString("Software\\Remote\\Name", HKEY_CURRENT_USER, "localhost"), "local");
}

TEST_F(RegUtilsTest, GetKeyExistsAsksForAValueOrASubkey) {
  TRegUtils::SetKeyString("Software\\E\\Value", "1");
  TRegUtils::SetKeyString("Software\\E\\Sub\\x", "1");
  EXPECT_TRUE(TRegUtils::GetKeyExists("Software\\E\\Value"));
  EXPECT_TRUE(TRegUtils::GetKeyExists("Software\\E\\sub"));
  EXPECT_TRUE(TRegUtils::GetKeyExists("Software\\E\\"));
  EXPECT_FALSE(TRegUtils::GetKeyExists("Software\\E\\Other"));
  EXPECT_FALSE(TRegUtils::GetKeyExists("Software\\Nothing\\Value"));
}

TEST_F(RegUtilsTest, DeleteKeyTakesTheValueFirstThenTheSubkey) {
  TRegUtils::SetKeyString("Software\\D\\Name", "value");
  TRegUtils::SetKeyString("Software\\D\\Name\\Inner", "below");
  TRegUtils::DeleteKey("Software\\D\\Name");
  EXPECT_FALSE(Load(HKEY_CURRENT_USER, "Software\\D", "Name"));
  EXPECT_EQ(TRegUtils::GetKeyString("Software\\D\\Name\\Inner"), "below");
  TRegUtils::DeleteKey("Software\\D\\Name");
  EXPECT_FALSE(TRegUtils::GetKeyExists("Software\\D\\Name"));
  // An empty last part names the default value, never the key itself.
  TRegUtils::SetKeyString("Software\\D\\Keep\\", "default");
  TRegUtils::DeleteKey("Software\\D\\Keep\\");
  TRegUtils::DeleteKey("Software\\D\\Keep\\");
  EXPECT_TRUE(TRegUtils::GetKeyExists("Software\\D\\Keep"));
  EXPECT_EQ(TRegUtils::GetKeyString("Software\\D\\Keep\\"), "");
  TRegUtils::DeleteKey("Software\\Nowhere\\Name");
}

TEST_F(RegUtilsTest, DeletesReachBothViewsWhereTheViewRuleHolds) {
  for (bool wow32 : {false, true}) {
    Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Name", TRegValue::FromString("v"), wow32);
    Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Full", "x", TRegValue::FromString("v"), wow32);
    Store(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Empty", "x", TRegValue::FromString("v"), wow32);
  }
  for (bool wow32 : {false, true}) {
    TRegistry registry(KEY_ALL_ACCESS | (wow32 ? KEY_WOW64_32KEY : 0));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Vendor\\Empty", false));
    registry.DeleteValue("x");
  }
  TRegUtils::DeleteKey("SOFTWARE\\Vendor\\Name", HKEY_LOCAL_MACHINE);
  TRegUtils::DeleteHiveIfEmpty("SOFTWARE\\Vendor\\Full", HKEY_LOCAL_MACHINE);
  TRegUtils::DeleteHiveIfEmpty("SOFTWARE\\Vendor\\Empty", HKEY_LOCAL_MACHINE);
  for (bool wow32 : {false, true}) {
    EXPECT_FALSE(Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Name", wow32)) << wow32;
    EXPECT_TRUE(Load(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Full", "x", wow32)) << wow32;
    TRegistry registry(KEY_READ | (wow32 ? KEY_WOW64_32KEY : 0));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.KeyExists("SOFTWARE\\Vendor\\Empty")) << wow32;
  }
  TRegUtils::DeleteHive("SOFTWARE\\Vendor", HKEY_LOCAL_MACHINE);
  for (bool wow32 : {false, true}) {
    TRegistry registry(KEY_READ | (wow32 ? KEY_WOW64_32KEY : 0));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.KeyExists("SOFTWARE\\Vendor")) << wow32;
  }
  // Elsewhere only the 64-bit view is touched.
  Store(HKEY_CURRENT_USER, "Software\\Classes\\.z", "n", TRegValue::FromString("v"), true);
  TRegUtils::DeleteHive("Software\\Classes\\.z", HKEY_CURRENT_USER);
  EXPECT_TRUE(Load(HKEY_CURRENT_USER, "Software\\Classes\\.z", "n", true));
}

TEST_F(RegUtilsTest, AnOperationOutsideTheListRaises) {
  const auto unknown = static_cast<TRegKeyOperation>(42);
  try {
    TRegUtils::RegKeyOperation(unknown, TRegKeyRequest{}, false);
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TRegKeyOperation: 42");
  }
}

}  // namespace
}  // namespace qel
