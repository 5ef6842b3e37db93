/*
 * Checks the list of saved searches from three sides: what a change writes, how a search is found,
 * and what survives a trip through XML. Most tests hold a TScopedProductOptions, whose Saves()
 * counter shows whether a change reached the options. Two helpers build short searches and read
 * the titles back in list order. The last test runs on a different fixture, without those product
 * options, and looks for the result in the real options file instead.
 */
#include "product/FileMatchOptionsList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "options/global/GlobalOptionsTesting.h"
#include "options/global/ObjectXML.h"
#include "product/FileMatchOptions.h"
#include "product/ProductOptionsTesting.h"
#include "tests/PathsTesting.h"

namespace tolvane {
namespace {

// Only the title and the pattern are set, so two searches made with the same pattern differ at
// most in their title. The Contains test relies on this.
TFileMatchOptionsPtr SavedSearchTitled(const std::string& title, const std::string& searchPattern) {
  auto options = qel::New<TXQTFileMatchOptions>();
  options->SetTitle(title);
  options->SetSearchPattern(searchPattern);
  return options;
}

// Duplicates are kept and the order is that of the list, so one comparison checks which entries
// are left and where they stand.
std::vector<std::string> SavedSearchTitles(TXQTFileMatchOptionsList& list) {
  std::vector<std::string> titles;
  for (const TFileMatchOptionsPtr& options : list) titles.push_back(options->GetTitle());
  return titles;
}

TEST(FileMatchOptionsListTest, EveryChangeSavesTheOptions) {
  const testing::TScopedProductOptions product;
  const auto list = qel::New<TXQTFileMatchOptionsList>();
  list->AddAndSave(SavedSearchTitled("Logs", "*.log"));
  EXPECT_EQ(product.Saves(), 1);
  // Replaces the entry added above and counts as one save, however many items are passed. Two
  // entries may share a title: the count of 3 below shows that neither "Logs" is dropped.
  list->SetAll({SavedSearchTitled("Logs", "*.log"), SavedSearchTitled("Pictures", "*.jpg"),
                SavedSearchTitled("Logs", "*.txt")});
  EXPECT_EQ(product.Saves(), 2);
  EXPECT_EQ(list->Count(), 3);

  // Removes just the first match. From Logs, Pictures, Logs the result is Pictures, Logs; had the
  // last match gone, the order would be Logs, Pictures.
  list->RemoveByTitle("LOGS");
  EXPECT_EQ(product.Saves(), 3);
  EXPECT_EQ(SavedSearchTitles(*list), (std::vector<std::string>{"Pictures", "Logs"}));

  // A title that no saved search has changes nothing and writes nothing.
  list->RemoveByTitle("Music");
  EXPECT_EQ(product.Saves(), 3);
  EXPECT_EQ(list->Count(), 2);
}

// Titles are found with the letters A to Z in any case; other letters must match exactly.
TEST(FileMatchOptionsListTest, TitlesAreFoundIgnoringTheCaseOfAsciiLetters) {
  const testing::TScopedProductOptions product;
  const auto list = qel::New<TXQTFileMatchOptionsList>();
  list->SetAll({SavedSearchTitled("Über Logs", "*.log"), SavedSearchTitled("über logs", "*.txt")});
  TFileMatchOptionsPtr found;
  // The first entry begins with the same capital Ü, and the remaining letters differ only in ASCII
  // case, so it matches. The lookup below starts with a small ü, passes over the first entry and
  // reaches the second.
  ASSERT_TRUE(list->TryGetByTitle("ÜBER LOGS", found));
  EXPECT_EQ(found->GetSearchPattern(), "*.log");
  ASSERT_TRUE(list->TryGetByTitle("über LOGS", found));
  EXPECT_EQ(found->GetSearchPattern(), "*.txt");
  // A plain U does not stand in for Ü. The variable still holds the search found before, so the
  // null check proves that a failed lookup clears it.
  EXPECT_FALSE(list->TryGetByTitle("Uber Logs", found));
  EXPECT_EQ(found, nullptr);
}

TEST(FileMatchOptionsListTest, ContainsFindsASearchThatDiffersOnlyInItsTitle) {
  const testing::TScopedProductOptions product;
  const auto list = qel::New<TXQTFileMatchOptionsList>();
  list->SetAll({SavedSearchTitled("Logs", "*.log"), SavedSearchTitled("Logs again", "*.log")});
  std::string title;
  // No entry is titled "Unsaved"; the equal pattern alone is enough.
  EXPECT_TRUE(list->Contains(*SavedSearchTitled("Unsaved", "*.log")));
  // Both entries equal the probe, and the title of the earlier one is returned.
  EXPECT_TRUE(list->FindTitle(*SavedSearchTitled("", "*.log"), title));
  EXPECT_EQ(title, "Logs");
  // An equal title does not help when the pattern differs, and patterns differ by letter case
  // alone.
  EXPECT_FALSE(list->Contains(*SavedSearchTitled("Logs", "*.LOG")));
  // The title still holds "Logs" from the successful call, so the empty string below shows that a
  // failed search resets it.
  EXPECT_FALSE(list->FindTitle(*SavedSearchTitled("Logs", "*.txt"), title));
  EXPECT_EQ(title, "");
}

TEST(FileMatchOptionsListTest, AMissingSectionKeepsTheSavedSearches) {
  const testing::TScopedProductOptions product;
  const auto list = qel::New<TXQTFileMatchOptionsList>();
  list->SetAll({SavedSearchTitled("Logs", "*.log")});
  const auto store = qel::New<qel::TXMLOptionsReaderWriter>("", "Root");
  // The store has an empty Searches section and none called Missing. Both reads return false, so
  // the return value cannot tell the two cases apart; only the content of the list does.
  store->Assign("<Root><Searches/></Root>");
  EXPECT_FALSE(list->ReadProperties(*store, "Missing"));
  EXPECT_EQ(SavedSearchTitles(*list), std::vector<std::string>{"Logs"});
  // An existing section without items reads nothing and empties the list.
  EXPECT_FALSE(list->ReadProperties(*store, "Searches"));
  EXPECT_EQ(list->Count(), 0);
}

// Saved searches store everything: the size preset and the date switches too.
TEST(FileMatchOptionsListTest, SavedSearchesReadBackFromTheirFile) {
  const testing::TScopedProductOptions product;
  const auto written = qel::New<TXQTFileMatchOptionsList>();
  const auto logs = qel::New<TXQTFileMatchOptions>();
  // The characters & and < must be escaped in XML, so this title tests the writer as well as the
  // reader.
  logs->SetTitle("Logs & <traces>");
  logs->SetSearchPattern("*.log");
  logs->SetContentPattern("error");
  logs->SetTraverseContainerFiles(true);
  logs->GetFileGroups()->Items() = {"Text", "Archives"};
  logs->SetSizeFilter(TSizeFilter::Create(TSizeFilterPreset::Large));
  logs->SetDateCreatedFilterActive(true);
  // Adds two excludes, the second made inactive by its leading "<||". That is why Count(true)
  // gives 1 after reading, although both were stored.
  logs->GetExcludePatterns()->AddStrings("*.tmp;<||/old/i", qel::TPatternType::ptyExclude);
  written->SetAll({logs, SavedSearchTitled("Pictures", "*.jpg")});

  const qel::testing::TTemporaryFolder folder;
  const std::string file = folder / "Searches.xml";
  qel::WriteObjectToXML(written, file);
  // The shell returns 0 only if xmllint is installed and accepts the file as well-formed. Its
  // messages are discarded, so a machine without the tool fails here too.
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);

