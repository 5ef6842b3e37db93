/*
 * Drives the column selection dialog through its public interface and checks the rows of its list,
 * the filter, and the column ids handed back after OK or Cancel. The fixture builds the dialog
 * over a fake provider but does not show it, so a test can set pre-checked columns, custom columns
 * or events first and then call Show to have the list filled. ColumnDialogRows turns the list into
 * plain strings, so that one comparison covers order, captions and check marks. The last test uses
 * the default provider instead, whose columns are not fixed here, and so checks little more than
 * positions and lower bounds.
 */
#include "shell/controls/ColumnSelectionDialog.h"

#include <QtWidgets/QListWidget>
#include "shell/controls/SearchEditTesting.h"

#include <map>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "shell/controls/SearchEdit.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A folder of five columns, one of them without a title (never offered).
class TColumnDialogFakeProvider final : public TObject, public IQelShellColumnProvider {
 public:
  // The order is part of the test data: the unchosen ids are expected back in this order
  // (WriteTime before Attributes), although the list shows "attributes" above "Date modified".
  TShellColumnIdArray GetColumns(const std::shared_ptr<IItemIdList>&, bool) override {
    return {TShellColumns::Name(), TShellColumns::WriteTime(), TShellColumns::Size(), TShellColumns::Attributes(),
            TShellColumns::CreateTime()};
  }
  TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>&, const TShellColumnId& column) override {
    // The lower-case "attributes" is deliberate test data: it sorts above "Date modified" only
    // when case is ignored, since by character code "a" comes after "D".
    static const std::map<TShellColumnId, std::string> titles = {{TShellColumns::Name(), "Name"},
                                                                 {TShellColumns::WriteTime(), "Date modified"},
                                                                 {TShellColumns::Size(), "Size"},
                                                                 {TShellColumns::Attributes(), "attributes"},
                                                                 {TShellColumns::CreateTime(), ""}};
    TColumnInfo info = TColumnInfo::Create(0, column);
    // The lookup throws for an id that is not in the map, so a column added to GetColumns needs an
    // entry here too.
    info.fTitle = titles.at(column);
    return info;
  }
};

// Gives the rows in list order, a checked one with a leading "+". A row without a check box reads
// as unchecked and so appears as its bare caption.
std::vector<std::string> ColumnDialogRows(const TQelShellColumnSelectionDialog& dialog) {
  std::vector<std::string> rows;
  for (int i = 0; i < dialog.ColumnsList().count(); ++i) {
    const QListWidgetItem* row = dialog.ColumnsList().item(i);
    rows.push_back((row->checkState() == Qt::Checked ? "+" : "") + row->text().toStdString());
  }
  return rows;
}

class ColumnSelectionDialogTest : public ::testing::Test {
 protected:
  ColumnSelectionDialogTest() : fDialog(nullptr, std::make_shared<TColumnDialogFakeProvider>()) {}
  void Show() {
    fDialog.show();
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return fDialog.isVisible(); }));
  }
  // Sees only the rows the present filter leaves in the list. A caption that is absent or occurs
  // twice throws, which ends the test as a failure instead of returning a wrong row.
  QListWidgetItem& Row(const std::string& caption) {
    const auto found = fDialog.ColumnsList().findItems(QString::fromStdString(caption), Qt::MatchExactly);
    if (found.size() != 1) throw std::runtime_error("no row " + caption);
    return *found.front();
  }

  TQelShellColumnSelectionDialog fDialog;
};

TEST_F(ColumnSelectionDialogTest, CheckedColumnsComeFirstThenTheOthersByCaption) {
  fDialog.SelectedColumns() = {TShellColumns::Size()};
  fDialog.AddCustomColumn(TShellColumns::CreateCustomId(7), "Bytes on disk");
  Show();
  // Name comes out checked although only Size was asked for, and the custom column is sorted in
  // among the unchecked folder columns rather than appended.
  EXPECT_EQ(ColumnDialogRows(fDialog),
            (std::vector<std::string>{"+Name", "+Size", "attributes", "Bytes on disk", "Date modified"}));
  EXPECT_TRUE(fDialog.SelectedColumns().empty()) << "the pre-checked set was taken over";
  EXPECT_EQ(fDialog.windowTitle(), "Select columns...");
}

