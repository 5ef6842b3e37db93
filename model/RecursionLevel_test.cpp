/*
 * Pins down how a TRecursionLevel decides which items a walk includes and how two levels combine.
 * The inclusion tests share a small tree of fake results: each sets column values, folder states
 * or presenter states on an item, then asks ShouldInclude about it, as a plain walk or as an
 * enumeration. The presenter fake records the items it is asked about, so the tests check whom a
 * level asks as well as its answer. The merge, comparison and text tests need no tree and work on
 * level values alone.
 */
#include "model/RecursionLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "filters/FilterTesting.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using enum THierarchicalObjectType;
using testing::TFakeBareResultObject;
using testing::TFakeResultObject;
using testing::TFakeResultRoot;
using testing::TFakeViewStatePresenter;

constexpr TShellColumnId kLevelTestDirLevel = TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel);
constexpr TShellColumnId kLevelTestSize = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
constexpr TShellColumnId kLevelTestAllocated = TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);
// The lowest 64-bit value plays an item that has no level; as a number it would lie below every
// limit, yet a limited level must turn it away.
constexpr std::int64_t kLevelTestNoLevel = std::numeric_limits<std::int64_t>::min();

// /data (level 0) / docs (1) / a.txt (2, 1024 bytes), dupes (2, a collection)
class RecursionLevelInclusion : public ::testing::Test {
 protected:
  // The order of these members matters: each initialiser uses an object declared above it.
  // GoogleTest builds a new fixture for each test, so values and states set on the items do not
  // reach the next test.
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data");
  const std::shared_ptr<TFakeResultObject> fFolder = fRoot->Top()->AddFolder("docs");
  const std::shared_ptr<TFakeResultObject> fFile = fFolder->AddFile("a.txt", 1024);
  const std::shared_ptr<TFakeResultObject> fCollection = fFolder->AddFileCollection("dupes");
  const std::shared_ptr<TFakeViewStatePresenter> fPresenter = New<TFakeViewStatePresenter>();

  // Takes the level by value, so the caller's level keeps its own presenter and only the returned
  // copy asks fPresenter.
  [[nodiscard]] TRecursionLevel WithPresenter(TRecursionLevel level) const {
    level.QueryablePresenter = fPresenter;
    return level;
  }
};

// The Full and AllFiles rows come in pairs that differ only in forEnumeration. Full turns the file
// away in a plain walk but lets it through for an enumeration, and AllFiles does the same with the
// folder, so an enumeration can still pass through objects of an unwanted kind.
TEST_F(RecursionLevelInclusion, PresetsTestTheKindOfObjectOnlyOutsideEnumerations) {
  enum TLevelTestItem { kFolderItem, kFileItem, kCollectionItem };
  const struct {
    const char* preset;
    TRecursionLevel level;
    TLevelTestItem item;
    bool forEnumeration;
    bool included;
  } cases[] = {
      {"Unrestricted", TRecursionLevel::Unrestricted(), kFolderItem, false, true},
      {"Unrestricted", TRecursionLevel::Unrestricted(), kFileItem, false, true},
      {"Unrestricted", TRecursionLevel::Unrestricted(), kCollectionItem, false, true},
      {"Full", TRecursionLevel::Full(), kFolderItem, false, true},
      {"Full", TRecursionLevel::Full(), kCollectionItem, false, true},
      {"Full", TRecursionLevel::Full(), kFileItem, false, false},
      {"Full", TRecursionLevel::Full(), kFileItem, true, true},
      {"AllFiles", TRecursionLevel::AllFiles(), kFileItem, false, true},
      {"AllFiles", TRecursionLevel::AllFiles(), kFolderItem, false, false},
      {"AllFiles", TRecursionLevel::AllFiles(), kCollectionItem, false, false},
      {"AllFiles", TRecursionLevel::AllFiles(), kFolderItem, true, true},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<IMetaDataFormatter> item = c.item == kFolderItem ? fFolder
                                                     : c.item == kFileItem ? fFile
                                                                           : fCollection;
    // The item is an unscoped enum and prints as its number: 0 for the folder, 1 for the file, 2
    // for the collection.
    EXPECT_EQ(c.level.ShouldInclude(item, c.forEnumeration), c.included)
        << c.preset << " item " << c.item << (c.forEnumeration ? " for enumeration" : "");
  }
}

