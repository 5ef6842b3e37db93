/*
 * Runs the log-file handler against real files in a temporary folder and reads back what it wrote.
 * A handler does its opening work (overwriting, size limit, header) at its first line, so a new
 * handler on the same path stands for a new run of the program. The backup service and the console
 * are replaced by test versions, which lets the tests make them fail. Two rules run through the
 * tests: opening work is done once for each path set, and a failed write never raises into the
 * code that logs.
 */
#include "core/logging/FileMessageHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/LoggingTesting.h"
#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

using testing::ReadFile;
using testing::ReadLines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Equals the handler's default limit of 50 megabytes, 52,428,800 bytes; the size test relies on
// that default and sets no limit of its own.
constexpr std::uintmax_t kFiftyMegabytes = 50ull * 1'048'576;

// Nothing is opened here. The settings are all in place before the first Write, which is when the
// handler applies them.
std::shared_ptr<TFileMessageHandler> MakeHandler(const std::string& path, TFileMessageHandlerModes mode,
                                                 bool printHeader) {
  auto handler = New<TFileMessageHandler>();
  handler->SetFilePath(path);
  handler->SetAppend(mode);
  handler->SetPrintHeader(printHeader);
  handler->SetMessageLevel(TMessageLevel::mlDebug);
  return handler;
}

class TFileMessageHandlerTest : public ::testing::Test {
 protected:
  // Declared before fLog, whose initializer needs the folder; members are built in the order of
  // their declaration.
  testing::TTemporaryFolder fFolder;
  testing::TScopedConsole fConsole;
  const std::string fLog = fFolder / "run.log";
};

TEST_F(TFileMessageHandlerTest, OverwriteModeStartsEveryRunWithTheHeaderLine) {
  for (const char* message : {"first run", "second run"}) {
    const auto handler = MakeHandler(fLog, TFileMessageHandlerModes::fmhmOverwrite, true);
    handler->Write(message, {}, TMessageLevel::mlWarning, "Cat");
  }
  EXPECT_TRUE(ReadFile(fLog).starts_with("\xEF\xBB\xBF"));
  const auto lines = ReadLines(fLog);
  // Two lines, not three or four: the second handler deleted the first run's file and wrote its
  // own header.
  ASSERT_EQ(lines.size(), 2u);
  // The header is the message format itself, with its placeholders left unreplaced.
  EXPECT_EQ(lines[0], "%DATE%T%TIME% -- %MESSAGELEVEL% [%CATEGORY%] %MESSAGE%");
  // The dots between hours, minutes and seconds match any character, so the test does not fix the
  // separator.
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d{4}-\d\d-\d\dT\d\d.\d\d.\d\d -- WARN \[Cat\] second run)")))
      << lines[1];
}

TEST_F(TFileMessageHandlerTest, AppendModeKeepsTheFileAndWritesTheHeaderOnlyIntoANewOne) {
  const auto first = MakeHandler(fLog, TFileMessageHandlerModes::fmhmAppend, true);
  first->Write("one", {}, TMessageLevel::mlDebug, {});
  // The first handler is still alive, which does no harm because the file is closed again after
  // each line. This one finds the file present and so writes no header.
  const auto second = MakeHandler(fLog, TFileMessageHandlerModes::fmhmAppend, true);
  second->Write("two", "E: why", TMessageLevel::mlDebug, {});
  const auto lines = ReadLines(fLog);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr("%MESSAGE%"));
  EXPECT_THAT(lines[1], HasSubstr("] one"));
  EXPECT_THAT(lines[2], HasSubstr("] two E: why"));
  // The search starts at index 1 to pass over the mark at index 0. A mark is written only when the
  // end of the file is at 0.
  EXPECT_EQ(ReadFile(fLog).find("\xEF\xBB\xBF", 1), std::string::npos) << "one mark, at the start only";
}

