/*
 * Checks the two text parsers on literal input, the file readers on a prepared temporary tree, and
 * the uname and memory queries on the machine that runs the tests. The live queries are held to
 * lower bounds or a non-empty answer, as exact values differ between machines.
 */
#include "platform/OperatingSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/PathsTesting.h"

namespace qel::platform {
namespace {

TEST(OperatingSystemTest, KernelReleaseNumbers) {
  struct Case {
    const char* Release;
    std::uint32_t Major, Minor, Patch;
  };
  // The last row shows that an overlong number is capped without ending the parse: 1 and 2 are
  // still read after it.
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
      {"4.19", 4, 19, 0},
      {"3", 3, 0, 0},
      {"", 0, 0, 0},
      {"rc-6.1", 0, 0, 0},
      {"99999999999.1.2", UINT32_MAX, 1, 2},
  };
  for (const auto& c : cases) {
    const auto version = ParseKernelRelease(c.Release);
    EXPECT_EQ(version.Major, c.Major) << c.Release;
    EXPECT_EQ(version.Minor, c.Minor) << c.Release;
    EXPECT_EQ(version.Patch, c.Patch) << c.Release;
    EXPECT_EQ(version.Release, c.Release);
  }
  EXPECT_FALSE(RunningKernel().Machine.empty());
}

TEST(OperatingSystemTest, OsReleaseValuesAreReadAsTheShellWould) {
  const auto values = ParseOsRelease(
      "# comment\n"
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
      "ID=debian\n"
      "  VERSION_ID='12'\n"
      "NAME=\"Say \\\"hi\\\"\"\r\n"
      "broken line\n"
      "=novalue\n");
  EXPECT_EQ(values.at("PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(values.at("ID"), "debian");
  EXPECT_EQ(values.at("VERSION_ID"), "12");
  EXPECT_EQ(values.at("NAME"), "Say \"hi\"");
  // Of the seven lines, the comment, the one without = and the one without a name add no key.
  EXPECT_EQ(values.size(), 4u);
}

TEST(OperatingSystemTest, FilesAreReadBelowTheGivenRoot) {
  const testing::TTemporaryFolder root;
  EXPECT_TRUE(ReadOsRelease(root.Path()).empty());
  EXPECT_EQ(ReadDmiValue("sys_vendor", root.Path()), std::nullopt);
  EXPECT_EQ(ReadKernelCommandLine(root.Path()), "");

  // The fallback is written and read first; with etc/os-release already there, this lookup would
  // not reach it.
  std::filesystem::create_directories(root / "usr/lib");
  root.WriteFile("usr/lib/os-release", "ID=fallback\n");
  EXPECT_EQ(ReadOsRelease(root.Path()).at("ID"), "fallback");
  std::filesystem::create_directories(root / "etc");
  root.WriteFile("etc/os-release", "ID=first\n");
  EXPECT_EQ(ReadOsRelease(root.Path()).at("ID"), "first");

  std::filesystem::create_directories(root / "sys/class/dmi/id");
  root.WriteFile("sys/class/dmi/id/sys_vendor", "QEMU  \n");
  EXPECT_EQ(ReadDmiValue("sys_vendor", root.Path()), "QEMU");
  std::filesystem::create_directories(root / "proc");
  root.WriteFile("proc/cmdline", "root=/dev/sda1 ro single\n");
  EXPECT_EQ(ReadKernelCommandLine(root.Path()), "root=/dev/sda1 ro single");
}

TEST(OperatingSystemTest, MemoryFiguresOfThisProcess) {
  // A failed read counts as 0 and so fails the test.
  EXPECT_GT(ResidentSetSize().value_or(0), 0);
  EXPECT_GE(MappingGranularity(), 4096u);
}

}  // namespace
}  // namespace qel::platform
