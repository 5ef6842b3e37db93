/*
 * Drives real TListViewEx widgets through mouse clicks, sent events and public calls, and checks
 * what comes out: row order, header arrow, tooltips, menus, drawn pixels and registry values. One
 * fixture holds a small unsorted file list; the other builds a named list inside a scoped registry
 * root. The settings tests depend on order: values are written first, the list is made, events are
 * processed so that they take effect, and the list is destroyed before the saved values are read
 * back.
 */
#include "ui/kit/ListView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include "core/ProductInfo.h"
#include "core/registry/RegIniFile.h"
#include "platform/RegistryTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A list of files with a name, a size and a date column.
class ListViewFixture : public ::testing::Test {
 protected:
  // The captions go in as b, a, d, c, which is neither ascending nor descending, so a sorted list
  // can be told from an untouched one. In the size and date columns, too, order by text differs
  // from order by value.
  void SetUp() override {
    fList.resize(360, 160);
    fList.AddColumn("Name", 120);
    fList.AddColumn("Size", 90);
    fList.AddColumn("Modified", 120);
    AddRow("b.txt", {"2 MB", "1/2/2026"});
    AddRow("a.txt", {"900 Bytes", "12/1/2025"});
    AddRow("d.txt", {"10 KB"});  // no date
    AddRow("c.txt", {"1 KB", "3/4/2024"});
  }

  // Add returns the row's index, which SetSubItems needs. Captions have to differ: a repeated one
  // gives back the existing row, whose sub items would then be set again.
  void AddRow(const std::string& caption, std::vector<std::string> subItems) {
    fList.Items().SetSubItems(fList.Add(caption, false), std::move(subItems));
  }

  // Reads the items in their present row order, so the result shows the effect of a sort. Column 0
  // is the caption; a row without the cell gives an empty string.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < fList.Items().Count(); ++row) texts.push_back(fList.Items().Item(row).ColumnText(column));
    return texts;
  }

  // The header's arrow: its column, or -1 when none shows.
  int ArrowColumn() const {
    const QHeaderView& header = *fList.header();
    return header.isSortIndicatorShown() ? header.sortIndicatorSection() : -1;
  }

  // Aims at the middle of the section, away from its edges, where a press would start a resize
  // instead of a click. For column 1, which starts at 120 and is 90 wide, that is x = 165 in an
  // unscrolled header.
  void ClickHeader(int column) {
    QHeaderView& header = *fList.header();
    const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }

  TListViewEx fList;
};

TEST_F(ListViewFixture, HeaderClicksSortAscendingThenAlternateAndAnotherColumnStartsAscending) {
  fList.show();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"b.txt", "a.txt", "d.txt", "c.txt"}));  // unsorted at first
  EXPECT_EQ(ArrowColumn(), -1);

  ClickHeader(1);
  EXPECT_EQ(fList.SortDirection(), TListViewEx::TSortDirection::sdAscending);
  // Sizes are ordered as quantities; as plain text "1 KB" and "10 KB" would come first and "900
  // Bytes" last.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"900 Bytes", "1 KB", "10 KB", "2 MB"}));
  EXPECT_EQ(ArrowColumn(), 1);
  EXPECT_EQ(fList.header()->sortIndicatorOrder(), Qt::AscendingOrder);

  ClickHeader(1);
  EXPECT_EQ(fList.SortDirection(), TListViewEx::TSortDirection::sdDescending);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"2 MB", "10 KB", "1 KB", "900 Bytes"}));
  EXPECT_EQ(fList.header()->sortIndicatorOrder(), Qt::DescendingOrder);

  ClickHeader(1);
  EXPECT_EQ(fList.SortDirection(), TListViewEx::TSortDirection::sdAscending);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"900 Bytes", "1 KB", "10 KB", "2 MB"}));

  ClickHeader(1);  // descending again, then another column
  // The list is descending at this point, so ascending afterwards proves that a new column starts
  // over and does not take on the old direction.
  ClickHeader(0);
  EXPECT_EQ(fList.SortColumn(), 0);
  EXPECT_EQ(fList.SortDirection(), TListViewEx::TSortDirection::sdAscending);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(ArrowColumn(), 0);
  EXPECT_EQ(fList.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  qel::testing::SaveScreenshot(fList, QStringLiteral("ListViewEx_SortedByName"));
}

