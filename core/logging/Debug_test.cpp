#include "core/logging/Debug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/DebugLog.h"
#include "core/logging/LoggingTesting.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::ReadLines;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// The debug log's messages: the text behind "[category] " of every line.
std::vector<std::string> Messages(const std::string& path) {
  std::vector<std::string> messages;
  for (const auto& line : ReadLines(path)) {
    const auto at = line.find("] ");
    messages.push_back(at == std::string::npos ? line : line.substr(at + 2));
  }
  return messages;
}

class TDebugTest : public ::testing::Test {
 protected:
  TDebugTest() { TDebug::Restart(); }
  ~TDebugTest() override { TDebug::Restart(); }

  testing::TTemporaryFolder fFolder;
  testing::TScopedConsole fConsole;
  // The desktop is the private folder; invalid names get "_" for ":".
  testing::TScopedLogFileServices fServices{[this] {
    TLogFileServices services;
    services.DesktopFolder = [this] { return fFolder.Path(); };
    services.ValidFilePath = [](std::string_view path) {
      std::string valid(path);
      std::replace(valid.begin(), valid.end(), ':', '_');
      return valid;
    };
    return services;
  }()};
  const std::string fFileName = "Tolvane-V" + TProductInfo::Version() + "-DebugLog.txt";
};

TEST_F(TDebugTest, TheSwitchValueNamesTheFileOrItsFolder) {
  struct Case {
    std::string afterSwitch;
    std::string expected;
  };
  const Case cases[] = {
      {"/logs/run:1.txt", "/logs/run_1.txt"},
      {"/logs/RUN.TXT", "/logs/RUN.TXT/" + fFileName},
      {"/logs/a:b", "/logs/a_b/" + fFileName},
      {"/logs/", "/logs/" + fFileName},
      {"", fFolder.Path() + "/Tolvane Debug Logs/" + fFileName},
  };
  for (const auto& c : cases) EXPECT_EQ(TDebug::DebugLogFilePath(c.afterSwitch), c.expected) << c.afterSwitch;
}

TEST_F(TDebugTest, TheSwitchWritesOpeningLinesAndTheTerminationLine) {
  const std::string log = fFolder / "x.txt";
  const testing::TScopedArguments arguments(
      {"/DEBUGLOG", log, "/SMTPPassword", "s3cret word", "smb://bob:pw-77@srv/share"});
  ASSERT_TRUE(TDebug::IsDebugLogActive());
  TDebug::EnsureInitialized();
  TCommonMessageManager::WriteInformation("working");
  TDebug::DebugLog("Start indexing: smb://bob:pw-77@srv/share");
  TDebug::Finalize();

  const auto messages = Messages(log);
  ASSERT_EQ(messages.size(), 7u) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages[0], "Qel.Debug.TDebug.Create: ACTIVE via CmdLineSwitch");
  EXPECT_EQ(messages[1], "Application title: Tolvane");
  EXPECT_THAT(messages[2], ::testing::StartsWith("Application version: " + TProductInfo::Version() + " "));
  EXPECT_THAT(messages[3], EndsWith(" /DEBUGLOG " + log + " /SMTPPassword ******** smb://srv/share"));
  EXPECT_THAT(messages[3], Not(HasSubstr("s3cret")));
  EXPECT_EQ(messages[4], "working");
  EXPECT_EQ(messages[5], "Start indexing: smb://srv/share");
  EXPECT_EQ(messages[6], "Debug Log Terminated");
  EXPECT_THAT(ReadLines(log)[0], HasSubstr(" -- DBUG [] "));

  TCommonMessageManager::WriteInformation("after the end");
  EXPECT_EQ(Messages(log).size(), 7u);
  EXPECT_THAT(testing::ReadFile(log), Not(HasSubstr("pw-77")));
}

// The log shows paths, search words and addresses: only its user may read it,
// whether the run creates it or appends to one left readable by others.
TEST_F(TDebugTest, TheLogIsReadableByItsUserOnly) {
  const auto permissions = [](const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 07777u;
  };
  const std::string created = fFolder / "created.txt";
  const std::string kept = fFolder / "kept.txt";
  {
    std::ofstream(kept) << "earlier run\n";
  }
  ASSERT_EQ(::chmod(kept.c_str(), 0644), 0);
  for (const std::string& log : {created, kept}) {
    TDebug::Restart();
    const testing::TScopedArguments arguments({"/DEBUGLOG", log});
    TDebug::DebugLog("secret path");
    TDebug::Finalize();
    EXPECT_EQ(permissions(log), 0600u) << log;
  }
}

