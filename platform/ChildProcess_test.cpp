#include "platform/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/ProcessAsUser.h"
#include "platform/ProcessHandle.h"
#include "platform/ProcessList.h"

namespace qel::platform {
namespace {

using namespace std::chrono_literals;

struct TChildRun {
  std::string Output;
  std::string Error;
  std::size_t LargestChunk = 0;
  std::optional<int> ExitStatus;
};

TChildRun RunChildScript(const std::string& script, const std::size_t chunkBytes = 2400) {
  TSpawnOptions options;
  options.RedirectOutput = true;
  options.RedirectError = true;
  TSpawnedChild child;
  TChildRun run;
  EXPECT_EQ(SpawnChild("/bin/sh", {"-c", script}, options, child), 0u);
  TProcessHandle process = TProcessHandle::AdoptChild(child.ProcessId);
  EXPECT_EQ(ReadPipesToEnd(child.Output, child.Error, chunkBytes,
                           [&](TChildStream stream, std::string_view chunk) {
                             run.LargestChunk = std::max(run.LargestChunk, chunk.size());
                             (stream == TChildStream::Output ? run.Output : run.Error).append(chunk);
                           }),
            0u);
  EXPECT_EQ(process.Wait(-1ms), TProcessWait::Ended);
  run.ExitStatus = process.ExitStatus();
  return run;
}

// Both streams are read at once: a child that fills the error pipe before it
// writes any output would stall a reader that drains output first.
TEST(ChildProcessTest, BothStreamsAreReadAtOnceInBoundedChunks) {
  const TChildRun run = RunChildScript("head -c 200000 /dev/zero | tr '\\0' e >&2; printf out; exit 5");
  EXPECT_EQ(run.Output, "out");
  EXPECT_EQ(run.Error, std::string(200000, 'e'));
  EXPECT_LE(run.LargestChunk, 2400u);
  EXPECT_EQ(run.ExitStatus, 5);
}

TEST(ChildProcessTest, StreamsNotRedirectedCanBeDiscarded) {
  TSpawnOptions options;
  options.RedirectOutput = true;
  options.DiscardOthers = true;
  TSpawnedChild child;
  ASSERT_EQ(SpawnChild("/bin/sh", {"-c", "readlink /proc/self/fd/0 /proc/self/fd/2"}, options, child), 0u);
  TProcessHandle process = TProcessHandle::AdoptChild(child.ProcessId);
  std::string output;
  TFileDescriptor none;
  EXPECT_EQ(ReadPipesToEnd(child.Output, none, 2400, [&](TChildStream, std::string_view chunk) { output += chunk; }),
            0u);
  EXPECT_EQ(process.Wait(-1ms), TProcessWait::Ended);
  EXPECT_EQ(output, "/dev/null\n/dev/null\n");
}

TEST(ChildProcessTest, AMissingProgramOrFolderIsAnErrorAndStartsNothing) {
  TSpawnedChild child;
  EXPECT_EQ(SpawnChild("/nonexistent/program", {}, {}, child), winerror::ERROR_FILE_NOT_FOUND);
  TSpawnOptions options;
  options.WorkingFolder = "/nonexistent/folder";
  options.RedirectOutput = true;
  EXPECT_EQ(SpawnChild("/bin/true", {}, options, child), winerror::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(child.Output.IsOpen());
}

TEST(ProcessHandleTest, WaitsWithATimeOutThenSeesTheEndAndTheStatus) {
  TSpawnedChild child;
  ASSERT_EQ(SpawnChild("/bin/sleep", {"30"}, {}, child), 0u);
  TProcessHandle process = TProcessHandle::AdoptChild(child.ProcessId);
  ASSERT_TRUE(process.IsValid());
  EXPECT_EQ(process.Wait(20ms), TProcessWait::Running);
  EXPECT_EQ(process.ExitStatus(), std::nullopt);
  // A second handle on the same process, as any other process would open it.
  TProcessHandle other = TProcessHandle::Open(child.ProcessId);
  ASSERT_TRUE(other.IsValid());
  EXPECT_EQ(process.Kill(), 0u);
  EXPECT_EQ(process.Wait(-1ms), TProcessWait::Ended);
  EXPECT_EQ(process.ExitStatus(), 128 + 9);
  EXPECT_EQ(other.Wait(10s), TProcessWait::Ended);
  EXPECT_EQ(other.ExitStatus(), std::nullopt) << "only the parent receives the status";
  EXPECT_NE(process.Kill(), 0u) << "a collected child's id may name another process";
  EXPECT_FALSE(TProcessHandle::Open(0).IsValid());
  EXPECT_EQ(TProcessHandle().Wait(0ms), TProcessWait::Failed);
}

// A handle given up before its child ends leaves no zombie: the child is
// collected in the background once it ends.
TEST(ProcessHandleTest, AClosedHandleLeavesNoZombie) {
  TSpawnedChild child;
  ASSERT_EQ(SpawnChild("/bin/sh", {"-c", "sleep 0.1"}, {}, child), 0u);
  TProcessHandle(TProcessHandle::AdoptChild(child.ProcessId)).Close();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (::access(("/proc/" + std::to_string(child.ProcessId)).c_str(), F_OK) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(::access(("/proc/" + std::to_string(child.ProcessId)).c_str(), F_OK), 0);
}

// Waits until the child runs the program it was started with: between fork
// and exec it still carries the test's own name.
bool WaitForExec(int processId, const std::filesystem::path& program) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::error_code error;
  while (std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", error) != program) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The list agrees with ps for the test's own sleeping children.
TEST(ProcessListTest, AgreesWithPsForOwnChildren) {
  std::vector<TProcessHandle> sleepers;
  for (int i = 0; i < 3; ++i) {
    TSpawnedChild child;
    ASSERT_EQ(SpawnChild("/bin/sleep", {"30"}, {}, child), 0u);
    sleepers.push_back(TProcessHandle::AdoptChild(child.ProcessId));
    ASSERT_TRUE(WaitForExec(static_cast<int>(child.ProcessId), std::filesystem::canonical("/bin/sleep")));
  }
  const auto entries = ListProcesses(false);
  ASSERT_TRUE(entries.has_value());
  const TChildRun ps = RunChildScript("ps -eo pid=,comm=");
  std::set<std::pair<int, std::string>> fromPs;
  std::istringstream lines(ps.Output);
  int id = 0;
  std::string name;
  while (lines >> id && std::getline(lines >> std::ws, name)) fromPs.emplace(id, name);
  for (const TProcessHandle& sleeper : sleepers) {
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const TProcessEntry& entry) { return entry.ProcessId == sleeper.ProcessId(); });
    ASSERT_NE(found, entries->end());
    EXPECT_EQ(found->Name, "sleep");
    EXPECT_TRUE(fromPs.contains({sleeper.ProcessId(), found->Name}));
  }
  const auto full = ListProcesses(true);
  ASSERT_TRUE(full.has_value());
  const auto own = std::find_if(full->begin(), full->end(),
                                [&](const TProcessEntry& entry) { return entry.ProcessId == sleepers[0].ProcessId(); });
  ASSERT_NE(own, full->end());
  EXPECT_EQ(own->Name, "/usr/bin/sleep");
  for (TProcessHandle& sleeper : sleepers) EXPECT_EQ(sleeper.Kill(), 0u);
}

TEST(ProcessAsUserTest, TheChildRunsAsTheUserWithoutCapabilities) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const auto nobody = UserIdOf("nobody");
  ASSERT_TRUE(nobody.has_value());
  char folder[] = "/tmp/tolvane-as-user-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  ASSERT_EQ(::chmod(folder, 0777), 0);
  const std::string report = std::string(folder) + "/report";
  const std::string script = "{ id -u; id -G; grep '^CapEff:' /proc/self/status; echo \"$HOME|$USER\"; pwd; } > '" +
                             report + "'";
  int processId = 0;
  ASSERT_EQ(StartProcessAsUser(*nobody, "/bin/sh", {"-c", script}, folder, &processId), 0u);
  EXPECT_GT(processId, 0);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(report);
    std::stringstream content;
    content << file.rdbuf();
    text = content.str();
    if (std::count(text.begin(), text.end(), '\n') >= 5) break;
    std::this_thread::sleep_for(20ms);
  }
  std::istringstream lines(text);
  std::string uid, groups, capabilities, account, workingFolder;
  std::getline(lines, uid);
  std::getline(lines, groups);
  std::getline(lines, capabilities);
  std::getline(lines, account);
  std::getline(lines, workingFolder);
  EXPECT_EQ(uid, std::to_string(*nobody));
  EXPECT_EQ(groups.find(" 0"), std::string::npos) << groups;
  EXPECT_NE(groups, "0");
  EXPECT_EQ(capabilities, "CapEff:\t0000000000000000");
  EXPECT_EQ(account, "/nonexistent|nobody");
  EXPECT_EQ(workingFolder, folder);
  EXPECT_EQ(StartProcessAsUser(0, "/bin/true", {}), winerror::ERROR_INVALID_ACCOUNT_NAME);
  EXPECT_EQ(StartProcessAsUser(*nobody, "/nonexistent/program", {}), winerror::ERROR_FILE_NOT_FOUND);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qel::platform