TEST_F(ListViewFixture, DatesSortAsDatesAndARowWithoutTheCellSortsAsEmpty) {
  // With no sort column chosen yet, the direction alone has nothing to order by; the rows are
  // sorted by the next call, without Resort, as AutoResort is on by default.
  fList.SetSortDirection(TListViewEx::TSortDirection::sdAscending);
  fList.SetSortColumn(2);
  // Text order would put "1/2/2026" before "3/4/2024", so this order can only come from comparing
  // dates. The row without a date counts as smallest.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "3/4/2024", "12/1/2025", "1/2/2026"}));

  // The selection stays on its row while the rows move.
  fList.setCurrentIndex(fList.Items().index(3, 0));
  // The current row is the last one, "1/2/2026"; descending order moves it to the top, so the
  // current index has to go from 3 to 0.
  fList.SetSortDirection(TListViewEx::TSortDirection::sdDescending);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1/2/2026", "12/1/2025", "3/4/2024", ""}));
  EXPECT_EQ(fList.currentIndex().row(), 0);

  // Without AutoResort the rows stay until Resort.
  fList.SetAutoResort(false);
  fList.SetSortDirection(TListViewEx::TSortDirection::sdAscending);
  EXPECT_EQ(Column(2).front(), "1/2/2026");
  fList.Resort();
  EXPECT_EQ(Column(2).front(), "");
}

TEST_F(ListViewFixture, AnOnCompareHandlerDecidesAndIsTurnedRoundForDescending) {
  std::vector<int> sortColumns;
  // Backwards by caption, whatever the sort column: DefaultCompare would sort by size.
  fList.OnCompare = [&](const TListViewItem& a, const TListViewItem& b, int data) {
    // Keeps the third argument of each call, to check below that the handler is given the sort
    // column.
    sortColumns.push_back(data);
    return b.Caption.compare(a.Caption);
  };
  // ColumnClick acts like a header click but needs no shown widget, so this test never calls show.
  fList.ColumnClick(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"d.txt", "c.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(sortColumns.back(), 1);
  // The second click turns to descending. The handler itself yields d, c, b, a, and the list
  // reverses its result, which gives a, b, c, d.
  fList.ColumnClick(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));

  // A comparison given to CustomSort stays in use once the handler is gone.
  fList.OnCompare = nullptr;
  fList.CustomSort([](const TListViewItem& a, const TListViewItem& b, int) { return a.Caption.compare(b.Caption); },
                   0);
  fList.SetSortDirection(TListViewEx::TSortDirection::sdAscending);
  // The sort column is still 1, so the default comparison would order by size and give a, c, d, b.
  // The caption order shows that the function from CustomSort was used.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
}

TEST_F(ListViewFixture, OnlyACutCellShowsItsFullTextAsTooltip) {
  fList.SetColumnWidth(0, 30);  // "b.txt" no longer fits
  const QModelIndex cut = fList.Items().index(0, 0);
  const QModelIndex fits = fList.Items().index(0, 1);
  EXPECT_EQ(fList.LongLineToolTip(cut), "b.txt");
  EXPECT_EQ(fList.LongLineToolTip(fits), "");
  fList.SetShowLongLineToolTip(false);
  // The cell is still cut, so the empty result comes from the switch alone.
  EXPECT_EQ(fList.LongLineToolTip(cut), "");
}

