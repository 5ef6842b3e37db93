#include "core/security/Process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/security/ProcessOutput.h"
#include "platform/FileSystem.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using qel::testing::TTemporaryFolder;

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Registers a handler that keeps the debug lines for the scope.
class TProcessDebugLines {
 public:
  TProcessDebugLines() : fHandler(New<qel::testing::TTestMessageHandler>()) {
    fHandler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fHandler);
  }
  ~TProcessDebugLines() { TMessageManager::Clear(); }
  [[nodiscard]] std::vector<std::string> Messages() const { return fHandler->Messages(); }

 private:
  std::shared_ptr<qel::testing::TTestMessageHandler> fHandler;
};

// A started program that runs until the test ends it.
TProcess StartSleeper(const char* seconds = "30") {
  TProcess sleeper("sleep", seconds);
  sleeper.SetUseShellExecute(false);
  EXPECT_TRUE(sleeper.Start());
  return sleeper;
}

TEST(ProcessTest, ProgramsRunFromArgumentVectorsWithTheirOutputAndExitCodes) {
  struct TCase {
    const char* Program;
    std::string Arguments;
    bool Errors;
    std::vector<std::string> Lines;
    int ExitCode;
  };
  const TCase cases[] = {
      {"echo", "hello world", false, {"hello world"}, 0},
      {"/bin/echo", "'one  two'", false, {"one  two"}, 0},
      {"sh", "-c 'printf \"a\\r\\nb\\n\\n  \\t\"; exit 4'", false, {"a", "b"}, 4},
      {"sh", "-c 'echo out; echo err >&2; exit 2'", true, {"err"}, 2},
      {"sh", "-c 'printf \"\\357\\273\\277caf\\303\\251\"'", false, {"caf\xC3\xA9"}, 0},
      {"sh", "-c true", false, {}, 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Arguments);
    TProcess process(test.Program, test.Arguments);
    process.SetUseShellExecute(false);
    process.SetWait(true);
    if (test.Errors)
      process.SetRedirectStandardError(true);
    else
      process.SetRedirectStandardOutput(true);
    ASSERT_TRUE(process.Start());
    EXPECT_THAT(test.Errors ? process.StandardError() : process.StandardOutput(), ElementsAreArray(test.Lines));
    EXPECT_EQ(process.ExitCode(), test.ExitCode);
    EXPECT_EQ(process.GetExitCode(), test.ExitCode);
    EXPECT_FALSE(process.Handle().IsValid()) << "a waited-for process keeps no handle";
  }
  EXPECT_EQ(TProcess::StartAndReturnOutput("sh", "-c 'echo out; echo err >&2'", false), "out");
  EXPECT_EQ(TProcess::StartAndReturnOutput("sh", "-c 'echo out; echo err >&2'", true), "err");
  EXPECT_EQ(TProcess::StartAndReturnOutput("/nonexistent/tool", "", false), "") << "reported, not raised";
}

// Arguments reach the program as they are: no shell reads them, whether the
// program is started directly or through the shell start.
TEST(ProcessTest, HostileArgumentsReachTheProgramUnchanged) {
  const TTemporaryFolder folder;
  const std::vector<std::string> hostile = {"a b  c", "it's \"quoted\"", "$(touch x)", "`touch y`; touch z", "$HOME *"};
  const std::string report = folder / "report";
  // The script writes each argument on a line of its own to the file $0.
  std::string arguments = "-c 'for a; do printf \"%s\\n\" \"$a\"; done > \"$0\"' " + QuoteArgumentForShell(report);
  for (const auto& argument : hostile) arguments += " " + QuoteArgumentForShell(argument);
  for (const bool shell : {false, true}) {
    SCOPED_TRACE(shell);
    TProcess process("sh", arguments);
    process.SetWorkingDirectory(folder.Path());
    process.SetUseShellExecute(shell);
    process.SetWait(true);
    ASSERT_TRUE(process.Start());
    EXPECT_EQ(process.ExitCode(), 0);
    TProcessOutputText text;
    text.Append(ReadWhole(report));
    EXPECT_THAT(text.Lines(), ElementsAreArray(hostile));
    for (const char* name : {"x", "y", "z"}) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    std::filesystem::remove(report);
  }
}

TEST(ProcessTest, MissingProgramsRaiseAndBareNamesAreLookedUpInPath) {
  for (const bool shell : {false, true}) {
    TProcess missing("/nonexistent/program", "");
    missing.SetUseShellExecute(shell);
    EXPECT_THROW(missing.Start(), EFileNotFoundException) << shell;
  }
  TProcess unknown("tolvane-no-such-program", "");
  unknown.SetUseShellExecute(false);
  EXPECT_THROW(unknown.Start(), EFileNotFoundException);
  unknown.SetUseShellExecute(true);
  EXPECT_FALSE(unknown.Start()) << "the shell start answers False for a name found nowhere";

  const qel::testing::TScopedEnvironment path("PATH", "/nonexistent:/usr/bin:/bin");
  TProcess found("true", "");
  found.SetUseShellExecute(false);
  found.SetWait(true);
  EXPECT_TRUE(found.Start());
  EXPECT_EQ(found.ExitCode(), 0);
}

