/*
 * Checks the reader against keys that the tests store under HKEY_LOCAL_MACHINE inside a scoped
 * registry root. The fixture writes them through a plain TRegistry, so the stored data does not
 * depend on the reader, and then builds a reader on the same path. The reader remembers whether
 * its key opened, so the data must be stored before the first read. The last test reads no value
 * and does without the fixture.
 */
#include "core/xml/RegistryOptionsReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using platform::TRegValue;
using platform::testing::TScopedRegistryRoot;
using ::testing::HasSubstr;

// Starts with "Software\", which the reader needs in order to build the Wow6432Node form of the
// path.
constexpr std::string_view kKey = "Software\\Vendor\\Product";

// Stores the eight bytes of the double as they lie in memory, the binary form that ReadFloat
// takes.
TRegValue Float(double value) {
  const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(double)>>(value);
  return TRegValue::FromBinary(bytes);
}

class RegistryOptionsReaderTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test stores values unless the
  // scoped root is ready.
  void SetUp() override { ASSERT_TRUE(fRoot.IsReady()); }

  // Stores a value below HKLM in one view, as the installer would.
  static void Store(std::string_view key, std::string_view name, const TRegValue& value, bool wow32View = false) {
    // The view is part of the access flags and has to be chosen before the key is opened. Opening
    // or creating the key lets a test store several values under it with separate calls.
    TRegistry registry(KEY_ALL_ACCESS | (wow32View ? KEY_WOW64_32KEY : KEY_WOW64_64KEY));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenOrCreateKey(key);
    registry.WriteValue(name, value);
  }
  // "GlobalOptions" is the parent name, which ReadCurrentName answers while the reader stands at
  // the options key.
  static std::shared_ptr<TSimpleRegistryOptionsReader> MakeReader(std::string path = std::string(kKey)) {
    return std::make_shared<TSimpleRegistryOptionsReader>("GlobalOptions", HKEY_LOCAL_MACHINE, std::move(path));
  }

  // The test framework makes a new fixture object for each test, so each one gets its own root.
  TScopedRegistryRoot fRoot;
};

TEST_F(RegistryOptionsReaderTest, ReadsEachValueFormat) {
  Store(kKey, "Text", TRegValue::FromString("hello"));
  Store(kKey, "Int", TRegValue::FromString("-42"));
  // Above INT32_MAX, so it can only arrive whole through the 64-bit read.
  Store(kKey, "Big", TRegValue::FromString("9000000000"));
  Store(kKey, "On", TRegValue::FromString("7"));
  Store(kKey, "Off", TRegValue::FromString("0"));
  Store(kKey, "Ratio", Float(2.5));
  const auto reader = MakeReader();

  std::string text;
  std::int32_t number = 0;
  std::int64_t big = 0;
  bool on = false;
  // Starts as true, so that a read which succeeds without storing anything would show.
  bool off = true;
  double ratio = 0;
  EXPECT_TRUE(reader->ReadString("text", text));  // value names ignore case
  EXPECT_TRUE(reader->ReadInteger("Int", number));
  EXPECT_TRUE(reader->ReadInt64("Big", big));
  EXPECT_TRUE(reader->ReadBool("On", on));
  EXPECT_TRUE(reader->ReadBool("Off", off));
  EXPECT_TRUE(reader->ReadFloat("Ratio", ratio));
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(number, -42);
  EXPECT_EQ(big, 9000000000);
  EXPECT_TRUE(on);
  EXPECT_FALSE(off);
  // 2.5 has an exact binary form and its bytes are stored unchanged, so an exact comparison is
  // right here.
  EXPECT_EQ(ratio, 2.5);
}

// Numbers and Booleans are decimal text: a value of another type (a REG_DWORD
// as an administrator may set it) counts as not read and leaves the target as
// it was, so that the option keeps its own default.
TEST_F(RegistryOptionsReaderTest, NumbersAndBooleansAreReadFromTextOnly) {
  struct TCase {
    const char* Label;
    TRegValue Value;
    bool Read;
  };
  const TCase cases[] = {
      {"REG_SZ", TRegValue::FromString("2"), true},
      {"REG_EXPAND_SZ", TRegValue::FromString("2", platform::REG_EXPAND_SZ), true},
      {"REG_DWORD", TRegValue::FromDWord(2), false},
      {"REG_QWORD", TRegValue::FromQWord(2), false},
      {"REG_BINARY of 4 bytes", TRegValue::FromBinary(std::array<std::uint8_t, 4>{2, 0, 0, 0}), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Label);
    // Every round replaces the same value by one of another type, and a new reader then looks at
    // it.
    Store(kKey, "MessageLevel", test.Value);
    const auto reader = MakeReader();
    // The start values differ from what a stored 2 would give (true, 2 and 2), so a target written
    // by a refused read would show.
    bool flag = false;
    std::int32_t number = -1;
    std::int64_t big = -1;
    EXPECT_EQ(reader->ReadBool("MessageLevel", flag), test.Read);
    EXPECT_EQ(reader->ReadInteger("MessageLevel", number), test.Read);
    EXPECT_EQ(reader->ReadInt64("MessageLevel", big), test.Read);
    // The stored 2 is not zero, so the flag turns true exactly in the cases that are read.
    EXPECT_EQ(flag, test.Read);
    EXPECT_EQ(number, test.Read ? 2 : -1);
    EXPECT_EQ(big, test.Read ? 2 : -1);
  }
}

