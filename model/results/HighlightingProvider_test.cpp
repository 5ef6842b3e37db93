/*
 * Checks highlighting from the expression down to the ranges, mostly through a provider that is
 * given a tree and asked for one item and column. Small helpers build a fake item and the
 * conditions, so a test reads as a tree, a path and the expected {start, length} pairs. The tests
 * cover the pattern and column rules, file groups, branch selection, the lifetime and size of the
 * cache, errors, and at the end the range list by itself. The file-group test relies on a scoped
 * provider object that has to stay alive while the ranges are computed.
 */
#include "model/results/HighlightingProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/text/RegExUtils.h"
#include "filters/ContentExpressions.h"
#include "filters/ExpressionTesting.h"
#include "filters/FileTypeGroups.h"
#include "filters/FileTypeGroupsTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"

namespace qel {

// Readable ranges in failure messages.
void PrintTo(const THighlightRange& range, std::ostream* os) {
  *os << "{" << range.Start << ", " << range.Length << "}";
}

namespace {

using THighlightRanges = std::vector<THighlightRange>;

TShellColumnId HighlightTestView(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }
TShellColumnId HighlightTestTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

// A file with every column the highlighting reads: name and its parts, both
// paths, the name-like target columns and a content text.
std::shared_ptr<testing::TFakeFilterItem> HighlightTestItem(const std::string& fullPath) {
  // The last argument is the text the owner column shows; the cases on vt_Owner count on it.
  auto item = New<testing::TFakeFilterItem>(fullPath, false, "administrator");
  const std::filesystem::path path(fullPath);
  const std::string name = path.filename().string();
  // The length of this text is how far extension marks are moved: 10 for "MyDocument".
  item->Set(TViewType::vt_NameWithoutExtension, path.stem().string());
  // Keeps the trailing slash: "/data/Projects/" for the usual test path.
  item->Set(TViewType::vt_DisplayPathWithoutName, fullPath.substr(0, fullPath.size() - name.size()));
  for (const TPatternTarget target : {TPatternTarget::ptaObjectName, TPatternTarget::ptaFileName})
    item->Values[HighlightTestTarget(target)] = name;
  // "needle" begins at character 4 and is six long, which gives the {4, 6} of the content case.
  item->Values[HighlightTestTarget(TPatternTarget::ptaFileContent)] = "the needle is here";
  return item;
}

// The negated flag is kept apart from the operator, so a test can combine both, as in a negated
// NotContains.
TExpressionPtr HighlightTestText(const TShellColumnId& column, TStringOperator op, const std::string& value,
                                 bool negated = false, bool wholeWord = false) {
  return New<TStringExpression>(TStringExpressionParameters::Create(value, op, column, negated, wholeWord));
}
TExpressionPtr HighlightTestName(TStringOperator op, const std::string& value, bool negated = false,
                                 bool wholeWord = false) {
  return HighlightTestText(HighlightTestView(TViewType::vt_Name), op, value, negated, wholeWord);
}
TExpressionPtr HighlightTestExt(TStringOperator op, const std::string& value) {
  return HighlightTestText(HighlightTestView(TViewType::vt_Extension), op, value);
}

TExpressionPtr HighlightTestAnd(std::initializer_list<TExpressionPtr> children) {
  return TMultiExpression::Combine<TExpressionAnd>(children);
}
TExpressionPtr HighlightTestOr(std::initializer_list<TExpressionPtr> children) {
  return TMultiExpression::Combine<TExpressionOr>(children);
}

THighlightRanges HighlightTestRanges(const TExpressionPtr& expression, const std::string& path,
                                     const TShellColumnId& column) {
  // A new provider per call leaves no cached ranges from one case to the next. The temporary item
  // lives on in the provider's cache until the provider goes.
  THighlightingProvider provider(expression);
  return provider.GetHighlightPositions(HighlightTestItem(path), column).Positions;
}

// Expression is a function, so a tree is built when its case runs and not while the table is
// filled.
struct THighlightTestCase {
  std::string Name;
  std::function<TExpressionPtr()> Expression;
  std::string Path;
  TShellColumnId Column;
  THighlightRanges Expected;
};

// Positions in the name: "My" 0, "Document" 2, the dot 10, "txt" 11, fourteen characters in total.
// In the folder part "/data/Projects/", "Projects" starts at 6.
const std::string kHighlightDoc = "/data/Projects/MyDocument.txt";

TEST(HighlightingProvider, MarksEachOperatorAndColumnWhereTheConditionShows) {
  using enum TStringOperator;
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  const TShellColumnId folder = HighlightTestView(TViewType::vt_DisplayPathWithoutName);
  // The column HighlightColumnOf gives for ptaFileContent; asking for ptaFileContent itself is
  // expected to yield nothing.
  const TShellColumnId contentColumn = HighlightTestTarget(TPatternTarget::ptaFileContentCaseInsensitive);
  // Ranges are listed in match order and neighbours are not merged: "o" in "foo boo" gives four
  // ranges of length 1. "a*b" is searched as "^a|b$", so in "abab" the inner "b" and "a" stay
  // unmarked. "doc" as a whole word in "doc my doc,docs.txt" is found at 0 and 7, but not at 11,
  // where an "s" follows. In the name that begins with a two-byte letter, "doc" is at byte 7 but
  // character 6.
  const std::vector<THighlightTestCase> cases = {
      {"contains, any case", [] { return HighlightTestName(Contains, "doc"); }, kHighlightDoc, name, {{2, 3}}},
      {"contains, upper-case value", [] { return HighlightTestName(Contains, "DOC"); }, kHighlightDoc, name, {{2, 3}}},
      {"contains, wildcards dropped", [] { return HighlightTestName(Contains, "d*o?c"); }, kHighlightDoc, name,
       {{2, 3}}},
      {"contains, every occurrence", [] { return HighlightTestName(Contains, "o"); }, "/x/foo boo", name,
       {{1, 1}, {2, 1}, {5, 1}, {6, 1}}},
      {"equals is searched anywhere", [] { return HighlightTestName(Equals, "document"); }, kHighlightDoc, name,
       {{2, 8}}},
      {"starts with is anchored", [] { return HighlightTestName(StartsWith, "my"); }, kHighlightDoc, name, {{0, 2}}},
      {"starts with, not at the start", [] { return HighlightTestName(StartsWith, "doc"); }, kHighlightDoc, name, {}},
      {"ends with is anchored", [] { return HighlightTestName(EndsWith, "TXT"); }, kHighlightDoc, name, {{11, 3}}},
      {"wildcard a*b: only the ends", [] { return HighlightTestName(Matches, "a*b"); }, "/x/abab", name,
       {{0, 1}, {3, 1}}},
      {"wildcard *doc*", [] { return HighlightTestName(Matches, "*doc*"); }, kHighlightDoc, name, {{2, 3}}},
      {"wildcard *.txt", [] { return HighlightTestName(Matches, "*.txt"); }, kHighlightDoc, name, {{10, 4}}},
      {"wildcard with ? only is searched anywhere", [] { return HighlightTestName(Matches, "d?c"); }, kHighlightDoc,
       name, {{2, 3}}},
      {"regular expression, case ignored", [] { return HighlightTestName(MatchesRegEx, "C.M|\\.T"); }, kHighlightDoc,
       name, {{4, 3}, {10, 2}}},
      {"whole word: inside a word", [] { return HighlightTestName(Contains, "doc", false, true); }, kHighlightDoc,
       name, {}},
      {"whole word: between delimiters and at the start",
       [] { return HighlightTestName(Contains, "doc", false, true); }, "/x/doc my doc,docs.txt", name,
       {{0, 3}, {7, 3}}},
      {"whole word: the match's own outer characters",
       [] { return HighlightTestName(Contains, "-doc-", false, true); }, "/x/a-doc-b", name, {{1, 5}}},
      {"whole word: a wildcard with * asks for none",
       [] { return HighlightTestName(Matches, "*doc*", false, true); }, kHighlightDoc, name, {{2, 3}}},
      {"whole word: a wildcard without *", [] { return HighlightTestName(Matches, "d?c", false, true); },
       kHighlightDoc, name, {}},
      {"characters, not bytes", [] { return HighlightTestName(Contains, "doc"); }, "/x/\xC3\x84rger doc.txt", name,
       {{6, 3}}},
      {"case folding beyond ASCII", [] { return HighlightTestName(Contains, "\xC3\xA4"); },
       "/x/\xC3\x84rger.txt", name, {{0, 1}}},
      {"negative operator", [] { return HighlightTestName(NotContains, "doc"); }, kHighlightDoc, name, {}},
      {"negated condition", [] { return HighlightTestName(Contains, "doc", true); }, kHighlightDoc, name, {}},
      {"negated negative operator", [] { return HighlightTestName(NotContains, "doc", true); }, kHighlightDoc, name,
       {{2, 3}}},
      {"negated regular expression", [] { return HighlightTestName(NotMatchesRegEx, "doc"); }, kHighlightDoc, name,
       {}},
      {"extension inside the name", [] { return HighlightTestExt(Equals, "txt"); }, kHighlightDoc, name, {{11, 3}}},
      {"extension with its dot", [] { return HighlightTestExt(EndsWith, ".TXT"); }, kHighlightDoc, name,
       {{10, 4}}},
      {"extension not in its own column", [] { return HighlightTestExt(Equals, "txt"); }, kHighlightDoc,
       HighlightTestView(TViewType::vt_Extension), {}},
      {"object-name target in the name",
       [] { return HighlightTestText(HighlightTestTarget(TPatternTarget::ptaObjectName), Contains, "ment"); },
       kHighlightDoc, name, {{6, 4}}},
      {"file-name target in the name",
       [] { return HighlightTestText(HighlightTestTarget(TPatternTarget::ptaFileName), StartsWith, "my"); },
       kHighlightDoc, name, {{0, 2}}},
      {"display path in the folder column",
       [] { return HighlightTestText(HighlightTestView(TViewType::vt_DisplayPath), Contains, "proj"); },
       kHighlightDoc, folder, {{6, 4}}},
      {"display path not in its own column",
       [] { return HighlightTestText(HighlightTestView(TViewType::vt_DisplayPath), Contains, "proj"); },
       kHighlightDoc, HighlightTestView(TViewType::vt_DisplayPath), {}},
      {"parent folder as a wildcard in the folder column",
       [] { return TExpressionPtr(New<TParentFolderNameExpression>("proj", StartsWith, false, false)); },
       kHighlightDoc, folder, {{6, 4}}},
      {"any parent folder in the folder column",
       [] { return TExpressionPtr(New<TParentFolderNameExpression>("*ata*", Contains, true, false)); },
       kHighlightDoc, folder, {{2, 3}}},
      {"negative parent folder", [] {
         // The negative operator becomes NotMatches for a parent folder, and that ends the search
         // without a range.
         return TExpressionPtr(New<TParentFolderNameExpression>("proj", NotStartsWith, false, false));
       }, kHighlightDoc, folder, {}},
      {"parent folder not in the name",
       [] { return TExpressionPtr(New<TParentFolderNameExpression>("proj", StartsWith, false, false)); },
       kHighlightDoc, name, {}},
      {"content in the case-insensitive content column",
       [] {
         return TExpressionPtr(New<TFileContentExpression>(
             TStringExpressionParameters::CreateForFileContent("NEEDLE", Contains, {}, false)));
       },
       kHighlightDoc, contentColumn, {{4, 6}}},
      {"content not in the case-sensitive content column",
       [] {
         // The same kind of condition, but asked for in the column that content marks are mapped
         // away from.
         return TExpressionPtr(New<TFileContentExpression>(
             TStringExpressionParameters::CreateForFileContent("needle", Contains, {}, false)));
       },
       kHighlightDoc, HighlightTestTarget(TPatternTarget::ptaFileContent), {}},
      {"any other column in itself",
       [] { return HighlightTestText(HighlightTestView(TViewType::vt_Owner), StartsWith, "ADM"); }, kHighlightDoc,
       HighlightTestView(TViewType::vt_Owner), {{0, 3}}},
      {"any other column not in the name",
       [] { return HighlightTestText(HighlightTestView(TViewType::vt_Owner), StartsWith, "adm"); }, kHighlightDoc,
       name, {}},
      {"no expression", [] { return TExpressionPtr(); }, kHighlightDoc, name, {}},
  };
  // EXPECT_EQ does not stop the loop, so every failing case is reported, with its name.
  for (const THighlightTestCase& test : cases) {
    EXPECT_EQ(HighlightTestRanges(test.Expression(), test.Path, test.Column), test.Expected) << test.Name;
  }
}

TEST(HighlightingProvider, MarksTheMasksOfAFileGroupInTheName) {
  using enum TStringOperator;
  auto groups = New<TFileTypeGroups>();
  // Two of the masks fit the test name at different ends: "*.txt" marks the last four characters
  // and "my*" the first two.
  groups->AddGroup("Documents", "*.txt;*.doc;my*", "", "");
  groups->AddGroup("Everything", "*", "", "");
  // Makes these groups the current ones, which the term collection looks up by name. It has to
  // outlive the checks below.
  const testing::TScopedFileTypeGroupsProvider provider(groups);
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  const auto group = [](const std::string& caption, TStringOperator op, bool negated = false) {
    return TExpressionPtr(New<TFileTypeGroupExpression>(caption, op, negated));
  };

  // The masks in their stored (sorted) order: "*.doc" finds nothing, then "*.txt" and "my*".
  EXPECT_EQ(HighlightTestRanges(group("documents", Equals), kHighlightDoc, name), (THighlightRanges{{10, 4}, {0, 2}}));
  EXPECT_EQ(HighlightTestRanges(group("Documents", NotEquals), kHighlightDoc, name), THighlightRanges{});
  EXPECT_EQ(HighlightTestRanges(group("Documents", Equals, true), kHighlightDoc, name), THighlightRanges{});
  // The mask "*" has no literal piece, so there is nothing to mark although the group fits the
  // name.
  EXPECT_EQ(HighlightTestRanges(group("Everything", Equals), kHighlightDoc, name), THighlightRanges{});
  // No group has this name, so the look-up gives no masks and no error.
  EXPECT_EQ(HighlightTestRanges(group("Renamed", Equals), kHighlightDoc, name), THighlightRanges{});
  EXPECT_EQ(HighlightTestRanges(group("Documents", Equals), kHighlightDoc, HighlightTestView(TViewType::vt_Extension)),
            THighlightRanges{});
}

TEST(HighlightingProvider, MarksOnlyTheBranchesThatMadeTheItemMatch) {
  using enum TStringOperator;
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  // Of an OR of ANDs only the satisfied AND is marked.
  const auto orOfAnds = HighlightTestOr({
      HighlightTestAnd({HighlightTestName(StartsWith, "my"), HighlightTestExt(Equals, "pdf")}),
      HighlightTestAnd({HighlightTestName(Contains, "doc"), HighlightTestExt(Equals, "txt")}),
  });
  // The name does start with "my", but the first AND fails on its extension and is skipped whole.
  // The second gives "doc" at 2 and "txt" at 1 + 10 = 11.
  EXPECT_EQ(HighlightTestRanges(orOfAnds, kHighlightDoc, name), (THighlightRanges{{2, 3}, {11, 3}}));

  // Conditions directly under an OR are marked whether or not they hold.
  const auto plainOr = HighlightTestOr({HighlightTestName(Equals, "doc"), HighlightTestName(Contains, "ment")});
  // "doc" is not equal to the name, yet it is marked, because Equals is searched without anchors.
  EXPECT_EQ(HighlightTestRanges(plainOr, kHighlightDoc, name), (THighlightRanges{{2, 3}, {6, 4}}));

  // A nested AND is skipped when it answers NeverMatch too; the root is not tested.
  const auto neverBranch = HighlightTestAnd({
      HighlightTestName(Contains, "my"),
      HighlightTestAnd(
          {HighlightTestName(Contains, "doc"), testing::FakeExpression("never", TMatchResultValue::NeverMatch)}),
      testing::FakeExpression("no", TMatchResultValue::NoMatch),
  });
  // The root fails too, through its "no" child, and still "my" is marked; "doc" goes with the
  // nested AND.
  EXPECT_EQ(HighlightTestRanges(neverBranch, kHighlightDoc, name), (THighlightRanges{{0, 2}}));

  // Inactive conditions mark nothing; an inactive AND is not tested, its active children still count.
  const auto inactiveLeaf = HighlightTestName(Contains, "doc");
  inactiveLeaf->SetActive(false);
  const auto failingAnd = HighlightTestAnd({HighlightTestName(Contains, "ment"), HighlightTestExt(Equals, "pdf")});
  failingAnd->SetActive(false);
  // Added after SetActive(false): the expected answer holds this child's range but none for
  // "ment", which was in the AND when it was switched off. The order of the two calls therefore
  // matters.
  std::dynamic_pointer_cast<IMultiExpression>(failingAnd)->Add(HighlightTestName(EndsWith, "txt"));
  EXPECT_EQ(HighlightTestRanges(HighlightTestAnd({inactiveLeaf, failingAnd}), kHighlightDoc, name),
            (THighlightRanges{{11, 3}}));
}

TEST(HighlightingProvider, KeepsThePositionsOfEachItemAndColumnUntilTheExpressionChanges) {
  using enum TStringOperator;
  // The probe sits in a nested AND, which the walk has to test on each computation. Its counter
  // thus tells how often ranges were computed.
  auto probe = testing::FakeExpression("probe");
  const auto expression = HighlightTestAnd({HighlightTestName(Contains, "doc"), HighlightTestAnd({probe})});
  const auto provider = New<THighlightingProvider>(expression);
  auto item = HighlightTestItem(kHighlightDoc);
  // Observes the item without keeping it alive, so expired() shows when the cache lets go.
  const std::weak_ptr<testing::TFakeFilterItem> watched = item;
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  const TShellColumnId owner = HighlightTestView(TViewType::vt_Owner);

  EXPECT_EQ(provider->GetHighlightPositions(item, name).Positions, (THighlightRanges{{2, 3}}));
  EXPECT_TRUE(provider->GetHighlightPositions(item, owner).IsEmpty());
  EXPECT_EQ(probe->Tests.load(), 2);
  // Served from the cache, empty answers included: the new name is not looked at.
  item->Set(TViewType::vt_Name, "other doc doc");
  // A new computation would give {6, 3} and {10, 3} for the changed name.
  EXPECT_EQ(provider->GetHighlightPositions(item, name).Positions, (THighlightRanges{{2, 3}}));
  EXPECT_TRUE(provider->GetHighlightPositions(item, owner).IsEmpty());
  EXPECT_EQ(probe->Tests.load(), 2);

  // The cache holds the item while the expression stays.
  item.reset();
  // The test has dropped its pointer, so the one in the cache entry is what keeps the item.
  EXPECT_FALSE(watched.expired());
  // The same pointer again changes nothing; the cache stays.
  provider->SetExpression(expression);
  EXPECT_FALSE(watched.expired());
  // Expressions are compared by pointer: this is a new object, so the entries go and the item with
  // them.
  provider->SetExpression(HighlightTestName(Contains, "doc"));
  EXPECT_TRUE(watched.expired());

  auto renamed = HighlightTestItem(kHighlightDoc);
  EXPECT_EQ(provider->GetHighlightPositions(renamed, name).Positions, (THighlightRanges{{2, 3}}));
  renamed->Set(TViewType::vt_Name, "other doc doc");
  // Null differs from the current expression and so clears the cache as well; with no expression
  // there are no terms and the answer is empty.
  provider->SetExpression(nullptr);
  EXPECT_TRUE(provider->GetHighlightPositions(renamed, name).IsEmpty());
  provider->SetExpression(HighlightTestName(Contains, "doc"));
  // The name changed earlier is read now, since both calls of SetExpression emptied the cache.
  EXPECT_EQ(provider->GetHighlightPositions(renamed, name).Positions, (THighlightRanges{{6, 3}, {10, 3}}));
}

// A list scrolled from end to end paints every row once: the cache keeps
// a bounded number of items, not the object of every row it saw.
TEST(HighlightingProvider, KeepsABoundedNumberOfItems) {
  using enum TStringOperator;
  const auto provider = New<THighlightingProvider>(HighlightTestName(Contains, "doc"));
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  auto first = HighlightTestItem(kHighlightDoc);
  const std::weak_ptr<testing::TFakeFilterItem> watched = first;
  EXPECT_EQ(provider->GetHighlightPositions(first, name).Positions, (THighlightRanges{{2, 3}}));
  first.reset();
  // Starts at 1 because the first item already fills one place: 2047 more make 2048. Each
  // temporary item is kept by its cache entry, so no address comes back and every call adds an
  // entry.
  for (std::size_t i = 1; i < THighlightingProvider::kCachedItems; ++i)
    static_cast<void>(provider->GetHighlightPositions(HighlightTestItem(kHighlightDoc), name));
  // The size is checked before an item is added, so the 2048th still fits without clearing.
  EXPECT_FALSE(watched.expired()) << "kept while the cache has room";
  auto next = HighlightTestItem(kHighlightDoc);
  // Item 2049 finds the cache full and is not in it, so everything is dropped before its entry is
  // made.
  EXPECT_EQ(provider->GetHighlightPositions(next, name).Positions, (THighlightRanges{{2, 3}}));
  EXPECT_TRUE(watched.expired());
}

TEST(HighlightingProvider, PassesOnAnExpressionThatCannotBeCompiled) {
  using enum TStringOperator;
  // The open parenthesis is never closed. Building the provider does not compile anything; the
  // error comes with the first request for ranges.
  THighlightingProvider provider(HighlightTestName(MatchesRegEx, "doc("));
  const TShellColumnId name = HighlightTestView(TViewType::vt_Name);
  EXPECT_THROW((void)provider.GetHighlightPositions(HighlightTestItem(kHighlightDoc), name), ERegularExpressionError);
  // Null is refused before the expression is looked at, so the other error does not get in the
  // way.
  EXPECT_THROW((void)provider.GetHighlightPositions(nullptr, name), EArgumentNilException);
}

TEST(HighlightPositions, CombinesAndEmpties) {
  THighlightPositions positions;
  EXPECT_TRUE(positions.IsEmpty());
  positions.AddHighlight(1, 2);
  THighlightPositions other;
  other.AddHighlight(5, 1);
  positions.Combine(other);
  // Combining with itself goes through a copy and doubles the list; order and duplicates are kept.
  positions.Combine(positions);
  EXPECT_EQ(positions.Positions, (THighlightRanges{{1, 2}, {5, 1}, {1, 2}, {5, 1}}));
  positions.Empty();
  EXPECT_TRUE(positions.IsEmpty());
}

}  // namespace
}  // namespace qel
