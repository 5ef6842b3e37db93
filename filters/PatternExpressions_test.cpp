/*
 * Checks pattern lists against the expressions they convert to. The first test runs a table of
 * lists over a table of items and takes the list's own Matches as the expected answer, so no
 * results are written out by hand. The second fixes the form of the resulting trees: which
 * operator a pattern becomes and when conditions are joined. Lists with patterns come from one
 * helper that adds typed rows, not texts to be parsed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/ContentExpressions.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"
#include "filters/PatternMatchingEx.h"
#include "filters/RegExPattern.h"
#include "filters/StringExpression.h"
#include "filters/WildcardPattern.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TPatternExpressionItem = testing::TFakeFilterItem;

struct TListPattern {
  std::string Text;
  TPatternTarget Target;
  TPatternType Type;
  // The default lets rows leave out the class; only the regex row and the exact row name one.
  TPatternClass Class = TPatternClass::pcWildcard;
};

std::shared_ptr<TPatternList> PatternExpressionList(const std::vector<TListPattern>& patterns) {
  auto list = New<TPatternList>();
  // Add drops a pattern equal to one already present, so a row repeated within one list would
  // leave fewer patterns than rows.
  for (const TListPattern& p : patterns)
    list->Add(p.Text, TPatternTargetHelper::ToMetaData(p.Target), p.Type, p.Class);
  return list;
}

TEST(PatternExpressions, ListExpressionsDecideAsTheListDoes) {
  const testing::TTemporaryFolder tmp;
  const std::string secret = tmp.WriteFile("a.txt", "the secret plan");
  const std::string plain = tmp.WriteFile("b.txt", "nothing here");
  using enum TPatternTarget;
  constexpr auto inc = TPatternType::ptyInclude;
  constexpr auto exc = TPatternType::ptyExclude;
  // Among names and paths one matching include is enough, while the owner is a separate demand:
  // the first list takes /d/a.doc of Alice through *.doc but rejects /d/b.txt, whose owner is Bob.
  // SECRET differs from the text of a.txt only in case, and the last list has no patterns.
  const std::vector<std::vector<TListPattern>> lists = {
      {{"*.txt", ptaObjectName, inc}, {"*.doc", ptaObjectName, inc}, {"Alice", ptaOwner, inc}},
      {{"*.txt", ptaObjectName, inc}, {"*tmp*", ptaObjectName, exc}},
      {{"*.txt", ptaObjectName, inc}},
      {{"build", ptaFolderName, exc}},
      {{"build", ptaFolderName, inc}},
      {{"*.txt", ptaFileName, exc}},
      {{"*.txt", ptaFileName, inc}, {"Alice", ptaOwner, exc}},
      {{"secret", ptaFileContentCaseInsensitive, exc}},
      {{"SECRET", ptaFileContent, inc}},
      {{"^a\\.", ptaObjectName, inc, TPatternClass::pcRegEx}, {"a.doc", ptaObjectName, inc, TPatternClass::pcExact}},
      {{"d", ptaParentFolderName, inc}, {"*.pdf", ptaObjectName, exc}},
      {{"/d/*", ptaFullPath, inc}, {"*/build*", ptaFullPath, exc}},
      {},
  };
  // A folder named build.txt and a file named build are here for the scopes: the exclude of folder
  // name build is tested on /d/build but skipped for the file /e/build.
  std::vector<std::shared_ptr<TPatternExpressionItem>> items = {
      New<TPatternExpressionItem>("/d/a.txt", false, "Alice"),     New<TPatternExpressionItem>("/d/b.txt", false, "Bob"),
      New<TPatternExpressionItem>("/d/x.tmp.txt", false, "Alice"), New<TPatternExpressionItem>("/d/build", true, "Alice"),
      New<TPatternExpressionItem>("/d/build.txt", true, "Bob"),    New<TPatternExpressionItem>("/d/a.doc", false, "Alice"),
      New<TPatternExpressionItem>("/e/a.pdf", false, "Bob"),       New<TPatternExpressionItem>(secret, false, "Alice"),
      New<TPatternExpressionItem>(plain, false, "Bob"),            New<TPatternExpressionItem>(tmp.Path(), true, "Bob"),
      New<TPatternExpressionItem>("/e/build", false, "Bob"),
  };
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const auto list = PatternExpressionList(lists[l]);
    const TExpressionPtr expression = list->ToExpression();
    // The empty set of types asks for includes and excludes alike, so this holds for the two
    // content lists.
    const bool readsContent = list->Contains({TPatternTargetHelper::ToMetaData(ptaFileContent),
                                              TPatternTargetHelper::ToMetaData(ptaFileContentCaseInsensitive)},
                                             {});
    for (const auto& item : items) {
      // Content is read from files that exist; the other items are made up.
      if (readsContent && !item->Folder && !item->GetFullPath().starts_with(tmp.Path())) continue;
      // With true, a folder would be answered by StopTraversing instead of by the patterns, which
      // is not what the expression is asked.
      const bool expected = list->Matches(*item, false);
      const bool decided = expression->Matches(*item)->Value() == TMatchResultValue::Match;
      EXPECT_EQ(decided, expected) << "list " << l << " (" << expression->ToString() << ") on " << item->GetFullPath();
    }
  }
}

