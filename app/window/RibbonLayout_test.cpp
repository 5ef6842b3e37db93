#include "app/window/RibbonLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "app/window/RibbonCommandTable.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Ribbon.h"

namespace qel {
namespace {

// Every name the layout uses, controls, parts, menu items and groups alike.
void RlCollect(const std::vector<TRibbonControl>& pControls, std::set<QString>& pNames) {
  for (const TRibbonControl& control : pControls) {
    for (const QString& name : {control.Name, control.Part})
      if (!name.isEmpty()) pNames.insert(name);
    RlCollect(control.Items, pNames);
  }
}

std::set<QString> RlLayoutNames() {
  const TRibbonLayout& layout = MainWindowRibbonLayout();
  std::set<QString> names{layout.HelpAction};
  for (const TRibbonTab& tab : layout.Tabs) {
    names.insert(tab.Name);
    for (const TRibbonGroup& group : tab.Groups) {
      names.insert(group.Name);
      RlCollect(group.Controls, names);
    }
  }
  RlCollect(layout.ApplicationMenu, names);
  return names;
}

TEST(RibbonLayoutTest, EveryNameIsARowAndTheUnusedRowsHaveNoControl) {
  const std::set<QString> names = RlLayoutNames();
  for (const QString& name : names)
    EXPECT_TRUE(FindRibbonCommand(name.toStdString()).has_value()) << name.toStdString();
  for (const char* unused :
       {"CmdRefresh", "ConTabResultList", "GrpDummy", "GrpFileGroups", "MaxSizeCheckBoxAction", "MaxSizeComboBoxAction",
        "MaxSizeSpinEditAction", "MinSizeCheckBoxAction", "MinSizeComboBoxAction", "MinSizeSpinEditAction",
        "RenameAction", "SizeFilterPopupAction", "TabFilters", "TrayIconShowHideAction"}) {
    EXPECT_TRUE(FindRibbonCommand(unused).has_value()) << unused;
    EXPECT_EQ(names.count(QString::fromLatin1(unused)), 0U) << unused;
  }
  // The rows the layout uses and the unused ones are the whole table.
  EXPECT_EQ(names.size() + 14, RibbonCommandTable().size());
}

TEST(RibbonLayoutTest, CaptionActionsAreMadeOnlyWhereTheOwnerHasNone) {
  QObject owner;
  auto* own = new QAction("Mine", &owner);
  own->setObjectName("TabHome");
  CreateRibbonCaptionActions(owner);
  EXPECT_EQ(owner.findChildren<QAction*>("TabHome").size(), 1);
  EXPECT_EQ(own->text(), "Mine");
  for (const auto& [name, caption] :
       {std::pair{"TabOperations", "Ope&rations"}, std::pair{"GrpStartStop", "Start / Stop"},
        std::pair{"HdrExplorer", "File manager"}, std::pair{"CmdExcludeFilter", "E&xclude filter"},
        std::pair{"OptionsAction", "&Miscellaneous"}, std::pair{"ApplicationAction", "&Application"}}) {
    auto* action = owner.findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->text().toStdString(), caption);
  }
  EXPECT_NE(owner.findChild<QAction*>("SizefilterToggleAction"), nullptr);
}

// A ribbon over an owner that holds an action for every row of the table.
class RibbonLayoutWidgetTest : public ::testing::Test {
 protected:
  RibbonLayoutWidgetTest() {
    CreateRibbonCaptionActions(fActions);
    for (const TRibbonMarkupElement& row : RibbonCommandTable()) {
      const QString name = QString::fromLatin1(row.Name.data(), static_cast<int>(row.Name.size()));
      if (fActions.findChild<QAction*>(name) != nullptr) continue;
      auto* action = new QAction(name, &fActions);
      action->setObjectName(name);
    }
    fRibbon = std::make_unique<TQelRibbon>(MainWindowRibbonLayout(), fActions);
    fRibbon->resize(1400, 150);
    fRibbon->show();
  }
  // The entries of the application drop-down of one variant of the options group.
  QStringList ApplicationMenuOf(int pVariant) {
    const QList<QToolButton*> buttons = fRibbon->findChildren<QToolButton*>("ApplicationAction");
    int seen = 0;
    for (QToolButton* button : buttons) {
      if (seen++ != pVariant) continue;
      QStringList names;
      for (QAction* action : button->menu()->actions())
        names << (action->isSeparator() ? "|" + action->text() : action->objectName());
      return names;
    }
    return {};
  }

