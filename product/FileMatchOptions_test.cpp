/*
 * Checks the options of one saved search: when two searches count as equal, how a copy is made,
 * and which lines the summary text contains. A sample with many values set serves as the common
 * starting point, while the summary table starts from default options. Two tests are driven by
 * tables whose rows carry a name for the failure trace and a function that changes the options. A
 * TScopedProductOptions is created before any search is built.
 */
#include "product/FileMatchOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "product/ProductOptionsTesting.h"

namespace tolvane {
namespace {

// Builds a new object on every call, so two samples can be equal only by value, never by being the
// same object. The single exclude added here is what the "inactive exclude" row later reaches by
// index 0.
std::shared_ptr<TXQTFileMatchOptions> SampleSavedSearch(const std::string& title) {
  auto options = qel::New<TXQTFileMatchOptions>();
  options->SetTitle(title);
  options->SetSearchPattern("report");
  options->SetContentPattern("budget");
  options->SetTraverseContainerFiles(true);
  options->GetFileGroups()->Items() = {"Documents", "Archives"};
  options->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Small));
  options->GetExcludePatterns()->AddStrings("*.tmp", qel::TPatternType::ptyExclude);
  return options;
}

// Apply makes one change to a fresh sample; Name appears in the trace of a failing row.
struct TSavedSearchChange {
  const char* Name;
  std::function<void(TXQTFileMatchOptions&)> Apply;
};

// Everything that makes a search find something else makes it another
// search; the title does not.
TEST(FileMatchOptionsTest, EqualsToComparesAllButTheTitle) {
  const testing::TScopedProductOptions product;
  const auto saved = SampleSavedSearch("Reports");
  EXPECT_TRUE(saved->EqualsTo(*SampleSavedSearch("Other title")));

  // A row must change something the sample has set differently. Letter case counts ("report"
  // against "Report"), and so does order: the same two file groups swapped make another search.
  const TSavedSearchChange changes[] = {
      {"search pattern case", [](auto& o) { o.SetSearchPattern("Report"); }},
      {"content pattern", [](auto& o) { o.SetContentPattern("budgets"); }},
      {"container files", [](auto& o) { o.SetTraverseContainerFiles(false); }},
      {"file group order", [](auto& o) { o.GetFileGroups()->Items() = {"Archives", "Documents"}; }},
      {"size preset", [](auto& o) { o.SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Medium)); }},
      {"custom bound", [](auto& o) { o.SetCustomMinSize(1); }},
      {"date switch", [](auto& o) { o.SetDateCreatedFilterActive(true); }},
      {"folders", [](auto& o) { o.SetIncludeFolders(true); }},
      {"inactive exclude", [](auto& o) { o.GetExcludePatterns()->GetPatterns()[0]->SetActive(false); }},
      {"another exclude", [](auto& o) { o.GetExcludePatterns()->AddStrings("*.bak", qel::TPatternType::ptyExclude); }},
  };
  for (const TSavedSearchChange& change : changes) {
    SCOPED_TRACE(change.Name);
    // A new sample for each row keeps the changes from adding up, which could hide a row that has
    // no effect.
    const auto other = SampleSavedSearch("Reports");
    change.Apply(*other);
    EXPECT_FALSE(saved->EqualsTo(*other));
    // Checked in both directions, since a comparison that walks only its own entries could miss an
    // extra one in the other object, such as the second exclude.
    EXPECT_FALSE(other->EqualsTo(*saved));
  }
}

// Editing a copy of a saved search, its file groups included, must leave the
// saved search as it was.
TEST(FileMatchOptionsTest, AssignFileMatchOptionsCopiesTheFileGroups) {
  const testing::TScopedProductOptions product;
  const auto saved = SampleSavedSearch("Reports");
  const auto copy = qel::New<TXQTFileMatchOptions>();
  copy->AssignFileMatchOptions(*saved);
  // The title needs its own check because EqualsTo would not notice if it had not been copied.
  EXPECT_EQ(copy->GetTitle(), "Reports");
  EXPECT_EQ(copy->GetContentPattern(), "budget");
  EXPECT_TRUE(copy->EqualsTo(*saved));

  // If the copy shared its file group object with the original, "Pictures" would turn up in the
  // saved search as well.
  copy->GetFileGroups()->Items().push_back("Pictures");
  EXPECT_EQ(saved->GetFileGroups()->Items(), (std::vector<std::string>{"Documents", "Archives"}));
  EXPECT_FALSE(copy->EqualsTo(*saved));
}

