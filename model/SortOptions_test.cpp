/*
 * Checks the default directions, the sorted state and the storage of a sort setting. The round
 * trip goes through a real XML file, which also shows the element order and the GUID text.
 * Incomplete and malformed settings are built as XML text instead, and each failed read is
 * compared with the setting held before it.
 */
#include "model/SortOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "model/ColumnSetTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::ViewColumnId;

// Create is checked beside DefaultSortDirection, so that the two cannot drift apart.
TEST(SortOptionsTest, SizesAndCountsSortLargestFirstEverythingElseAscending) {
  const struct {
    TShellColumnId column;
    TSortDirection direction;
  } cases[] = {
      {ViewColumnId(TViewType::vt_Size), TSortDirection::sdDescending},
      {ViewColumnId(TViewType::vt_Files), TSortDirection::sdDescending},
      {ViewColumnId(TViewType::vt_Cost), TSortDirection::sdDescending},
      {ViewColumnId(TViewType::vt_SizeChangeLastMonth), TSortDirection::sdDescending},
      {ViewColumnId(TViewType::vt_Name), TSortDirection::sdAscending},
      {ViewColumnId(TViewType::vt_LastChange), TSortDirection::sdAscending},
      // The shell's size property is no view type.
      {TShellColumns::Size(), TSortDirection::sdAscending},
      {TShellColumns::Invalid(), TSortDirection::sdAscending},
  };
  for (const auto& testCase : cases) {
    // Names the column in a failure message, since all cases share the same expectations.
    SCOPED_TRACE(ShellColumnIdToDebugText(testCase.column));
    EXPECT_EQ(TSortOptions::DefaultSortDirection(testCase.column), testCase.direction);
    const TSortOptions options = TSortOptions::Create(testCase.column);
    EXPECT_EQ(options.SortDirection, testCase.direction);
    EXPECT_EQ(options.Column, testCase.column);
    EXPECT_FALSE(options.NoSorting);
  }
}

TEST(SortOptionsTest, OnlyAValidColumnWithSortingOnIsSorted) {
  EXPECT_FALSE(TSortOptions::Default().IsSorted());
  EXPECT_FALSE(TSortOptions::Default().NoSorting);
  EXPECT_FALSE(TSortOptions::NoSort().IsSorted());
  EXPECT_TRUE(TSortOptions::NoSort().NoSorting);
  EXPECT_TRUE(TSortOptions::Create(ViewColumnId(TViewType::vt_Name)).IsSorted());
  // The valid column stays set here, so the flag alone makes IsSorted false.
  TSortOptions switchedOff = TSortOptions::Create(ViewColumnId(TViewType::vt_Size));
  switchedOff.NoSorting = true;
  EXPECT_FALSE(switchedOff.IsSorted());
  // Only the all-zero id means none: GUID and property id are both compared.
  EXPECT_TRUE(TSortOptions::Create(TShellColumnId(GUID_NULL, 3)).IsSorted());
}

TEST(SortOptionsTest, WrittenToAFileAndReadBackExactly) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  // Column, direction and flag are all made to differ from Default, which the reading side starts
  // from. A member that ReadProperties left unassigned would then show in the final comparison.
  TSortOptions written = TSortOptions::Create(TShellColumns::Keywords());
  written.SortDirection = TSortDirection::sdDescending;
  written.NoSorting = true;
  {
    auto writer = New<TXMLOptionsReaderWriter>(path, "Root");
    writer->MoveToChildSection("cmScreen", TCreationOption::coIfNotExists);
    written.WriteProperties(*writer);
    writer->EnsureWriteSettings(false);
  }
  // Needs xmllint: the shell also returns a non-zero status when the tool is missing. The single
  // quotes keep a path with spaces in one piece.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0);

  auto reader = New<TXMLOptionsReaderWriter>(path, "Root");
  ASSERT_TRUE(reader->MoveToChildSection("cmScreen", TCreationOption::coNever));
  // The elements follow the order of the calls in WriteProperties, so reordering those fails here.
  EXPECT_EQ(testing::ChildElementNames(reader->Document().document_element().child("cmScreen")),
            (std::vector<std::string>{"SortDirection", "SortColumnGUID", "SortColumnID", "SortNoSorting"}));
  std::string guidText;
  ASSERT_TRUE(reader->ReadString("SortColumnGUID", guidText));
  EXPECT_EQ(guidText, GUIDToString(written.Column.Fmtid()));
  // 32 hex digits, four hyphens and two braces make 38 characters.
  EXPECT_EQ(guidText.size(), 38U);
  TSortOptions read = TSortOptions::Default();
  ASSERT_TRUE(read.ReadProperties(*reader));
  EXPECT_EQ(read, written);
}

TEST(SortOptionsTest, APartlyStoredSettingChangesNothing) {
  const std::string values[] = {
      "<SortDirection>1</SortDirection>",
      "<SortColumnGUID>{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}</SortColumnGUID>",
      "<SortColumnID>9</SortColumnID>",
      "<SortNoSorting>True</SortNoSorting>",
  };
  const TSortOptions previous = TSortOptions::Create(ViewColumnId(TViewType::vt_Size));
  // Each pass leaves out one value. With missing at 3, the first three are read successfully
  // before the failure, so this pass would catch a member assigned too early.
  for (std::size_t missing = 0; missing < std::size(values); ++missing) {
    SCOPED_TRACE(values[missing]);
    std::string xml = "<Root>";
    for (std::size_t i = 0; i < std::size(values); ++i)
      if (i != missing) xml += values[i];
    auto store = testing::ColumnSetStore(xml + "</Root>");
    // A fresh copy per pass keeps a change made in one from reaching the next.
    TSortOptions options = previous;
    EXPECT_FALSE(options.ReadProperties(*store));
    EXPECT_EQ(options, previous);
  }

  // All four values are present, so reading gets past the presence check and fails in
  // StringToGUID, before the first member is assigned.
  auto store = testing::ColumnSetStore(
      "<Root><SortDirection>1</SortDirection><SortColumnGUID>not a GUID</SortColumnGUID>"
      "<SortColumnID>9</SortColumnID><SortNoSorting>True</SortNoSorting></Root>");
  TSortOptions options = previous;
  EXPECT_THROW(options.ReadProperties(*store), EConvertError);
  EXPECT_EQ(options, previous);
}

}  // namespace
}  // namespace qel