TEST_F(TFileMessageHandlerTest, SizeLimitAppliesAtOpeningOnly) {
  struct Case {
    const char* name;
    std::uintmax_t size;
    int backups;
    bool backupFails;
    bool expectCut;
    int expectBackupCalls;
  };
  // The limit counts as reached at exactly 50 megabytes. In the first row the file is one byte
  // short, so "line" pushes it over the limit, yet "next" is still appended because nothing is
  // checked again.
  const Case cases[] = {
      {"below the limit", kFiftyMegabytes - 1, 0, false, false, 0},
      {"at the limit, no backups", kFiftyMegabytes, 0, false, true, 0},
      {"at the limit, with backups", kFiftyMegabytes, 2, false, true, 1},
      {"failing backups leave the file", kFiftyMegabytes, 2, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MakeSparseFile(fLog, c.size);
    int backupCalls = 0;
    TLogFileServices withBackups;
    withBackups.CreateBackup = [&](const std::string& path, int count) {
      ++backupCalls;
      EXPECT_EQ(path, fLog);
      EXPECT_EQ(count, c.backups);
      // EOSError is the class the handler catches around the backup; it then keeps the over-large
      // file rather than deleting the only copy.
      if (c.backupFails) throw EOSError(5, path);
    };
    // Must be in place before the first Write, since the handler fetches the backup function while
    // opening.
    const testing::TScopedLogFileServices services(withBackups);
    const auto handler = MakeHandler(fLog, TFileMessageHandlerModes::fmhmAppend, false);
    handler->SetMaxBakFileCount(c.backups);
    handler->Write("line", {}, TMessageLevel::mlDebug, {});
    handler->Write("next", {}, TMessageLevel::mlDebug, {});  // checked once per opening
    EXPECT_EQ(backupCalls, c.expectBackupCalls);
    const auto size = std::filesystem::file_size(fLog);
    if (c.expectCut) {
      EXPECT_LT(size, 1000u);
      // With the header off, a cut file holds just the two lines written after the cut.
      EXPECT_EQ(ReadLines(fLog).size(), 2u);
    } else {
      // The kept file has grown by the two new lines, so it is larger than it was made.
      EXPECT_GT(size, c.size);
    }
  }
}

TEST_F(TFileMessageHandlerTest, ANewPathIsOpenedAfreshAndMissingFoldersAreCreated) {
  const auto handler = MakeHandler(fLog, TFileMessageHandlerModes::fmhmOverwrite, true);
  handler->Write("old", {}, TMessageLevel::mlDebug, {});
  const std::string moved = fFolder / "deeper/still/moved.log";
  // A different path marks the file as closed, so the next Write goes through the whole opening
  // again. The missing folders are made outermost first, when the header cannot be written without
  // them.
  handler->SetFilePath(moved);
  handler->Write("new", {}, TMessageLevel::mlDebug, {});
  EXPECT_EQ(ReadLines(fLog).size(), 2u);
  const auto lines = ReadLines(moved);
  ASSERT_EQ(lines.size(), 2u) << "the header again, then the line";
  EXPECT_THAT(lines[1], HasSubstr("] new"));
}

TEST_F(TFileMessageHandlerTest, AnUnwritableFileCostsTheLineAndReportsOnStandardError) {
  // A plain file where the path needs a folder makes the opening fail, and creating folders cannot
  // help.
  std::ofstream(fFolder / "plain") << "a file, not a folder";
  const std::string path = fFolder / "plain/run.log";
  const auto handler = MakeHandler(path, TFileMessageHandlerModes::fmhmAppend, true);
  EXPECT_NO_THROW(handler->Write("lost", {}, TMessageLevel::mlDebug, {}));
  EXPECT_NO_THROW(handler->Write("lost too", {}, TMessageLevel::mlDebug, {}));
  const std::string errors = fConsole.Streams().Error();
  const std::string folder = fFolder / "plain";
  // The closing quote is left out so that the full path of the log file, which begins with this
  // folder, matches as well.
  EXPECT_THAT(errors, HasSubstr("Path: \"" + folder));
  // One report for each lost line: the first Write fails at the header and does not go on to try
  // its message.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

// Here the report of the failure fails as well. The handler needs a second catch around the
// console call, or that error would reach the caller of Write. The debug switch is static and
// outlives the test, hence the Restart at the end.
TEST(TFileMessageHandler, AFailingConsoleDoesNotRaiseEitherWhileTheDebugLogIsOn) {
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "plain") << "a file, not a folder";
  testing::TScopedConsole console(false, false);
  console.Streams().FailWrites();
  TDebug::SetDebugLogActive(true);
  const auto handler = MakeHandler(folder / "plain/run.log", TFileMessageHandlerModes::fmhmAppend, false);
  EXPECT_NO_THROW(handler->Write("lost", {}, TMessageLevel::mlDebug, {}));
  TDebug::Restart();
}

// No line is written, so no file is touched: the constructor and SetFilePath only work out a path.
// Values out of range are moved to the nearest allowed one, 0 megabytes to 1 and -3 backups to 0.
TEST_F(TFileMessageHandlerTest, SettersKeepValuesInRange) {
  const auto handler = New<TFileMessageHandler>();
  EXPECT_EQ(handler->GetMaxFileSize(), 50);
  EXPECT_EQ(handler->GetAppend(), TFileMessageHandlerModes::fmhmOverwrite);
  EXPECT_TRUE(handler->GetFilePath().ends_with("/QELSoftware.log"));
  handler->SetMaxFileSize(0);
  handler->SetMaxBakFileCount(-3);
  handler->SetFilePath("relative.log");
  EXPECT_EQ(handler->GetMaxFileSize(), 1);
  EXPECT_EQ(handler->GetMaxBakFileCount(), 0);
  EXPECT_EQ(handler->GetFilePath(), platform::GetCurrentFolder() + "/relative.log");
}

}  // namespace
}  // namespace qel