TEST(ListView, AddReusesACaptionIgnoringCaseUnlessDuplicatesAreAllowed) {
  TListViewEx list;
  list.AddColumn("Pattern", 100);
  list.Items().SetCheckboxes(true);
  EXPECT_EQ(list.Add("*.txt", false), 0);
  // "*.doc" becomes row 1, while "*.TXT" matches row 0 without regard to case. The count is
  // therefore 2, and row 0 gets the check mark but keeps its spelling.
  list.Add(std::vector<std::string>{"*.doc", "*.TXT"}, true);
  EXPECT_EQ(list.Items().Count(), 2);
  EXPECT_TRUE(list.Items().Item(0).Checked);  // only the mark changed
  EXPECT_EQ(list.Items().Item(0).Caption, "*.txt");
  EXPECT_EQ(list.Items().index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

  list.SetAllowDuplicates(true);
  // The same caption now makes a row of its own, at index 2, where it gave back row 0 before.
  EXPECT_EQ(list.Add("*.txt", false), 2);
  EXPECT_EQ(list.Items().Count(), 3);
  list.CheckAll();
  EXPECT_TRUE(list.Items().Item(2).Checked);
  list.UncheckAll();
  EXPECT_FALSE(list.Items().Item(0).Checked || list.Items().Item(1).Checked || list.Items().Item(2).Checked);
}

TEST_F(ListViewFixture, TheHeaderMenuHidesAndShowsColumnsAtTheirFormerWidth) {
  fList.AddColumn("Tag", 0);  // never shown so far
  fList.show();
  // The call returns while the menu is still open, so its actions can be used here; the test
  // closes it at the end.
  QMenu& menu = fList.ShowColumnMenu(fList.mapToGlobal(QPoint(10, 10)));
  const auto entries = menu.actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[1]->text(), "Size");
  EXPECT_TRUE(entries[1]->isChecked());
  // A column of width 0 counts as hidden, so "Tag" starts without a check mark.
  EXPECT_FALSE(entries[3]->isChecked());

  entries[1]->trigger();  // hides Size
  EXPECT_EQ(fList.ColumnWidth(1), 0);
  EXPECT_FALSE(fList.IsColumnVisible(fList.Items().Column(1).ID));
  // Changes another column between hiding and showing Size, to prove that the width of 90 belongs
  // to Size and is not disturbed.
  fList.SetColumnWidth(2, 50);  // the menu remembers Size only
  fList.ColumnMenuClick(*entries[1]);
  EXPECT_EQ(fList.ColumnWidth(1), 90);
  EXPECT_TRUE(fList.IsColumnVisible(fList.Items().Column(1).ID));

  fList.ColumnMenuClick(*entries[3]);  // comes back as wide as its caption
  EXPECT_GE(fList.ColumnWidth(3), fList.header()->fontMetrics().horizontalAdvance(QStringLiteral("Tag")));
  // "Tag" had no earlier width to return to. Staying below 90 shows that it was not given the one
  // remembered for Size.
  EXPECT_LT(fList.ColumnWidth(3), 90);
  menu.close();
}

