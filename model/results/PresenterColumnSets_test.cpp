/*
 * Writes the column sets of two presenters to a settings file, looks at the XML with an outside
 * tool, reads the file back and compares the sets. The callbacks must be installed before the
 * reading, since they supply the set that each stored presenter is read into.
 */
#include "model/results/PresenterColumnSets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "core/xml/XMLOptionsReaderWriter.h"
#include "model/ColumnSetTesting.h"
#include "model/PresenterColumns.h"
#include "model/PresenterIDs.h"
#include "model/ViewTypeListColumns.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ViewColumnId;
using testing::ViewColumnIds;

// The path stands in single quotes for the shell, so string values inside it must use double
// quotes. If the tool is missing or the path fails, the result is an empty text, which matches no
// expected count.
std::string PresenterColumnSetsXPathCount(const std::string& file, const std::string& path) {
  const std::string command = "xmllint --xpath 'count(" + path + ")' '" + file + "' 2>/dev/null";
  // pclose runs when the pointer goes out of scope, and is not called if popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 64> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) output += buffer.data();
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

TEST(PresenterColumnSetsTest, SetsOfTwoPresentersRoundTripThroughTheSettingsFile) {
  InstallPresenterColumnSets();
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";

  const auto biggest = New<TViewTypeListColumns>(ViewColumnIds({vt_Name, vt_Size, vt_Allocated}));
  biggest->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->SetWidth(133);
  biggest->SetSortOptions(TMediaType::cmScreen, TSortOptions::Create(ViewColumnId(vt_Size)));
  const auto temporary = New<TViewTypeListColumns>(ViewColumnIds({vt_MatchReason, vt_Name}));
  // The screen order is the reverse of the order in which the columns were listed, so a reader
  // that merely numbered the columns as listed would be noticed.
  temporary->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetOrder(0);
  temporary->GetColumn(ViewColumnId(vt_MatchReason))->GetSettings(TMediaType::cmScreen)->SetOrder(1);
  {
    const auto written = New<TPresenterColumnsDictionary>();
    written->AddOrSetValue(presenter_ids::BiggestSearch, biggest);
    written->AddOrSetValue(presenter_ids::TemporarySearch, temporary);
    // This writer and its dictionary end with the block, so the reading below starts from the file
    // with objects of its own.
    auto store = New<TXMLOptionsReaderWriter>(path, "Settings");
    written->WriteProperties(*store, "ListPresenterColumns");
    store->EnsureWriteSettings(false);
  }
  const std::string biggestSet =
      "//ListPresenterColumns/Item[Key=\"" + GUIDToString(presenter_ids::BiggestSearch) + "\"]/Value";
  // One Item for each of the three columns given to the set.
  EXPECT_EQ(PresenterColumnSetsXPathCount(path, biggestSet + "/Item"), "3");
  EXPECT_EQ(PresenterColumnSetsXPathCount(path, biggestSet + "/SortOptions"), "1");
  EXPECT_EQ(PresenterColumnSetsXPathCount(path, biggestSet + "/SortOptions/*"), "10");
  EXPECT_EQ(PresenterColumnSetsXPathCount(path, biggestSet + "[@Type=\"TViewTypeListColumns\"]"), "1");

  auto store = New<TXMLOptionsReaderWriter>(path, "Settings");
  const auto read = New<TPresenterColumnsDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "ListPresenterColumns"));
  // Both callbacks are global settings, so they are emptied again for later tests; the comparisons
  // below need only the sets already built.
  SetPresenterColumnSetFactory({});
  SetColumnSetOptionsSource({});
  ASSERT_EQ(read->Items().size(), 2U);
  for (const auto& [presenter, original] : {std::pair{presenter_ids::BiggestSearch, biggest},
                                            std::pair{presenter_ids::TemporarySearch, temporary}}) {
    SCOPED_TRACE(GUIDToString(presenter));
    const auto& set = read->Items().at(presenter);
    // ASSERT rather than EXPECT, because the lines after it dereference the set.
    ASSERT_NE(std::dynamic_pointer_cast<TViewTypeListColumns>(set), nullptr);
    EXPECT_EQ(set->GetColumnIndexAll(), original->GetColumnIndexAll());
    EXPECT_EQ(set->GetSortOptions(TMediaType::cmScreen), original->GetSortOptions(TMediaType::cmScreen));
    for (const TShellColumnId& id : original->GetColumnIndexAll()) {
      const auto stored = original->GetColumn(id)->GetSettings(TMediaType::cmScreen);
      const auto back = set->GetColumn(id)->GetSettings(TMediaType::cmScreen);
      EXPECT_EQ(back->GetWidth(), stored->GetWidth());
      EXPECT_EQ(back->GetOrder(), stored->GetOrder());
      EXPECT_EQ(back->GetVisible(), stored->GetVisible());
      EXPECT_EQ(back->GetFixed(), stored->GetFixed());
    }
  }
}

}  // namespace
}  // namespace qel
