/*
 * Tests the column sets through TQelShellColumnProvider, as a list would use them, along with the
 * helper that brings the name column to the front. Item lists for a temporary folder and for
 * special folders lead to the different schemas, and the results are compared with literal keys,
 * indexes and widths. A change to a table in ColumnSchema.cpp therefore usually needs a change
 * here.
 */
#include "shell/ColumnSchema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "core/Core.h"
#include "core/ShellErrors.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TCols = TShellColumns;

TEST(ColumnSchemaTest, FileSystemAndComputerFoldersOfferTheirColumns) {
  qel::testing::TTemporaryFolder tree;
  const auto folder = TQelItemIdList::CreateFromPath(tree.Path());
  const auto computer = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true);
  const auto provider = New<TQelShellColumnProvider>();
  // The arrays are compared element by element, so this checks the order of the columns as well as
  // their presence.
  EXPECT_EQ(provider->GetColumns(folder, false),
            (TShellColumnIdArray{TCols::Name(), TCols::Size(), TCols::StorageType(), TCols::WriteTime()}));
  EXPECT_EQ(provider->GetColumns(folder, true),
            (TShellColumnIdArray{TCols::Name(), TCols::Size(), TCols::StorageType(), TCols::WriteTime(),
                                 TCols::CreateTime(), TCols::AccessTime(), TCols::Attributes(),
                                 TShellColumnId::FromString("System.FileOwner"), TCols::FileExtension()}));
  EXPECT_EQ(provider->GetColumns(computer, false),
            (TShellColumnIdArray{TCols::Name(), TCols::StorageType(), TCols::FullCapacity(), TCols::FreeSize()}));
  // The file system column is offered but not shown: it is missing from the list above and comes
  // last here.
  EXPECT_EQ(provider->GetColumns(computer, true).back(), TCols::FileSystem());
}

TEST(ColumnSchemaTest, AFolderWithoutColumnsIsRefused) {
  // Network lists mounted shares of any kind and has no column set.
  const auto network = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_NETWORK, true);
  const auto provider = New<TQelShellColumnProvider>();
  // The schema is fetched before the filter is applied, so both values of all must be refused
  // alike.
  for (const bool all : {false, true}) {
    try {
      static_cast<void>(provider->GetColumns(network, all));
      // Reached only when no exception came; without it a folder that suddenly answered would pass
      // unnoticed.
      ADD_FAILURE() << "the network folder answered columns";
    } catch (const EPaneviewError& error) {
      EXPECT_STREQ(error.what(), "IShellFolder2 not supported");
    }
  }
  // Name is a known property, yet the call must throw: the missing schema counts before the
  // property table is asked.
  EXPECT_THROW(static_cast<void>(TQelShellColumnProvider::ReadColumnInfo(network, TCols::Name())), EPaneviewError);
}

TEST(ColumnSchemaTest, TheDesktopRootShowsNameAndType) {
  const auto desktop = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true);
  // Asking for all columns shows that the desktop root offers nothing beyond the two that are
  // visible.
  EXPECT_EQ(New<TQelShellColumnProvider>()->GetColumns(desktop, true),
            (TShellColumnIdArray{TCols::Name(), TCols::StorageType()}));
}