TEST_F(ListViewFixture, ARightClickOnTheHeaderOpensTheColumnMenuAndNotTheListsMenu) {
  int listMenus = 0;
  fList.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&fList, &QWidget::customContextMenuRequested, [&] { ++listMenus; });
  fList.show();
  QHeaderView& header = *fList.header();
  QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(20, 5), header.mapToGlobal(QPoint(20, 5)));
  // sendEvent delivers the event before it returns, so the counter and the menu can be checked at
  // once, without running the event loop.
  QApplication::sendEvent(header.viewport(), &onHeader);
  EXPECT_EQ(listMenus, 0);
  auto* const menu = fList.findChild<QMenu*>(QStringLiteral("ColumnHeaderMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The menu is closed before the second event, so that the click on the rows is tested without an
  // open popup.
  menu->close();

  QContextMenuEvent onRows(QContextMenuEvent::Mouse, QPoint(20, 20), fList.viewport()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(fList.viewport(), &onRows);
  EXPECT_EQ(listMenus, 1);
}

TEST(ListView, AnEmptyListShowsItsMessageBelowTheHeader) {
  TListViewEx list;
  list.resize(300, 120);
  list.AddColumn("Pattern", 200);
  list.SetEmptyListMessage("No patterns have been defined yet.");
  list.show();
  const QImage picture = list.grab().toImage();
  qel::testing::SaveScreenshot(list, QStringLiteral("ListViewEx_EmptyListMessage"));
  // Some pixel of the message's first line differs from the background.
  const QPoint origin = list.viewport()->mapTo(&list, QPoint(0, 0));
  // The reference pixel lies to the right of and below the scanned block, x 5 to 199 and y 2 to
  // 13. The test relies on nothing being drawn at that point.
  const QColor background = picture.pixelColor(origin + QPoint(280, 40));
  bool drawn = false;
  // One differing pixel is enough, and both loops stop at it.
  for (int x = 5; x < 200 && !drawn; ++x)
    for (int y = 2; y < 14 && !drawn; ++y) drawn = picture.pixelColor(origin + QPoint(x, y)) != background;
  EXPECT_TRUE(drawn);
  EXPECT_GT(origin.y(), 0);  // the header sits above it
}

// The sort state and the widths in the registry under the list's key.
class ListViewSettingsFixture : public ::testing::Test {
 protected:
  // The object name is needed, since SettingsKey is empty without one and nothing would be stored.
  // The list is handed out as a unique_ptr so that the test decides when it is destroyed, which is
  // when the settings are written.
  static std::unique_ptr<TListViewEx> MakeList() {
    auto list = std::make_unique<TListViewEx>();
    list->setObjectName(QStringLiteral("PatternList"));
    list->SetAutoSaveSettings(true);
    list->AddColumn("Name", 100);
    list->AddColumn("Size", 80);
    for (const char* caption : {"b", "c", "a"}) (void)list->Add(caption, false);
    return list;
  }
  // Spelled out instead of taken from SettingsKey, so that a changed key layout makes the tests
  // fail.
  static std::string Key() { return "Software\\QEL Software\\" + TProductInfo::Title() + "\\PatternList"; }
  // Stores numbers as text too, the form the list itself uses. A failed ASSERT leaves only this
  // helper; the test body goes on.
  static void Write(const std::string& section, const char* name, const std::string& value) {
    TRegIniFile ini;
    ASSERT_TRUE(ini.OpenKey(Key(), true));
    ini.WriteString(section, name, value);
  }
  // Gives -99 both for a missing key and for a missing value. It cannot be confused with -1, the
  // sort column of an unsorted list.
  static int Read(const std::string& section, const char* name) {
    TRegIniFile ini;
    return ini.OpenKey(Key(), false) ? ini.ReadInteger(section, name, -99) : -99;
  }

  // A fixture member outlives the locals of the test body, so a list that saves on destruction
  // still writes inside this scoped root.
  platform::testing::TScopedRegistryRoot fRegistry;
};

TEST_F(ListViewSettingsFixture, SortAndWidthsAreReadOnceTheListIsSetUpAndWrittenWhenItGoes) {
  ASSERT_TRUE(fRegistry.IsReady());
  Write("", "SortColumn", "0");
  Write("", "SortOrder", "2");
  // Width 0 is a valid stored width, not a missing one: the column comes up hidden and is saved as
  // 0 again.
  Write("ListColumn1", "Width", "0");
  {
    auto list = MakeList();
    QApplication::processEvents();
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_EQ(list->SortDirection(), TListViewEx::TSortDirection::sdDescending);
    EXPECT_EQ(list->Items().Item(0).Caption, "c");
    EXPECT_EQ(list->ColumnWidth(0), 100);  // nothing stored: unchanged
    EXPECT_EQ(list->ColumnWidth(1), 0);
    list->SetColumnWidth(0, 140);
    // Moves from column 0 descending to column 1, which starts ascending; hence the 1 expected
    // below for both the column and the order.
    list->ColumnClick(1);
  }
  EXPECT_EQ(Read("", "SortColumn"), 1);
  EXPECT_EQ(Read("", "SortOrder"), 1);
  EXPECT_EQ(Read("ListColumn0", "Width"), 140);
  EXPECT_EQ(Read("ListColumn1", "Width"), 0);
}

TEST_F(ListViewSettingsFixture, StoredValuesThatAreNoUsableNumbersChangeNothing) {
  ASSERT_TRUE(fRegistry.IsReady());
  // Each value fails in its own way: "first" is no number, 7 is past the last sort direction, -5
  // is below 0 and 99999999 is above the limit of 32767. In each case the list keeps what it had.
  Write("", "SortColumn", "first");
  Write("", "SortOrder", "7");
  Write("ListColumn0", "Width", "-5");
  Write("ListColumn1", "Width", "99999999");
  auto list = MakeList();
  QApplication::processEvents();
  EXPECT_EQ(list->SortColumn(), -1);
  EXPECT_EQ(list->SortDirection(), TListViewEx::TSortDirection::sdNone);
  EXPECT_EQ(list->ColumnWidth(0), 100);
  EXPECT_EQ(list->ColumnWidth(1), 80);
  EXPECT_EQ(list->Items().Item(0).Caption, "b");  // not sorted
}

TEST_F(ListViewSettingsFixture, WithoutAutoSaveOrWithoutANameNothingIsStored) {
  ASSERT_TRUE(fRegistry.IsReady());
  {
    // Both lists live in this block, so their destructors have run, and could have saved, before
    // the registry is looked at.
    auto list = MakeList();
    list->SetAutoSaveSettings(false);
    list->ColumnClick(0);
    TListViewEx unnamed;
    unnamed.AddColumn("Name", 50);
    unnamed.SetAutoSaveSettings(true);
    unnamed.ColumnClick(0);
    // Auto save is on here, so only the empty key keeps this list from storing anything.
    EXPECT_EQ(unnamed.SettingsKey(), "");
  }
  EXPECT_EQ(Read("", "SortColumn"), -99);
  TRegIniFile ini;
  // Looks in the program's own key, where a list without a name would end up. A missing key passes
  // as well as a key without the value.
  EXPECT_FALSE(ini.OpenKey("Software\\QEL Software\\" + TProductInfo::Title(), false) && ini.ValueExists("SortColumn"));
}

}  // namespace
}  // namespace qel
