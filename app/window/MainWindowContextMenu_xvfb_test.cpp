// The result list's context menu of the real window, walked as a user uses
// it: on a file row and on a folder row of a real folder tree, every enabled
// entry is chosen from the menu, one at a time on a fresh selection and a
// fresh tree, and must do what its table row says (the clipboard, a file or
// folder made, moved to the trash or pasted, a program started, a dialog, the
// name editor). An enabled entry without a table row fails: it would be an
// entry that does nothing anyone checked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/MainWindow.h"
#include "export/HtmlExports.h"
#include "export/TextExports.h"
#include "options/locator/ServiceLocator.h"
#include "app/window/ModalDialogTesting.h"
#include "core/logging/TaskDialog.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "model/PresenterIDs.h"
#include "model/UserDialogs.h"
#include "model/search/SearchContainer.h"
#include "shell/ItemVerbs.h"
#include "tests/PathsTesting.h"
#include "ui/kit/CommandSlotsInstallation.h"
#include "ui/kit/FileManagerProperties.h"
#include "ui/kit/KitTesting.h"
#include "ui/locations/ScanTargetBrowser.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"
#include "ui/views/VirtualTreeView.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace stdfs = std::filesystem;

// What an entry must have done; the target is a text or a path, "{r}"
// standing for the temporary tree's folder.
enum class TMcmEffect {
  ClipboardText,   // the clipboard's text is the target
  ClipboardTable,  // the clipboard's text begins with the target (a table's header)
  ClipboardFiles,  // the clipboard holds the target as a file list (a file manager pastes it)
  ClipboardCut,    // the same, marked to be moved
  Opened,          // the desktop's opener was handed the target
  Terminal,        // a terminal was started in the target folder
  Made,            // the target exists now, a folder
  Trashed,         // the target is gone from its folder and in the user's trash
  Editor,          // the name editor is open on the row
  Menu,            // a further menu to choose from (the programs to open the file with)
  Message,         // a dialog or message showed
};

struct TMcmExpectation {
  TMcmEffect Effect;
  std::string Target;
};

// The rows a menu is opened on.
enum class TMcmRow { File, Folder };

// Per row and entry caption (without its "&"), what the entry does.
const std::map<std::pair<TMcmRow, std::string>, TMcmExpectation>& McmTable() {
  using enum TMcmEffect;
  using enum TMcmRow;
  static const std::map<std::pair<TMcmRow, std::string>, TMcmExpectation> table = {
      // The list's own entries.
      {{File, "Open file location"}, {Opened, "{r}/data"}},
      // A folder's location is the folder itself, as "Open in file manager" does.
      {{Folder, "Open file location"}, {Opened, "{r}/data/sub"}},
      {{File, "Copy path"}, {ClipboardText, "{r}/data/file.txt"}},
      {{Folder, "Copy path"}, {ClipboardText, "{r}/data/sub"}},
      {{File, "Copy name"}, {ClipboardText, "file.txt"}},
      {{Folder, "Copy name"}, {ClipboardText, "sub"}},
      {{File, "Copy folder path"}, {ClipboardText, "{r}/data"}},
      {{Folder, "Copy folder path"}, {ClipboardText, "{r}/data"}},
      // The whole list: to a file through the save dialog, or as a table.
      {{File, "Export"}, {Message, ""}},
      {{Folder, "Export"}, {Message, ""}},
      {{File, "Copy list"}, {ClipboardTable, "Name\t"}},
      {{Folder, "Copy list"}, {ClipboardTable, "Name\t"}},
      // The items' own commands.
      {{File, "Open / Execute"}, {Opened, "{r}/data/file.txt"}},
      {{Folder, "Open / Execute"}, {Opened, "{r}/data/sub"}},
      {{File, "Open"}, {Opened, "{r}/data/file.txt"}},
      {{Folder, "Open"}, {Opened, "{r}/data/sub"}},
      {{File, "Open in file manager"}, {Opened, "{r}/data"}},
      {{Folder, "Open in file manager"}, {Opened, "{r}/data/sub"}},
      {{File, "Copy"}, {ClipboardFiles, "{r}/data/file.txt"}},
      {{Folder, "Copy"}, {ClipboardFiles, "{r}/data/sub"}},
      {{File, "Cut"}, {ClipboardCut, "{r}/data/file.txt"}},
      {{Folder, "Cut"}, {ClipboardCut, "{r}/data/sub"}},
      // The clipboard holds outside/extra.txt as a file to paste.
      {{Folder, "Paste"}, {Made, "{r}/data/sub/extra.txt"}},
      {{File, "Delete"}, {Trashed, "{r}/data/file.txt"}},
      {{Folder, "Delete"}, {Trashed, "{r}/data/sub"}},
      {{File, "Rename"}, {Editor, "file.txt"}},
      {{Folder, "Rename"}, {Editor, "sub"}},
      {{File, "Properties"}, {Message, ""}},
      {{Folder, "Properties"}, {Message, ""}},
      {{File, "Copy as Path"}, {ClipboardText, "{r}/data/file.txt"}},
      {{Folder, "Copy as Path"}, {ClipboardText, "{r}/data/sub"}},
      // A file's row stands for its folder.
      {{File, "New Folder"}, {Made, "{r}/data/Made by menu"}},
      {{Folder, "New Folder"}, {Made, "{r}/data/sub/Made by menu"}},
      {{File, "Open command prompt"}, {Terminal, "{r}/data"}},
      {{Folder, "Open command prompt"}, {Terminal, "{r}/data/sub"}},
      {{File, "Open with..."}, {Menu, ""}},
  };
  return table;
}

