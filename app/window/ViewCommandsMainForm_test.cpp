/*
 * Runs the window's commands against a real TMainForm with a recording search engine and checks
 * what arrives in the list, the options and the restart hook. The fixture builds window and
 * actions anew for each test; a test triggers actions by object name and calls RunActionUpdates
 * before it reads check marks. The dialog test queues its clicks before the trigger, because the
 * trigger does not return until the dialog closes.
 */
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window/HelpCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/OptionCommands.h"
#include "app/window/ViewCommands.h"
#include "core/CommandLine.h"
#include "product/StartAsAdmin.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ButtonEx.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ColumnSelection.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

// Only the view and option commands are created here; the thumbnail test adds the help commands
// itself.
class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
    fForm->SetPreserveFormSettings(false);
    CreateViewCommands(*fForm, fActions);
    CreateOptionCommands(*fForm, fActions);
  }
  // Clears the restart hook and the window services, which are set through free functions and
  // would otherwise carry over into the next test. The form is disposed before it is destroyed.
  void TearDown() override {
    SetApplicationRestart({});
    fForm->Dispose();
    fForm.reset();
    SetMainWindowServices(nullptr);
  }
  // Throws instead of returning null, so a misspelt name fails the test with that name rather than
  // crashing on the dereference.
  QAction& Action(const char* pName) {
    auto* const action = fActions.findChild<QAction*>(QString::fromLatin1(pName));
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + pName);
    return *action;
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  std::unique_ptr<TMainForm> fForm;
  // Outlives the window, which TearDown resets before the members are destroyed; the view
  // commands' callbacks cope through their QPointer.
  QObject fActions;
};

TEST_F(WindowCommandsTest, EveryCommandHasOneActionOfItsName) {
  // A multiset keeps duplicates, so a command created twice counts 2 and fails just as an absent
  // one does.
  std::multiset<std::string> names;
  for (const QAction* action : fActions.findChildren<QAction*>()) names.insert(action->objectName().toStdString());
  for (const char* name :
       {"UnitMixedAction", "UnitBytesAction", "UnitKBAction", "UnitMBAction", "UnitGBAction", "UnitTBAction",
        "ShowDateAction", "ShowDateWithTimeShortAction", "ShowDateWithTimeLongAction", "FontSizeSmallAction",
        "FontSizeMediumAction", "FontSizeLargeAction", "FontSizeExtraLargeAction", "SortAscendingAction",
        "SortDescendingAction", "AutoSortAction", "ShowCheckboxAction", "HighlightingAction",
        "SelectAdditionalColumnsAction", "DarkThemeAction", "LightThemeAction", "AutoThemeAction",
        "AlwaysStartAsAdminAction", "SkipUACAction", "AutoStartAction", "DisableSplashScreenAction",
        "RunAsTrayIconAction", "MinimizeOnOpenFile", "HotkeyAction", "InAppStatisticsAction", "EnableHistory",
        "ShowStartButtonAction", "AutoCheckDrives", "ProcessFileChangesAction", "AzureRegistrationAction",
        "CoreholdConfigurationAction", "StartAsAdminAction", "NewInstanceAction", "StdActionExit",
        "TrayIconShowHideAction", "WriteOptionsAction"})
    EXPECT_EQ(names.count(name), 1U) << name;
  RunActionUpdates(fActions);
  for (const char* name : {"HotkeyAction", "NewInstanceAction", "StdActionExit", "TrayIconShowHideAction"})
    EXPECT_TRUE(Action(name).isEnabled()) << name << ": the window serves it";
}

TEST_F(WindowCommandsTest, CommandsActOnTheWindowsListAndSearchBox) {
  Action("FontSizeLargeAction").trigger();
  // Large is 12 points, and 12 * 2 + 6 = 30 pixels at 96 DPI.
  EXPECT_EQ(fForm->SearchResultList().DefaultNodeHeight(), 30);

  // The first visible column is looked up only when there is no sort column, so the test has to
  // start in that state.
  ASSERT_LT(fForm->SearchResultList().Header().SortColumn(), 0);
  Action("SortDescendingAction").trigger();
  EXPECT_TRUE(fSetting.Options->GetSortBy().IsValid()) << "the first visible column's id is stored";
  EXPECT_GE(fForm->SearchResultList().Header().SortColumn(), 0) << "the list sorts by it";

  std::vector<std::string> restarts;
  // Records the parameters in place of a real restart.
  SetApplicationRestart([&](bool, std::string_view pParameters) { restarts.emplace_back(pParameters); });
  SetProcessArguments({});
  fForm->SearchComboBox().SetText(QStringLiteral("/UNINSTALL_ALL *.log"));
  Action("StartAsAdminAction").trigger();
  // The switch is dropped from the search text and the rest arrives as one quoted argument.
  EXPECT_EQ(restarts, std::vector<std::string>{"'*.log'"});
}


