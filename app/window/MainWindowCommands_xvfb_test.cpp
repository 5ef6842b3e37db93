// Every command a user can reach in the real window's command area and its
// menus, walked as a user clicks them: each enabled one must do something a
// user sees (an option changed, the clipboard, the list's selection, a
// program opened, a dialog or message, a search started or stopped, a menu
// with entries, the window changed). A command that does nothing must be
// disabled.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/MainWindow.h"
#include "app/window/ModalDialogTesting.h"
#include "app/window/WindowRestore.h"
#include "core/logging/TaskDialog.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/PresenterIDs.h"
#include "model/search/SearchContainer.h"
#include "product/ExplorerCommandFactory.h"
#include "product/ExplorerVerbs.h"
#include "product/StartAsAdmin.h"
#include "shell/ItemVerbs.h"
#include "tests/PathsTesting.h"
#include "ui/kit/FileManagerProperties.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Ribbon.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/locations/ScanTargetBrowser.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"
#include "ui/views/VirtualTreeView.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

// The main window links the preview's browser engine, which makes an OpenGL
// context when the application starts; Mesa keeps an allocation of the
// driver it unloads, and Qt's PDF view its scroller's recogniser and its
// renderer's thread. The full unwinder finds the driver's caller.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\nleak:QScroller::grabGesture\nleak:QPdfPageRenderer\n";
}

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace stdfs = std::filesystem;

// What a user sees change when a command runs.
enum class TMwcEffect {
  Options,     // an option (in the options file, a command's check mark) or a file of the desktop's settings
  Filter,      // the filters of the next search and the labels that show them
  Clipboard,   // the clipboard's content
  Selection,   // the rows selected in the result list
  Opened,      // a file, folder or address handed to the desktop's opener
  Message,     // a dialog, an error or a task dialog
  Search,      // a search started, stopped or cleared
  Window,      // the window's panes, caption or placement
  Restart,     // the program asked to start again
};

// Each command of the window that may be enabled, and what it does. Commands
// with no entry must be disabled.
const std::map<std::string, TMwcEffect>& MwcEffects() {
  using enum TMwcEffect;
  static const std::map<std::string, TMwcEffect> effects = {
      // Searching.
      {"StartSearchAction", Search}, {"StopSearchAction", Search}, {"ResetSearchAction", Search},
      {"RefreshResultsAction", Search}, {"RefreshIndexAction", Search},
      {"SelectSearchDirectoryAction", Message},
      {"IncludeZipFilesAction", Options}, {"ContentSearchAction", Options},
      {"MatchNormalizedTextAction", Options},
      // Filters.
      {"IncludeFilesAction", Options}, {"IncludeFoldersAction", Options}, {"ExcludeFilterAction", Options},
      {"UseExcludeFilterAction", Options}, {"DateAccessedCheckBoxAction", Filter},
      {"DateCreatedCheckBoxAction", Filter}, {"DateModifiedCheckBoxAction", Filter},
      {"SizefilterAction", Filter}, {"SizefilterEmptyAction", Filter}, {"SizefilterTinyAction", Filter},
      {"SizefilterSmallAction", Filter}, {"SizefilterMediumAction", Filter},
      {"SizefilterLargeAction", Filter}, {"SizefilterHugeAction", Filter},
      {"SizefilterGiganticAction", Filter}, {"SizefilterCustomAction", Filter},
      // The file-type, content-extension and exclude-pattern editors.
      {"OpenFileGroupsAction", Message}, {"OpenContentFilterAction", Message},
      {"CustomizeExcludeFilterAction", Message},
      // The results.
      {"OpenAction", Opened}, {"OpenInExplorerAction", Opened}, {"OpenPropertiesAction", Message},
      {"CopyPathToClipboardAction", Clipboard}, {"CopyNameToClipboardAction", Clipboard},
      {"CopyFolderPathToClipboardAction", Clipboard}, {"CopySearchResultsAction", Clipboard},
      {"CutSearchResultsAction", Clipboard}, {"SelectAllSearchResultsAction", Selection},
      // The delete's confirmation.
      {"DeleteAction", Message},
      {"SelectNoneAction", Selection}, {"InvertSelectionAction", Selection},
      {"CopySearchResultsToClipBoard", Clipboard},
      // The save dialog of the results (offered while an exporter is registered).
      {"ExportAction", Message}, {"ExportAsTextAction", Message}, {"ExportAsCsvAction", Message},
      // The view.
      {"UnitMixedAction", Options}, {"UnitTBAction", Options}, {"UnitGBAction", Options},
      {"UnitMBAction", Options}, {"UnitKBAction", Options}, {"UnitBytesAction", Options},
      {"ShowDateAction", Options}, {"ShowDateWithTimeShortAction", Options},
      {"ShowDateWithTimeLongAction", Options}, {"FontSizeSmallAction", Options},
      {"FontSizeMediumAction", Options}, {"FontSizeLargeAction", Options},
      {"FontSizeExtraLargeAction", Options}, {"SortAscendingAction", Options},
      {"SortDescendingAction", Options}, {"AutoSortAction", Options}, {"ShowCheckboxAction", Options},
      {"ShowFilePreviewAction", Window}, {"HighlightingAction", Options},
      {"DarkThemeAction", Options}, {"LightThemeAction", Options}, {"AutoThemeAction", Options},
      // The application's options.
      {"AlwaysStartAsAdminAction", Options}, {"SkipUACAction", Options}, {"AutoStartAction", Options},
      {"DisableSplashScreenAction", Options}, {"ShowStartContextMenuEntry", Options},
      {"ShowSearchContextMenuEntry", Options}, {"RunAsTrayIconAction", Options},
      {"MinimizeOnOpenFile", Options}, {"HotkeyAction", Message}, {"InAppStatisticsAction", Options},
      {"EnableHistory", Options}, {"ShowStartButtonAction", Options}, {"AutoCheckDrives", Options},
      {"ProcessFileChangesAction", Options}, {"AzureRegistrationAction", Message},
      {"CoreholdConfigurationAction", Message}, {"StartAsAdminAction", Restart},
      {"WriteOptionsAction", Options}, {"PortableAction", Message}, {"FilePrintSetup", Message},
      // Help.
      {"ShowHelpAction", Opened}, {"RibbonHelpAction", Opened}, {"ShowKnowledgeBaseAction", Opened},
      {"GiveFeedbackAction", Opened}, {"AboutAction", Message}, {"WhatsNewAction", Opened},
      {"TrayIconShowHideAction", Window}, {"LanguageCollectionAction", Options},
  };
  return effects;
}

