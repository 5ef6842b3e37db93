#include "platform/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/OsError.h"
#include "tests/NtfsImageBuilder.h"

namespace qel::platform {
namespace {

using tolvane::testing::TTemporaryFolder;

// The state letter of /proc/<pid>/stat ('Z' for a zombie); 0 once the
// process is gone altogether.
char ProcessTestState(const int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return 0;
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Forks, so it runs as an ordinary account in a program of its own.
TEST(ProcessTest, AFinishedProgramLeavesNoZombieAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary account";
  int pid = 0;
  ASSERT_EQ(StartProcess("/bin/sh", {"-c", "exit 3"}, {}, &pid), 0u);
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char state = ProcessTestState(pid);
  while (state != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = ProcessTestState(pid);
  }
  EXPECT_EQ(state, 0) << "process " << pid << " is still listed in state " << state;
  EXPECT_EQ(StartProcess("/nonexistent/program", {}), winerror::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(StartProcess("/bin/sh", {"-c", "exit 0"}, "/nonexistent/folder"), winerror::ERROR_FILE_NOT_FOUND);
}

TEST(ProcessTest, AWaitedProgramGivesItsExitStatus) {
  struct TCase {
    const char* Script;
    int Expected;
  };
  const TCase cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"sleep 0.2; exit 7", 7}, {"kill -TERM $$", 128 + 15}};
  for (const TCase& test : cases) {
    int exitCode = -1;
    EXPECT_EQ(RunProcessAndWait("/bin/sh", {"-c", test.Script}, &exitCode), 0u) << test.Script;
    EXPECT_EQ(exitCode, test.Expected) << test.Script;
  }
  int untouched = -1;
  EXPECT_EQ(RunProcessAndWait("/nonexistent/program", {}, &untouched), winerror::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(untouched, -1);
}

// A watched program's exit status arrives on another thread once it ends;
// the start itself returns while the program still runs (it waits for a
// gate file that the test makes only afterwards).
TEST(ProcessTest, AWatchedProgramReportsItsExitStatusOnAnotherThread) {
  const struct {
    const char* Script;
    int Expected;
  } cases[] = {{"exit 0", 0}, {"exit 4", 4}, {"kill -TERM $$", 128 + 15}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Script);
    const TTemporaryFolder folder;
    const std::string gate = (folder.Path() / "gate").string();
    auto reported = std::make_shared<std::promise<std::pair<int, std::thread::id>>>();
    auto result = reported->get_future();
    ASSERT_EQ(StartWatchedProcess("/bin/sh",
                                  {"-c", std::string("while [ ! -e \"$0\" ]; do sleep 0.02; done; ") + test.Script, gate},
                                  {},
                                  [reported](const int exitCode) {
                                    reported->set_value({exitCode, std::this_thread::get_id()});
                                  }),
              0u);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    std::ofstream(gate).close();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto [exitCode, thread] = result.get();
    EXPECT_EQ(exitCode, test.Expected);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
  bool called = false;
  EXPECT_EQ(StartWatchedProcess("/nonexistent/program", {}, {}, [&called](int) { called = true; }),
            winerror::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(called);
}

// A program that overruns its time is killed together with what it started,
// and the wait ends near the time-out, not when the program would have ended.
TEST(ProcessTest, ATimedWaitEndsOverrunningProgramsAndTheirChildren) {
  const TTemporaryFolder temporary;
  const std::string pidFile = (temporary.Path() / "child.pid").string();
  int exitCode = -1;
  EXPECT_EQ(RunProcessWithTimeout("/bin/sh", {"-c", "exit 4"}, std::chrono::seconds(20), &exitCode), 0u);
  EXPECT_EQ(exitCode, 4);

  const auto started = std::chrono::steady_clock::now();
  int untouched = -1;
  EXPECT_EQ(RunProcessWithTimeout("/bin/sh", {"-c", "sleep 60 & echo $! > " + pidFile + "; wait"},
                                  std::chrono::milliseconds(300), &untouched),
            winerror::ERROR_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(untouched, -1);
  int grandchild = 0;
  std::ifstream(pidFile) >> grandchild;
  ASSERT_GT(grandchild, 0);
  // The killed grandchild is reaped by init; a zombie or nothing is left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char state = ProcessTestState(grandchild);
  while (state != 0 && state != 'Z' && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = ProcessTestState(grandchild);
  }
  EXPECT_TRUE(state == 0 || state == 'Z') << "the grandchild is in state " << state;
  EXPECT_EQ(RunProcessWithTimeout("/nonexistent/program", {}, std::chrono::seconds(1)), winerror::ERROR_FILE_NOT_FOUND);
}

TEST(ProcessTest, ProgramsAreFoundInTheFoldersOfPath) {
  const TTemporaryFolder temporary;
  const std::string folder = temporary.Path().string();
  std::filesystem::create_directories(folder + "/first");
  std::filesystem::create_directories(folder + "/second/tool-dir");
  const auto makeFile = [&folder](const std::string& relative, const mode_t mode) {
    const std::string path = folder + "/" + relative;
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), mode);
    return path;
  };
  makeFile("first/plain", 0644);  // not executable: skipped
  const std::string second = makeFile("second/plain", 0755);
  const std::string first = makeFile("first/tool", 0755);
  makeFile("second/tool", 0755);  // behind the first one
  const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (":" + folder + "/first/:" + folder + "/second").c_str(), 1);

  struct Case {
    std::string Name;
    std::string Expected;
  };
  const Case cases[] = {
      {"tool", first},
      {"plain", second},
      {"tool-dir", ""},  // a folder is no program
      {"missing", ""},
      {"", ""},
      {second, second},  // a path is taken as it is
      {folder + "/first/plain", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindProgramInPath(c.Name), c.Expected) << c.Name;
  ::setenv("PATH", previousPath.c_str(), 1);
}

}  // namespace
}  // namespace qel::platform
