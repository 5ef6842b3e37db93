/*
 * Exercises TPatternList through its public interface: deciding items and paths, editing, sorting,
 * sharing pattern objects, pruning folders and reading while edits run. Most tests build a list
 * from a small table of specs through one helper, then compare its decisions on fake items or
 * plain path strings with fixed results. Several tests go on editing the same list, so their later
 * counts and indexes depend on the steps before them. One test creates real folders under a
 * temporary root, and one runs reader threads beside the editing thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "filters/FilterTesting.h"
#include "filters/PatternMatchingEx.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TShellColumnId PatternListTestTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

using TFakePatternListItem = testing::TFakeFilterItem;

// One pattern as table data. It has no field for the pattern class, because the helper that
// consumes it makes every pattern a wildcard.
struct TPatternSpec {
  std::string Text;
  TPatternTarget Target;
  TPatternType Type;
};

constexpr TPatternType kInclude = TPatternType::ptyInclude;
constexpr TPatternType kExclude = TPatternType::ptyExclude;

// Adds through the text overload of Add, so a repeated spec would be merged with its equal, not
// stored twice. The order of specs is the order in the list, since AutoSort is off by default.
std::shared_ptr<TPatternList> MakePatternList(const std::vector<TPatternSpec>& specs, bool emptyMatchesAll = false) {
  auto list = New<TPatternList>(emptyMatchesAll);
  for (const TPatternSpec& entry : specs) {
    list->Add(entry.Text, PatternListTestTarget(entry.Target), entry.Type, TPatternClass::pcWildcard);
  }
  return list;
}

TEST(PatternList, DecidesItemsByGroupsAndExcludes) {
  using enum TPatternTarget;
  // Expected is the answer of Matches with the hierarchy flag off, so a folder gets no allowance
  // for what may lie below it. Owner stays empty where no pattern looks at it.
  struct TCase {
    const char* Name;
    std::vector<TPatternSpec> Patterns;
    std::string Path;
    bool Folder;
    std::string Owner;
    bool Expected;
  };
  const TCase cases[] = {
      {"names are alternatives", {{"*.txt", ptaFileName, kInclude}, {"*.doc", ptaFileName, kInclude}},
       "/d/a.doc", false, "", true},
      {"no name matches", {{"*.txt", ptaFileName, kInclude}, {"*.doc", ptaFileName, kInclude}},
       "/d/a.pdf", false, "", false},
      {"owner of another group is required", {{"*.txt", ptaFileName, kInclude}, {"Alice", ptaOwner, kInclude}},
       "/d/b.txt", false, "Bob", false},
      {"both groups satisfied", {{"*.txt", ptaFileName, kInclude}, {"Alice", ptaOwner, kInclude}},
       "/d/b.txt", false, "Alice", true},
      {"full path is in the name group", {{"*.txt", ptaFileName, kInclude}, {"/x/*", ptaFullPath, kInclude}},
       "/d/b.txt", false, "", true},
      {"exclude beats include", {{"*.txt", ptaFileName, kInclude}, {"*tmp*", ptaObjectName, kExclude}},
       "/d/x.tmp.txt", false, "", false},
      {"only excludes: others pass", {{"*tmp*", ptaObjectName, kExclude}}, "/d/a.txt", false, "", true},
      {"only excludes: the excluded fails", {{"*tmp*", ptaObjectName, kExclude}}, "/d/a.tmp", false, "", false},
      {"file-type exclude spares folders", {{".txt", ptaFileType, kExclude}}, "/d/notes.txt", true, "", true},
      {"file-type exclude hits files", {{".txt", ptaFileType, kExclude}}, "/d/notes.txt", false, "", false},
      {"folder-name exclude spares files", {{"build", ptaFolderName, kExclude}}, "/d/build", false, "", true},
      {"folder-name exclude hits folders", {{"build", ptaFolderName, kExclude}}, "/d/build", true, "", false},
      {"owner exclude hits folders", {{"Bob", ptaOwner, kExclude}}, "/d/build", true, "Bob", false},
  };
  for (const TCase& c : cases) {
    // The empty-list rule stays false here, so the cases with only excludes pass because no
    // include is demanded, not because the list counts as empty.
    const auto list = MakePatternList(c.Patterns);
    const auto item = New<TFakePatternListItem>(c.Path, c.Folder, c.Owner);
    EXPECT_EQ(list->Matches(*item, false), c.Expected) << c.Name;
  }
}

TEST(PatternList, DecidesPathsAndFollowsTheEmptyListRule) {
  using enum TPatternTarget;
  EXPECT_TRUE(MakePatternList({}, true)->Matches("/d/a.txt"));
  EXPECT_FALSE(MakePatternList({}, false)->Matches("/d/a.txt"));
  // Even with the hierarchy flag set, a folder is rejected when the list has no active pattern and
  // the empty-list rule is false.
  EXPECT_FALSE(MakePatternList({}, false)->Matches(*New<TFakePatternListItem>("/d", true), true));

  const auto list = MakePatternList({{"*.txt", ptaObjectName, kInclude}, {"*tmp*", ptaObjectName, kExclude}});
  EXPECT_TRUE(list->Matches("/d/a.txt"));
  EXPECT_FALSE(list->Matches("/d/a.tmp.txt"));
  EXPECT_FALSE(list->Matches("/d/a.doc"));

  // An inactive pattern alone: the empty-list rule decides.
  const auto inactive = New<TWildcardPattern>("*", kInclude);
  inactive->SetActive(false);
  const auto rule = New<TPatternList>(false);
  // If it were active, "*" would accept every path, so the two false results below show that an
  // inactive pattern counts as absent.
  rule->Add(inactive);
  EXPECT_FALSE(rule->MatchesAll());
  EXPECT_FALSE(rule->Matches("/d/a.txt"));
}

TEST(PatternList, KeepsMatchesAllCurrentAndAddsNoDuplicates) {
  const auto inactive = New<TWildcardPattern>("*", kInclude);
  inactive->SetActive(false);
  const auto list = New<TPatternList>(false);
  list->Add(inactive);
  list->Add(New<TWildcardPattern>("*", kInclude));  // equal and active: activates the stored one
  EXPECT_EQ(list->Count(false), 1U);
  // The list stored this very object, so the activation done by the second Add is visible through
  // the local pointer.
  EXPECT_TRUE(inactive->GetActive());
  EXPECT_TRUE(list->MatchesAll());

  list->Add("*.bak", PatternListTestTarget(TPatternTarget::ptaObjectName), kExclude, TPatternClass::pcWildcard);
  list->Add("*.bak", PatternListTestTarget(TPatternTarget::ptaObjectName), kExclude, TPatternClass::pcWildcard);
  EXPECT_EQ(list->Count(false), 2U);
  EXPECT_FALSE(list->MatchesAll()) << "an active exclude pattern stops the list from matching all";
  // The search ignores case, and "*.bak" follows "*" at index 0.
  EXPECT_EQ(list->IndexOf("*.BAK"), 1);
  EXPECT_EQ(list->IndexOf("*.tmp"), -1);

  // Inside an update the flag is recalculated once, at the end.
  list->BeginUpdate();
  list->Clear();
  list->SetEmptyPatternListMatchesAll(false);
  list->Add(New<TWildcardPattern>("*", kInclude));
  // The flag still holds the false left by the "*.bak" exclude, although the list now contains
  // just an active "*".
  EXPECT_FALSE(list->MatchesAll());
  list->EndUpdate();
  EXPECT_TRUE(list->MatchesAll());

  // The value 7 has to stay outside TPatternClass for this check to keep its meaning.
  EXPECT_THROW(list->Add("x", PatternListTestTarget(TPatternTarget::ptaObjectName), kInclude,
                         static_cast<TPatternClass>(7)),
               EUnknownEnumException);
  EXPECT_THROW((void)list->GetItem(5), EArgumentOutOfRangeException);
}

TEST(PatternList, CopiesShareThePatternObjects) {
  const auto list = MakePatternList({{"*.txt", TPatternTarget::ptaObjectName, kInclude}}, true);
  list->SetAutoSort(true);
  const auto clone = list->Clone();
  EXPECT_TRUE(clone->Equal(list.get(), false));
  EXPECT_TRUE(clone->GetEmptyPatternListMatchesAll());
  EXPECT_TRUE(clone->GetAutoSort());
  // Clone copies the list but not its patterns, so switching this one off also leaves the source
  // list with no active pattern.
  clone->GetItem(0)->SetActive(false);
  EXPECT_FALSE(list->GetItem(0)->GetActive());
  EXPECT_EQ(list->Count(true), 0U);
}

TEST(PatternList, AutoSortPutsCheapTestsFirst) {
  using enum TPatternTarget;
  const auto list = MakePatternList({{"{alpha}", ptaFileContent, kInclude},
                                     {"Alice", ptaOwner, kInclude},
                                     {"*.log", ptaObjectName, kExclude},
                                     {"*.txt", ptaObjectName, kInclude}});
  list->SetAutoSort(true);
  std::vector<std::string> order;
  for (const auto& pattern : list->GetPatterns()) order.push_back(pattern->GetPattern());
  // The target weighs more than the type here: both name patterns come before the owner, and file
  // content comes last. Between the two name patterns, the include goes ahead of the exclude.
  EXPECT_EQ(order, (std::vector<std::string>{"*.txt", "*.log", "Alice", "{alpha}"}));
  list->Add("*.md", PatternListTestTarget(ptaObjectName), kInclude, TPatternClass::pcExact);
  // The new pattern is appended last, yet sorting moves it to the front, since an exact test costs
  // less than the wildcard "*.txt" on the same target and type.
  EXPECT_EQ(list->GetItem(0)->GetPattern(), "*.md");
}

TEST(PatternList, EditsSelectPatternsByTargetAndType) {
  using enum TPatternTarget;
  const auto list = MakePatternList({{"*.txt", ptaObjectName, kInclude},
                                     {"Alice", ptaOwner, kInclude},
                                     {"*.log", ptaObjectName, kExclude}});
  const TMetaDataArray names = {PatternListTestTarget(ptaObjectName)};
  EXPECT_TRUE(list->Contains(names, {kExclude}));
  EXPECT_TRUE(list->Contains({}, {}));
  EXPECT_FALSE(list->Contains({PatternListTestTarget(ptaFileContent)}, {}));

  list->Activate(names, {kInclude}, false);  // only the name include
  EXPECT_EQ(list->Count(true), 2U);
  // With "*.txt" off, the name group demands nothing, so "/d/a.doc" needs only its owner Alice and
  // no match with "*.log".
  EXPECT_TRUE(list->Matches(*New<TFakePatternListItem>("/d/a.doc", false, "Alice"), false));
  list->Activate({}, {kInclude, kExclude}, false);  // an empty target array selects none
  EXPECT_EQ(list->Count(true), 2U);

  // Removal goes by equality, not identity, so a freshly built twin is enough. The second call
  // finds nothing left and returns false.
  EXPECT_TRUE(list->Remove(*New<TWildcardPattern>("Alice", PatternListTestTarget(ptaOwner), kInclude)));
  EXPECT_FALSE(list->Remove(*New<TWildcardPattern>("Alice", PatternListTestTarget(ptaOwner), kInclude)));
  EXPECT_EQ(list->Count(true), 1U);
  EXPECT_TRUE(list->Matches("/d/a.doc"));  // the name include is off: only the exclude is left

  // An expression that does not compile stays in the list and is switched off.
  list->Add("(unclosed", PatternListTestTarget(ptaObjectName), kInclude, TPatternClass::pcRegEx);
  // The broken expression is still an active include that matches nothing, so the name group
  // cannot be satisfied until Sanitize switches it off.
  EXPECT_FALSE(list->Matches("/d/a.doc"));
  list->Sanitize();
  // The three are the inactive "*.txt", the active "*.log" and the deactivated expression.
  EXPECT_EQ(list->Count(false), 3U);
  EXPECT_EQ(list->Count(true), 1U);
  EXPECT_TRUE(list->Matches("/d/a.doc"));
}

TEST(PatternList, PrunesFoldersAPathIncludeCannotReach) {
  const testing::TTemporaryFolder tmp;
  std::filesystem::create_directories(tmp / "data/2024/Reports");
  std::filesystem::create_directories(tmp / "windows");
  const auto list = MakePatternList({{tmp / "data/*/Reports/*", TPatternTarget::ptaFullPath, kInclude}});

  const auto data = New<TFakePatternListItem>(tmp / "data", true);
  const auto windows = New<TFakePatternListItem>(tmp / "windows", true);
  const auto file = New<TFakePatternListItem>(tmp / "data/2024/Reports/r.txt", false);
  EXPECT_FALSE(list->StopTraversing(*data));
  EXPECT_TRUE(list->StopTraversing(*windows));
  // A file has nothing below it to visit, so traversal stops there even though the file itself
  // matches.
  EXPECT_TRUE(list->StopTraversing(*file));
  // The folder does not match the include itself. It passes because a path such as
  // data/2024/Reports/r.txt can still be reached through it.
  EXPECT_TRUE(list->Matches(*data, true));
  EXPECT_FALSE(list->Matches(*windows, true));
  EXPECT_TRUE(list->Matches(*file, true));

  // A matching exclude prunes even a reachable folder.
  list->Add("data", PatternListTestTarget(TPatternTarget::ptaObjectName), kExclude, TPatternClass::pcExact);
  EXPECT_TRUE(list->StopTraversing(*data));
  // The include stands first in the list, but its raw test is not true for this folder, so the
  // exclude is returned.
  EXPECT_EQ(list->GetMatchingPattern(*data)->GetPattern(), "data");
  EXPECT_EQ(list->GetMatchingPattern(*windows), nullptr);
}

TEST(PatternList, DecisionsRunWhileTheListIsEdited) {
  const auto list = MakePatternList({{"*.txt", TPatternTarget::ptaObjectName, kInclude}});
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int index = 0; index < 4; ++index) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // None of the added "*.bak" excludes matches either path, so both answers are the same
        // before and after every edit. Any other answer means a reader saw an inconsistent list.
        if (!list->Matches("/d/a.txt") || list->Matches("/d/a.doc")) wrong.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 200; ++round) {
    // The round number keeps the texts distinct. Equal patterns would be merged, and the final
    // count of 1 + 200 would not be reached.
    list->Add("*.bak" + std::to_string(round), PatternListTestTarget(TPatternTarget::ptaObjectName), kExclude,
              TPatternClass::pcWildcard);
  }
  // The readers loop until this flag is set, so it must come before the joins, or they would never
  // return.
  stop.store(true);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(list->Count(false), 201U);
}

}  // namespace
}  // namespace qel