TEST(PatternExpressions, ShapesOfConvertedPatternsAndLists) {
  using enum TPatternTarget;
  // Gives null for a node of another kind. The pointer is borrowed, so the expression has to
  // outlive it.
  const auto name = [](const TExpressionPtr& expression) { return dynamic_cast<const IStringExpression*>(expression.get()); };

  const TExpressionPtr wildcard = New<TWildcardPattern>("*.txt", TPatternTargetHelper::ToMetaData(ptaObjectName),
                                                       TPatternType::ptyInclude)
                                      ->ToExpression();
  ASSERT_NE(name(wildcard), nullptr);
  EXPECT_EQ(name(wildcard)->Operator(), TStringOperator::Matches);
  EXPECT_EQ(name(wildcard)->Value(), "*.txt");
  EXPECT_EQ(dynamic_cast<const IMetaDataExpression*>(wildcard.get())->MetaData(),
            TViewTypeHelper::ToMetaData(TViewType::vt_Name));

  const TExpressionPtr regex =
      New<TRegExPattern>("\\.bak$", TPatternTargetHelper::ToMetaData(ptaObjectName), TPatternType::ptyExclude)->ToExpression();
  // The exclusion sits in the operator itself. A set Negated flag on top would cancel it, which
  // the next check rules out.
  EXPECT_EQ(name(regex)->Operator(), TStringOperator::NotMatchesRegEx);
  EXPECT_FALSE(dynamic_cast<const INegatable*>(regex.get())->Negated());

  const TExpressionPtr content = New<TExactPattern>("x", TPatternTargetHelper::ToMetaData(ptaFileContentCaseInsensitive),
                                                    TPatternType::ptyExclude)
                                     ->ToExpression();
  // An exclude of content applies to files only: folders pass.
  const auto* contentOr = dynamic_cast<const IMultiExpression*>(content.get());
  ASSERT_NE(contentOr, nullptr);
  // The list skips a content exclude for folders by its scope; the expression has no scope and
  // needs a second alternative for them.
  EXPECT_EQ(contentOr->Count(), 2);

  const auto three = PatternExpressionList({{"*.txt", ptaObjectName, TPatternType::ptyInclude},
                                            {"*.doc", ptaObjectName, TPatternType::ptyInclude},
                                            {"Alice", ptaOwner, TPatternType::ptyInclude}})
                         ->ToExpression();
  const auto* andNode = dynamic_cast<const TExpressionAnd*>(three.get());
  ASSERT_NE(andNode, nullptr);
  // Three patterns, two children: the names *.txt and *.doc share a group and stand as one
  // condition beside the owner.
  EXPECT_EQ(andNode->Count(), 2);
  EXPECT_EQ(three->ToCanonicalString().find("(") , 0u) << three->ToCanonicalString();

  const auto single = PatternExpressionList({{"*.txt", ptaObjectName, TPatternType::ptyInclude}})->ToExpression();
  EXPECT_NE(name(single), nullptr) << "one include alone is not wrapped";
  const auto withExclude = PatternExpressionList({{"*.txt", ptaObjectName, TPatternType::ptyInclude},
                                                  {"*.tmp", ptaObjectName, TPatternType::ptyExclude}})
                               ->ToExpression();
  // An exclude is no alternative to the include, so both remain as separate children.
  EXPECT_EQ(dynamic_cast<const IMultiExpression*>(withExclude.get())->Count(), 2);
  const auto empty = New<TPatternList>()->ToExpression();
  // An empty list gives a node without children, not null, so the table test above can call
  // Matches on it.
  EXPECT_EQ(dynamic_cast<const IMultiExpression*>(empty.get())->Count(), 0);
}

}  // namespace
}  // namespace qel
