#include "ui/locations/PinDriveListPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(PinDriveListPanel, PinnedPathsSortFirstEachGroupInNaturalOrder) {
  struct {
    const char* path1;
    bool pinned1;
    const char* path2;
    bool pinned2;
    int expected;
  } const cases[] = {
      {"/z", true, "/a", false, -1},       // pinned before unpinned, whatever the names
      {"/a", false, "/z", true, 1},
      {"/data9", true, "/data10", true, -1},  // a run of digits compares by value
      {"/data10", false, "/data9", false, 1},
      {"/same", true, "/same", true, 0},
  };
  for (const auto& each : cases) {
    const int result = ComparePinnedPaths(each.path1, each.pinned1, each.path2, each.pinned2);
    EXPECT_EQ((result > 0) - (result < 0), each.expected) << each.path1 << " " << each.path2;
  }
}

struct TPinDriveListPanelFixture : ::testing::Test {
  TPinDriveListPanelFixture() {
    for (const auto* name : {"ticked", "plain", "data9", "data10"}) std::filesystem::create_directory(folder / name);
    panel.resize(900, 25);
    panel.AddPaths({folder / "ticked", "-" + (folder / "plain")}, false);
  }
  [[nodiscard]] std::vector<std::string> ListPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < panel.DriveList().ItemCount(); ++i) paths.push_back(panel.DriveList().GetFullPath(i));
    return paths;
  }
  testing::TTemporaryFolder folder;
  TQelPinDriveListPanel panel;
};

TEST_F(TPinDriveListPanelFixture, APinnedPathKeepsItsLabelWhileUnticked) {
  EXPECT_EQ(panel.PathLabel(folder / "plain"), nullptr);
  panel.PinItem(folder / "plain", true, false);
  ASSERT_NE(panel.PathLabel(folder / "plain"), nullptr);
  EXPECT_FALSE(panel.PathLabel(folder / "plain")->GetChecked());
  EXPECT_TRUE(panel.IsPinned(folder / "plain"));

  panel.PinItem(folder / "ticked", true, false);
  panel.DriveList().ReturnItemInList(folder / "ticked")->SetChecked(false);
  EXPECT_NE(panel.PathLabel(folder / "ticked"), nullptr);  // pinned: the label stays

  // Unpinning: an unticked path loses its label, a ticked one keeps it.
  panel.DriveList().ReturnItemInList(folder / "ticked")->SetChecked(true);
  panel.PinItems({folder / "plain", folder / "ticked"}, false, false);
  EXPECT_EQ(panel.PathLabel(folder / "plain"), nullptr);
  EXPECT_NE(panel.PathLabel(folder / "ticked"), nullptr);
  EXPECT_TRUE(panel.PinnedPaths().empty());
}

TEST_F(TPinDriveListPanelFixture, RemovingTheLabelUnpinsAndTheHandlerMayTurnThePinRound) {
  panel.PinItem(folder / "plain", true, false);
  panel.RemovePath(folder / "plain");
  EXPECT_FALSE(panel.IsPinned(folder / "plain"));

  std::vector<std::string> reported;
  panel.OnPinPath = [&](const std::string& path, bool& doPin) {
    reported.push_back(path);
    doPin = false;
  };
  panel.PinItem(folder / "ticked", true, false);
  EXPECT_FALSE(panel.IsPinned(folder / "ticked"));
  EXPECT_EQ(reported, std::vector<std::string>{folder / "ticked"});

  panel.PinItem(folder / "absent", true, false);  // no row, none made
  EXPECT_EQ(panel.DriveList().ItemCount(), 2);
  panel.OnPinPath = nullptr;
  panel.PinItem(folder / "data9", true, true);  // made unticked, pinned, labelled
  EXPECT_EQ(panel.DriveList().ItemCount(), 3);
  EXPECT_TRUE(panel.IsPinned(folder / "data9"));
  ASSERT_NE(panel.PathLabel(folder / "data9"), nullptr);
  EXPECT_FALSE(panel.PathLabel(folder / "data9")->GetChecked());
}

TEST_F(TPinDriveListPanelFixture, MenuOffersWhatTheSelectionNeedsAndTheColumnSortsPinnedFirst) {
  panel.AddPaths({"-" + (folder / "data10"), "-" + (folder / "data9")}, false);
  panel.PinItems({folder / "data10", folder / "data9"}, true, false);
  auto& list = panel.DriveList();
  for (const auto& path : {folder / "plain", folder / "data9"})
    list.SetItemSelected(list.IndexOf(*list.ReturnItemInList(path)), true);
  panel.UpdatePinMenu();
  EXPECT_TRUE(panel.PinPath->isVisible());
  EXPECT_TRUE(panel.UnpinPath->isVisible());
  EXPECT_EQ(panel.PinPath->text(), "Pin to list");
  EXPECT_EQ(panel.UnpinPath->text(), "Unpin from list");
  const auto actions = panel.Popup()->ContextMenu().actions();
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions[1], panel.PinPath);
  EXPECT_EQ(actions[2], panel.UnpinPath);
  EXPECT_EQ(panel.GetMenuItemByTag(102), panel.UnpinPath);

  ASSERT_GE(panel.PinColumnId() == TShellColumnId{} ? -1 : list.Columns().IndexOf(panel.PinColumnId()), 0);
  list.SetSortColumn(list.Columns().IndexOf(panel.PinColumnId()));
  list.Sort();
  if (list.ReverseSortOrder()) {
    list.SetReverseSortOrder(false);
    list.Sort();
  }
  EXPECT_EQ(ListPaths(),
            (std::vector<std::string>{folder / "data9", folder / "data10", folder / "plain", folder / "ticked"}));

  // A press into the pin column toggles the row's pin.
  panel.resize(600, 25);
  panel.show();
  panel.SetPopupShowing(true);
  QApplication::processEvents();
  auto& view = list.ReportView();
  const int row = list.IndexOf(*list.ReturnItemInList(folder / "plain"));
  const QRect cell = view.visualRect(view.model()->index(row, list.Columns().IndexOf(panel.PinColumnId())));
  ASSERT_TRUE(cell.isValid());
  testing::SendClick(*view.viewport(), cell.center());
  EXPECT_TRUE(panel.IsPinned(folder / "plain"));
  EXPECT_NE(panel.PathLabel(folder / "plain"), nullptr);
  testing::SaveScreenshot(*panel.Popup(), "PinDriveListPopup");
  panel.Popup()->hide();
}

TEST(PinDriveListPanel, PinCommandsTakeTheNewLanguagesTexts) {
  TQelPinDriveListPanel panel;
  SetTranslator([](std::string_view text) { return "[" + std::string(text) + "]"; });
  TLocalization::GetOnChange().Raise("xx");
  SetTranslator({});
  ASSERT_NE(panel.GetMenuItemByTag(101), nullptr);
  EXPECT_EQ(panel.GetMenuItemByTag(101)->text(), "[Pin to list]");
  EXPECT_EQ(panel.GetMenuItemByTag(101)->toolTip(), "[Pin this path permanently to the list]");
  EXPECT_EQ(panel.GetMenuItemByTag(102)->text(), "[Unpin from list]");
  EXPECT_EQ(panel.GetMenuItemByTag(102)->toolTip(), "[Unpin this path from the list]");
  TLocalization::GetOnChange().Raise("en");
  EXPECT_EQ(panel.GetMenuItemByTag(101)->text(), "Pin to list");
  // The strip's own texts change with them.
  EXPECT_EQ(panel.ExpandHint().text(), "<Click here to expand the list>");
}

}  // namespace
}  // namespace qel
