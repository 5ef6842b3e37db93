/*
 * Exercises the options object of a search: which filter it hands out for each kind, how its
 * content filter is merged into a query tree, and what a clone shares with its source. The helpers
 * build small expression trees, the options work on them, and the results are read back child by
 * child. Many checks compare pointers, because it matters whether a node is the same object or a
 * copy. Merging edits the given tree in place, so tests keep pointers to nodes from before the
 * call to see its effect.
 */
#include "ntfs/search/MftSearchOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "filters/ContentExpressions.h"
#include "filters/ExpressionTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"

namespace qel {
namespace {

using testing::FakeExpression;

TExpressionPtr SearchOptionsNameTest(const std::string& value, TStringOperator op) {
  return New<TStringExpression>(
      TStringExpressionParameters::Create(value, op, TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
}

TExpressionPtr SearchOptionsContentTest(const std::string& value) {
  return New<TFileContentExpression>(
      TStringExpressionParameters::CreateForFileContent(value, TStringOperator::Contains, {}, false));
}

// Copies the child pointers in their current order, so callers can compare identity and position.
// The node must implement IExpressionEnumerable, because the result of the cast is dereferenced at
// once.
std::vector<TExpressionPtr> SearchOptionsChildren(const TExpressionPtr& node) {
  std::vector<TExpressionPtr> children;
  for (const auto& child : *std::dynamic_pointer_cast<IExpressionEnumerable>(node)) children.push_back(child);
  return children;
}

std::shared_ptr<IMultiExpression> SearchOptionsAnd(std::initializer_list<TExpressionPtr> children) {
  return TMultiExpression::Combine<TExpressionAnd>(children);
}

TEST(MftSearchOptions, EvaluatedFilterIsAFreshCloneWithTheExcludeFilterAdded) {
  const auto query = SearchOptionsAnd({FakeExpression("a"), FakeExpression("b")});
  const auto exclude = FakeExpression("not temp");
  const auto request = New<TMftSearchOptions>(query, exclude, nullptr, TConcurrentList<std::string>::CreateList(),
                                              TSearchFlags{}, TSearchFilterFlags{});

  // The exclude filter becomes a third child beside "a" and "b", so the clone counts 3 while the
  // stored query stays at 2.
  const auto evaluated = std::dynamic_pointer_cast<IMultiExpression>(request->GetFilter(TMftSearchFilterKind::Evaluated));
  ASSERT_NE(evaluated, nullptr);
  EXPECT_NE(evaluated, query);
  EXPECT_EQ(evaluated->Count(), 3);
  EXPECT_EQ(SearchOptionsChildren(evaluated).back(), exclude) << "the exclude filter itself, not a copy";
  EXPECT_EQ(query->Count(), 2) << "the stored query keeps its children";
  EXPECT_NE(request->GetFilter(TMftSearchFilterKind::Evaluated), evaluated) << "every call makes a new clone";

  EXPECT_EQ(request->GetFilter(TMftSearchFilterKind::Search), query);
  EXPECT_EQ(request->GetFilter(TMftSearchFilterKind::Exclude), exclude);
  // A kind outside the known ones gives null.
  EXPECT_EQ(request->GetFilter(7), nullptr);

  const auto withoutExclude = New<TMftSearchOptions>(query, nullptr, nullptr, TConcurrentList<std::string>::CreateList(),
                                                     TSearchFlags{}, TSearchFilterFlags{});
  // Equals compares content here, since the evaluated filter is a clone and a pointer comparison
  // with the query would fail.
  EXPECT_TRUE(withoutExclude->GetFilter(TMftSearchFilterKind::Evaluated)->Equals(query.get()));
  const auto withoutQuery = New<TMftSearchOptions>(nullptr, exclude, nullptr, TConcurrentList<std::string>::CreateList(),
                                                   TSearchFlags{}, TSearchFilterFlags{});
  // Without a query there is nothing to clone, and the exclude filter alone does not make an
  // evaluated filter.
  EXPECT_EQ(withoutQuery->GetFilter(TMftSearchFilterKind::Evaluated), nullptr);
}

// Each case changes one condition for joining. The name test stands at the top of the tree and the
// content test further down, so a limit on the file type has to count for content tests below it
// too.
TEST(MftSearchOptions, ContentFilterJoinsContentTestsUnlessTheQueryLimitsTheFileType) {
  struct TCase {
    const char* Name;
    TStringOperator NameOperator;
    bool ContentActive;
    bool Joined;
  };
  const TCase cases[] = {
      {"an extension test keeps content tests as they are", TStringOperator::Matches, true, false},
      {"a negated extension test limits nothing", TStringOperator::NotMatches, true, true},
      {"an inactive content test stays alone", TStringOperator::NotMatches, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto contentFilter = FakeExpression("content filter");
    const auto request = New<TMftSearchOptions>(New<TExpressionAnd>(), nullptr, contentFilter,
                                                TConcurrentList<std::string>::CreateList(), TSearchFlags{},
                                                TSearchFilterFlags{});
    const auto content = SearchOptionsContentTest("invoice");
    // The third case has a negated name test, which limits nothing, so the inactive state alone
    // keeps the filter out.
    content->SetActive(c.ContentActive);
    // The content test sits two levels down, below an OR and an AND.
    const auto inner = SearchOptionsAnd({FakeExpression("size"), content});
    const auto orNode = TMultiExpression::Combine<TExpressionOr>({FakeExpression("date"), inner});
    const auto tree = SearchOptionsAnd({SearchOptionsNameTest("*.docx", c.NameOperator), orNode});

    request->MergeContentFilter(tree);

    // The AND of the content test and the filter is spliced into the AND above it.
    const auto innerChildren = SearchOptionsChildren(inner);
    // std::find compares shared pointers, so this asks for the very object and not for an equal
    // expression.
    const auto holds = [&innerChildren](const TExpressionPtr& e) {
      return std::find(innerChildren.begin(), innerChildren.end(), e) != innerChildren.end();
    };
    EXPECT_TRUE(holds(content));
    EXPECT_EQ(holds(contentFilter), c.Joined);
    // Joined, the inner AND goes from (size, content) to (size, content, filter), which is 3
    // children. An AND left nested would still count 2 and hide both expressions from the search
    // above.
    EXPECT_EQ(innerChildren.size(), c.Joined ? 3U : 2U);
  }
}

// The positive "*.docx" test limits the file type, so the content filter is not joined, yet the
// tree is still reordered: (content, AND(name)) becomes (content, name) and then (name, content).
TEST(MftSearchOptions, MergingFlattensAndSortsEvenWithoutJoining) {
  const auto request = New<TMftSearchOptions>(New<TExpressionAnd>(), nullptr, FakeExpression("filter"),
                                              TConcurrentList<std::string>::CreateList(), TSearchFlags{},
                                              TSearchFilterFlags{});
  const auto content = SearchOptionsContentTest("invoice");
  const auto name = SearchOptionsNameTest("*.docx", TStringOperator::Matches);
  // The content test comes first and the name test is nested, so that both the splicing and the
  // sorting leave a visible trace.
  const auto tree = SearchOptionsAnd({content, SearchOptionsAnd({name})});

  request->MergeContentFilter(tree);

  const auto children = SearchOptionsChildren(tree);
  ASSERT_EQ(children.size(), 2U) << "the nested AND is spliced in";
  EXPECT_EQ(children[0], name) << "the cheap name test first";
  EXPECT_EQ(children[1], content);

  // Default options carry no content filter, so merging leaves even the nested AND and the order
  // alone, unlike above.
  const auto noFilter = New<TMftSearchOptions>();
  const auto untouched = SearchOptionsAnd({content, SearchOptionsAnd({name})});
  noFilter->MergeContentFilter(untouched);
  EXPECT_EQ(untouched->Count(), 2);
  EXPECT_NE(std::dynamic_pointer_cast<IMultiExpression>(SearchOptionsChildren(untouched)[1]), nullptr)
      << "without a content filter nothing changes";
}

TEST(MftSearchOptions, FileTypeLimitationCountsOnlyPlainPositiveTests) {
  struct TCase {
    const char* Name;
    TExpressionPtr Expression;
    bool Limited;
  };
  // Matches the first case in all but its active state, so that state alone decides the result.
  const auto inactive = SearchOptionsNameTest("*.pdf", TStringOperator::Matches);
  inactive->SetActive(false);
  const TCase cases[] = {
      {"extension", SearchOptionsNameTest("*.pdf", TStringOperator::Matches), true},
      {"no extension", SearchOptionsNameTest("report", TStringOperator::Contains), false},
      {"negative", SearchOptionsNameTest("*.pdf", TStringOperator::NotMatches), false},
      {"inactive", inactive, false},
      {"subclass does not count", New<TParentFolderNameExpression>("*.pdf", TStringOperator::Matches, false, false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The expression is the only child of the AND, so the answer depends on it alone. The subclass
    // case uses the same pattern and operator as the first one and still does not count, which
    // shows that the expression's exact type matters.
    EXPECT_EQ(TMftSearchOptions::HasFileTypeLimitation(SearchOptionsAnd({c.Expression})), c.Limited);
  }
}

TEST(MftSearchOptions, FlagHelpersAndCloning) {
  EXPECT_TRUE(HasSearchFilterFlag(TSearchFilterFlags{TSearchFilterFlag::NoResults}, TSearchFilterFlag::NoResults));
  EXPECT_FALSE(HasSearchFilterFlag(TSearchFilterFlags{TSearchFilterFlag::IndexServer}, TSearchFilterFlag::NoResults));
  // 65537 is 65536 + 1, so the two flags stand for bits 16 and 0 of the number.
  EXPECT_EQ(SearchFilterFlagsToCardinal({TSearchFilterFlag::FilesFilter, TSearchFilterFlag::IndexServer}), 65537U);

  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add("/mnt/d");
  const auto request =
      New<TMftSearchOptions>(SearchOptionsAnd({FakeExpression("a")}), nullptr, nullptr, paths,
                             TSearchFlags{TSearchFlag::WaitForMft}, TSearchFilterFlags{TSearchFilterFlag::FilesFilter});
  // Flags are added after construction, so the clone has to carry the current sets and not just
  // those given to the constructor.
  request->IncludeFlag(TSearchFlag::MultiThreading);
  request->IncludeFilterFlag(TSearchFilterFlag::IndexServer);
  const auto clone = request->Clone();
  // The clone shares the path list, so a path added through either one shows in both. The query is
  // copied instead, as the pointer check on the Search filter below proves.
  EXPECT_EQ(clone->GetSearchPaths(), paths) << "the very list object";
  EXPECT_EQ(clone->GetFilter(TMftSearchFilterKind::Exclude), nullptr);
  // With no exclude filter the evaluated clone holds just the one query child, whose text is "a".
  EXPECT_EQ(clone->GetFilter(TMftSearchFilterKind::Evaluated)->ToString(), "a");
  EXPECT_NE(clone->GetFilter(TMftSearchFilterKind::Search), request->GetFilter(TMftSearchFilterKind::Search));
  EXPECT_EQ(clone->GetFlags(), (TSearchFlags{TSearchFlag::WaitForMft, TSearchFlag::MultiThreading}));
  EXPECT_EQ(clone->GetFilterFlags(), (TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::IndexServer}));
}

}  // namespace
}  // namespace qel