TEST_F(RegistryOptionsReaderTest, ValuesThatDoNotConvertAreReported) {
  Store(kKey, "Dword", TRegValue::FromDWord(1));
  Store(kKey, "Word", TRegValue::FromString("yes"));
  Store(kKey, "Huge", TRegValue::FromString("9000000000"));
  // Four bytes are too few for a double.
  Store(kKey, "Short", TRegValue::FromBinary(std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  const auto reader = MakeReader();
  std::vector<std::string> reported;
  // Takes the place of the default handler, so the failures below are collected here in call order
  // and do not go to the event log.
  reader->SetOnConvertException(
      [&](TObject*, const std::string& name, const Exception&) { reported.push_back(name); });

  bool flag = false;
  std::int32_t number = 0;
  std::int64_t big = 0;
  double real = 0;
  std::string text;
  // The text fits 64 bits and is read without a report; the same value fails further down as a
  // 32-bit integer.
  EXPECT_TRUE(reader->ReadInt64("Huge", big));
  EXPECT_EQ(big, 9000000000);
  EXPECT_TRUE(reported.empty());

  // Even the plain text read refuses a REG_DWORD.
  EXPECT_FALSE(reader->ReadString("Dword", text));
  EXPECT_FALSE(reader->ReadBool("Dword", flag));
  EXPECT_FALSE(reader->ReadInteger("Word", number));
  EXPECT_FALSE(reader->ReadInt64("Word", big));
  EXPECT_FALSE(reader->ReadInteger("Huge", number));
  EXPECT_FALSE(reader->ReadFloat("Short", real));
  EXPECT_FALSE(reader->ReadFloat("Word", real));
  // One entry for each of the seven failed reads, in the order of the calls; a name comes again
  // when another read of it fails.
  EXPECT_THAT(reported, ::testing::ElementsAre("Dword", "Dword", "Word", "Word", "Huge", "Short", "Word"));
  EXPECT_FALSE(flag);
  EXPECT_EQ(number, 0);
  // Still the number read from "Huge": the failed ReadInt64 of "Word" did not touch it.
  EXPECT_EQ(big, 9000000000);

  EXPECT_FALSE(reader->ReadString("Missing", text));
  EXPECT_EQ(reported.size(), 7U) << "a missing value is no error";
}

TEST_F(RegistryOptionsReaderTest, FindsDefaultsInEitherView) {
  struct TCase {
    const char* Label;
    std::string StoredAt;
    bool Wow32View;
  };
  // The cases follow the order in which the reader tries the places. The last one is found only
  // through the path with "Wow6432Node\" inserted.
  const TCase cases[] = {
      {"64-bit view", std::string(kKey), false},
      {"32-bit view", std::string(kKey), true},
      {"Wow6432Node branch of the 64-bit view", "SOFTWARE\\Wow6432Node\\Vendor\\Product", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Label);
    // Each case needs an empty root of its own. The 64-bit view is tried first, so a key left from
    // the first case would answer for the two others.
    TScopedRegistryRoot root;
    Store(test.StoredAt, "Text", TRegValue::FromString("found"), test.Wow32View);
    const auto reader = MakeReader();
    std::string text;
    EXPECT_TRUE(reader->ReadString("Text", text));
    EXPECT_EQ(text, "found");
    // No host was given, so no connection is attempted, whichever place held the key.
    EXPECT_FALSE(reader->GetRemoteConnected());
  }
}

TEST_F(RegistryOptionsReaderTest, AMissingKeyReadsNothingAndIsNotCreated) {
  const auto reader = MakeReader();
  std::string text;
  std::vector<std::string> names;
  EXPECT_FALSE(reader->ReadString("Text", text));
  EXPECT_FALSE(reader->ReadStrings(names));
  EXPECT_FALSE(reader->SectionExists(""));
  // coAlways asks for the section to be created, yet the reader ignores the option and answers
  // false.
  EXPECT_FALSE(reader->MoveToChildSection("Sub", TCreationOption::coAlways));
  EXPECT_EQ(reader->ReadObjectType(), kNoClassName);
  EXPECT_FALSE(reader->GetRemoteConnected());
  // A separate registry object looks for the key after all the calls, as the reader's own false
  // answers would not show that it had been created.
  TRegistry check(KEY_READ);
  check.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(check.KeyExists(kKey));
}

TEST_F(RegistryOptionsReaderTest, WalksSectionsOneLevelAtATime) {
  const std::string sub = std::string(kKey) + "\\Columns";
  Store(kKey, "Top", TRegValue::FromString("1"));
  Store(sub, "ClassName", TRegValue::FromString("TColumns"));
  Store(sub, "Width", TRegValue::FromString("120"));
  // Lies two levels below the options key, so it takes two moves to reach it.
  Store(sub + "\\Name", "Visible", TRegValue::FromString("1"));
  const auto reader = MakeReader();

  EXPECT_EQ(reader->ReadCurrentName(), "GlobalOptions");
  EXPECT_EQ(reader->ReadObjectType(), kNoClassName);
  EXPECT_TRUE(reader->SectionExists(""));
  // A failed move must not change the position, which the next line checks.
  EXPECT_FALSE(reader->MoveToChildSection("Missing", TCreationOption::coAlways));
  EXPECT_EQ(reader->ReadCurrentName(), "GlobalOptions");

  ASSERT_TRUE(reader->MoveToChildSection("Columns", TCreationOption::coNever));
  EXPECT_EQ(reader->ReadObjectType(), "TColumns");
  std::int32_t width = 0;
  std::int32_t top = 0;
  EXPECT_TRUE(reader->ReadInteger("Width", width));
  EXPECT_EQ(width, 120);
  EXPECT_FALSE(reader->ReadInteger("Top", top));  // a value of the options key, not of this section
  std::vector<std::string> names;
  EXPECT_TRUE(reader->ReadStrings(names));
  // Only value names are listed; the subkey "Name" of this section is not among them.
  EXPECT_THAT(names, ::testing::ElementsAre("ClassName", "Width"));
  EXPECT_FALSE(reader->MoveToFirstChild());
  EXPECT_FALSE(reader->MoveToNextSibling());

  ASSERT_TRUE(reader->MoveToChildSection("Name", TCreationOption::coNever));
  EXPECT_EQ(reader->ReadCurrentName(), "Columns\\Name");
  bool visible = false;
  EXPECT_TRUE(reader->ReadBool("Visible", visible));
  EXPECT_TRUE(visible);

  reader->MoveToParentSection();
  EXPECT_EQ(reader->ReadCurrentName(), "Columns");
  // The name is looked up below "Columns", where the reader stands after the move back.
  EXPECT_TRUE(reader->SectionExists("Name"));
  reader->MoveToFirstLevelSection();
  EXPECT_EQ(reader->ReadCurrentName(), "GlobalOptions");
  // The same read failed inside "Columns" and works again at the options key.
  EXPECT_TRUE(reader->ReadInteger("Top", top));
}

TEST_F(RegistryOptionsReaderTest, ASectionNameWithABackslashRaises) {
  // The nested key does exist, so the exception can only come from the form of the name.
  Store(std::string(kKey) + "\\A\\B", "X", TRegValue::FromString("1"));
  const auto reader = MakeReader();
  try {
    (void)reader->MoveToChildSection("A\\B", TCreationOption::coNever);
    FAIL() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_THAT(error.Message(), HasSubstr("pSectionName"));
    EXPECT_THAT(error.Message(), HasSubstr("A\\B"));
    // The message is compared letter for letter; a change of its wording in the reader has to be
    // made here too.
    EXPECT_THAT(error.Message(), HasSubstr("The vlaue may not include a back slash \"\\\"."));
  }
  // The exception is raised before the prefix is changed, so the reader is still at the options
  // key.
  EXPECT_EQ(reader->ReadCurrentName(), "GlobalOptions");
}

TEST_F(RegistryOptionsReaderTest, RemembersTheLastAppVersionRead) {
  // Stored in lower case and read as "AppVersion": both the lookup and the check that remembers
  // the version ignore case.
  Store(kKey, "appversion", Float(5.23));
  const auto reader = MakeReader();
  EXPECT_EQ(reader->GetLastReadAppVersion(), TVersion::Invalid().ToFloat());
  double value = 0;
  ASSERT_TRUE(reader->ReadFloat("AppVersion", value));
  // The expected number takes the same way through TVersion as the reader's, so the test does not
  // depend on how 5.23 is split and put together again.
  EXPECT_DOUBLE_EQ(reader->GetLastReadAppVersion(), TVersion::FromFloat(5.23).ToFloat());
  EXPECT_EQ(TVersion::FromFloat(5.23).Major(), 5);
}

TEST_F(RegistryOptionsReaderTest, WritesChangeNothing) {
  Store(kKey, "Text", TRegValue::FromString("kept"));
  const auto reader = MakeReader();
  // One write aims at an existing value and the next at a new one, so both overwriting and
  // creating are covered.
  reader->WriteString("Text", "changed");
  reader->WriteString("New", "x");
  reader->DeleteOption("Text");
  reader->EraseCurrentSection();
  reader->EnsureWriteSettings(true);
  std::string text;
  EXPECT_TRUE(reader->ReadString("Text", text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(reader->ReadString("New", text));
}

TEST(RegistryOptionsReaderDefaultsTest, AnEmptyPathMeansTheProductKey) {
  // Nothing is read from this reader, so it never opens a key and the test needs no scoped root.
  const TSimpleRegistryOptionsReader reader("GlobalOptions", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reader.RegPath(), "Software\\QEL Software\\" + TProductInfo::Title());
  EXPECT_FALSE(reader.GetClearCollectionsOnReading());
  // The constructor installs a handler, so failures are reported even when the caller sets none.
  EXPECT_TRUE(reader.GetOnConvertException());
}

}  // namespace
}  // namespace qel
