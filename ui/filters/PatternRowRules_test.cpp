/*
 * Checks the row rules against tables of inputs and expected answers, one loop per table, and with
 * direct calls for the target rule. The rules keep no state, so the tests share nothing and may
 * run in any order.
 */
#include "ui/filters/PatternRowRules.h"

#include <gtest/gtest.h>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"

namespace qel {
namespace {

TEST(PatternRowRules, RegularExpressionHints) {
  const struct {
    const char* text;
    bool regex;
  } cases[] = {
      {"*.txt", false},
      {"a|b", true},
      {"\\\\server\\share", false},  // a network path's leading pair does not count
      {"\\\\server\\\\share", true},
      {"x\\\\y", true},
      {"(a)", true},
      {")a(", false},
      {"report (draft", false},
      {"", false},
  };
  // EXPECT rather than ASSERT lets the loop go on after a failure; the streamed text names the
  // case that failed.
  for (const auto& c : cases) EXPECT_EQ(LooksLikeRegularExpression(c.text), c.regex) << c.text;
}

// Each backslash is doubled in the literals: the case written with six holds three, one pair and
// one left alone, so it counts as unescaped.
TEST(PatternRowRules, UnescapedBackslashes) {
  const struct {
    const char* text;
    bool unescaped;
  } cases[] = {
      {"abc", false},       {"C:\\\\Windows", false}, {"\\\\\\\\", false}, {"C:\\Windows", true},
      {"abc\\", true},      {"\\\\\\", true},         {"\\d+", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HasUnescapedBackslash(c.text), c.unescaped) << c.text;
}

TEST(PatternRowRules, TargetFollowsTypedPathOrName) {
  const TShellColumnId path = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFullPath);
  const TShellColumnId objectName = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName);
  const TShellColumnId name = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  // A path typed into a name row makes it a path row, and back.
  EXPECT_TRUE(ShouldFollowGuessedTarget(objectName, path));
  EXPECT_TRUE(ShouldFollowGuessedTarget(path, objectName));
  EXPECT_FALSE(ShouldFollowGuessedTarget(path, path));
  EXPECT_FALSE(ShouldFollowGuessedTarget(objectName, objectName));
  EXPECT_TRUE(ShouldFollowGuessedTarget(name, objectName));
}

// The first case needs both removals, the quotes and then the slash, while "/" must survive them.
TEST(PatternRowRules, TypedPathsLoseQuotesAndOneTrailingSlash) {
  const struct {
    const char* typed;
    const char* added;
  } cases[] = {
      {"\"/tmp/a b/\"", "/tmp/a b"}, {"/tmp/x//", "/tmp/x/"}, {"/", "/"},
      {"\"/\"", "/"},                {"\"", "\""},            {"/data", "/data"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanTypedPath(c.typed), c.added) << c.typed;
}

}  // namespace
}  // namespace qel