TEST(FileMatchOptionsTest, SummaryListsWhatTheSearchLooksFor) {
  const testing::TScopedProductOptions product;
  const auto saved = SampleSavedSearch("Reports");
  // Files are included by default, so adding folders turns the "Files only" line into "Files and
  // folders".
  saved->SetIncludeFolders(true);
  // Set before the accessed filter on purpose: the summary has a fixed order and still lists
  // Accessed first.
  saved->SetDateModifiedFilterActive(true);
  saved->SetDateAccessedFilterActive(true);
  // An inactive exclude. It is listed beside the active "*.tmp", whereas the table below shows
  // that inactive excludes alone produce no exclude section.
  saved->GetExcludePatterns()->AddStrings("<||*.bak", qel::TPatternType::ptyExclude);
  // The date texts are taken from the filters themselves, so the test fixes their place but not
  // their wording. The Small preset is expected as its two bounds, 16 KB and 1 MB, not as a preset
  // name.
  const std::string body = "Search pattern: report\r\n"
                           "File content: budget\r\n"
                           "Files and folders\r\n"
                           "File types: Documents, Archives\r\n"
                           "Accessed: " + saved->GetDateAccessedFilter().ToString() + "\r\n"
                           "Modified: " + saved->GetDateModifiedFilter().ToString() + "\r\n"
                           "Minimum size: 16 KB\r\n"
                           "Maximum size: 1 MB\r\n"
                           "Exclude filter:\r\n"
                           "*.tmp, *.bak\r\n";
  EXPECT_EQ(saved->GetSummaryText(false), body);
  // With true the summary gains the title and a line of dashes; the rest must be identical to the
  // text without them.
  EXPECT_EQ(saved->GetSummaryText(true),
            "Reports\r\n\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\r\n" + body);
}

// Summary is the complete expected text, so an unexpected extra line fails the case as well.
struct TSummaryPartsCase {
  const char* Name;
  std::function<void(TXQTFileMatchOptions&)> Apply;
  const char* Summary;
};

TEST(FileMatchOptionsTest, SummaryShowsOnlyTheFiltersThatApply) {
  // A bound of 0 is printed, as the empty files case shows, while a missing bound leaves its line
  // out: Gigantic has no maximum, and -1 in the custom filter means no minimum. The 2048 there is
  // shown as 2 KB.
  const TSummaryPartsCase cases[] = {
      {"defaults", [](auto&) {}, "Files only\r\n"},
      {"folders only", [](auto& o) { o.SetIncludeFiles(false); o.SetIncludeFolders(true); }, "Folders only\r\n"},
      {"only inactive excludes",
       [](auto& o) { o.GetExcludePatterns()->AddStrings("<||*.tmp", qel::TPatternType::ptyExclude); },
       "Files only\r\n"},
      {"empty files", [](auto& o) { o.SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Empty)); },
       "Files only\r\nMinimum size: 0 Bytes\r\nMaximum size: 0 Bytes\r\n"},
      {"gigantic", [](auto& o) { o.SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Gigantic)); },
       "Files only\r\nMinimum size: 4 GB\r\n"},
      {"custom maximum only", [](auto& o) { o.SetSizeFilter(TSizeFilter::CustomValue(-1, 2048)); },
       "Files only\r\nMaximum size: 2 KB\r\n"},
  };
  for (const TSummaryPartsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Created inside the loop so that a case cannot pass changed product options on to the next
    // one.
    const testing::TScopedProductOptions product;
    const auto options = qel::New<TXQTFileMatchOptions>();
    c.Apply(*options);
    EXPECT_EQ(options->GetSummaryText(false), c.Summary);
  }
}

}  // namespace
}  // namespace tolvane