std::string McmFileText(const stdfs::path& pPath) {
  std::ifstream stream(pPath, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::string McmWithoutAccelerator(QString pCaption) {
  pCaption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return pCaption.toStdString();
}

// An entry of the menu as it showed.
struct TMcmEntry {
  std::string Caption;
  bool Enabled = false;
};

class MainWindowContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    static const bool browser = (InstallScanTargetBrowser(), true);
    (void)browser;
    testing::RegisterSearchBoxEngineServices();
    // The exporters the program registers, for the list's Export entry.
    static const bool exporters = (RegisterTextExporters(), RegisterHtmlExporters(), TQelGlobalContainer::Build(), true);
    (void)exporters;
    InstallItemVerbs();
    InstallFileManagerProperties();
    // The real menus and name query of the program.
    InstallCommandSlots();
    // The desktop's opener and terminal: scripts that note what they were given.
    stdfs::create_directories(fFolder / "bin");
    WriteScript("xdg-open", "printf '%s\\n' \"$1\" >> '" + (fFolder / "opened") + "'");
    WriteScript("x-terminal-emulator", "pwd >> '" + (fFolder / "terminal") + "'");
    fPath.emplace("PATH", fFolder / "bin" + ":" + std::string(std::getenv("PATH")));
    SetTaskDialogHandler([this](TTaskDialogProperties& pDialog) {
      const std::lock_guard lock(fLock);
      ++fTaskDialogs;
      // The delete is confirmed, as a user who chose it does.
      return pDialog.MessageTitle == "Confirm Delete Operation" ? mrYes : mrClose;
    });

    fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
    fForm->SetPreserveFormSettings(false);
    fForm->resize(1280, 800);
    fForm->show();
    fForm->activateWindow();
    (void)testing::ProcessEventsUntil([this] { return fForm->isActiveWindow(); }, 3s);
    fRoot->SetState(RootStateBit(rsAccessible));
    fList = TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);

    // A modal dialog is noted; the new folder's name is given, others are closed.
    fDialogCloser.emplace(QStringLiteral("Made by menu"));
  }
  void TearDown() override {
    if (fDialogCloser) fDialogCloser->Stop();
    if (fForm) fForm->Dispose();
    fForm.reset();
    if (fList) fList->Clear();
    SetTaskDialogHandler(nullptr);
    SetCommandMenuHandler(nullptr);
    SetInputQueryHandler(nullptr);
  }

  void WriteScript(const std::string& pName, const std::string& pBody) {
    const std::string path = fFolder / ("bin/" + pName);
    std::ofstream(path) << "#!/bin/sh\n" << pBody << "\n";
    stdfs::permissions(path, stdfs::perms::owner_all);
  }
  std::string Resolved(const std::string& pTarget) const {
    std::string text = pTarget;
    if (const auto at = text.find("{r}"); at != std::string::npos) text.replace(at, 3, fFolder.Path());
    return text;
  }
  TVirtualStringTreeEx& Tree() const { return fForm->SearchResultList(); }

  // The tree as each entry finds it: data/file.txt and data/sub/inner.txt,
  // what earlier entries made or moved gone; both rows in the list, the one
  // asked for selected with the focus; a file outside on the clipboard.
  void Reset(const TMcmRow pRow) {
    // An editor left open by Rename closes without a change.
    if (QWidget* const editor = QApplication::focusWidget(); editor != nullptr && Tree().IsEditing()) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(editor, &escape);
    }
    stdfs::remove_all(fFolder / "data");
    stdfs::create_directories(fFolder / "data/sub");
    stdfs::create_directories(fFolder / "outside");
    (void)fFolder.WriteFile("data/file.txt", "x");
    (void)fFolder.WriteFile("data/sub/inner.txt", "y");
    (void)fFolder.WriteFile("outside/extra.txt", "z");
    fList->Clear();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return Tree().RootNodeCount() == 0; }, 5s));
    const auto file = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / "data/file.txt");
    const auto folder = fRoot->AddItem(THierarchicalObjectType::htFolder, fFolder / "data/sub");
    // The columns a real row shows.
    for (const auto& [item, name] : {std::pair{file, "file.txt"}, std::pair{folder, "sub"}}) {
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), item->GetFullPath());
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName), fFolder / "data");
    }
    fList->AddRange({file, folder});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return Tree().RootNodeCount() == 2; }, 5s));
    const std::string wanted = fFolder / (pRow == TMcmRow::File ? "data/file.txt" : "data/sub");
    Tree().ClearSelection();
    for (PVirtualNode node = Tree().GetFirst(); node != nullptr; node = Tree().GetNext(node))
      if (const auto object = Supports<IHierarchicalObject>(node->Data); object && object->GetFullPath() == wanted)
        Tree().SetSelected(node, true);
    ASSERT_EQ(Tree().SelectedCount(), 1);
    Tree().setFocus();
    GetClipboardAccess()->SetFileList({fFolder / "outside/extra.txt"});
    (void)testing::ProcessEventsUntil([] { return false; }, 20ms);
  }

  // Opens the row's menu as the Menu key does, notes its entries and chooses
  // the one captioned pChoose (none: the menu closes).
  std::vector<TMcmEntry> OpenMenu(const std::string& pChoose) {
    std::vector<TMcmEntry> entries;
    const QMenu* first = nullptr;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || menu == first) return;
      // A menu that the chosen entry opened: noted with its entries, closed.
      if (first != nullptr) {
        if (!menu->actions().isEmpty()) ++fFollowUpMenus;
        menu->close();
        return;
      }
      first = menu;
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->menu() != nullptr) ADD_FAILURE() << "a sub-menu the walk does not enter: " << McmWithoutAccelerator(action->text());
        entries.push_back({McmWithoutAccelerator(action->text()), action->isEnabled()});
        if (entries.back().Caption == pChoose && action->isEnabled()) chosen = action;
      }
      if (chosen == nullptr) {
        menu->close();
        return;
      }
      // Chosen with the keyboard, as the menu's own activation runs it.
      menu->setActiveAction(chosen);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &enter);
    });
    chooser.start(20);
    // A menu still open after a while is closed, so that the walk never hangs
    // in one; the guard ends with this call, never closing a later menu.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      while (QWidget* const popup = QApplication::activePopupWidget()) popup->close();
    });
    guard.start(5000);
    const QPoint point(20, 10);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, point, Tree().viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(Tree().viewport(), &event);
    return entries;
  }

  std::string ClipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }
  std::string ClipboardFiles() const {
    const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? data->data(QStringLiteral("text/uri-list")).toStdString() : std::string();
  }
  int Messages() {
    const std::lock_guard lock(fLock);
    return fDialogCloser->Count() + fTaskDialogs + static_cast<int>(fSetting.Errors.size());
  }

  // Whether the entry's effect has come about, against what was there before.
  bool EffectSeen(const TMcmExpectation& pExpected, const std::string& pOpenedBefore,
                  const std::string& pTerminalBefore, const int pMessagesBefore, const int pMenusBefore) {
    const std::string target = Resolved(pExpected.Target);
    const std::string fileUrl = "file://" + target;
    switch (pExpected.Effect) {
      case TMcmEffect::ClipboardText: return ClipboardText() == target;
      case TMcmEffect::ClipboardTable: return ClipboardText().starts_with(target);
      case TMcmEffect::ClipboardFiles:
      case TMcmEffect::ClipboardCut: {
        if (ClipboardFiles().find(fileUrl) == std::string::npos) return false;
        const bool cut = (GetClipboardAccess()->GetPreferredDropEffect() & kDropEffectMove) != 0;
        return cut == (pExpected.Effect == TMcmEffect::ClipboardCut);
      }
      case TMcmEffect::Opened: return McmFileText(fFolder / "opened") == pOpenedBefore + target + "\n";
      case TMcmEffect::Terminal: return McmFileText(fFolder / "terminal") == pTerminalBefore + target + "\n";
      case TMcmEffect::Made: return stdfs::exists(target);
      case TMcmEffect::Trashed: {
        const stdfs::path trash = fFolder / "share/Trash/files" / stdfs::path(target).filename();
        return !stdfs::exists(target) && stdfs::exists(trash);
      }
      case TMcmEffect::Editor: return Tree().IsEditing();
      case TMcmEffect::Message: return Messages() > pMessagesBefore;
      case TMcmEffect::Menu: return fFollowUpMenus > pMenusBefore;
    }
    return false;
  }

  // Every enabled entry of the row's menu chosen once; answers the captions run.
  std::set<std::string> WalkRow(const TMcmRow pRow) {
    const std::string where = pRow == TMcmRow::File ? "file row" : "folder row";
    Reset(pRow);
    const std::vector<TMcmEntry> shown = OpenMenu({});
    EXPECT_FALSE(shown.empty()) << where << ": no menu";
    std::set<std::string> run;
    for (const TMcmEntry& entry : shown) {
      if (!entry.Enabled) continue;
      SCOPED_TRACE(where + " \"" + entry.Caption + "\"");
      const auto expected = McmTable().find({pRow, entry.Caption});
      if (expected == McmTable().end()) {
        ADD_FAILURE() << "enabled, but no table row says what it does";
        continue;
      }
      Reset(pRow);
      // Trash entries of earlier deletes would stand for this one's.
      stdfs::remove_all(fFolder / "share/Trash");
      const std::string opened = McmFileText(fFolder / "opened");
      const std::string terminal = McmFileText(fFolder / "terminal");
      const int messages = Messages();
      const int menus = fFollowUpMenus;
      const std::vector<TMcmEntry> again = OpenMenu(entry.Caption);
      EXPECT_EQ(again.size(), shown.size()) << "the menu changed between two openings";
      const bool seen = testing::ProcessEventsUntil(
          [&] { return EffectSeen(expected->second, opened, terminal, messages, menus); }, 5s);
      EXPECT_TRUE(seen) << "no effect seen; clipboard \"" << ClipboardText() << "\", opened \""
                        << McmFileText(fFolder / "opened") << "\", terminal \"" << McmFileText(fFolder / "terminal")
                        << "\", messages " << Messages() - messages
                        << (fSetting.Errors.empty() ? std::string() : ", last error: " + fSetting.Errors.back());
      // Once: a program started twice shows as a second line a moment later.
      (void)testing::ProcessEventsUntil([] { return false; }, 300ms);
      if (seen && (expected->second.Effect == TMcmEffect::Opened || expected->second.Effect == TMcmEffect::Terminal))
        EXPECT_TRUE(EffectSeen(expected->second, opened, terminal, messages, menus)) << "run more than once";
      run.insert(entry.Caption);
    }
    return run;
  }

  testing::TSearchBoxTestSetting fSetting;
  const testing::TTemporaryFolder fFolder;
  const testing::TQuietScopedEnvironment fHome{"HOME", fFolder.Path()};
  const testing::TQuietScopedEnvironment fData{"XDG_DATA_HOME", fFolder / "share"};
  const testing::TQuietScopedEnvironment fTerminal{"TERMINAL", ""};
  std::optional<testing::TQuietScopedEnvironment> fPath;
  const std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fFolder.Path(), "file:");
  std::unique_ptr<TMainForm> fForm;
  PResultList fList;
  // The new-folder prompt gets a name; other dialogs are cancelled.
  std::optional<testing::TModalDialogCloser> fDialogCloser;
  std::mutex fLock;
  int fTaskDialogs = 0;
  int fFollowUpMenus = 0;
};

TEST_F(MainWindowContextMenuTest, EveryEnabledEntryOfTheResultMenuDoesWhatItsRowSays) {
  const std::set<std::string> file = WalkRow(TMcmRow::File);
  const std::set<std::string> folder = WalkRow(TMcmRow::Folder);
  // The walk reached the list's own entries and the items' commands.
  for (const char* caption : {"Open file location", "Copy path", "Copy name", "Copy folder path", "Open", "Copy",
                              "Delete", "Rename", "New Folder"}) {
    EXPECT_TRUE(file.contains(caption)) << "file row: " << caption;
    EXPECT_TRUE(folder.contains(caption)) << "folder row: " << caption;
  }
  EXPECT_TRUE(folder.contains("Paste"));
}

}  // namespace
}  // namespace qel
