#include "core/security/Privilege.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/CommandLine.h"
#include "core/security/Process.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A capability set of /proc/self/status ("CapEff", "CapBnd").
std::uint64_t StatusCapabilities(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
  return 0;
}

bool Holds(const std::string& field, const int capability) {
  return (StatusCapabilities(field) >> capability) & 1u;
}

constexpr const char* kShutDownProbe = "TOLVANE_SHUTDOWN_PRIVILEGE_PROBE";

TEST(PrivilegeTest, ShutDownAndDebugPrivilegesAreTheBootAndPtraceCapabilities) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  if (!Holds("CapBnd", CAP_SYS_BOOT) || !Holds("CapBnd", CAP_SYS_PTRACE))
    GTEST_SKIP() << "the capabilities are not in this system's bounding set";
  EXPECT_TRUE(TPrivilege::GetShutDownPrivilege());
  EXPECT_TRUE(Holds("CapEff", CAP_SYS_BOOT));
  EXPECT_TRUE(TPrivilege::GetDebugPrivilege());
  EXPECT_TRUE(Holds("CapEff", CAP_SYS_PTRACE));

  // The same program without the capability in its bounding set.
  if (platform::FindProgramInPath("setpriv").empty()) GTEST_SKIP() << "setpriv (util-linux) is missing";
  const qel::testing::TScopedEnvironment probe(kShutDownProbe, "1");
  TProcess child("setpriv", "--bounding-set=-sys_boot " + QuoteArgumentForShell(platform::ExecutableFilePath()) +
                                " --gtest_filter=PrivilegeTest.ShutDownPrivilegeProbe");
  child.SetUseShellExecute(false);
  child.SetRedirectStandardOutput(true);
  child.SetWait(true);
  ASSERT_TRUE(child.Start());
  std::string output;
  for (const auto& line : child.StandardOutput()) output += line + "\n";
  EXPECT_EQ(child.ExitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

// Runs only as the child of the test above.
TEST(PrivilegeTest, ShutDownPrivilegeProbe) {
  if (std::getenv(kShutDownProbe) == nullptr) GTEST_SKIP() << "started by the test above";
  EXPECT_FALSE(Holds("CapBnd", CAP_SYS_BOOT));
  EXPECT_FALSE(TPrivilege::GetShutDownPrivilege());
  EXPECT_FALSE(Holds("CapEff", CAP_SYS_BOOT));
}

TEST(PrivilegeTest, UnknownPrivilegesAndAccountRightsAreRefused) {
  EXPECT_FALSE(TPrivilege::GetPrivilege("SeNoSuchPrivilege"));
  EXPECT_EQ(TPrivilege::AddLogOnAsServicePrivilege("jdoe", "DOMAIN"), 1315u);
  EXPECT_EQ(TPrivilege::AddRemovePrivilege("jdoe", "", "SeServiceLogonRight", false), 1315u);
}

}  // namespace
}  // namespace qel