  const auto read = qel::New<TXQTFileMatchOptionsList>();
  // This entry must be gone after reading, which proves that the file replaces the list and is not
  // appended to it.
  read->SetAll({SavedSearchTitled("Stale", "*")});
  ASSERT_TRUE(qel::ReadObjectFromXML(read, file));
  EXPECT_EQ(SavedSearchTitles(*read), (std::vector<std::string>{"Logs & <traces>", "Pictures"}));
  TFileMatchOptionsPtr readLogs;
  ASSERT_TRUE(read->TryGetByTitle("logs & <TRACES>", readLogs));
  // EqualsTo ignores the title, so the titles are compared separately above. The preset, date
  // switch and exclude checks that follow name the exact value if one of them gets lost.
  EXPECT_TRUE(readLogs->EqualsTo(*logs));
  EXPECT_EQ(readLogs->GetSizeFilter().SelectedPreset, TSizeFilterPreset::Large);
  EXPECT_TRUE(readLogs->GetDateCreatedFilterActive());
  EXPECT_EQ(readLogs->GetExcludePatterns()->Count(true), 1U);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Until the product options take over saving, a change of the saved searches
// saves the options object's file.
class FileMatchOptionsListSavingTest : public qel::testing::GlobalOptionsTest {};

TEST_F(FileMatchOptionsListSavingTest, AChangeWritesTheOptionsFileOfTheOptionsObject) {
  const auto options = MakeOptions();
  ASSERT_EQ(qel::TQelGlobalOptions::Instance(), options.get());
  // Changed in memory only. Finding 7 in the file afterwards shows that adding a search wrote the
  // whole options object, not just the list.
  options->Count = 7;
  const auto list = qel::New<TXQTFileMatchOptionsList>();
  list->AddAndSave(SavedSearchTitled("Logs", "*.log"));
  EXPECT_NE(ReadText(SettingsPath()).find("<Count>7</Count>"), std::string::npos);
}

}  // namespace
}  // namespace tolvane
