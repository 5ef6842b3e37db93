/*
 * Runs entries from start to finish against a program that records its arguments, then compares
 * the record, the list file and the exit code with what is expected. HiveWithEntry supplies the
 * registry text, and LauncherTest a folder and the recording program for each test. Since the
 * launcher does not wait for the program, a test reads the record through WaitForRecord.
 */
#include "contextmenu/Launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contextmenu/ContextMenuTesting.h"
#include "contextmenu/PathListFile.h"

namespace qel::contextmenu {
namespace {

using ::testing::HasSubstr;
using testing::ReadTextFile;
using testing::TScopedTestFolder;
using testing::WaitForRecord;
using testing::WriteRecordingProgram;

// Puts a backslash before each quote and backslash, so that a command survives being a quoted
// value in the registry text: "/p" becomes \"/p\".
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The hive with one entry whose command starts `program` with `params`.
std::shared_ptr<const TUserHive> HiveWithEntry(std::string_view name, const std::string& program,
                                               std::string_view params) {
  // The closing bracket is left off so that the same start serves the entry's section and its
  // command subkey.
  const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\QEL Software\\Tolvane\\ContextMenu\\" + std::string(name);
  // An empty program gives an empty command value, not a pair of quotes, which is what the
  // kLaunchNoCommand case needs.
  const std::string command = program.empty() ? "" : "\"" + program + "\" " + std::string(params);
  return TUserHive::FromText("REGEDIT4\n\n" + key + "]\n@=\"Caption\"\n" + key + "\\command]\n@=\"" +
                             Escaped(command) + "\"\n\"GUID\"=\"{24F6AE64-40A4-4EF1-82B3-089BBD61B978}\"\n");
}

// fFolder has to stay declared before the two paths, because members are initialized in that order
// and both paths are built from it. The blank in the program's name makes each launch depend on
// the quotes in the command.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(fFolder.Path().empty());
    WriteRecordingProgram(fProgram, fRecord);
  }

  TScopedTestFolder fFolder;
  const std::string fProgram = fFolder.Path() + "/fake program";
  const std::string fRecord = fFolder.Path() + "/record";
};

TEST_F(LauncherTest, TheStartEntryPassesItsSwitchAndEveryPathAsItsOwnArgument) {
  const auto hive = HiveWithEntry("Tolvane1", fProgram, "/START \"%1\"");
  const std::string hostile = fFolder.Path() + "/a \"b\" $(touch x); c";
  const std::vector<std::string> paths{"/srv/one", hostile};
  // The key is "Tolvane1", so this also shows that the lookup ignores case.
  ASSERT_EQ(RunContextMenuEntry(hive, "tolvane1", paths), kLaunchStarted);
  EXPECT_EQ(WaitForRecord(fRecord), "/START\n/srv/one\n" + hostile + "\n");
  EXPECT_FALSE(std::filesystem::exists(fFolder.Path() + "/x"));
}

TEST_F(LauncherTest, ImportPassesOneListFileOfQuotedLinesInAPrivateFolder) {
  const auto hive = HiveWithEntry("Many", fProgram, "/IMPORT");
  std::vector<std::string> paths;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    paths.push_back("/srv/folder \"" + std::to_string(i) + "\" ä");
    expected += "\"" + paths.back() + "\"\r\n";
  }
  ASSERT_EQ(RunContextMenuEntry(hive, "Many", paths), kLaunchStarted);
  const std::string record = WaitForRecord(fRecord);
  ASSERT_TRUE(record.starts_with("/IMPORT\n")) << record;
  // Cuts the list's path out of the record: "/IMPORT" and its newline take 8 characters and the
  // final newline 1. A record of 11 characters naming "/t" would give substr(8, 2).
  const std::string list = record.substr(8, record.size() - 9);
  // The folder name has no user number, so the path came from XDG_RUNTIME_DIR and not from the
  // temporary folder.
  EXPECT_EQ(std::filesystem::path(list).parent_path(), fFolder.Path() + "/tolvane");
  EXPECT_EQ(ReadTextFile(list), expected);
  struct stat facts {};
  ASSERT_EQ(::stat(list.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((fFolder.Path() + "/tolvane").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);

  // A second list is a file of its own.
  ASSERT_EQ(RunContextMenuEntry(hive, "Many", std::vector<std::string>{"/x"}), kLaunchStarted);
  std::filesystem::remove(fRecord);
  // One file per launch: a list outlives the call that wrote it, because the program may open it
  // only later.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFolder.Path() + "/tolvane"), {}), 2);
}

TEST_F(LauncherTest, WhatCannotBeRunEndsWithItsOwnCodeAndStartsNothing) {
  struct TCase {
    std::string Name;
    std::shared_ptr<const TUserHive> Hive;
    std::vector<std::string> Paths;
    int Code;
  };
  // "Missing" looks for a name the hive lacks, and "Broken" has a path with a line break, which
  // stops the launch because its command uses /IMPORT.
  const std::vector<TCase> cases{
      {"Missing", HiveWithEntry("Other", fProgram, ""), {"/a"}, kLaunchNoEntry},
      {"Empty", HiveWithEntry("Empty", "", ""), {"/a"}, kLaunchNoCommand},
      {"Gone", HiveWithEntry("Gone", fFolder.Path() + "/no such program", ""), {"/a"}, kLaunchFailed},
      {"Broken", HiveWithEntry("Broken", fProgram, "/IMPORT"), {"/srv/two\nlines"}, kLaunchFailed},
  };
  for (const auto& test : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunContextMenuEntry(test.Hive, test.Name, test.Paths), test.Code) << test.Name;
    // Ends the capture in each round, since only one can be active at a time.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr(test.Name == "Broken" ? "line break" : test.Name == "Gone" ? "could not be started"
                                                                                         : "\"" + test.Name + "\""))
        << said;
  }
  EXPECT_FALSE(std::filesystem::exists(fRecord));
  // The line break is found before the list folder is created, so not even the folder remains.
  EXPECT_FALSE(std::filesystem::exists(fFolder.Path() + "/tolvane"));
}

TEST_F(LauncherTest, AListFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs the superuser";
  const std::string folder = fFolder.Path() + "/tolvane";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // The folder exists and is private, so only the owner check can refuse it: 65534 is not the
  // caller's 0.
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_THROW((void)WritePathListFile(std::vector<std::string>{"/a"}), EPathListError);
  // The program still starts, without a list.
  const auto hive = HiveWithEntry("Many", fProgram, "/IMPORT");
  // A refused folder costs only the list, whereas a line break in a path ends as kLaunchFailed.
  ASSERT_EQ(RunContextMenuEntry(hive, "Many", std::vector<std::string>{"/a"}), kLaunchStarted);
  EXPECT_EQ(WaitForRecord(fRecord), "/IMPORT\n");
}

}  // namespace
}  // namespace qel::contextmenu