TEST_F(ColumnSelectionDialogTest, FilterByTitleAndWithADotByCanonicalName) {
  Show();
  struct TCase {
    const char* filter;
    std::vector<std::string> rows;
  };
  const TCase cases[] = {
      {"", {"+Name", "attributes", "Date modified", "Size"}},
      {"SIZE", {"Size"}},
      {"date", {"Date modified"}},
      {"system", {}},  // no dot: titles only
      {"system.size", {"Size"}},
      {"system.", {"+Name", "attributes", "Date modified", "Size"}},
      {"nothing.here", {}},
  };
  // The filters run one after another on the same dialog. "date" finds its row right after "SIZE"
  // had hidden it, so a new filter must start from all columns and not narrow the rows left by the
  // last one.
  for (const auto& c : cases) {
    fDialog.ApplyFilter(c.filter);
    EXPECT_EQ(ColumnDialogRows(fDialog), c.rows) << '"' << c.filter << '"';
  }
  // The filter box drives the same filter, trimmed, after its pause.
  qel::testing::SearchEditType(fDialog.FilterEdit(), " system.SIZE ");
  // The box waits before it applies typed text, so the event loop has to run until the expected
  // row appears; comparing at once would still see the old rows.
  EXPECT_TRUE(qel::testing::ProcessEventsUntil(
      [this] { return ColumnDialogRows(fDialog) == std::vector<std::string>{"Size"}; }));
  // Escape empties the box and the filter.
  qel::testing::SearchEditSendKey(fDialog.FilterEdit(), Qt::Key_Escape);
  EXPECT_TRUE(fDialog.FilterEdit().text().isEmpty());
  EXPECT_EQ(fDialog.ColumnsList().count(), 4);
}

TEST_F(ColumnSelectionDialogTest, OkReportsEveryColumnAlsoTheFilteredOut) {
  Show();
  // The check marks are set under one filter and looked at under another, so they have to outlive
  // the rows that show them.
  fDialog.ApplyFilter("size");
  Row("Size").setCheckState(Qt::Checked);
  fDialog.ApplyFilter("date");
  Row("Date modified").setCheckState(Qt::Checked);
  // Checking and then unchecking must leave the column among the unchosen ones, as if it had never
  // been touched.
  Row("Date modified").setCheckState(Qt::Unchecked);
  fDialog.ApplyFilter("");
  EXPECT_EQ(Row("Size").checkState(), Qt::Checked);
  // The name column cannot be unchecked.
  EXPECT_FALSE(Row("Name").flags() & Qt::ItemIsUserCheckable);
  // The missing flag stops only the user; setCheckState ignores it. The dialog itself must put the
  // mark back for the next line to hold.
  Row("Name").setCheckState(Qt::Unchecked);
  EXPECT_EQ(Row("Name").checkState(), Qt::Checked);
  // This filter leaves only "attributes" in the list when OK comes, yet all four columns must be
  // reported.
  fDialog.ApplyFilter("attr");

  fDialog.Accept();
  EXPECT_EQ(fDialog.result(), QDialog::Accepted);
  EXPECT_EQ(fDialog.SelectedColumns(), (std::vector<TShellColumnId>{TShellColumns::Name(), TShellColumns::Size()}));
  EXPECT_EQ(fDialog.DeselectedColumns(),
            (std::vector<TShellColumnId>{TShellColumns::WriteTime(), TShellColumns::Attributes()}));
}

TEST_F(ColumnSelectionDialogTest, CancelChoosesNothing) {
  fDialog.SelectedColumns() = {TShellColumns::Size()};
  Show();
  // One column is pre-checked and one is checked by hand, so that Cancel has to drop both kinds.
  Row("attributes").setCheckState(Qt::Checked);
  fDialog.Cancel();
  EXPECT_EQ(fDialog.result(), QDialog::Rejected);
  EXPECT_TRUE(fDialog.SelectedColumns().empty());
}

