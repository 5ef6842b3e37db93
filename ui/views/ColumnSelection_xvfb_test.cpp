// The column dialog on a real X server, kept as a picture: visible columns
// first, then the own columns, a statistics type and shell groups.

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>

#include "columns/ShellColumns.h"
#include "model/results/ColumnInfoProviders.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ColumnSelection.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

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
  dialog.RegisterColumns({{TShellColumns::Size(), false, "alice", "alice"}},
                         {UserColumnFmtid, "Statistics for users", "Space occupied by elements owned by {0}"});
  auto& form = dialog.SelectionDialog();
  form.resize(420, 460);
  form.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&form] { return form.isVisible(); }, std::chrono::seconds(5)));
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(testing::SaveScreenshot(form, "ColumnSelectionDialog"));
  form.close();
}

}  // namespace
}  // namespace qel
