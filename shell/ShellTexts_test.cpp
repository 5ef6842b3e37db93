#include "shell/ShellTexts.h"

#include <gtest/gtest.h>

#include "shell/ShellVersion.h"

namespace qel {
namespace {

TEST(ShellTexts, PartsAreCountedWithoutEmptyOnes) {
  struct TCase {
    const char* Text;
    int Index;
    const char* Expected;
  };
  const TCase cases[] = {
      {"a|b|c|d", 0, "a"},   {"a|b|c|d", 3, "d"},  {"a||b|c", 2, "c"},  // the empty part does not count
      {"a||b|c", 3, "dflt"},                                             // only three parts
      {"|a|", 0, "a"},       {"|a|", 1, "dflt"},   {"", 0, "dflt"},    {"||", 0, "dflt"},
      {"whole", 0, "whole"}, {"a|b", -1, "dflt"},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(ShellTextPart(test.Text, test.Index, "dflt"), test.Expected) << test.Text << " " << test.Index;
  }
}

TEST(ShellTexts, TextsAreFoundByModuleAndNumberElseTheDefault) {
  EXPECT_EQ(LoadStringFromModule(33585, "x", "shell32.dll"), "View");
  EXPECT_EQ(LoadStringFromModule(33585, "x", "SHELL32.DLL"), "View");
  EXPECT_EQ(LoadStringFromModule(33585, "x", "ExplorerFrame.dll"), "x");  // another module's number
  EXPECT_EQ(LoadStringFromModule(1, "fallback", "shell32.dll"), "fallback");
  EXPECT_EQ(LoadStringPartFromModule(12624, 3, "x", "explorerframe.dll"), "Refresh");
  EXPECT_EQ(LoadStringPartFromModule(12624, 9, "x", "explorerframe.dll"), "x");
  EXPECT_EQ(LoadStringPartFromModule(1, 0, "x", "shell32.dll"), "x");
  // Texts without a default read empty where the table has none.
  EXPECT_EQ(ShellString(4161), "");
  EXPECT_EQ(ShellString(38246), "No preview available.");
  EXPECT_EQ(ShellString31138().find('|'), std::string::npos);
  EXPECT_FALSE(ShellString31138().empty());
  EXPECT_EQ(ShellStringNewFolder(), "New folder");
  EXPECT_EQ(ExplorerFrameString41480(), "Searching...");
}

TEST(ShellTexts, TheRefreshCaptionFollowsTheVersion) {
  EXPECT_EQ(ShellStringRefresh(), "Refresh");  // the navigation captions' part
  const TScopedShellVersionFacts older({6, 3, 9600});
  EXPECT_EQ(ShellStringRefresh(), ShellString(5268));
  EXPECT_FALSE(ShellStringRefresh().empty());
}

}  // namespace
}  // namespace qel