TEST_F(RecursionLevelInclusion, ItemsWithoutResultObjectInterfaceSkipTheKindTest) {
  const auto plainItem = New<testing::TFakeFilterItem>("/data/x.txt");
  EXPECT_TRUE(TRecursionLevel::Full().ShouldInclude(plainItem, false));
  // The empty set of kinds would turn away any object whose kind was tested, so a true answer
  // shows that the test was skipped.
  EXPECT_TRUE(TRecursionLevel::Create(kLevelTestDirLevel, 2, false, {}, nullptr).ShouldInclude(plainItem, false));
}

// The same Value bounds in opposite directions: for vt_DirLevel it is the highest value let
// through, for a size the lowest. An item without a level passes only if the limit, once rounded,
// equals kUnlimited: 2147483646.6 becomes 2147483647 and passes, while 2147483646 stays a limit.
TEST_F(RecursionLevelInclusion, LevelAndValueLimits) {
  const auto limitedTo = [](double value) {
    return TRecursionLevel::Create(kLevelTestDirLevel, value, false, {htFolder, htFile, htFileCollection}, nullptr);
  };
  const auto sizeFrom = [](double value) {
    return TRecursionLevel::Create(kLevelTestSize, value, false, {htFile}, nullptr);
  };
  const struct {
    const char* name;
    TRecursionLevel level;
    TShellColumnId column;
    std::int64_t plainValue;
    bool included;
  } cases[] = {
      {"deepest level itself", limitedTo(2), kLevelTestDirLevel, 2, true},
      {"below the deepest level", limitedTo(2), kLevelTestDirLevel, 3, false},
      {"no level, limited", limitedTo(2), kLevelTestDirLevel, kLevelTestNoLevel, false},
      {"no level, far limit", limitedTo(2147483646), kLevelTestDirLevel, kLevelTestNoLevel, false},
      {"no level, unlimited", TRecursionLevel::Unrestricted(), kLevelTestDirLevel, kLevelTestNoLevel, true},
      {"no level, rounds to unlimited", limitedTo(2147483646.6), kLevelTestDirLevel, kLevelTestNoLevel, true},
      // Ties round to even: 2147483646 is a limit.
      {"no level, tie below unlimited", limitedTo(2147483646.5), kLevelTestDirLevel, kLevelTestNoLevel, false},
      {"size exactly the minimum", sizeFrom(1048576), kLevelTestSize, 1048576, true},
      {"size just below the minimum", sizeFrom(1048576), kLevelTestSize, 1048575, false},
  };
  for (const auto& c : cases) {
    // All rows share one file, so each sets the column its level limits by just before asking. The
    // size rows still carry the level from an earlier row, which does not count because their
    // level looks at the size.
    fFile->SetPlain(c.column, c.plainValue);
    EXPECT_EQ(c.level.ShouldInclude(fFile, false), c.included) << c.name;
  }
}

TEST_F(RecursionLevelInclusion, SmallItemsAreLeftOutByTheirFilterColumn) {
  auto level = TRecursionLevel::AllFiles();
  level.FilterSmallerThan = 1000;
  // AllFiles measures the minimum by vt_Allocated, so 999 falls short of 1000 although the size of
  // 5000 would pass. At exactly 1000 the file is included.
  fFile->SetPlain(kLevelTestAllocated, 999);
  fFile->SetPlain(kLevelTestSize, 5000);
  EXPECT_FALSE(level.ShouldInclude(fFile, false));
  fFile->SetPlain(kLevelTestAllocated, 1000);
  EXPECT_TRUE(level.ShouldInclude(fFile, false));
  level.FilterSmallerThanMetaData = kLevelTestSize;
  // With the column switched to the size, 5000 decides and the allocated value of 0 no longer
  // matters.
  fFile->SetPlain(kLevelTestAllocated, 0);
  EXPECT_TRUE(level.ShouldInclude(fFile, false));
}

TEST_F(RecursionLevelInclusion, ElementsBeingRemovedAreNeverIncluded) {
  // Removal overrides even the preset without restrictions, and for enumerations too, where the
  // kind of object is not looked at.
  fFolder->FolderStates.Include(TFolderState::fsRemoving);
  EXPECT_FALSE(TRecursionLevel::Unrestricted().ShouldInclude(fFolder, false));
  EXPECT_FALSE(TRecursionLevel::Unrestricted().ShouldInclude(fFolder, true));
  // Swapping the removing state for the scanning state shows that it is removal that excludes the
  // folder, not just any state being set.
  fFolder->FolderStates.Exclude(TFolderState::fsRemoving).Include(TFolderState::fsScanning);
  EXPECT_TRUE(TRecursionLevel::Unrestricted().ShouldInclude(fFolder, false));
}