TEST(ProcessTest, TheFileNameRuleQuotesBlanksMarksFoldersAndFillsTheFolder) {
  const TTemporaryFolder folder;
  EXPECT_THROW(TProcess("", ""), EArgumentNilException);
  const std::string script = folder.WriteFile("my tool.sh", "#!/bin/sh\necho \"ran in $(pwd)\"\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);

  TProcess process(script, "");
  EXPECT_EQ(process.FileName(), "\"" + script + "\"");
  EXPECT_EQ(process.WorkingDirectory(), "") << "a start by name keeps no folder";
  process.SetFileName(folder.Path());
  EXPECT_EQ(process.FileName(), folder.Path() + "/");
  EXPECT_EQ(process.WorkingDirectory(), folder.Path().substr(0, folder.Path().rfind('/') + 1));

  // The quoted name is found unquoted, and runs in its own folder.
  TProcess quoted(script, "");
  quoted.SetUseShellExecute(false);
  quoted.SetRedirectStandardOutput(true);
  quoted.SetWait(true);
  ASSERT_TRUE(quoted.Start());
  EXPECT_THAT(quoted.StandardOutput(), ElementsAre("ran in " + folder.Path()));
}

TEST(ProcessTest, StartAndWaitForGivesUpAfterTheTimeOutAndReportsAnEnd) {
  TProcess sleeper("sleep", "5");
  sleeper.SetUseShellExecute(false);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(sleeper.StartAndWaitFor(1000), TWaitResult::wrTimeout);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 990ms);
  EXPECT_LT(waited, 4500ms);
  EXPECT_EQ(sleeper.ExitCode(), -1);
  EXPECT_EQ(sleeper.GetExitCode(), TProcess::kStillActive);
  EXPECT_EQ(sleeper.ExitCode(), -1) << "still active is no exit code";
  EXPECT_EQ(sleeper.Terminate(), 0u);
  EXPECT_FALSE(sleeper.Handle().IsValid());

  TProcess quick("sh", "-c 'exit 3'");
  quick.SetUseShellExecute(false);
  EXPECT_EQ(quick.StartAndWaitFor(20000), TWaitResult::wrSignaled);
  EXPECT_EQ(quick.ExitCode(), 3);

  TProcess never("sh", "-c true");
  EXPECT_THROW(static_cast<void>(never.GetExitCode()), EInvalidOperation);
}

TEST(ProcessTest, WaitForTerminationPollsInStepsOfTheTimeOutOrTheInterval) {
  TProcess sleeper = StartSleeper();
  {
    const TProcessDebugLines log;
    EXPECT_EQ(WaitForTermination(sleeper.Handle(), 5, 5000), TWaitResult::wrTimeout);
    EXPECT_THAT(log.Messages(),
                Contains("WaitForTermination: Calling WaitForSingleObject with a polling interval of 5 milliseconds."));
    EXPECT_THAT(log.Messages(), Contains("WaitForTermination: Using a timeout of 5 milliseconds."));
  }
  EXPECT_TRUE(TProcess::IsRunningByHandle(sleeper.Handle()));

  // Without a time limit each step takes 5000 ms, but the end of the process
  // ends the wait at once.
  TProcess shortRun("sleep", "0.2");
  shortRun.SetUseShellExecute(false);
  ASSERT_TRUE(shortRun.Start());
  const TProcessDebugLines log;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForTermination(shortRun.Handle(), TProcess::kInfinite, 5000), TWaitResult::wrSignaled);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4500ms);
  EXPECT_THAT(log.Messages(), Contains("WaitForTermination: Calling WaitForSingleObject with a polling interval of "
                                       "5000 milliseconds."));
  EXPECT_EQ(TProcess::GetExitCode(shortRun.Handle()), 0);
  EXPECT_FALSE(TProcess::IsRunningByHandle(shortRun.Handle()));

  TProcessHandle invalid;
  EXPECT_EQ(WaitForTermination(invalid, 5, 5000), TWaitResult::wrError);
  EXPECT_THROW(static_cast<void>(TProcess::GetExitCode(invalid)), EOSError);
  EXPECT_EQ(sleeper.Terminate(), 0u);
}

