#include "shell/ShellUtilities.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(ShellUtilities, WildcardMasksFollowTheDesktopsRules) {
  struct TCase {
    const char* Name;
    const char* Mask;
    bool Expected;
  };
  const TCase cases[] = {
      {"README", "*.", true},        {"readme.txt", "*.", false}, {"trailing.", "*.", true},
      {"a.TXT", "*.txt", true},      {"a.txt.bak", "*.txt", false}, {"a.b", "*.*", true},
      {"a.jpg", "*.png;*.jpg", true}, {"ab", "a?", true},           {"abc", "a?", false},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(MatchesWildcard(test.Name, test.Mask), test.Expected) << test.Name << " " << test.Mask;
  }
}

TEST(ShellUtilities, MasksEndingInStarDotStarGetAnotherExtension) {
  struct TCase {
    const char* Mask;
    const char* Expected;
  };
  const TCase cases[] = {{"*.*", "*.*.*"}, {"a*.*", "a*.*.*"}, {"*.TXT", "*.TXT"},
                         {"*.*x", "*.*x"},   {"", ""},           {"*.", "*."}};
  for (const TCase& test : cases) EXPECT_EQ(AdjustWildcardMask(test.Mask), test.Expected) << test.Mask;
}

TEST(ShellUtilities, AttributeAndVerbTestsAndTheCallsThatChangeNothing) {
  EXPECT_TRUE(IsReparsePointAttribute(0x400));
  EXPECT_TRUE(IsReparsePointAttribute(0x410));
  EXPECT_FALSE(IsReparsePointAttribute(0x10));
  EXPECT_FALSE(IsReparsePointAttribute(0xFFFFFFFF));  // invalid, although the bit is set
  EXPECT_TRUE(IsIntResource(0));
  EXPECT_TRUE(IsIntResource(65535));
  EXPECT_FALSE(IsIntResource(65536));

  TWow64RedirectionToken token = 42;
  EXPECT_TRUE(DisableWow64Redirection(token));
  EXPECT_EQ(token, 0u);
  EXPECT_TRUE(RestoreWow64Redirection(token));
  EXPECT_EQ(SetShellErrorMode(SEM_FAILCRITICALERRORS), 0u);

  try {
    ShowNewShortcutWizard("");
    ADD_FAILURE() << "no exception";
  } catch (const EArgumentException& error) {
    EXPECT_STREQ(error.what(), "pShortcutPath is empty");
  }

  const std::string temp = GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.front(), '/');
  EXPECT_EQ(temp.back(), '/');
}

}  // namespace
}  // namespace qel