// Started as a new process of this program (a test program here), or ending
// it: not run by the walk; the start-up and end-to-end tests run them.
const std::set<std::string>& MwcNotRun() {
  static const std::set<std::string> names = {"NewInstanceAction", "StdActionExit"};
  return names;
}

// The recording engine, which also counts the rescans of its roots.
class TMwcEngine final : public testing::TRecordingSearchEngine {
 public:
  void RefreshRoots(const TSearchPaths&) override { ++Refreshes; }
  int Refreshes = 0;
};

std::string MwcFileText(const std::string& pPath) {
  std::ifstream stream(pPath, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// The names of the files below the folder, the options file left out.
std::string MwcListing(const std::string& pFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : stdfs::recursive_directory_iterator(pFolder, error))
    if (entry.path().filename() != "Settings.xml") names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

// What the user sees, as text per kind of effect.
struct TMwcState {
  std::map<TMwcEffect, std::string> Parts;
};

class MainWindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    // Before the services are built, as the program registers it.
    static const bool browser = (InstallScanTargetBrowser(), true);
    (void)browser;
    testing::RegisterSearchBoxEngineServices();
    InstallItemVerbs();
    InstallFileManagerProperties();
    // The context-menu entries go to the test's registry as the program writes them.
    tolvane::InstallExplorerCommandFactory();
    // The desktop's opener: a script that notes what it was given.
    stdfs::create_directories(fFolder / "bin");
    const std::string opener = fFolder / "bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << fFolder / "opened" << "'\n";
    stdfs::permissions(opener, stdfs::perms::owner_all);
    fPath.emplace("PATH", fFolder / "bin" + ":" + std::string(std::getenv("PATH")));
    SetTaskDialogHandler([this](TTaskDialogProperties&) {
      ++fTaskDialogs;
      return mrClose;
    });
    SetApplicationRestart([this](bool, std::string_view) { ++fRestarts; });

    fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
    fForm->SetPreserveFormSettings(false);
    fForm->resize(1280, 800);
    fForm->show();
    fForm->activateWindow();
    (void)testing::ProcessEventsUntil([this] { return fForm->isActiveWindow(); }, 3s);

    // Three files of a local folder in the list, the first one selected.
    fRoot->SetState(RootStateBit(rsAccessible));
    std::vector<std::shared_ptr<IHierarchicalObject>> items;
    stdfs::create_directories(fFolder / "data");
    for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"}) {
      (void)fFolder.WriteFile(std::string("data/") + name, "x");
      items.push_back(fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / (std::string("data/") + name)));
    }
    fList = TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
    fList->AddRange(items);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return Tree().RootNodeCount() == 3; }, 5s));

    // A modal dialog that opens is noted and closed, as a user would.
    fDialogCloser.emplace();
  }
  void TearDown() override {
    if (fDialogCloser) fDialogCloser->Stop();
    if (fForm) fForm->Dispose();
    fForm.reset();
    if (fList) fList->Clear();
    SetTaskDialogHandler(nullptr);
    SetApplicationRestart({});
    SetNewStyleContextMenu({});
  }

  TVirtualStringTreeEx& Tree() const { return fForm->SearchResultList(); }

  // The options file, the commands' check marks as the idle update shows
  // them, and the files of the user's home and settings folders.
  std::string OptionsText() {
    fSetting.Options->WriteOptions();
    std::string text = MwcFileText(fSetting.Options->GetXMLFileName());
    RunActionUpdates(fForm->ActionManager());
    for (const QAction* action : fForm->ActionManager().findChildren<QAction*>())
      if (action->isCheckable()) text += action->objectName().toStdString() + (action->isChecked() ? "+" : "-");
    return text + MwcListing(fFolder.Path()) + MwcListing(fSetting.Folder.Path());
  }
  // The filters a search would take now, and the labels that show them.
  std::string FilterText() {
    const auto filter = fSetting.Options->GetFilterOptions();
    std::string text = std::to_string(static_cast<int>(filter->GetSizeFilter().SelectedPreset)) +
                       std::to_string(filter->GetDateAccessedFilterActive()) +
                       std::to_string(filter->GetDateCreatedFilterActive()) +
                       std::to_string(filter->GetDateModifiedFilterActive());
    for (const QLabel* label : fForm->FilterPanel().findChildren<QLabel*>())
      if (label->isVisible()) text += "|" + label->text().toStdString();
    return text;
  }
  TMwcState State() {
    using enum TMwcEffect;
    TMwcState state;
    state.Parts[Options] = OptionsText();
    state.Parts[Filter] = FilterText();
    const QMimeData* const clip = QGuiApplication::clipboard()->mimeData();
    state.Parts[Clipboard] =
        clip != nullptr ? (clip->formats().join(QLatin1Char(',')) + QLatin1Char('|') + clip->text()).toStdString()
                        : std::string();
    std::string selection;
    for (PVirtualNode node = Tree().GetFirst(); node != nullptr; node = Tree().GetNext(node))
      selection += Tree().IsSelected(node) ? '1' : '0';
    state.Parts[Selection] = selection;
    state.Parts[Opened] = MwcFileText(fFolder / "opened");
    state.Parts[Message] = std::to_string(fDialogCloser->Count()) + "/" + std::to_string(fSetting.Errors.size()) + "/" +
                           std::to_string(fTaskDialogs);
    state.Parts[Search] = std::to_string(fEngine->Queries.size()) + "/" + std::to_string(fEngine->Stops) + "/" +
                          std::to_string(fEngine->Discards) + "/" + std::to_string(fEngine->Refreshes);
    state.Parts[Window] = std::to_string(fForm->PreviewPane().isVisible()) + "/" +
                          std::to_string(fForm->isVisible()) + "/" + std::to_string(fForm->isMinimized()) + "/" +
                          fForm->windowTitle().toStdString();
    state.Parts[Restart] = std::to_string(fRestarts);
    return state;
  }
  // The list as each command finds it: all three rows, the first one
  // selected, as a click on it leaves it, with the focus.
  void ResetList() {
    Tree().ClearSelection();
    Tree().SetSelected(Tree().GetFirst(), true);
    Tree().setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    (void)testing::ProcessEventsUntil([] { return false; }, 20ms);
    RunActionUpdates(fForm->ActionManager());
  }

  // Runs the action and checks that the effect its table entry names came.
  void RunAndCheck(QAction& pAction, const std::string& pWhere) {
    const std::string name = pAction.objectName().toStdString();
    SCOPED_TRACE(pWhere + " " + name + " \"" + pAction.text().toStdString() + "\"");
    if (MwcNotRun().contains(name)) return;
    // The choice in force of a set of choices (a unit, a language) stays as it is.
    if (pAction.isChecked() && ((pAction.actionGroup() != nullptr && pAction.actionGroup()->isExclusive()) ||
                                name.empty()))
      return;
    const auto effect = MwcEffects().find(name);
    if (effect == MwcEffects().end()) {
      ADD_FAILURE() << "enabled, but does nothing known: " << name;
      return;
    }
    ResetList();
    if (!pAction.isEnabled() || !pAction.isVisible()) return;
    // The same help request within a second counts once: a key held down.
    if (name == "ShowHelpAction" || name == "RibbonHelpAction")
      (void)testing::ProcessEventsUntil([] { return false; }, 1100ms);
    const TMwcState before = State();
    try {
      pAction.trigger();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "raised: " << error.what();
      return;
    }
    const auto changed = [&] { return State().Parts[effect->second] != before.Parts.at(effect->second); };
    EXPECT_TRUE(testing::ProcessEventsUntil(changed, 5s)) << "no effect seen";
    fRun.insert(name);
  }

  // The entries of a menu and its sub-menus that a user can choose.
  void WalkMenu(QMenu& pMenu, const std::string& pWhere) {
    for (QAction* action : pMenu.actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      RunActionUpdates(fForm->ActionManager());
      if (!action->isEnabled()) continue;
      if (action->menu() != nullptr) {
        WalkMenu(*action->menu(), pWhere + " > " + action->text().toStdString());
        continue;
      }
      // Entries of a collection (one per language) stand for their collection.
      RunAndCheck(*action, pWhere);
    }
  }

  testing::TSearchBoxTestSetting fSetting;
  const testing::TTemporaryFolder fFolder;
  const testing::TQuietScopedEnvironment fHome{"HOME", fFolder.Path()};
  const testing::TQuietScopedEnvironment fData{"XDG_DATA_HOME", fFolder / "share"};
  std::optional<testing::TQuietScopedEnvironment> fPath;
  const std::shared_ptr<TMwcEngine> fEngine = New<TMwcEngine>();
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fFolder.Path(), "file:");
  std::unique_ptr<TMainForm> fForm;
  PResultList fList;
  std::optional<testing::TModalDialogCloser> fDialogCloser;
  int fTaskDialogs = 0;
  int fRestarts = 0;
  std::set<std::string> fRun;
};