// The selected and checked rows cross over to show that one mark does not stand in for the other.
// The last row has the wanted mark but lacks initialisation, so both restrictions must hold
// together.
TEST_F(RecursionLevelInclusion, MarkStatesAndInitialisationAskThePresenter) {
  const struct {
    const char* name;
    TMarkState markState;
    bool initializedOnly;
    TViewStates states;
    bool included;
  } cases[] = {
      {"selected, item selected", TMarkState::ms_Selected, false, {TViewState::vsSelected}, true},
      {"selected, item checked", TMarkState::ms_Selected, false, {TViewState::vsChecked}, false},
      {"checked, item checked", TMarkState::ms_Checked, false, {TViewState::vsChecked}, true},
      {"checked, item selected", TMarkState::ms_Checked, false, {TViewState::vsSelected}, false},
      {"unchecked does not restrict", TMarkState::ms_UnChecked, false, {}, true},
      {"all does not restrict", TMarkState::ms_All, false, {}, true},
      {"initialised only, initialised", TMarkState::ms_All, true, {TViewState::vsInitialized}, true},
      {"initialised only, not initialised", TMarkState::ms_All, true, {TViewState::vsSelected}, false},
      {"selected and initialised, not initialised", TMarkState::ms_Selected, true, {TViewState::vsSelected}, false},
  };
  for (const auto& c : cases) {
    auto level = WithPresenter(TRecursionLevel::Unrestricted());
    level.MarkState = c.markState;
    level.IncludeInitializedOnly = c.initializedOnly;
    // SetStates replaces what the presenter held for the file, so no state from the row before
    // lingers.
    fPresenter->SetStates(fFile, c.states);
    EXPECT_EQ(level.ShouldInclude(fFile, false), c.included) << c.name;
  }
}

TEST_F(RecursionLevelInclusion, ExpandedOnlyAsksAboutTheParentUnlessForEnumeration) {
  const auto level = WithPresenter(TRecursionLevel::Create(kLevelTestDirLevel, TRecursionLevel::kUnlimited, true,
                                                           {htFolder, htFile, htFileCollection}, nullptr));
  // Only the file is open here and its parent is closed, so the two ways of asking must give
  // opposite answers. Further down the states are swapped and both answers flip.
  fPresenter->SetStates(fFile, {TViewState::vsExpanded});
  EXPECT_FALSE(level.ShouldInclude(fFile, false)) << "the parent is closed";
  EXPECT_TRUE(fPresenter->WasAskedAbout(fFolder));
  // Has to come before the enumeration check below, which does ask about the file itself and would
  // leave it among the recorded questions.
  EXPECT_FALSE(fPresenter->WasAskedAbout(fFile));
  EXPECT_TRUE(level.ShouldInclude(fFile, true)) << "the item itself is open";

  fPresenter->SetStates(fFile, {});
  fPresenter->SetStates(fFolder, {TViewState::vsExpanded});
  EXPECT_TRUE(level.ShouldInclude(fFile, false));
  EXPECT_FALSE(level.ShouldInclude(fFile, true));

  // Earlier questions are dropped so that an empty list afterwards proves the top was included
  // without asking the presenter at all.
  fPresenter->Questions.clear();
  EXPECT_TRUE(level.ShouldInclude(fRoot->Top(), false)) << "nothing above the top";
  EXPECT_TRUE(fPresenter->Questions.empty());

  // Without a parent interface the item answers for itself.
  const auto bare = New<TFakeBareResultObject>(htFile, "/data/bare", fRoot);
  // The presenter has no states for this item yet, so it counts as closed; marking the item itself
  // as expanded is enough to include it.
  EXPECT_FALSE(level.ShouldInclude(bare, false));
  fPresenter->SetStates(bare, {TViewState::vsExpanded});
  EXPECT_TRUE(level.ShouldInclude(bare, false));
}

