/*
 * Drives a real list over a temporary folder and checks what its columns, header, menu and
 * remembered widths do together. The fixture creates four folder columns and two items; the tests
 * then act through the list's methods, its header or its menu entries, and compare ids in visual
 * order, widths, positions and events. Steps within a test share one list, so later expectations
 * often build on earlier ones. Widths set on the header reach the width store only when a column
 * is hidden or SaveColumns runs. Tests that depend on layout show the list first, and those that
 * depend on timers let events run until the result appears.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/Paneview.h"
#include "shell/controls/ColumnSelectionDialog.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/HeaderMenu.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using C = TShellColumns;

// A list over a folder that shows the folder's first four columns with the
// widths remembered for the folder's kind, as the derived lists do.
class TColumnsTestList : public testing::TTestShellList {
 public:
  void RestoreColumns() override {
    for (int shellIndex = 0; shellIndex < 4; ++shellIndex) {
      // Read before AddShellColumn, which sets the remembered width to 0. A negative value marks a
      // hidden column; it is passed on as 0, so the column gets its described width.
      const int remembered = ColumnWidths().Width(FolderKind(), shellIndex);
      AddShellColumn(shellIndex, remembered > 0 ? remembered : 0);
    }
    // Marks this kind of folder as done; otherwise SetColumnVisibility would start with a full
    // refresh.
    ColumnWidths().SetColumnsCreated(FolderKind(), true);
  }
  // Answers -1 for a column the list does not have and 0 for one that is hidden in place.
  [[nodiscard]] int WidthOf(const TShellColumnId& id) const {
    const int index = Columns().IndexOf(id);
    return index < 0 ? -1 : ReportView().header()->sectionSize(index);
  }
  [[nodiscard]] std::vector<std::string> VisibleCaptions() const {
    std::vector<std::string> result;
    for (const auto& id : GetVisibleColumns()) result.push_back(Columns().GetColumnBySHColumnId(id)->Caption);
    return result;
  }
};

class BaseShellListViewColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.resize(700, 300);
    // The folder comes before the columns because their ids and the key of their widths are taken
    // from the Paneview. Each item's three texts then belong to Size, Type and Modified, as the
    // caption fills the first column.
    fList.Paneview().SetFolder(fFolder.Path());
    fList.RestoreColumns();
    fList.Add("a.txt", {"1 KB", "Text", "today"});
    fList.Add("b.txt", {"2 KB", "Text", "today"});
  }
  // Asks the list for the title instead of spelling it out, so entries are looked up by the same
  // text that the menu and the dialog use.
  [[nodiscard]] std::string Title(const TShellColumnId& id) {
    std::string title;
    EXPECT_TRUE(fList.GetColumnTitle(id, title));
    return title;
  }

  // Declared before the list so that it is destroyed after it: the folder still exists while the
  // list goes away.
  testing::TTemporaryFolder fFolder;
  TColumnsTestList fList;
};

TEST_F(BaseShellListViewColumns, HideColumnAnswers) {
  struct Case {
    const char* what;
    TShellColumnId id;
    int answer;
  };
  // The rows run in order on one list: the second answer for Size depends on the row before it
  // having hidden the column.
  const Case cases[] = {
      {"a column the list does not show", C::CreateTime(), -3},
      {"the folder's first column", C::Name(), -2},
      {"a shown column", C::Size(), -1},
      {"the same column again, now hidden", C::Size(), -3},
      {"an id no folder has", C::CreateCustomId(7), -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fList.HideColumn(c.id), c.answer);
  }
  EXPECT_EQ(fList.GetVisibleColumns(), (TShellColumnIdArray{C::Name(), C::StorageType(), C::WriteTime()}));
}

TEST_F(BaseShellListViewColumns, HiddenFolderColumnComesBackWithItsWidthAndPlace) {
  fList.ReportView().header()->resizeSection(fList.Columns().IndexOf(C::Size()), 137);
  std::vector<std::pair<TShellColumnId, TShellColumnChange>> changes;
  fList.OnAfterShellColumnChanged = [&](TQelBaseShellListView*, const TShellColumnId& id, TShellColumnChange change) {
    changes.emplace_back(id, change);
  };

  EXPECT_EQ(fList.HideColumn(C::Size()), -1);
  // A folder column is removed when hidden, not just made invisible, so the count drops from four
  // to three.
  EXPECT_EQ(fList.Columns().Count(), 3);
  // Slot 1 is Size's folder number, and the minus sign marks it as hidden.
  EXPECT_EQ(fList.ColumnWidths().Width(TQelShellFolder::SF_FILESYSTEMFOLDER, 1), -137);
  // The items' texts moved with the columns: the type is now the first sub-item.
  EXPECT_EQ(fList.Model().data(fList.Model().index(0, fList.Columns().IndexOf(C::StorageType()))).toString(),
            QStringLiteral("Text"));

  // Against Name (0), Type (2) and Modified (3), the key 1 fits right behind Name, which is
  // position 1.
  EXPECT_EQ(fList.ShowColumn(C::Size()), 1);
  EXPECT_EQ(fList.WidthOf(C::Size()), 137);
  EXPECT_EQ(fList.GetVisibleColumns(),
            (TShellColumnIdArray{C::Name(), C::Size(), C::StorageType(), C::WriteTime()}));
  // One event per change, although the column was taken out and built anew in between.
  EXPECT_EQ(changes, (std::vector<std::pair<TShellColumnId, TShellColumnChange>>{
                         {C::Size(), TShellColumnChange::scRemoved}, {C::Size(), TShellColumnChange::scAdded}}));

  // A column never hidden starts with the folder's width; it goes after the
  // columns with lower folder numbers, even when the user moved them.
  fList.ReportView().header()->moveSection(3, 1);  // Modified before Size
  // The order is now Name, Modified, Size, Type. The search starts at the right and stops at Type,
  // whose number is already lower, so the column stays at the end.
  EXPECT_EQ(fList.ShowColumn(C::CreateTime()), 4);
  EXPECT_GT(fList.WidthOf(C::CreateTime()), 0);
  // An id that is neither in the list nor known to the folder is refused.
  EXPECT_EQ(fList.ShowColumn(C::CreateCustomId(3)), -1);
}

// Refilling the list resets the model; the header keeps what the user set.
TEST_F(BaseShellListViewColumns, RefillKeepsWidthsOrderAndHiddenColumns) {
  QHeaderView& header = *fList.ReportView().header();
  header.resizeSection(fList.Columns().IndexOf(C::Size()), 133);
  header.moveSection(3, 1);
  fList.AddCustomColumn(0, "Score", 90);
  fList.HideColumn(C::CreateCustomId(0));
  // Holds Name, Modified, Size and Type. Score is hidden and therefore absent, which is why its
  // section is checked separately at the end.
  const auto visible = fList.GetVisibleColumns();

  fList.BeginUpdate();
  fList.ClearItems();
  fList.Add("c.txt", {"3 KB", "Text", "today"});
  fList.EndUpdate();

  EXPECT_EQ(fList.WidthOf(C::Size()), 133);
  EXPECT_EQ(fList.GetVisibleColumns(), visible);
  EXPECT_TRUE(header.isSectionHidden(fList.Columns().IndexOf(C::CreateCustomId(0))));
}

TEST_F(BaseShellListViewColumns, ColumnAtPosFindsTheCellsColumn) {
  // Shown so that the rows are laid out and the cell has a rectangle to aim at.
  fList.show();
  QTreeView& view = fList.ReportView();
  const QRect size = view.visualRect(fList.Model().index(0, fList.Columns().IndexOf(C::Size())));
  ASSERT_TRUE(size.isValid());
  const auto* column = fList.ColumnAtPos(size.center());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->ShellColumnId, C::Size());
  // Two rows do not reach the bottom of the viewport, so this point lies below the last one, where
  // there is no cell.
  EXPECT_EQ(fList.ColumnAtPos(QPoint(size.center().x(), view.viewport()->height() - 2)), nullptr);
}

TEST_F(BaseShellListViewColumns, CustomColumnHidesInPlace) {
  // The result is a logical index. It can be compared with ShowColumn's visual position further
  // down because no section is moved in this test.
  const int position = fList.AddCustomColumn(0, "Score", 90);
  EXPECT_THROW(fList.AddCustomColumn(0, "Again", 90), EArgumentException);
  EXPECT_EQ(fList.HideColumn(C::CreateCustomId(0)), -1);
  // Four folder columns and the hidden one, which stays in the list.
  EXPECT_EQ(fList.Columns().Count(), 5);
  EXPECT_TRUE(fList.ReportView().header()->isSectionHidden(position));
  EXPECT_FALSE(fList.IsColumnVisible(C::CreateCustomId(0)));
  EXPECT_EQ(fList.HideColumn(C::CreateCustomId(0)), -3);
  EXPECT_EQ(fList.ShowColumn(C::CreateCustomId(0)), position);
  // The section reports 0 while hidden, so the 90 comes from the width saved when it was hidden.
  EXPECT_EQ(fList.WidthOf(C::CreateCustomId(0)), 90);
}

// Finds the menu's entry for a title; nullptr when there is none.
TQelHeaderMenuItem* ColumnsTestEntry(const QMenu& menu, const std::string& title) {
  // The cast passes over the separator and the last action, which are plain actions and not column
  // entries.
  for (QAction* action : menu.actions())
    if (auto* item = dynamic_cast<TQelHeaderMenuItem*>(action); item != nullptr && item->text().toStdString() == title)
      return item;
  return nullptr;
}

TEST_F(BaseShellListViewColumns, HeaderMenuListsTheFolderColumnsAndSwitchesThem) {
  fList.ReportView().header()->resizeSection(fList.Columns().IndexOf(C::Size()), 121);
  QMenu& menu = fList.GetHeaderMenu();
  struct Case {
    TShellColumnId id;
    bool checked;
    bool enabled;
  };
  const Case cases[] = {
      {C::Name(), true, false},        {C::Size(), true, true},        {C::StorageType(), true, true},
      {C::WriteTime(), true, true},    {C::CreateTime(), false, true}, {C::FileExtension(), false, true},
  };
  for (const auto& c : cases) {
    const std::string title = Title(c.id);
    SCOPED_TRACE(title);
    auto* entry = ColumnsTestEntry(menu, title);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, TQelHeaderMenuItem::FindBySHColId(menu, c.id));
    EXPECT_EQ(entry->isChecked(), c.checked);
    EXPECT_EQ(entry->isEnabled(), c.enabled);
  }
  EXPECT_EQ(menu.actions().back()->text(), QStringLiteral("Additional..."));

  // A veto puts the check back and changes nothing.
  bool allow = false;
  // The handler reads allow by reference, so the same handler vetoes the first click and permits
  // the later ones.
  fList.OnBeforeShellColumnChanged = [&](TQelBaseShellListView*, const TShellColumnId&, TShellColumnChange,
                                         bool& allowed) { allowed = allow; };
  auto* size = ColumnsTestEntry(menu, Title(C::Size()));
  // Triggering switches the check off before the list is asked; after the veto the list has to
  // switch it on again.
  size->trigger();
  EXPECT_TRUE(size->isChecked());
  EXPECT_TRUE(fList.IsColumnVisible(C::Size()));

  allow = true;
  // The entry pointer stays good across these clicks, because a click drops neither the menu nor
  // the entry of an ordinary column.
  size->trigger();
  EXPECT_FALSE(size->isChecked());
  EXPECT_FALSE(fList.IsColumnVisible(C::Size()));
  ColumnsTestEntry(menu, Title(C::CreateTime()))->trigger();
  EXPECT_TRUE(fList.IsColumnVisible(C::CreateTime()));
  size->trigger();
  // Size was hidden at 121 pixels and returns between Name and Type, even though another column
  // was added in the meantime.
  EXPECT_EQ(fList.GetColumnPosition(C::Size()), 1);
  EXPECT_EQ(fList.WidthOf(C::Size()), 121);
}

// The folder's columns as a folder describes them, with the file extension
// offered only on request and the access time under the creation time's title.
class TColumnsTestProvider : public TQelShellColumnProvider {
 public:
  TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>& folder, const TShellColumnId& column) override {
    TColumnInfo info = TQelShellColumnProvider::GetColumnInfo(folder, column);
    // The bit is added to the folder's own flags, and having it is enough for the menu to leave
    // the column out until it is shown.
    if (column == C::FileExtension()) info.fFlags |= 0x80;
    // The menu keeps the first of two equal titles, so the test expects the creation time's entry
    // to remain and this one to be missing.
    if (column == C::AccessTime()) info.fTitle = TQelShellColumnProvider::GetColumnInfo(folder, C::CreateTime()).fTitle;
    return info;
  }
};

TEST_F(BaseShellListViewColumns, HeaderMenuListsTitlesOnceAndOnRequestColumnsOnlyWhileShown) {
  // Also drops a menu built earlier, so the next one is made from this provider.
  fList.SetColumnProvider(std::make_shared<TColumnsTestProvider>());
  {
    // The reference lives in its own block because SetColumnVisibility below drops this menu.
    const QMenu& menu = fList.GetHeaderMenu();
    EXPECT_EQ(TQelHeaderMenuItem::FindBySHColId(menu, C::FileExtension()), nullptr);
    EXPECT_NE(TQelHeaderMenuItem::FindBySHColId(menu, C::CreateTime()), nullptr);
    EXPECT_EQ(TQelHeaderMenuItem::FindBySHColId(menu, C::AccessTime()), nullptr);
  }
  for (const bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "sticky entry" : "plain entry");
    // Showing the column discards the old menu, so the one fetched next is built while the column
    // is shown and lists it.
    ASSERT_GE(fList.SetColumnVisibility(C::FileExtension(), true), 0);
    const QMenu& menu = fList.GetHeaderMenu();
    auto* entry = TQelHeaderMenuItem::FindBySHColId(menu, C::FileExtension());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    entry->SetSticky(sticky);
    entry->trigger();
    EXPECT_FALSE(fList.IsColumnVisible(C::FileExtension()));
    // After hiding, the plain entry has left the menu and the sticky one remains. The second pass
    // can show the column again because the first one hid it.
    EXPECT_EQ(TQelHeaderMenuItem::FindBySHColId(menu, C::FileExtension()) != nullptr, sticky);
  }
}

TEST_F(BaseShellListViewColumns, AdditionalOpensTheColumnDialogAndAppliesItsChoice) {
  const std::string created = Title(C::CreateTime());
  const std::string size = Title(C::Size());
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  // The dialog is modal, so trigger() below does not return until it closes. The timer fires
  // inside the dialog's own event loop, finds it, changes two rows and accepts it. It has to be
  // started before the trigger.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<TQelShellColumnSelectionDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Stopped before the rows are touched, so the choice is made once.
    poll.stop();
    seen = true;
    QListWidget& rows = dialog->ColumnsList();
    for (int i = 0; i < rows.count(); ++i) {
      const std::string text = rows.item(i)->text().toStdString();
      if (text == created) rows.item(i)->setCheckState(Qt::Checked);
      if (text == size) rows.item(i)->setCheckState(Qt::Unchecked);
    }
    dialog->Accept();
  });
  poll.start();
  QMenu& menu = fList.GetHeaderMenu();
  ASSERT_EQ(menu.actions().back()->text(), QStringLiteral("Additional..."));
  // The menu is dropped once the choice is applied, so the reference is not used after this line.
  menu.actions().back()->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(fList.GetVisibleColumns(),
            (TShellColumnIdArray{C::Name(), C::StorageType(), C::WriteTime(), C::CreateTime()}));
}

// List mode: the column width fits the widest caption within the bounds.
TEST_F(BaseShellListViewColumns, ListModeColumnWidthFitsCaptions) {
  fList.SetViewStyle(TQelViewStyle::vsList);
  const QFontMetrics metrics = fList.IconView().fontMetrics();
  // Adds letters until the caption is at least the given width. The exact width depends on the
  // font, so the test measures it again before working out what to expect.
  const auto captionOf = [&](int pixels) {
    QString caption = QStringLiteral("x");
    while (metrics.horizontalAdvance(caption) < pixels) caption += QLatin1Char('x');
    return caption.toStdString();
  };
  // One width below the minimum, one between the bounds and one above the maximum. A caption under
  // 50 pixels gives 50 + 20 = 70, one between gives its own width plus 20, and the widest is cut
  // to 300.
  for (const int pixels : {10, 100, 400}) {
    SCOPED_TRACE(pixels);
    fList.ClearItems();
    const std::string caption = captionOf(pixels);
    fList.Add(caption);
    fList.AutoAdjustColumnWidths(50, 300);
    const int width = metrics.horizontalAdvance(QString::fromStdString(caption));
    const int expected = width > 300 ? 300 : std::max(50, width) + 20;
    EXPECT_EQ(fList.DefaultColumnWidth(), expected);
  }
  EXPECT_EQ(fList.DefaultColumnWidth(), 300);
}

TEST_F(BaseShellListViewColumns, HeaderMenuScreenshot) {
  fList.show();
  QMenu& menu = fList.GetHeaderMenu();
  // popup returns at once, unlike exec, so the test can wait for the menu and take its picture.
  menu.popup(fList.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(::qel::testing::ProcessEventsUntil([&] { return menu.isVisible(); }));
  ::qel::testing::SaveScreenshot(menu, "shell_list_header_menu");
  menu.hide();
}

TEST_F(BaseShellListViewColumns, WidthsAreKeptPerKindOfFolder) {
  // The order matters: widths are saved while the old kind of folder is still current, the columns
  // are then cleared with their widths kept, and the new ones are restored after the move.
  const auto showFolder = [&](auto&& navigate) {
    fList.SaveColumns();
    fList.ClearColumns(false);
    navigate();
    fList.RestoreColumns();
  };
  fList.ReportView().header()->resizeSection(0, 250);
  showFolder([&] { fList.Paneview().SetSpecialFolder(TQelShellFolder::SF_DRIVES); });
  ASSERT_EQ(fList.FolderKind(), TQelShellFolder::SF_DRIVES);
  // The drives have slots of their own, so the 250 set for the file folder does not show up here.
  EXPECT_NE(fList.WidthOf(C::Name()), 250);
  fList.ReportView().header()->resizeSection(0, 180);

  showFolder([&] { fList.Paneview().SetFolder(fFolder.Path()); });
  EXPECT_EQ(fList.WidthOf(C::Name()), 250);
  showFolder([&] { fList.Paneview().SetSpecialFolder(TQelShellFolder::SF_DRIVES); });
  EXPECT_EQ(fList.WidthOf(C::Name()), 180);

  // A second list remembers its own widths.
  TColumnsTestList other;
  other.Paneview().SetFolder(fFolder.Path());
  EXPECT_EQ(other.ColumnWidths().Width(TQelShellFolder::SF_FILESYSTEMFOLDER, 0), TQelColumnWidthStore::kNoWidth);

  fList.ResetColumnWidths();
  EXPECT_EQ(fList.ColumnWidths().Width(TQelShellFolder::SF_DRIVES, 0), TQelColumnWidthStore::kNoWidth);
  // Restoring the file folder's columns had cleared this slot, but leaving that folder again saved
  // the 250 once more. The reset then touched the drives alone, since they are the current kind.
  EXPECT_EQ(fList.ColumnWidths().Width(TQelShellFolder::SF_FILESYSTEMFOLDER, 0), 250);
}

TEST_F(BaseShellListViewColumns, AutoSizeColumnTakesTheRemainingWidth) {
  fList.show();
  const QHeaderView& header = *fList.ReportView().header();
  const auto sum = [&] {
    int total = 0;
    for (int i = 0; i < header.count(); ++i) total += header.sectionSize(i);
    return total;
  };
  fList.SetAutoSizeColumn(0);
  EXPECT_EQ(sum(), fList.ReportView().viewport()->width());

  fList.resize(900, 300);
  // The resize only starts the timer, so the sum matches after its wait has passed and events have
  // run.
  ASSERT_TRUE(::qel::testing::ProcessEventsUntil([&] { return sum() == fList.ReportView().viewport()->width(); }));

  // Narrower than the other columns: the auto-size column keeps 80.
  fList.resize(120, 300);
  // The other columns take more than the viewport offers, so the remainder falls below the minimum
  // and the minimum applies.
  ASSERT_TRUE(::qel::testing::ProcessEventsUntil([&] { return header.sectionSize(0) == 80; }));
}

// A column of the program's own placed among the folder's keeps its place
// once the columns are made: a folder column shown later goes around it.
TEST_F(BaseShellListViewColumns, CreatedCustomColumnKeepsItsPlaceAmongFolderColumns) {
  fList.DoCreateColumns();  // without a handler nothing happens
  fList.OnCreateColumns = [](TQelBaseShellListView* sender) {
    const int position = sender->AddCustomColumn(0, "Score", 60);
    sender->ReportView().header()->moveSection(position, 1);  // Name, Score, Size, Type, Modified
    sender->AddCustomColumn(1, "Last", 60);                   // stays after every folder column
  };
  fList.DoCreateColumns();
  // Score has folder columns to its right and is fixed where it stands. Last has none, so it keeps
  // -1 and sorts behind the folder's columns.
  EXPECT_EQ(fList.Columns().GetColumnBySHColumnId(C::CreateCustomId(0))->FixedPosition, 1);
  EXPECT_EQ(fList.Columns().GetColumnBySHColumnId(C::CreateCustomId(1))->FixedPosition, -1);

  ASSERT_EQ(fList.HideColumn(C::Size()), -1);
  // Size has key 1, the same as the fixed Score. The tie puts it behind Score, at position 2 and
  // not at 1.
  EXPECT_EQ(fList.ShowColumn(C::Size()), 2);
  EXPECT_EQ(fList.GetVisibleColumns(), (TShellColumnIdArray{C::Name(), C::CreateCustomId(0), C::Size(),
                                                             C::StorageType(), C::WriteTime(), C::CreateCustomId(1)}));
}

TEST_F(BaseShellListViewColumns, TextsBeyondTheColumnsGoToTheCustomColumns) {
  fList.AddCustomColumn(0, "Score", 60);
  fList.AddCustomColumn(1, "Rank", 60);
  // Six columns leave room for five texts, so the last two of these seven are surplus and replace
  // the empty ones kept for Score and Rank.
  auto& extra = fList.Add("c.txt", {"3 KB", "Text", "today", "", "", "high", "first"});
  auto& exact = fList.Add("d.txt", {"4 KB", "Text", "today", "low", "last"});
  fList.MoveCustomColumnTexts(extra);
  fList.MoveCustomColumnTexts(exact);
  EXPECT_EQ(extra.GetSubItems(), (std::vector<std::string>{"3 KB", "Text", "today", "high", "first"}));
  EXPECT_EQ(extra.Values().size(), 5U);
  extra.SetSubItemsFilled(true);
  EXPECT_EQ(extra.GetValue(C::CreateCustomId(1), true), "first");
  // Five texts fit exactly, so nothing is moved.
  EXPECT_EQ(exact.GetSubItems(), (std::vector<std::string>{"4 KB", "Text", "today", "low", "last"}));
}

TEST_F(BaseShellListViewColumns, RecordsAndTextFollowTheColumns) {
  fList.AddCustomColumn(0, "Score", 60);
  // Hidden in place, so the column still gets a record: the last one, with width 0 and the 60 kept
  // as its former width.
  fList.HideColumn(C::CreateCustomId(0));
  fList.ReportView().header()->resizeSection(fList.Columns().IndexOf(C::Size()), 121);
  fList.ReportView().header()->moveSection(3, 1);  // Modified before Size

  const auto records = fList.GetColumnRecords();
  ASSERT_EQ(records.size(), 5U);
  std::vector<TShellColumnId> ids;
  for (const auto& record : records) ids.push_back(record.ShColumnId);
  EXPECT_EQ(ids, (std::vector<TShellColumnId>{C::Name(), C::WriteTime(), C::Size(), C::StorageType(),
                                              C::CreateCustomId(0)}));
  // Size now stands third on screen, while its folder number is still 1 and its text is still the
  // item's first. The record keeps the three numbers apart.
  EXPECT_EQ(records[2].Width, 121);
  EXPECT_EQ(records[2].Index, 2);
  EXPECT_EQ(records[2].ShellIndex, 1);
  EXPECT_EQ(records[2].SubItemIndex, 0);
  EXPECT_FALSE(records[4].Visible);
  EXPECT_EQ(records[4].Width, 0);
  EXPECT_EQ(records[4].FormerWidth, 60);
}

TEST(ShellListColumnsText, OneLinePerColumnInDataOrder) {
  TQelShellListColumns columns;
  EXPECT_EQ(columns.ToString(), "");
  TQelShellListColumn name;
  name.Caption = "Name";
  TQelShellListColumn size;
  size.Caption = "Size";
  columns.Add(name);
  columns.Add(size);
  // Lines follow the order of adding. The first column shows the caption and has no sub-item,
  // hence -1; the second uses sub-item 0.
  EXPECT_EQ(columns.ToString(), "0: Name, SubItemIndex: -1\n1: Size, SubItemIndex: 0\n");
}

TEST_F(BaseShellListViewColumns, ResetColumnsForgetsWidthsAndReloadsItems) {
  fList.ReportView().header()->resizeSection(fList.Columns().IndexOf(C::Size()), 137);
  fList.HideColumn(C::Size());
  // Marked as filled so that the last check can tell whether the items were really reset.
  fList.Item(0).SetSubItemsFilled(true);
  fList.ResetColumns();
  EXPECT_EQ(fList.GetVisibleColumns(),
            (TShellColumnIdArray{C::Name(), C::Size(), C::StorageType(), C::WriteTime()}));
  EXPECT_NE(fList.WidthOf(C::Size()), 137);
  EXPECT_FALSE(fList.Item(0).SubItemsFilled());
}

TEST_F(BaseShellListViewColumns, HeaderMenuOnlyWhileSwitchedOnAndHeaderHeight) {
  fList.show();
  QHeaderView& header = *fList.ReportView().header();
  fList.SetShowHeaderContextMenu(false);
  // Emitting the signal stands for a right click on the header. With the switch off no menu is
  // even created, so the list has no QMenu child yet.
  emit header.customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(fList.findChild<QMenu*>(), nullptr);
  fList.SetShowHeaderContextMenu(true);
  emit header.customContextMenuRequested(QPoint(5, 5));
  auto* menu = fList.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->close();

  EXPECT_EQ(fList.GetHeaderHeight(), header.height());
  EXPECT_GT(fList.GetHeaderHeight(), 0);
  // Hiding does not change the header's own height, so the 0 shows that the hidden state is taken
  // into account.
  header.hide();
  EXPECT_EQ(fList.GetHeaderHeight(), 0);
}

}  // namespace
}  // namespace qel