TEST_F(MainWindowCommandsTest, EveryEnabledCommandOfTheCommandAreaDoesSomethingAUserSees) {
  TQelRibbon& ribbon = fForm->Ribbon();
  std::set<QWidget*> seen;
  for (int tab = 0; tab < ribbon.TabCount(); ++tab) {
    ribbon.SetCurrentTab(tab);
    (void)testing::ProcessEventsUntil([] { return false; }, 50ms);
    RunActionUpdates(fForm->ActionManager());
    const std::string where = "tab " + std::to_string(tab);
    for (QToolButton* button : ribbon.findChildren<QToolButton*>()) {
      if (!button->isVisible() || !seen.insert(button).second) continue;
      RunActionUpdates(fForm->ActionManager());
      if (!button->isEnabled()) continue;
      QAction* const action = button->defaultAction();
      QMenu* const menu = button->menu() != nullptr ? button->menu() : action != nullptr ? action->menu() : nullptr;
      // A button that only opens its menu shows entries to choose from.
      if (button->popupMode() == QToolButton::InstantPopup && menu != nullptr) {
        const QList<QAction*> entries = menu->actions();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [](QAction* a) { return !a->isSeparator() && a->isEnabled() && a->isVisible(); }))
            << where << " " << button->objectName().toStdString() << ": an enabled menu without entries";
        WalkMenu(*menu, where + " " + button->objectName().toStdString());
        continue;
      }
      if (action != nullptr) RunAndCheck(*action, where);
      if (menu != nullptr) WalkMenu(*menu, where + " " + button->objectName().toStdString());
    }
    for (QCheckBox* box : ribbon.findChildren<QCheckBox*>()) {
      if (!box->isVisible() || !box->isEnabled() || !seen.insert(box).second) continue;
      if (QAction* const action = fForm->ActionManager().findChild<QAction*>(box->objectName()))
        RunAndCheck(*action, where);
      else
        ADD_FAILURE() << "a check box without its command: " << box->objectName().toStdString();
    }
  }
  // The walk reached the result commands at all.
  for (const char* name : {"OpenAction", "CopyPathToClipboardAction", "OpenPropertiesAction", "SelectNoneAction"})
    EXPECT_TRUE(fRun.contains(name)) << name;
}

}  // namespace
}  // namespace qel