  QObject fActions;
  std::unique_ptr<TQelRibbon> fRibbon;
};

TEST_F(RibbonLayoutWidgetTest, TheFiveTabsShowTheirGroupsAndControlsInOrder) {
  constexpr std::uint32_t kUnelevated = kRibbonModeAlways | kRibbonModeUnelevated;
  fRibbon->SetApplicationModes(kUnelevated | kRibbonModeStartButton | kRibbonModeDebugLog);
  ASSERT_EQ(fRibbon->TabCount(), 5);
  const QStringList expected[] = {
      {"GrpStartStop", "GrpFilter", "GrpSearch", "GrpDateFilters", "GrpSizeFilters", "GrpResultList", "GrpSort",
       "GrpMySearches", "GrpDebug"},
      {"GrpOpen", "GrpClipboard", "GrpOrganize", "GrpSelect", "GrpExport"},
      {"GrpUnit", "GrpResultList", "GrpSort", "GrpShowOrHide"},
      {"GrpOptions", "GrpFilterOptions", "GrpTools", "GrpApplication"},
      {"GrpHelp", "GrpVersion"}};
  for (int tab = 0; tab < 5; ++tab) EXPECT_EQ(fRibbon->GroupNames(tab), expected[tab]) << tab;

  struct TCase {
    int Tab;
    const char* Group;
    QStringList Controls;
  };
  for (const TCase& test : {
           TCase{0, "GrpStartStop", {"StartSearchAction", "StopSearchAction", "ResetSearchAction"}},
           TCase{0, "GrpFilter", {"IncludeFilesAction", "IncludeFoldersAction", "FileGroupsCollectionAction"}},
           TCase{0,
                 "GrpDateFilters",
                 {"DateAccessedCheckBoxAction", "DateAccessedIntervalAction", "DateCreatedCheckBoxAction",
                  "DateCreatedIntervalAction", "DateModifiedCheckBoxAction", "DateModifiedIntervalAction"}},
           TCase{0, "GrpSizeFilters", {"SizefilterToggleAction"}},
           TCase{0, "GrpSort", {"SortColumnCollectionAction", "SortAscendingAction", "SortDescendingAction",
                                "AutoSortAction"}},
           TCase{1, "GrpClipboard", {"CopyPathToClipboardAction", "CopyNameToClipboardAction",
                                     "CopySearchResultsAction", "CutSearchResultsAction"}},
           TCase{1, "GrpExport", {"CmdExport"}},
           TCase{2, "GrpUnit", {"UnitMixedAction", "UnitTBAction", "UnitGBAction", "UnitMBAction", "UnitKBAction",
                                "UnitBytesAction"}},
           TCase{2, "GrpResultList", {"CmdDateTimeFormat", "CmdFontSize", "VisibleColumnsCollectionAction",
                                      "CmdToggleThumbnails"}},
           TCase{3, "GrpOptions", {"ApplicationAction", "LanguageCollectionAction", "OptionsAction"}},
           TCase{3, "GrpFilterOptions", {"CmdExcludeFilter", "OpenFileGroupsAction", "OpenContentFilterAction"}},
           TCase{4, "GrpVersion", {"AboutAction", "CheckForUpdateAction", "WhatsNewAction"}},
       }) {
    SCOPED_TRACE(test.Group);
    EXPECT_EQ(fRibbon->ControlNames(test.Tab, test.Group), test.Controls);
  }

  // The split buttons: their button part and the menu below it.
  auto* sizes = qobject_cast<QToolButton*>(fRibbon->ControlOf("SizefilterToggleAction"));
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(sizes->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(sizes->defaultAction()->objectName(), "SizefilterAction");
  QStringList sizeItems;
  for (QAction* action : sizes->menu()->actions()) sizeItems << (action->isSeparator() ? "|" : action->objectName());
  EXPECT_EQ(sizeItems, (QStringList{"|", "SizefilterEmptyAction", "SizefilterTinyAction", "SizefilterSmallAction",
                                    "SizefilterMediumAction", "SizefilterLargeAction", "SizefilterHugeAction",
                                    "SizefilterGiganticAction", "SizefilterCustomAction", "|",
                                    "SizefilterCustomizeAction"}));

  for (int tab = 0; tab < 5; ++tab) {
    fRibbon->SetCurrentTab(tab);
    const QString name = fActions.findChild<QAction*>(MainWindowRibbonLayout().Tabs[tab].Name)->text().remove('&');
    testing::SaveScreenshot(*fRibbon, "ribbon_tab_" + name.toLower());
  }
}

TEST_F(RibbonLayoutWidgetTest, ModesPickTheOptionsVariantAndTheOptionalGroups) {
  struct TCase {
    std::uint32_t Modes;
    QStringList Home;
    QStringList Options;
  };
  const QStringList homeBase{"GrpFilter",     "GrpSearch", "GrpDateFilters", "GrpSizeFilters",
                             "GrpResultList", "GrpSort",   "GrpMySearches"};
  for (const TCase& test : {
           TCase{kRibbonModeAlways | kRibbonModeUnelevated, homeBase,
                 {"GrpOptions", "GrpFilterOptions", "GrpTools", "GrpApplication"}},
           TCase{kRibbonModeAlways | kRibbonModeElevated, homeBase, {"GrpOptions", "GrpFilterOptions", "GrpTools"}},
           TCase{kRibbonModeAlways | kRibbonModeElevated | kRibbonModeStartButton,
                 QStringList{"GrpStartStop"} + homeBase,
                 {"GrpOptions", "GrpFilterOptions", "GrpTools"}},
           TCase{kRibbonModeAlways | kRibbonModeUnelevated | kRibbonModeDebugLog, homeBase + QStringList{"GrpDebug"},
                 {"GrpOptions", "GrpFilterOptions", "GrpTools", "GrpApplication"}},
       }) {
    SCOPED_TRACE(test.Modes);
    fRibbon->SetApplicationModes(test.Modes);
    EXPECT_EQ(fRibbon->GroupNames(0), test.Home);
    EXPECT_EQ(fRibbon->GroupNames(3), test.Options);
    fRibbon->SetCurrentTab(3);
    EXPECT_EQ(fRibbon->IsCurrentlyDisplayed("StartAsAdminAction"), (test.Modes & kRibbonModeUnelevated) != 0);
  }

  // The two variants of the options group differ only in the skip entry.
  const QStringList head{"|Start", "AlwaysStartAsAdminAction"};
  const QStringList tail{"AutoStartAction", "DisableSplashScreenAction", "|File manager"};
  EXPECT_EQ(ApplicationMenuOf(0).mid(0, 5), head + tail);
  EXPECT_EQ(ApplicationMenuOf(1).mid(0, 6), head + QStringList{"SkipUACAction"} + tail);
  // Only the shown variant counts as displayed.
  fRibbon->SetApplicationModes(kRibbonModeAlways | kRibbonModeElevated);
  const QList<QToolButton*> variants = fRibbon->findChildren<QToolButton*>("ApplicationAction");
  ASSERT_EQ(variants.size(), 2);
  EXPECT_FALSE(variants[0]->isVisible());
  EXPECT_TRUE(variants[1]->isVisible());
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("ApplicationAction"));
}

TEST_F(RibbonLayoutWidgetTest, TheApplicationMenuHoldsItsThreeGroups) {
  QMenu* const menu = fRibbon->ApplicationMenuButton().menu();
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions())
    entries << (action->isSeparator() ? QStringLiteral("|")
                : action->menu() != nullptr && action->objectName().isEmpty() ? ">" + action->text()
                                                                             : action->objectName());
  EXPECT_EQ(entries, (QStringList{"SelectSearchDirectoryAction", ">Search field", "NewInstanceAction", "|",
                                  "ExportAction", ">ExportAction", "PrintSearchResults", ">PrintSearchResults", "|",
                                  "ShowHelpAction", ">ShowHelpAction", "StdActionExit"}));
  // The search-field menu is headed by its group and holds the two refreshes.
  QStringList searchField;
  for (QAction* action : menu->actions()[1]->menu()->actions())
    searchField << (action->isSeparator() ? "|" + action->text() : action->objectName());
  EXPECT_EQ(searchField, (QStringList{"|Search field", "RefreshResultsAction", "RefreshIndexAction"}));
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("RibbonHelpAction"));
}

TEST(RibbonSettingsFileTest, KeepsTheMinimisedStateAndTheFilesOtherContent) {
  testing::TTemporaryFolder folder;
  const std::string file = folder / "RibbonOptions.xml";
  EXPECT_FALSE(ReadRibbonMinimized(file));
  ASSERT_TRUE(WriteRibbonMinimized(file, true));
  EXPECT_TRUE(ReadRibbonMinimized(file));
  ASSERT_TRUE(WriteRibbonMinimized(file, false));
  EXPECT_FALSE(ReadRibbonMinimized(file));

  const std::string other = folder.WriteFile("Other.xml", "<RibbonOptions><Toolbar>x</Toolbar></RibbonOptions>");
  ASSERT_TRUE(WriteRibbonMinimized(other, true));
  std::ifstream in(other);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<Toolbar>x</Toolbar>"), std::string::npos) << text;
  EXPECT_TRUE(ReadRibbonMinimized(other));

  // A file that does not parse reads as not minimised.
  EXPECT_FALSE(ReadRibbonMinimized(folder.WriteFile("Broken.xml", "<RibbonOptions><Minimized>true")));
}

}  // namespace
}  // namespace qel
