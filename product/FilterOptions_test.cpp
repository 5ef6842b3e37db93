/*
 * Checks the defaults of the filter options, how a size filter updates the last preset, what
 * assignment copies, and what survives being written to XML and read back. The storage test reads
 * into a fresh object, so anything not stored shows its default there. Saved searches serve to
 * show that assignment carries over filters but no texts.
 */
#include "product/FilterOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Core.h"
#include "core/dates/IntervalDefinition.h"
#include "options/global/ObjectXML.h"
#include "product/ExcludePatternList.h"
#include "product/FileMatchOptions.h"
#include "product/ProductOptionsTesting.h"

namespace tolvane {
namespace {

// Builds a range from a day count; the tests give each date its own count so that mixed-up ranges
// would be noticed.
qel::TTimespan FilterOptionsTestSpan(int days) {
  return qel::TTimespan::Create(0, days, qel::TDateValue::dvDays, false);
}

TEST(FilterOptionsTest, StartsWithFilesOnlyAndNoFilterSwitchedOn) {
  const auto options = qel::New<TXQTFilterOptions>();
  EXPECT_TRUE(options->GetIncludeFiles());
  EXPECT_FALSE(options->GetIncludeFolders());
  EXPECT_TRUE(options->GetExcludeFilterEnabled());
  EXPECT_EQ(options->GetSizeFilter().SelectedPreset, TSizeFilterPreset::None);
  EXPECT_EQ(options->GetLastSizeFilterPreset(), TSizeFilterPreset::Medium);
  EXPECT_EQ(options->GetCustomMinSize(), 0);
  EXPECT_EQ(options->GetCustomMaxSize(), 0);
  EXPECT_FALSE(options->GetDateAccessedFilterActive());
  EXPECT_FALSE(options->GetDateCreatedFilterActive());
  EXPECT_FALSE(options->GetDateModifiedFilterActive());
  // Worked out anew here and compared with what the getters work out from their stored range, so
  // all of them refer to the current week.
  const qel::TTimespan thisWeek = qel::TIntervalDefinitionHelper::ToTimespan(qel::TIntervalDefinition::ThisWeek);
  EXPECT_TRUE(options->GetDateCreatedFilter().Equals(thisWeek));
  EXPECT_TRUE(options->GetDateAccessedFilter().Equals(thisWeek));
  EXPECT_TRUE(options->GetDateModifiedFilter().Equals(thisWeek));
  ASSERT_NE(options->GetExcludePatterns(), nullptr);
  // The list exists but is empty: a new set has the exclude filter on with nothing to exclude.
  EXPECT_EQ(options->GetExcludePatterns()->Count(false), 0U);
}

// The last preset remembers the most recent real choice, so that switching
// the size filter off and on again comes back to it.
TEST(FilterOptionsTest, ASizeFilterOtherThanNoneBecomesTheLastPreset) {
  const auto options = qel::New<TXQTFilterOptions>();
  options->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Large));
  EXPECT_EQ(options->GetLastSizeFilterPreset(), TSizeFilterPreset::Large);
  options->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::None));
  EXPECT_EQ(options->GetSizeFilter().SelectedPreset, TSizeFilterPreset::None);
  EXPECT_EQ(options->GetLastSizeFilterPreset(), TSizeFilterPreset::Large);
}

TEST(FilterOptionsTest, AssignFilterOptionsCopiesTheFiltersAndClonesTheExcludes) {
  // Declared first so that the product options outlive both filter sets.
  const testing::TScopedProductOptions product;
  const auto source = qel::New<TXQTFilterOptions>();
  source->SetIncludeFiles(false);
  source->SetIncludeFolders(true);
  source->SetExcludeFilterEnabled(false);
  source->SetDateCreatedFilter(FilterOptionsTestSpan(1));
  source->SetDateAccessedFilter(FilterOptionsTestSpan(2));
  source->SetDateModifiedFilter(FilterOptionsTestSpan(3));
  source->SetDateAccessedFilterActive(true);
  source->SetDateModifiedFilterActive(true);
  // Setting Huge and then None leaves the source with no size filter but with Huge as its last
  // preset. That is the state needed to show that the last preset is not copied.
  source->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Huge));
  source->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::None));
  source->SetCustomMinSize(5);
  source->SetCustomMaxSize(-1);
  source->GetExcludePatterns()->AddStrings("*.tmp;*.bak", qel::TPatternType::ptyExclude);

  const auto copy = qel::New<TXQTFilterOptions>();
  // Taken before the assignment, so that the check further down can tell a refilled list from a
  // replaced one.
  const auto copyList = copy->GetExcludePatterns();
  copy->AssignFilterOptions(*source);
  // Holds although the last presets differ, Huge in the source and Medium in the copy, because
  // that field is not compared.
  EXPECT_TRUE(copy->FiltersEqual(*source));
  EXPECT_FALSE(copy->GetIncludeFiles());
  EXPECT_TRUE(copy->GetIncludeFolders());
  EXPECT_TRUE(copy->GetDateCreatedFilter().Equals(FilterOptionsTestSpan(1)));
  EXPECT_TRUE(copy->GetDateModifiedFilterActive());
  EXPECT_FALSE(copy->GetDateCreatedFilterActive());
  EXPECT_EQ(copy->GetCustomMaxSize(), -1);
  // The last preset is taken only through the size filter: None leaves it.
  EXPECT_EQ(copy->GetLastSizeFilterPreset(), TSizeFilterPreset::Medium);

  // The copy keeps its own list and gets patterns of its own.
  EXPECT_EQ(copy->GetExcludePatterns(), copyList);
  // Stops the test here if the count is wrong, since the next lines index into the list.
  ASSERT_EQ(copyList->Count(false), 2U);
  // Different list objects would not be enough: if the two lists shared their pattern objects,
  // switching one off in the copy would switch it off in the source as well.
  EXPECT_NE(copyList->GetPatterns()[0], source->GetExcludePatterns()->GetPatterns()[0]);
  copyList->GetPatterns()[0]->SetActive(false);
  EXPECT_TRUE(source->GetExcludePatterns()->GetPatterns()[0]->GetActive());
  copyList->AddStrings("*.log", qel::TPatternType::ptyExclude);
  EXPECT_EQ(source->GetExcludePatterns()->Count(false), 2U);
}

