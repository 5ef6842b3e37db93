#include <gtest/gtest.h>

#include <filesystem>

#include "core/Translate.h"
#include "core/system/SysUtils.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TOSVersionInfo Kernel(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) {
  TOSVersionInfo version;
  version.Major = major;
  version.Minor = minor;
  version.Build = build;
  return version;
}

TEST(TSystemVersionTest, TheGateAsksForKernel4_19) {
  EXPECT_FALSE(TSystem::IsMinOSSupported(Kernel(3, 99, 999)));
  EXPECT_FALSE(TSystem::IsMinOSSupported(Kernel(4, 18, 200)));
  EXPECT_TRUE(TSystem::IsMinOSSupported(Kernel(4, 19)));
  EXPECT_TRUE(TSystem::IsMinOSSupported(Kernel(5, 0)));
  EXPECT_TRUE(TSystem::IsMinOSSupported(Kernel(6, 1)));
  EXPECT_FALSE(TSystem::IsMinOSSupported(Kernel(0, 0))) << "an unreadable version does not pass";

  bool handlerCalled = false;
  TSystem::SetUnsupportedOSHandler([&](const std::string&, const std::string&) { handlerCalled = true; });
  EXPECT_TRUE(TSystem::EnsureMinOSSupport("https://example.org"));
  TSystem::SetUnsupportedOSHandler({});
  EXPECT_FALSE(handlerCalled);
}

TEST(TSystemVersionTest, UnsupportedMessageIsTranslatedAndNamesThePage) {
  SetTranslator([](std::string_view text) {
    return text == "For more information, please visit %s" ? std::string("Mehr unter %s") : std::string(text);
  });
  const std::string message =
      TSystem::UnsupportedOSMessage("Tolvane Pro", "Debian 9 (Linux 4.9.0)", "https://example.org");
  SetTranslator({});
  EXPECT_EQ(message,
            "This version of Tolvane Pro does not support Debian 9 (Linux 4.9.0). Please use an older version."
            "\n\nMehr unter https://example.org\n\nWould you like to visit the products' homepage now?");
  EXPECT_EQ(TSystem::ProductPageAddress("https://example.org", "Tolvane Pro"), "https://example.org/tolvane_pro/");
  EXPECT_EQ(TSystem::ProductPageAddress("https://example.org/", "Tolvane"), "https://example.org/tolvane/");
}

TEST(TSystemVersionTest, VersionRecordOfDistributionAndKernel) {
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "etc");
  root.WriteFile("etc/os-release", "NAME=\"Debian GNU/Linux\"\nID=debian\nVERSION_ID=\"12\"\n");
  const TOSVersionInfo version = TSystem::ReadOSVersion(root.Path());
  EXPECT_EQ(version.DistributionName, "Debian GNU/Linux") << "NAME stands in for a missing PRETTY_NAME";
  EXPECT_EQ(version.DistributionId, "debian");
  EXPECT_EQ(version.DistributionVersion, "12");
  EXPECT_GE(version.Major, 3u) << "the running kernel";
  EXPECT_EQ(TSystem::GetOSName(version), "Debian GNU/Linux (Linux " + version.KernelRelease + ")");

  const TOSVersionInfo bare = TSystem::ReadOSVersion(root / "missing");
  EXPECT_EQ(bare.DistributionName, "Linux");
  EXPECT_EQ(TSystem::GetOSBuildNumber(), TSystem::GetOSVersion().Build);
}

TEST(TSystemVersionTest, RescueBootsAreSaveMode) {
  EXPECT_FALSE(TSystem::IsRescueBoot(""));
  EXPECT_FALSE(TSystem::IsRescueBoot("BOOT_IMAGE=/vmlinuz-6.1 root=UUID=1 ro quiet"));
  EXPECT_FALSE(TSystem::IsRescueBoot("root=/dev/sda1 singleuser=0 systemd.unit=graphical.target"));
  EXPECT_TRUE(TSystem::IsRescueBoot("root=/dev/sda1 ro single"));
  EXPECT_TRUE(TSystem::IsRescueBoot("root=/dev/sda1 S"));
  EXPECT_TRUE(TSystem::IsRescueBoot("quiet systemd.unit=emergency.target"));

  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "proc");
  EXPECT_FALSE(TSystem::InSaveMode(root.Path()));
  root.WriteFile("proc/cmdline", "ro systemd.unit=rescue.target\n");
  EXPECT_TRUE(TSystem::InSaveMode(root.Path()));
}

}  // namespace
}  // namespace qel
