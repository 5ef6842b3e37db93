/*
 * Checks the text made from a list and the way the copy command finds, keeps and forgets its list.
 * The text tests call ListViewToText directly, on a TListViewEx and on a plain QTreeView; the
 * command tests trigger the action and compare what arrives on the fake clipboard.
 */
#include "ui/kit/ListViewActions.h"

#include <gtest/gtest.h>

#include <string>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "ui/kit/ClipboardTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ListView.h"
#include "ui/kit/ListViewText.h"

namespace qel {
namespace {

// A list with the columns Name and Size and the row "a", "1 KB".
class ListViewTextFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.AddColumn("Name", 100);
    fList.AddColumn("Size", 80);
    // Add returns the row's index, which SetSubItems needs to fill the second column.
    fList.Items().SetSubItems(fList.Add("a", false), {"1 KB"});
  }
  TListViewEx fList;
};

TEST_F(ListViewTextFixture, RowsBecomeLinesOfTheShownColumns) {
  EXPECT_EQ(ListViewToText(fList, true, "\t", ""), "Name\tSize\r\na\t1 KB\r\n");
  EXPECT_EQ(ListViewToText(fList, false, ";", "\""), "\"a\";\"1 KB\"\r\n");

  const struct {
    int nameWidth;
    int sizeWidth;
    const char* expected;
  } widths[] = {
      {100, 2, "Name\r\na\r\n"},     // narrower than 3 pixels: left out
      {100, 3, "Name\tSize\r\na\t1 KB\r\n"},
      {100, 0, "Name\r\na\r\n"},     // hidden
      {0, 80, "\tSize\r\n\t1 KB\r\n"},  // the cells stay under their captions
  };
  // The widths are applied to the same list one after the other, so each case sets both columns
  // and inherits nothing from the case before.
  for (const auto& each : widths) {
    fList.SetColumnWidth(0, each.nameWidth);
    fList.SetColumnWidth(1, each.sizeWidth);
    EXPECT_EQ(ListViewToText(fList, true, "\t", ""), each.expected) << each.nameWidth << " " << each.sizeWidth;
  }
  // Columns the user dragged elsewhere are copied where they show.
  fList.SetColumnWidth(0, 100);
  // moveSection takes visual positions and leaves the logical indexes alone: Size is still column
  // 1 of the model but now shows first, and the copy follows the header.
  fList.header()->moveSection(1, 0);
  EXPECT_EQ(ListViewToText(fList, true, "\t", ""), "Size\tName\r\n1 KB\ta\r\n");
}

TEST(ListViewText, AnyReportViewIsTakenFromItsModelAndARowWithoutACellKeepsItsPlace) {
  // Declared before the view so that it is destroyed after it; setModel does not take ownership.
  QStandardItemModel model(0, 3);
  model.setHorizontalHeaderLabels({"Path", "Total Size", "Free Space"});
  model.appendRow({new QStandardItem("/data"), new QStandardItem("2 GB"), new QStandardItem("1 GB")});
  // Only the first cell gets an item. The other two have no data and must still yield their
  // separators, hence the two tabs after "/mnt/usb".
  model.appendRow(new QStandardItem("/mnt/usb"));
  QTreeView view;
  view.setModel(&model);
  EXPECT_EQ(ListViewToText(view, true, "\t", ""),
            "Path\tTotal Size\tFree Space\r\n/data\t2 GB\t1 GB\r\n/mnt/usb\t\t\r\n");
}

class ListViewActionFixture : public testing::TFakeClipboardTest {
 protected:
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called explicitly before the fixture
    // adds its own columns.
    testing::TFakeClipboardTest::SetUp();
    fList.AddColumn("Name", 100);
    fList.AddColumn("Size", 80);
  }
  TListViewEx fList;
};

// Follows one action from no target to a found one, then a second action whose list is set by hand
// and later destroyed.
TEST_F(ListViewActionFixture, CopyStaysDisabledWithoutRowsUnlessItsListIsSet) {
  TListViewCopy copy;
  EXPECT_EQ(copy.text(), "&Copy list to clipboard");
  EXPECT_FALSE(copy.isEnabled());
  copy.UpdateTarget(&fList);  // a list without rows
  EXPECT_FALSE(copy.isEnabled());
  EXPECT_EQ(copy.ListView(), nullptr);
  copy.UpdateTarget(&copy);  // no list at all
  EXPECT_FALSE(copy.isEnabled());

  fList.Items().SetSubItems(fList.Add("a", false), {"1 KB"});
  copy.UpdateTarget(&fList);  // with rows it becomes the action's list
  EXPECT_TRUE(copy.isEnabled());
  EXPECT_EQ(copy.ListView(), &fList);

  TListViewCopy preset;
  TListViewEx empty;
  // The same kind of empty list that UpdateTarget refused above is accepted here, because a list
  // that was set is not asked for its rows.
  preset.SetListView(&empty);
  EXPECT_TRUE(preset.isEnabled());
  {
    TListViewEx gone;
    preset.SetListView(&gone);
  }
  EXPECT_EQ(preset.ListView(), nullptr);  // forgotten with its list
  // The list's destruction clears only the pointer. The enabled state is corrected by the next
  // UpdateTarget, which finds neither a kept list nor a target.
  preset.UpdateTarget(nullptr);
  EXPECT_FALSE(preset.isEnabled());
}

TEST_F(ListViewActionFixture, CopyPutsTheListAsTextOnTheClipboard) {
  fList.Items().SetSubItems(fList.Add("a", false), {"1 KB"});
  fList.Items().SetSubItems(fList.Add("b", false), {"900 Bytes"});
  TListViewCopy copy;
  copy.SetListView(&fList);
  // No window is shown or focused here: with a list set, the trigger ignores the focused widget.
  copy.trigger();
  // An ASSERT, since the next check dereferences the pointer.
  ASSERT_NE(FindClipboardFormat(fClipboard->Content, kClipboardTextMimeType), nullptr);
  EXPECT_EQ(*FindClipboardFormat(fClipboard->Content, kClipboardTextMimeType),
            "Name\tSize\r\na\t1 KB\r\nb\t900 Bytes\r\n");

  copy.SetIncludeHeader(false);
  copy.SetSeparator(",");
  copy.SetQuote("'");
  copy.trigger();
  EXPECT_EQ(*FindClipboardFormat(fClipboard->Content, kClipboardTextMimeType), "'a','1 KB'\r\n'b','900 Bytes'\r\n");
  EXPECT_TRUE(Dialogs().empty());
}

}  // namespace
}  // namespace qel