TEST_F(ColumnSelectionDialogTest, SingleSelectionReportsTheSelectedRowOnly) {
  fDialog.SetMultiSelect(false);
  Show();
  EXPECT_FALSE(Row("Size").flags() & Qt::ItemIsUserCheckable);
  fDialog.Accept();
  EXPECT_TRUE(fDialog.SelectedColumns().empty()) << "no row selected";
  fDialog.show();
  EXPECT_EQ(fDialog.ColumnsList().count(), 4) << "a second showing offers the columns once";
  // The current row alone decides the result here. No unchosen columns are reported either,
  // because those belong to the mode with check boxes.
  fDialog.ColumnsList().setCurrentItem(&Row("Size"));
  fDialog.Accept();
  EXPECT_EQ(fDialog.SelectedColumns(), std::vector<TShellColumnId>{TShellColumns::Size()});
  EXPECT_TRUE(fDialog.DeselectedColumns().empty());
}

TEST_F(ColumnSelectionDialogTest, EventsChangeHideAndAddColumns) {
  fDialog.OnColumnsAdd = [](TQelShellColumnSelectionDialog&, const TShellColumnId& column, std::string& caption,
                            bool& hide) {
    // Hiding removes the column from the offer, and the changed caption also decides the place:
    // Size now sorts under "Length", after "Date modified".
    if (column == TShellColumns::Attributes()) hide = true;
    if (column == TShellColumns::Size()) caption = "Length";
  };
  // Two more columns; the last call both names one and finishes.
  int calls = 0;
  fDialog.OnAdditionalColumnsAdd = [&calls](TQelShellColumnSelectionDialog&, TShellColumnId& column,
                                            std::string& caption, bool& finished) {
    // The first call yields "Own 1" and asks for more; the second yields "Own 2" and sets
    // finished. Both rows are expected, so the column of the finishing call must be taken before
    // the loop ends.
    ++calls;
    column = TShellColumns::CreateCustomId(calls);
    caption = "Own " + std::to_string(calls);
    finished = calls == 2;
  };
  Show();
  EXPECT_EQ(ColumnDialogRows(fDialog),
            (std::vector<std::string>{"+Name", "Date modified", "Length", "Own 1", "Own 2"}));
}

TEST_F(ColumnSelectionDialogTest, AFinishingCallWithNothingToAddAddsNoBlankRow) {
  fDialog.OnAdditionalColumnsAdd = [](TQelShellColumnSelectionDialog&, TShellColumnId&, std::string&,
                                      bool& finished) { finished = true; };
  Show();
  // Four is the provider's five columns less the one without a title.
  EXPECT_EQ(fDialog.AllColumns().size(), 4U);
  EXPECT_EQ(fDialog.ColumnsList().findItems("", Qt::MatchExactly).size(), 0);
}

TEST(ColumnSelectionDialog, ShowsTheColumnsOfARealFolder) {
  TQelShellColumnSelectionDialog dialog;
  dialog.SelectedColumns() = {TShellColumns::Size(), TShellColumns::WriteTime()};
  dialog.show();
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&dialog] { return dialog.isVisible(); }));
  ASSERT_GE(dialog.ColumnsList().count(), 3);
  // Name is checked by itself, which together with the two pre-checked columns makes three checked
  // rows at the top, numbers 0 to 2.
  EXPECT_EQ(dialog.ColumnsList().item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.ColumnsList().item(2)->checkState(), Qt::Checked);
  EXPECT_NE(dialog.ColumnsList().item(3)->checkState(), Qt::Checked);
  dialog.ApplyFilter("system.size");
  EXPECT_GE(dialog.ColumnsList().count(), 1);
  // The filter is emptied before the picture is taken, so that it shows the full list.
  dialog.ApplyFilter("");
  EXPECT_TRUE(qel::testing::SaveScreenshot(dialog, "column_selection_dialog"));
  dialog.Cancel();
}

}  // namespace
}  // namespace qel