TEST_F(RecursionLevelInclusion, RestrictionsThatNeedAPresenterRaiseWithoutOne) {
  auto selected = TRecursionLevel::Unrestricted();
  selected.MarkState = TMarkState::ms_Selected;
  // The cast to void is needed because ShouldInclude is nodiscard and only the exception matters
  // here.
  EXPECT_THROW((void)selected.ShouldInclude(fFile, false), EArgumentNilException);
  auto expanded = TRecursionLevel::Unrestricted();
  expanded.IncludeExpandedOnly = true;
  // Asked as an enumeration, so the missing presenter is noticed on the question about the item
  // itself, without a parent being involved.
  EXPECT_THROW((void)expanded.ShouldInclude(fFile, true), EArgumentNilException);
  // A null item raises the same exception although this level has no restriction that needs a
  // presenter.
  EXPECT_THROW((void)TRecursionLevel::Unrestricted().ShouldInclude(nullptr, false), EArgumentNilException);
}

// A level with every field away from the defaults.
TRecursionLevel RecursionLevelTestDistinct(const TQueryablePresenter& presenter) {
  auto level = TRecursionLevel::Create(kLevelTestSize, 42, true, {htFile}, presenter);
  level.MarkState = TMarkState::ms_Checked;
  level.FilterSmallerThan = 10;
  level.FilterSmallerThanMetaData = kLevelTestSize;
  level.IncludeInitializedOnly = true;
  level.FlatListOnly = true;
  return level;
}

// Compares field by field because Equals ignores the mark state, the filters and the presenter. A
// field added to TRecursionLevel needs a line here and a non-default value in
// RecursionLevelTestDistinct, or the merge tests will not notice when it is lost.
void ExpectSameRecursionLevelFields(const TRecursionLevel& actual, const TRecursionLevel& expected) {
  EXPECT_EQ(actual.MetaData, expected.MetaData);
  EXPECT_EQ(actual.Value, expected.Value);
  EXPECT_EQ(actual.IncludeExpandedOnly, expected.IncludeExpandedOnly);
  EXPECT_EQ(actual.IncludeInitializedOnly, expected.IncludeInitializedOnly);
  EXPECT_EQ(actual.MarkState, expected.MarkState);
  EXPECT_EQ(actual.QueryablePresenter, expected.QueryablePresenter);
  EXPECT_EQ(actual.HierarchicalObjectTypes, expected.HierarchicalObjectTypes);
  EXPECT_EQ(actual.FilterSmallerThan, expected.FilterSmallerThan);
  EXPECT_EQ(actual.FilterSmallerThanMetaData, expected.FilterSmallerThanMetaData);
  EXPECT_EQ(actual.FlatListOnly, expected.FlatListOnly);
}

TEST(RecursionLevelMerge, MinimalIsNeutralOnEitherSide) {
  const auto level = RecursionLevelTestDistinct(New<TFakeViewStatePresenter>());
  // Both directions are checked because a merge can treat its own side and its argument
  // differently, as it does with the presenter.
  ExpectSameRecursionLevelFields(TRecursionLevel::Minimal().Maximize(level), level);
  ExpectSameRecursionLevelFields(level.Maximize(TRecursionLevel::Minimal()), level);
  // Without a column a level includes nothing, whatever else it holds.
  ExpectSameRecursionLevelFields(TRecursionLevel().Maximize(level), level);
}

// Merging keeps the looser side of each restriction: the deeper level of 2 and 5, the smaller
// minimum of 500 and 100, the union of the kinds. The expanded-only, initialised-only and flat
// flags survive only if both sides set them, and here just one side sets each.
TEST(RecursionLevelMerge, IncludesWhatEitherIncludes) {
  const auto ownPresenter = New<TFakeViewStatePresenter>();
  auto two = TRecursionLevel::Create(kLevelTestDirLevel, 2, true, {htFolder}, ownPresenter);
  two.MarkState = TMarkState::ms_Selected;
  two.FilterSmallerThan = 500;
  two.FlatListOnly = true;
  auto five = TRecursionLevel::Create(kLevelTestDirLevel, 5, false, {htFile}, New<TFakeViewStatePresenter>());
  five.MarkState = TMarkState::ms_Checked;
  five.FilterSmallerThan = 100;
  five.IncludeInitializedOnly = true;

  const auto merged = two.Maximize(five);
  EXPECT_EQ(merged.Value, 5);
  EXPECT_EQ(five.Maximize(two).Value, 5);
  EXPECT_FALSE(merged.IncludeExpandedOnly);
  EXPECT_FALSE(merged.IncludeInitializedOnly);
  EXPECT_FALSE(merged.FlatListOnly);
  EXPECT_EQ(merged.MarkState, TMarkState::ms_Checked);
  EXPECT_EQ(merged.HierarchicalObjectTypes, (THierarchicalObjectTypes{htFolder, htFile}));
  EXPECT_EQ(merged.FilterSmallerThan, 100);
  // Where both sides have a presenter, the one of the level that Maximize is called on wins, so
  // the order of the merge matters here.
  EXPECT_EQ(merged.QueryablePresenter, ownPresenter);

  // With its own presenter and filter column cleared, the level takes both from the argument
  // instead.
  two.QueryablePresenter = nullptr;
  two.FilterSmallerThanMetaData = TShellColumns::Invalid();
  five.FilterSmallerThanMetaData = kLevelTestSize;
  EXPECT_EQ(two.Maximize(five).QueryablePresenter, five.QueryablePresenter);
  EXPECT_EQ(two.Maximize(five).FilterSmallerThanMetaData, kLevelTestSize);
}

