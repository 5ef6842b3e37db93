/*
 * Checks the caption and key of the listed identifiers, the fallbacks for unknown ones, and the
 * list operations. The expected captions are the English source texts, so they hold only while
 * Translate returns its argument unchanged.
 */
#include "model/PresenterIDs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "core/xml/Guid.h"

namespace qel {
namespace {

// The expected texts are written out again instead of being read from the table, so a change to
// either side shows up as a failure. Only the rows listed here are checked: a new identifier needs
// its own row.
TEST(PresenterIDs, EveryIdentifierHasItsCaptionAndKey) {
  const struct {
    TPresenterID id;
    std::string caption;  // empty: asking for it raises
    std::string key;      // empty: the GUID text
  } cases[] = {
      {presenter_ids::PieChart, "Folders Pie Chart", "PieChart"},
      {presenter_ids::BarChart, "Folders Bar Chart", "BarChart"},
      {presenter_ids::Treemap, "Treemap Chart", "Treemap"},
      {presenter_ids::ExtensionsBarChart, "Extensions Bar Chart", "ExtensionsBarChart"},
      {presenter_ids::ExtensionsMap, "Extensions Treemap Chart", "ExtensionsMap"},
      {presenter_ids::UsersBarChart, "Users Bar Chart", "UsersBarChart"},
      {presenter_ids::UsersMap, "Users Treemap Chart", "UsersMap"},
      {presenter_ids::AgeOfFilesChart, "Age of files Bar Chart", "AgeOfFilesChart"},
      {presenter_ids::HistoryChart, "History Chart", "HistoryChart"},
      {presenter_ids::ExtensionsPieChart, "Extensions Pie Chart", "ExtensionsPieChart"},
      {presenter_ids::UsersPieChart, "Users Pie Chart", "UsersPieChart"},
      {presenter_ids::SizeOfFilesChart, "Size of files Bar Chart", "SizeOfFilesChart"},
      {presenter_ids::TopFilesList, "Top files", "TopFilesList"},
      {presenter_ids::Scantree, "Directory tree", "Scantree"},
      {presenter_ids::DetailsList, "Details", "DetailsList"},
      {presenter_ids::ExtensionsList, "Extensions", "ExtensionsList"},
      {presenter_ids::UsersList, "Users", "UsersList"},
      {presenter_ids::ScansList, "Drive List", "ScansList"},
      {presenter_ids::OverviewPanel, "Scan Overview", "OverviewPanel"},
      {presenter_ids::DupfilesList, "Duplicate files", "DupfilesList"},
      {presenter_ids::SimilarFolders, "Duplicate folders", "SimilarFolders"},
      {presenter_ids::SimilarFoldersTreemap, "Duplicate folders Treemap Chart", "SimilarFoldersTreemap"},
      {presenter_ids::PermissionChanges, "Permission Changes", "PermissionChanges"},
      {presenter_ids::StatusBar, "Status Bar", "StatusBar"},
      {presenter_ids::ShellCombo, "Directory Dropdown", "ShellCombo"},
      {presenter_ids::Preview, "", ""},
      {presenter_ids::JumpList, "Jump List", "JumpList"},
      {presenter_ids::BiggestSearch, "Biggest Files", "BiggestSearch"},
      {presenter_ids::OldestSearch, "Oldest Files", "OldestSearch"},
      {presenter_ids::TemporarySearch, "Temporary Files", "TemporarySearch"},
      {presenter_ids::InternetSearch, "Internet Files", "InternetSearch"},
      {presenter_ids::DuplicatesSearch, "Duplicate Search", "DuplicatesSearch"},
      {presenter_ids::UniqueSearch, "Unique Files", "UniqueSearch"},
      {presenter_ids::BasicSearch, "Basic Search", ""},
      {presenter_ids::CustomSearch, "Advanced Search", "CustomSearch"},
      {presenter_ids::ConfigureScans, "", "ConfigureScans"},
      {presenter_ids::Results, "Results", ""},
  };
  for (const auto& c : cases) {
    // Serves three purposes: the trace label, the expected result when there is no key, and the
    // start of the expected exception message.
    const std::string text = GUIDToString(c.id);
    // All rows share the same assertions, so the trace tells which identifier a failure belongs
    // to.
    SCOPED_TRACE(text);
    EXPECT_EQ(TPresenterIDHelper::ToString(c.id), c.key.empty() ? text : c.key);
    if (c.caption.empty()) {
      // A try block instead of EXPECT_THROW, because the message is compared as well as the type.
      try {
        (void)TPresenterIDHelper::GetCaption(c.id);
        // Reached only when GetCaption returns normally. The failure is non-fatal, so the
        // remaining rows are still checked.
        ADD_FAILURE() << "no exception";
      } catch (const sys::ENotImplemented& error) {
        EXPECT_EQ(error.Message(), text + " is no known TPresenterID");
      }
    } else {
      EXPECT_EQ(TPresenterIDHelper::GetCaption(c.id), c.caption);
    }
  }
}

TEST(PresenterIDs, UnknownIdentifiersAndTheirTexts) {
  // Matches no row, so it takes the null-entry path in both lookups, unlike Preview, which has a
  // row with empty texts.
  const TPresenterID unknown = GuidLiteral("{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(TPresenterIDHelper::ToString(unknown), "{00000000-0000-0000-0000-000000000001}");
  EXPECT_THROW((void)TPresenterIDHelper::GetCaption(unknown), sys::ENotImplemented);
  // Results does have a row, but its key is empty: the same fallback reached by the other
  // condition.
  EXPECT_EQ(TPresenterIDHelper::ToString(presenter_ids::Results), "{38C7C5B9-D07F-40D1-94DB-A2AD8F05E91E}");
  // Compared as sixteen bytes: one byte apart is another identifier.
  TPresenterID nearResults = presenter_ids::Results;
  // Flips the lowest bit of the last byte, 1E to 1F, the smallest possible difference between two
  // identifiers.
  nearResults.D4[7] ^= 1;
  EXPECT_NE(nearResults, presenter_ids::Results);
  // The altered id must give its own text, ending in 1F, and not that of Results.
  EXPECT_EQ(TPresenterIDHelper::ToString(nearResults), GUIDToString(nearResults));
}

TEST(PresenterIDs, ListHelpers) {
  using namespace presenter_ids;
  TPresenterIDs ids;
  AddPresenterID(ids, Results);
  // The repeated add must change nothing; the comparison below would otherwise see three elements.
  AddPresenterID(ids, Results);
  AddPresenterID(ids, PieChart);
  // Vector equality checks order and count too. The parentheses around the list keep the macro
  // from splitting it at the comma.
  EXPECT_EQ(ids, (TPresenterIDs{Results, PieChart}));
  EXPECT_TRUE(ContainsPresenterID(ids, PieChart));
  EXPECT_FALSE(ContainsPresenterID(ids, StatusBar));
  // Results appears twice and StatusBar is the one element missing from ids, so a single input
  // exercises repeats, order and exclusion.
  const TPresenterIDs withRepeat = {Results, StatusBar, Results, PieChart};
  // With ids holding Results and PieChart, the first, third and fourth elements pass, and both
  // copies of Results survive.
  EXPECT_EQ(IntersectPresenterIDs(withRepeat, ids), (TPresenterIDs{Results, Results, PieChart}));
  // Only the second element is left over, so the two results together account for all four inputs.
  EXPECT_EQ(ExceptPresenterIDs(withRepeat, ids), (TPresenterIDs{StatusBar}));
}

}  // namespace
}  // namespace qel