TEST(ProcessTest, TheProcessListFiltersByNameIgnoringCase) {
  std::vector<TProcess> sleepers;
  for (int i = 0; i < 3; ++i) sleepers.push_back(StartSleeper());
  std::vector<TProcessNameAndId> all;
  ASSERT_TRUE(TProcess::GetNameAndPIDList(all, "*"));
  std::vector<TProcessNameAndId> filtered;
  ASSERT_TRUE(TProcess::GetNameAndPIDList(filtered, "SLEEP"));
  EXPECT_GT(all.size(), filtered.size());
  for (const auto& entry : filtered) EXPECT_EQ(entry.Name, "sleep");
  std::vector<int> ids;
  for (const auto& entry : filtered) ids.push_back(entry.ProcessID);
  // ps sees the same names for the same ids.
  std::istringstream psLines(TProcess::StartAndReturnOutput("ps", "-eo pid=,comm=", false));
  std::vector<std::pair<int, std::string>> fromPs;
  int psId = 0;
  std::string psName;
  while (psLines >> psId && std::getline(psLines >> std::ws, psName)) fromPs.emplace_back(psId, psName);
  for (const TProcess& sleeper : sleepers) {
    EXPECT_THAT(ids, Contains(sleeper.ProcessID()));
    EXPECT_THAT(fromPs, Contains(std::pair<int, std::string>(sleeper.ProcessID(), "sleep")));
    EXPECT_TRUE(TProcess::IsRunningByProcessID(sleeper.ProcessID()));
    EXPECT_EQ(TProcess::GetFileName(sleeper.ProcessID()), "sleep");
  }
  EXPECT_GE(TProcess::RunningCount("SLE*"), 3);
  EXPECT_NE(TProcess::GetPID("sleep"), -1);
  EXPECT_EQ(TProcess::GetPID("tolvane-no-such-process"), -1);
  EXPECT_FALSE(TProcess::IsRunning("tolvane-no-such-process"));

  const int first = sleepers[0].ProcessID();
  EXPECT_EQ(TProcess::TerminateByID(first), 0u);
  EXPECT_FALSE(TProcess::IsRunningByProcessID(first));
  for (std::size_t i = 1; i < sleepers.size(); ++i) EXPECT_EQ(sleepers[i].Terminate(), 0u);

  std::string user = "x", domain = "y";
  EXPECT_EQ(TProcess::GetUserAndDomain("tolvane-no-such-process", user, domain), 126u);
  EXPECT_EQ(user, "");
  EXPECT_EQ(domain, "");
}

TEST(ProcessTest, ElevationIsTheEffectiveRootUser) {
  EXPECT_EQ(TProcess::IsElevated(), ::geteuid() == 0);
  EXPECT_EQ(TProcess::GetElevationType(),
            ::geteuid() == 0 ? TElevationType::elFull : TElevationType::elDefault);
  TProcess sleeper = StartSleeper();
  EXPECT_EQ(TProcess::IsElevated(sleeper.Handle()), ::geteuid() == 0);
  EXPECT_EQ(sleeper.Terminate(), 0u);
}

TEST(ProcessOutputTest, AByteOrderMarkAtTheStartOfAReadIsDropped) {
  struct TCase {
    std::vector<std::string> Chunks;
    std::string Text;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const TCase cases[] = {
      {{mark + "abc"}, "abc"},
      {{"ab", mark + "cd"}, "ab" "cd"},
      {{mark + "a", mark + "b"}, "a" + mark + "b"},  // only the first marked read loses its mark
      {{mark}, ""},
      {{"x \t\r\n", "\n"}, "x"},
  };
  for (const TCase& test : cases) {
    TProcessOutputText text;
    for (const auto& chunk : test.Chunks) text.Append(chunk);
    EXPECT_EQ(text.Text(), test.Text);
  }
}

// The program runs as the user pkexec started this process for, with none
// of root's capabilities.
TEST(ProcessTest, StartNonElevatedDropsToThePkexecCaller) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const auto nobody = platform::UserIdOf("nobody");
  ASSERT_TRUE(nobody.has_value());
  const TTemporaryFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const std::string report = folder / "report";
  const qel::testing::TScopedEnvironment caller("PKEXEC_UID", std::to_string(*nobody));
  TProcess::StartNonElevated(
      "sh", "-c " + QuoteArgumentForShell("{ id -u; grep ^CapEff: /proc/self/status; } > " + report + ".tmp && mv " +
                                          report + ".tmp " + report),
      folder.Path());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ReadWhole(report), std::to_string(*nobody) + "\nCapEff:\t0000000000000000\n");

  // An id that names no ordinary user starts nothing (rather than as root).
  const qel::testing::TScopedEnvironment root("PKEXEC_UID", "0");
  const std::string marker = folder / "marker";
  TProcess::StartNonElevated("touch", QuoteArgumentForShell(marker), {});
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace qel
