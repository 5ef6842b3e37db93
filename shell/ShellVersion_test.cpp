#include "shell/ShellVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TEST(ShellVersion, FlagsFollowMajorMinorAndBuild) {
  struct TCase {
    TShellVersionFacts Facts;
    bool Eight, Ten, Eleven, Dark;
  };
  const TCase cases[] = {
      {{6, 1, 7601}, false, false, false, false},   // 6.1
      {{6, 2, 9200}, true, false, false, false},    // 6.2: minor decides
      {{6, 3, 9600}, true, false, false, false},
      {{7, 0, 0}, true, false, false, false},       // major above 6, minor 0
      {{10, 0, 17134}, true, true, false, false},   // dark mode only above 17134
      {{10, 0, 17135}, true, true, false, true},
      {{10, 0, 21999}, true, true, false, true},
      {{10, 0, 22000}, true, true, true, true},     // 11 is a build of 10.0
      {{11, 0, 0}, true, true, false, false},       // later major, old build number
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.Facts.Major) + "." + std::to_string(test.Facts.Minor) + "." +
                 std::to_string(test.Facts.Build));
    const TShellVersionFlags flags = ComputeShellVersionFlags(test.Facts);
    EXPECT_EQ(flags.Windows8OrLater, test.Eight);
    EXPECT_EQ(flags.Windows10OrLater, test.Ten);
    EXPECT_EQ(flags.Windows11OrLater, test.Eleven);
    EXPECT_EQ(flags.DarkModeAvailable, test.Dark);
  }
}

TEST(ShellVersion, TheDefaultFactsTurnEveryFeatureOnAndTestsReplaceThem) {
  EXPECT_TRUE(IsWindows11OrLater());
  EXPECT_TRUE(IsDarkModeAvailable());
  {
    const TScopedShellVersionFacts older({6, 3, 9600});
    EXPECT_TRUE(IsWindows8OrLater());
    EXPECT_FALSE(IsWindows10OrLater());
    EXPECT_FALSE(IsWindows11OrLater());
    EXPECT_FALSE(IsDarkModeAvailable());
  }
  EXPECT_TRUE(IsWindows10OrLater());
  EXPECT_TRUE(IsWindows11OrLater());
}

}  // namespace
}  // namespace qel