// A saved search assigned as a persistent object takes only the filters.
TEST(FilterOptionsTest, AssignOfFilterOptionsLeavesTheSavedSearchTexts) {
  const auto source = qel::New<TXQTFileMatchOptions>();
  source->SetTitle("Logs");
  source->SetSearchPattern("*.log");
  source->SetIncludeFolders(true);
  const auto target = qel::New<TXQTFileMatchOptions>();
  // The target's title differs from the source's, and its search pattern is left empty, so a
  // copied text would show in either.
  target->SetTitle("Mine");
  // Both objects have filter options, so the call takes the filter branch of Assign and not the
  // inherited assignment.
  target->Assign(*source);
  EXPECT_TRUE(target->GetIncludeFolders());
  EXPECT_EQ(target->GetTitle(), "Mine");
  EXPECT_EQ(target->GetSearchPattern(), "");
}

// The search box's size preset and date switches live only while the
// program runs; the rest is stored.
TEST(FilterOptionsTest, StoresAllButTheSizePresetAndTheDateSwitches) {
  const testing::TScopedProductOptions product;
  const auto written = qel::New<TXQTFilterOptions>();
  written->SetIncludeFolders(true);
  written->SetExcludeFilterEnabled(false);
  // Setting Small also makes it the last preset, which is stored. After reading, the last preset
  // is therefore Small while the size filter itself is back at None.
  written->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Small));
  written->SetCustomMinSize(-1);
  written->SetCustomMaxSize(4096);
  written->SetDateModifiedFilter(FilterOptionsTestSpan(7));
  // Switched on so that the false read back later proves the switch was not stored; the range of 7
  // days beside it does return.
  written->SetDateModifiedFilterActive(true);
  written->GetExcludePatterns()->AddStrings("*.tmp;<||*.bak", qel::TPatternType::ptyExclude);

  const std::string xml = qel::WriteObjectToXMLString(written);
  // The opening bracket matters: without it the search would also hit LastSizeFilterPreset, which
  // is meant to be in the text.
  EXPECT_EQ(xml.find("<SizeFilter"), std::string::npos) << xml;
  // This ending is shared by the names of all three date switches, so one search covers them;
  // ExcludeFilterEnabled does not match it.
  EXPECT_EQ(xml.find("FilterActive>"), std::string::npos) << xml;

  const auto read = qel::New<TXQTFilterOptions>();
  // The text is handed over on failure to no later check: everything below relies on a completed
  // read, so the test ends here if it fails.
  ASSERT_TRUE(qel::ReadObjectFromXMLString(read, xml));
  EXPECT_TRUE(read->GetIncludeFolders());
  EXPECT_FALSE(read->GetExcludeFilterEnabled());
  EXPECT_EQ(read->GetCustomMinSize(), -1);
  EXPECT_EQ(read->GetCustomMaxSize(), 4096);
  EXPECT_EQ(read->GetLastSizeFilterPreset(), TSizeFilterPreset::Small);
  EXPECT_TRUE(read->GetDateModifiedFilter().Equals(FilterOptionsTestSpan(7)));
  EXPECT_EQ(read->GetSizeFilter().SelectedPreset, TSizeFilterPreset::None);
  EXPECT_FALSE(read->GetDateModifiedFilterActive());
  EXPECT_TRUE(read->GetExcludePatterns()->Equal(written->GetExcludePatterns().get(), false));
}

}  // namespace
}  // namespace tolvane
