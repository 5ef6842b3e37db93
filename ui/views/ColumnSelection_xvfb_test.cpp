// The column dialog on a real X server, kept as a picture: visible columns
// first, then the own columns, a statistics type and shell groups.

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include <utility>
#include <vector>

#include "columns/ShellColumns.h"
#include "model/results/ColumnInfoProviders.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ColumnSelection.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

// Apart from waiting for the window, the test only asserts that SaveScreenshot reports success. It
// checks nothing about the entries themselves.
TEST(ColumnSelectionOnScreen, GroupsVisibleOwnStatisticsAndShellColumns) {
  InstallPaletteColors();
  TColumnSelectionDialog dialog(nullptr);
  const auto shell = [](const char* name) { return TShellColumnId::FromString(name); };
  dialog.RegisterColumns({{shell("System.Author"), false, "Authors", "System.Author"},
                          {shell("System.Title"), true, "Title", "System.Title"},
                          {TShellColumns::Attributes(), false, "Attributes", "System.FileAttributes"}},
                         {ShellColumnTypeId, "Shell/Windows Explorer columns", ""});
  dialog.RegisterColumns({{TShellColumns::Name(), true, "Name", "Name"},
                          {TShellColumns::Size(), true, "Size", "Size"},
                          {TShellColumns::Owner(), false, "Owner", "Owner"}},
                         {CustomColumnTypeId, "Tolvane columns", ""});
  // The id is the same Size id as in the group above, here under another type, hidden and with its
  // own caption. One id therefore appears in two groups.
  dialog.RegisterColumns({{TShellColumns::Size(), false, "alice", "alice"}},
                         {UserColumnFmtid, "Statistics for users", "Space occupied by elements owned by {0}"});
  auto& form = dialog.SelectionDialog();
  form.resize(420, 460);
  form.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&form] { return form.isVisible(); }, std::chrono::seconds(5)));
  // The condition is never true, so this pumps events for the full 200 ms to let painting settle.
  // The false result is expected and ignored.
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(testing::SaveScreenshot(form, "ColumnSelectionDialog"));
  form.close();
}

// Opened as the result list opens it, at the size it comes up with, then
// widened: the entries always run to the list's right edge.
TEST(ColumnSelectionOnScreen, TheModalDialogsEntriesRunToTheRightEdge) {
  InstallPaletteColors();
  TColumnSelectionDialog dialog(nullptr);
  dialog.RegisterColumns({{TShellColumns::Name(), true, "Name", "Name"},
                          {TShellColumns::Owner(), false, "Owner", "Owner"},
                          {TShellColumns::Size(), false, "Space occupied on the volume, counted in clusters",
                           "Allocated"}},
                         {CustomColumnTypeId, "Tolvane columns", ""});
  auto& form = dialog.SelectionDialog();
  TVirtualStringTreeEx& list = form.ResultList();
  // Each pair holds the right end of column 0 and the width of the list's viewport. The timer
  // callback fills it by reference while ShowModal runs.
  std::vector<std::pair<int, int>> measured;
  const auto measure = [&] {
    const QHeaderView& header = *list.header();
    measured.emplace_back(header.sectionPosition(0) + header.sectionSize(0), list.viewport()->width());
  };
  // ShowModal blocks until the dialog closes, so the work is queued first and runs inside the
  // dialog's event loop. The click on Cancel at its end is what lets ShowModal return.
  QTimer::singleShot(0, [&] {
    // A search opens the groups, long caption and all.
    form.SearchInputEdit().setText("o");
    testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    measure();
    EXPECT_TRUE(testing::SaveScreenshot(form, "ColumnSelectionDialogModal"));
    // The second measurement needs a list of another width, to show that the column follows a
    // resize and not just the opening size.
    form.resize(form.width() + 200, form.height());
    testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    measure();
    EXPECT_TRUE(testing::SaveScreenshot(form, "ColumnSelectionDialogWidened"));
    form.CancelButton().click();
  });
  EXPECT_EQ(dialog.ShowModal(), kColumnDialogCancel);
  // Two entries prove that the callback ran to its end. The assertion must be fatal because
  // measured[0] and measured[1] are indexed below.
  ASSERT_EQ(measured.size(), 2u);
  for (const auto& [columnEnd, listWidth] : measured) EXPECT_EQ(columnEnd, listWidth);
  // Without this, a resize that never reached the list would pass, since the second pair would
  // just repeat the first.
  EXPECT_GT(measured[1].second, measured[0].second);
}

}  // namespace
}  // namespace qel