TEST(RecursionLevelCompare, EqualsLooksAtColumnValueExpansionAndKinds) {
  const auto base = TRecursionLevel::Create(kLevelTestDirLevel, 3, false, {htFolder}, nullptr);
  // Starts from a level that differs in every field and copies over just the four that Equals
  // compares. The presenter, mark state, filters and flat flag still differ, so equality proves
  // they are ignored.
  auto sameWalk = RecursionLevelTestDistinct(New<TFakeViewStatePresenter>());
  sameWalk.MetaData = base.MetaData;
  sameWalk.Value = base.Value;
  sameWalk.IncludeExpandedOnly = base.IncludeExpandedOnly;
  sameWalk.HierarchicalObjectTypes = base.HierarchicalObjectTypes;
  EXPECT_TRUE(base.Equals(sameWalk));

  // Each variant changes a single compared field, so a comparison that forgets one of them fails
  // on exactly that variant.
  auto otherValue = base;
  otherValue.Value = 4;
  auto otherColumn = base;
  otherColumn.MetaData = kLevelTestSize;
  auto otherExpansion = base;
  otherExpansion.IncludeExpandedOnly = true;
  auto otherKinds = base;
  otherKinds.HierarchicalObjectTypes.Include(htFile);
  for (const auto& other : {otherValue, otherColumn, otherExpansion, otherKinds}) EXPECT_FALSE(base.Equals(other));
}

// The bound is exclusive: a limit of 100 is not full, 101 is. Kinds beyond folders and collections
// do no harm, as Unrestricted shows, but AllFiles lacks the needed ones.
TEST(RecursionLevelCompare, FullMeansFoldersAndCollectionsBeyondOneHundredLevels) {
  EXPECT_TRUE(TRecursionLevel::Full().IsFull());
  EXPECT_TRUE(TRecursionLevel::Unrestricted().IsFull());
  EXPECT_FALSE(TRecursionLevel::AllFiles().IsFull());
  EXPECT_FALSE(TRecursionLevel::Minimal().IsFull());
  EXPECT_FALSE(TRecursionLevel::Create(kLevelTestDirLevel, 100, false, {htFolder, htFileCollection}, nullptr).IsFull());
  EXPECT_TRUE(TRecursionLevel::Create(kLevelTestDirLevel, 101, false, {htFolder, htFileCollection}, nullptr).IsFull());
  EXPECT_FALSE(TRecursionLevel::Create(kLevelTestDirLevel, 101, true, {htFolder, htFileCollection}, nullptr).IsFull());
  // A large Value counts only as a level; here it is a minimum size, which restricts the walk
  // however large it is.
  EXPECT_FALSE(TRecursionLevel::Create(kLevelTestSize, 1e9, false, {htFolder, htFileCollection}, nullptr).IsFull());
}

TEST(RecursionLevelText, ValueIsRoundedToEvenAndWrittenAsASize) {
  auto level = TRecursionLevel::Create(kLevelTestSize, 1234.5, false, {htFile}, nullptr);
  EXPECT_EQ(level.ToString(TSizeFormat::Plain()), "1234");
  // The two ties tell the rounding rules apart: 1234.5 goes down to 1234 and 1235.5 up to 1236,
  // whereas rounding halves up would have turned the first into 1235.
  level.Value = 1235.5;
  EXPECT_EQ(level.ToString(TSizeFormat::Plain()), "1236");
  level.Value = 1048576;
  // 1048576 is 1024 times 1024, so the automatic unit gives exactly one megabyte and no decimals.
  EXPECT_EQ(level.ToString(), "1 MB");
}

}  // namespace
}  // namespace qel
