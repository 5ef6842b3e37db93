/*
 * Table-driven tests for the extension rule and for two helpers from PatternText.h, where a row
 * holds an input and its expected result. ApplyExtensionRule is not called, so no message dialog
 * opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/filters/ExtensionPattern.h"
#include "ui/filters/PatternText.h"

namespace qel {
namespace {

// "  doc " is trimmed to "doc" before "*." goes in front, while ".yarn.lock" loses only its
// leading dot, which "*." replaces.
TEST(ExtensionPattern, TypedExtensionsTakeTheStarDotForm) {
  struct {
    std::string typed;
    TExtensionVerdict verdict;
    std::string pattern;
  } const cases[] = {
      {"txt", TExtensionVerdict::evAccepted, "*.txt"},
      {".txt", TExtensionVerdict::evAccepted, "*.txt"},
      {"*txt", TExtensionVerdict::evAccepted, "*.txt"},
      {".*txt", TExtensionVerdict::evAccepted, "*.txt"},
      {"*.txt", TExtensionVerdict::evAccepted, "*.txt"},
      {"  doc ", TExtensionVerdict::evAccepted, "*.doc"},
      // Inner dots stay: a two-part extension still matches its files.
      {"tar.gz", TExtensionVerdict::evAccepted, "*.tar.gz"},
      {"*.env.local", TExtensionVerdict::evAccepted, "*.env.local"},
      {".yarn.lock", TExtensionVerdict::evAccepted, "*.yarn.lock"},
      {"*", TExtensionVerdict::evIgnored, ""},
      {"*.*", TExtensionVerdict::evIgnored, ""},
      {".", TExtensionVerdict::evIgnored, ""},
      {"*.", TExtensionVerdict::evIgnored, ""},
      {"", TExtensionVerdict::evIgnored, ""},
      {"a<b", TExtensionVerdict::evInvalidCharacters, ""},
      {"a|b", TExtensionVerdict::evInvalidCharacters, ""},
      {"dir/x", TExtensionVerdict::evInvalidCharacters, ""},
      {"c:txt", TExtensionVerdict::evInvalidCharacters, ""},
      {"\"txt\"", TExtensionVerdict::evInvalidCharacters, ""},
      {"a\\b", TExtensionVerdict::evInvalidCharacters, ""},
      {"a>b", TExtensionVerdict::evInvalidCharacters, ""},
  };
  for (const auto& test : cases) {
    const TExtensionCheck check = ValidateExtensionPattern(test.typed);
    // All rows share these two checks, so the typed text is printed to tell which one failed.
    EXPECT_EQ(check.Verdict, test.verdict) << test.typed;
    // A refused text must come with an empty pattern, so that no half-made one reaches a caller.
    EXPECT_EQ(check.Pattern, test.pattern) << test.typed;
  }
}

// "..txt" loses one dot and keeps the other, which gives "*..txt"; in the same way "**txt" becomes
// "*.*txt".
TEST(ExtensionPattern, NormalizingStripsOneLeadingMarkOnly) {
  struct {
    std::string text;
    std::string normalized;
  } const cases[] = {
      {"", ""},           {"*.txt", "*.txt"}, {".*txt", "*.txt"}, {"*txt", "*.txt"},
      {".txt", "*.txt"}, {"txt", "*.txt"},   {"..txt", "*..txt"}, {"**txt", "*.*txt"},
  };
  for (const auto& test : cases) EXPECT_EQ(NormalizeExtensionPattern(test.text), test.normalized) << test.text;
}

TEST(PatternText, PathsGetWildcardsWhereTheyLackThem) {
  struct {
    std::string typed;
    std::string formatted;
  } const cases[] = {
      {"/data", "/data*"},          {"Temp/Sub", "*Temp/Sub*"}, {"*/Logs/*", "*/Logs/*"},
      {"/data/*.log", "/data/*.log"}, {"Logs/*", "*Logs/*"},    {"?/x", "?/x"},
      {"report", "report"},         {"*.txt", "*.txt"},
  };
  for (const auto& test : cases) EXPECT_EQ(AutoFormatForPaths(test.typed), test.formatted) << test.typed;
}

// "<||" at the start means unchecked and is cut off the text. "<|" lacks the second bar, so that
// entry counts as checked.
TEST(PatternText, TheUncheckedMarkIsFoundInAnyCase) {
  EXPECT_FALSE(SplitUncheckedMark("<||*.tmp").Checked);
  EXPECT_EQ(SplitUncheckedMark("<||*.tmp").Text, "*.tmp");
  EXPECT_TRUE(SplitUncheckedMark("*.tmp").Checked);
  EXPECT_TRUE(SplitUncheckedMark("<|*.tmp").Checked);
}

}  // namespace
}  // namespace qel