// The result list header's right-click menu holds the window's More Columns
// command; run from there, the column dialog's ticked Owner reaches the
// header after OK.
TEST_F(WindowCommandsTest, TheHeadersMenuOpensTheColumnDialogOverTheResultList) {
  auto* const menu = fForm->findChild<QMenu*>(QStringLiteral("HeaderPopupMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* const more = menu->actions().front();
  EXPECT_EQ(more->objectName(), "SelectAdditionalColumnsAction");
  EXPECT_EQ(more->text(), "&More Columns...");
  QHeaderView& header = *fForm->SearchResultList().header();
  emit header.customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(menu->isVisible());
  menu->close();

  const auto presenter =
      std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(fForm->GetResultListPresenter());
  ASSERT_NE(presenter, nullptr);
  const TShellColumnId owner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);
  // Looks the column up by id on each call, so no column index is held across the dialog.
  const auto ownerShown = [&] {
    for (int column = 0; column < fForm->SearchResultList().Header().ColumnCount(); ++column)
      if (presenter->GetColumnId(column) == owner) return !fForm->SearchResultList().HeaderEx().isSectionHidden(column);
    return false;
  };
  ASSERT_FALSE(ownerShown());
  bool ticked = false;
  // A zero timer fires only once an event loop runs, here the dialog's own, entered by the trigger
  // further down. Queued after that trigger it would come too late.
  QTimer::singleShot(0, [&] {
    for (QWidget* const window : QApplication::topLevelWidgets()) {
      auto* const form = dynamic_cast<TQelActionSearcherResultsForm*>(window);
      if (form == nullptr || !form->isVisible()) continue;
      for (const auto& item : form->ActionSearcher()->Items()) {
        const auto* const entry = dynamic_cast<const TColumnInfoSearchBoxItem*>(item.get());
        if (entry == nullptr || entry->ColumnInfo().ColumnID != owner) continue;
        item->SetChecked(true);
        // Records that the row was found; otherwise a missing Owner row would show only as a
        // column that did not appear.
        ticked = true;
      }
      // Clicked even if no row matched, so the dialog closes and the test fails on its checks
      // instead of hanging.
      form->OkButton().click();
    }
  });
  more->trigger();
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(ownerShown());
}

// The five sizes and the split button's toggle act on the window's result
// list: the tree hides behind the grid and comes back, and the toggle goes
// back to the size used last.
TEST_F(WindowCommandsTest, TheThumbnailCommandsSwitchTheResultListAndTheToggleReturnsToTheLastSize) {
  CreateHelpCommands(*fForm, fActions);
  RunActionUpdates(fActions);
  for (const char* name : {"ToggleThumbnailViewAction", "ShowThumbnailsActionDisabled", "ShowThumbnailsActionSmall",
                           "ShowThumbnailsActionMedium", "ShowThumbnailsActionLarge", "ShowThumbnailsActionExtraLarge"})
    EXPECT_TRUE(Action(name).isEnabled()) << name;
  EXPECT_TRUE(Action("ShowThumbnailsActionDisabled").isChecked());

  Action("ShowThumbnailsActionSmall").trigger();
  RunActionUpdates(fActions);
  EXPECT_TRUE(Action("ShowThumbnailsActionSmall").isChecked());
  EXPECT_FALSE(Action("ShowThumbnailsActionDisabled").isChecked());
  EXPECT_TRUE(fForm->SearchResultList().isHidden());
  EXPECT_EQ(fSetting.Options->GetLastThumbnailMode(), TThumbnailMode::small) << "the size shown is remembered";

  // The check moves to Disabled while the small size stays remembered, which is what the second
  // toggle returns to.
  Action("ToggleThumbnailViewAction").trigger();
  RunActionUpdates(fActions);
  EXPECT_TRUE(Action("ShowThumbnailsActionDisabled").isChecked());
  EXPECT_FALSE(fForm->SearchResultList().isHidden());
  Action("ToggleThumbnailViewAction").trigger();
  RunActionUpdates(fActions);
  EXPECT_TRUE(Action("ShowThumbnailsActionSmall").isChecked()) << "back to the size used last";
}

}  // namespace
}  // namespace qel