TEST(ColumnSchemaTest, AColumnIsDescribedByTheFolderOrElseByThePropertyTable) {
  qel::testing::TTemporaryFolder tree;
  const auto folder = TQelItemIdList::CreateFromPath(tree.Path());
  // One expected description for each row. Index -1 marks a column that the folder lacks and the
  // property table describes.
  struct TCase {
    TShellColumnId Column;
    std::int32_t Index;
    std::uint32_t Width;
    TAlignment Alignment;
    bool Visible;
    std::string Title;
  };
  // The widths are written as the calculation: 30 characters * 8 + 100 for the name, which alone
  // gets the addition, and 12 * 8 for the size. Created is the fifth line of the file-system
  // table, hence index 4, and is not visible because it lacks the default flag.
  const std::vector<TCase> cases{
      {TCols::Name(), 0, 30 * 8 + 100, TAlignment::taLeftJustify, true, "Name"},
      {TCols::Size(), 1, 12 * 8, TAlignment::taRightJustify, true, "Size"},
      {TCols::CreateTime(), 4, 20 * 8, TAlignment::taLeftJustify, false, "Date created"},
      {TCols::Title(), -1, 100, TAlignment::taLeftJustify, false, "Title"},
  };
  for (const auto& c : cases) {
    const auto info = TQelShellColumnProvider::ReadColumnInfo(folder, c.Column);
    EXPECT_EQ(info.fShellColumn, c.Column) << c.Title;
    EXPECT_EQ(info.fShellIndex, c.Index) << c.Title;
    EXPECT_EQ(info.fAlignment, c.Alignment) << c.Title;
    EXPECT_EQ(info.fVisibleByDefault, c.Visible) << c.Title;
    EXPECT_EQ(info.fTitle, c.Title);
    // Widths are compared for the folder's own columns only, so the 100 in the Title row is not
    // checked.
    if (c.Index >= 0) {
      EXPECT_EQ(info.fWidth, c.Width) << c.Title;
    }
  }
  // A key that neither the folder nor the property table knows still gets a description: its title
  // is the key's own text, the GUID and the number joined by a comma.
  const TShellColumnId unknown(GuidLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}"), 10);
  const auto described = TQelShellColumnProvider::ReadColumnInfo(folder, unknown);
  EXPECT_EQ(described.fTitle, "{12345678-9ABC-DEF0-1234-56789ABCDEF0},10");
  EXPECT_EQ(described.fShellIndex, -1);
}

// The expected title and width are taken from the free-space column instead of being written out,
// so the test holds whatever that column is called. Only index, key, display type and title are
// set anew.
TEST(ColumnSchemaTest, TheFreePercentageColumnIsDerivedFromFreeSpace) {
  const auto computer = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true);
  const auto free = TQelShellColumnProvider::ReadColumnInfo(computer, TCols::FreeSize());
  const auto percentage = TQelShellColumnProvider::ReadColumnInfo(computer, TCols::QelDriveListFreePercentage());
  EXPECT_EQ(percentage.fShellIndex, 256);
  EXPECT_EQ(percentage.fDisplayType, 1);
  EXPECT_EQ(percentage.fShellColumn, TCols::QelDriveListFreePercentage());
  EXPECT_EQ(percentage.fTitle, "% " + free.fTitle);
  EXPECT_EQ(percentage.fWidth, free.fWidth);
}

TEST(ColumnSchemaTest, NameColumnFirstMovesOnlyTheFirstIndexZero) {
  // MoveNameColumnFirst looks at the index alone, so the entries need no real column behind them.
  auto entry = [](std::int32_t index) { return TColumnInfo::Create(index, TShellColumns::CreateCustomId(index)); };
  auto indexes = [](const std::vector<TColumnInfo>& list) {
    std::vector<std::int32_t> result;
    for (const auto& column : list) result.push_back(column.fShellIndex);
    return result;
  };
  // Covers an empty list, a name in the middle, a name already in front and no name at all. In the
  // last row the first of two zeros moves, so -1, 0, 0 becomes 0, -1, 0 and the second zero stays
  // behind.
  const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> cases{
      {{}, {}},
      {{3, 1, 0, 2}, {0, 3, 1, 2}},
      {{0, 2, 1}, {0, 2, 1}},
      {{2, 1}, {2, 1}},
      {{-1, 0, 0}, {0, -1, 0}},
  };
  for (const auto& [before, after] : cases) {
    std::vector<TColumnInfo> list;
    for (const auto index : before) list.push_back(entry(index));
    MoveNameColumnFirst(list);
    EXPECT_EQ(indexes(list), after);
  }
}

// Compares the count and both ends with the property table, not each key in between.
TEST(ColumnSchemaTest, PropertiesListThePropertyTableInItsOrder) {
  const auto properties = TQelShellColumnProvider::GetProperties();
  const auto table = PropertyDescriptions();
  // Must stop the test on failure, since front() and back() below need lists that are not empty
  // when the table has entries.
  ASSERT_EQ(properties.size(), table.size());
  EXPECT_EQ(properties.front(), table.front().Key);
  EXPECT_EQ(properties.back(), table.back().Key);
}

}  // namespace
}  // namespace qel