TEST_F(TDebugTest, AnOverLargeLogIsDeletedAtTheFirstLine) {
  const std::string log = fFolder / "big.txt";
  testing::MakeSparseFile(log, 50ull * 1'048'576);
  const testing::TScopedArguments arguments({"/debugmode", log});
  TDebug::DebugLog("fresh");
  const auto messages = Messages(log);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "Qel.Debug.TDebug.Create: ACTIVE via CmdLineSwitch");
  EXPECT_EQ(messages[4], "fresh");
  EXPECT_FALSE(std::filesystem::exists(log + ".bak")) << "no backup";
}

TEST_F(TDebugTest, IndentDeltasApplyToTheirOwnLineOrTheNextOne) {
  const std::string log = fFolder / "indent.txt";
  const testing::TScopedArguments arguments({"/DEBUGLOG", log});
  TDebug::DebugLog("enter", 3);
  TDebug::DebugLog("leave", -3);
  TDebug::DebugLog("after");
  TDebug::DebugLog("deep", 50);
  const auto messages = Messages(log);
  ASSERT_EQ(messages.size(), 8u);
  EXPECT_EQ(messages[4], "   enter");
  EXPECT_EQ(messages[5], "   leave");
  EXPECT_EQ(messages[6], "after");
  EXPECT_EQ(messages[7], std::string(20, ' ') + "deep");
}

// Threads that write their first lines at once: one sets the log up, the
// others wait for it, so no line is lost and the opening lines come first.
TEST_F(TDebugTest, FirstLinesOfSeveralThreadsAllArriveAfterTheOpeningLines) {
  constexpr int kThreads = 8;
  std::vector<std::string> expected;
  for (int index = 0; index < kThreads; ++index) expected.push_back("thread " + std::to_string(index));
  // Several rounds, since one round may miss the moment a line is lost in.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    TDebug::Restart();
    const std::string log = fFolder / ("round" + std::to_string(round) + ".txt");
    const testing::TScopedArguments arguments({"/DEBUGLOG", log});
    testing::RunConcurrently(kThreads, [](int index) { TDebug::DebugLog("thread " + std::to_string(index)); });

    const auto messages = Messages(log);
    ASSERT_EQ(messages.size(), 4u + kThreads) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "Qel.Debug.TDebug.Create: ACTIVE via CmdLineSwitch");
    EXPECT_THAT(messages[3], ::testing::StartsWith("Command line: "));
    EXPECT_THAT(std::vector<std::string>(messages.begin() + 4, messages.end()),
                ::testing::UnorderedElementsAreArray(expected));
  }
}

TEST_F(TDebugTest, SwitchedOnAtRunTimeItStartsAtTheDefaultPath) {
  const testing::TScopedArguments arguments(std::vector<std::string>{});
  std::vector<bool> changes;
  TDebug::SetChangeCallback([&](bool active) { changes.push_back(active); });
  ASSERT_FALSE(TDebug::IsDebugLogActive());
  TDebug::DebugLog("not written");
  ASSERT_EQ(TDebug::DebugHandler(), nullptr);

  TDebug::SetDebugLogActive(true);
  TDebug::DebugLog("written");
  TDebug::SetDebugLogActive(false);
  TDebug::DebugLog("dropped");
  EXPECT_FALSE(TMessageManager::GetInstance()->HasHandlers());
  TDebug::SetChangeCallback({});

  const auto messages = Messages(fFolder.Path() + "/Tolvane Debug Logs/" + fFileName);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[4], "written");
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(TDebugTest, ExceptionsAreWrittenWithClassMessageAndStack) {
  const std::string log = fFolder / "exception.txt";
  const testing::TScopedArguments arguments({"/DEBUGLOG", log});
  TDebug::DebugLogException("while saving", nullptr);
  const EArgumentException error("bad value");
  TDebug::DebugLogException("while saving", &error);
  const auto text = testing::ReadFile(log);
  EXPECT_THAT(text, HasSubstr("] while saving\r\n"));
  EXPECT_THAT(text, HasSubstr("] EArgumentException: bad value\r\nwhile saving\r\n"));
}

class TDescribedItem : public TInterfacedObject, public IHasDebugInfo {
 public:
  std::string GetInfo(TItemIdListInfoLevel level) const override {
    return "item at level " + EnumToString(level);
  }
};

TEST_F(TDebugTest, ThreadTaggedLinesCarryTheCodeAndTheObjectsDescription) {
  const std::string log = fFolder / "shell.txt";
  const testing::TScopedArguments arguments({"/DEBUGLOG", log});
  TDebugLog::LogHResult("Open failed", static_cast<std::int32_t>(0x80070005u), New<TDescribedItem>());
  TDebugLog::LogException("Enumerate", EArgumentException("no such folder"));
  TDebugLog::LogDebugMessage("not written");
  const auto messages = Messages(log);
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_THAT(messages[4], ::testing::MatchesRegex("Thread [0-9]+: Open failed Internal data: item at level Normal: 5"));
  EXPECT_THAT(messages[5], ::testing::MatchesRegex("Thread [0-9]+: Enumerate: no such folder"));
}

}  // namespace
}  // namespace qel
