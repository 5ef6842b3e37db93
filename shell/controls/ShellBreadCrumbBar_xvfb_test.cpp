// The breadcrumb bar with a shell tree and a shell list on one link, in a
// window of their own over a temporary tree, driven as a user drives it:
// the mouse and the keys with xdotool, the folders changed with rm and mv,
// and the drop-down's rows compared with what find lists. xdotool is never
// waited for long: what it did is judged by the widgets' state.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "shell/ShellLinkComponent.h"
#include "shell/controls/BreadCrumbComboBox.h"
#include "shell/controls/BreadCrumbStyles.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellBreadCrumbBarTesting.h"
#include "shell/controls/ShellBreadCrumbPopupMenu.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellListModel.h"
#include "shell/controls/ShellTree.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ToolTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The lines a program prints, sorted; the event loop runs meanwhile.
std::vector<std::string> SortedOutput(const QString& program, const QStringList& arguments) {
  std::vector<std::string> words;
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  std::vector<std::string> lines;
  // Splits at line ends only, so a folder name with a blank in it stays one entry.
  std::istringstream stream(testing::RunTool(program.toStdString(), words).Output);
  for (std::string line; std::getline(stream, line);)
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Holds a window with the bar above a splitter of shell tree and shell list, all on fLink. The
// widgets are made in SetUp() and not in the constructor, because only there can a missing X
// server or tool skip the test.
class ShellBreadCrumbBarXTest : public ::testing::Test {
 protected:
  ShellBreadCrumbBarXTest() : fHome("HOME", fTree.Path()) {}

  void SetUp() override {
    // xdotool sends its input through the X server, so widgets on another Qt platform would never
    // see it. A skip here leaves SetUp() and keeps the test body from running.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    for (const char* tool : {"xdotool", "find"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    InstallSystemImageList();
    for (const char* folder : {"docs/letters", "docs/papers/drafts", "docs/reports", "docs/with space", "music",
                               "a/b/c/d"})
      fs::create_directories(fTree / folder);
    static_cast<void>(fTree.WriteFile("docs/notes.txt", "notes"));
    fWindow.setWindowTitle("breadcrumb bar under test");
    // The widgets below are made with plain new and belong to the window through their parents, so
    // nothing deletes them by hand.
    auto* layout = new QVBoxLayout(&fWindow);
    fBar = new TQelShellBreadCrumbBar(&fWindow);
    auto* splitter = new QSplitter(&fWindow);
    fShellTree = new TQelShellTree(splitter);
    fList = new TQelShellList(splitter);
    layout->addWidget(fBar);
    layout->addWidget(splitter, 1);
    // The typed path test reads the error box, so the messages are switched on here.
    fBar->SetShowErrorMessages(true);
    fBar->WebAddressOpener = [this](const std::string& address) {
      fOpened.push_back(address);
      return true;
    };
    // All three join before SetPath() below, so that one call on the bar brings tree and list to
    // docs/papers.
    fBar->SetShellLink(&fLink);
    fShellTree->SetShellLink(&fLink);
    fList->SetShellLink(&fLink);
    fWindow.resize(900, 520);
    fWindow.move(0, 0);
    fWindow.show();
    // Clicks are aimed at screen positions, so the window has to be up before a test computes one.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fWindow.isVisible(); }));
    fBar->SetPath(QString::fromStdString(fTree / "docs/papers"));
    Activate();
  }

  // Runs after a skipped SetUp() too, when no image list has been installed.
  void TearDown() override { UninstallSystemImageList(); }

  // The focus comes from Qt; xdotool's own focus wait has hung on a loaded machine.
  void Activate() {
    fWindow.activateWindow();
    fWindow.raise();
    // Running out of time is no failure here; the checks that follow judge whether input arrived.
    static_cast<void>(testing::ProcessEventsUntil([&] { return fWindow.isActiveWindow(); }, 5s));
  }
  // Starts xdotool and gives it a moment; whether it ends is not waited for
  // long, and it is never killed in the middle of its steps.
  void XDo(const QStringList& arguments) {
    // Returns when xdotool has ended or after three seconds, whichever comes first. Callers
    // therefore wait for the effect they want in the widgets and do not take the return as proof
    // that the input has arrived.
    std::vector<std::string> words;
    for (const QString& argument : arguments) words.push_back(argument.toStdString());
    const int started = testing::StartTool("xdotool", words);
    ASSERT_NE(started, 0);
    // Signal 0 delivers nothing and only asks whether the process exists; the call turns non-zero
    // once it is gone.
    static_cast<void>(testing::ProcessEventsUntil([&] { return ::kill(started, 0) != 0; }, 3s));
  }
  void ClickAt(QPoint global) {
    // Move and click go in one run, so the click cannot overtake the move.
    XDo({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
  }
  // Gives the middle of a crumb's button in screen coordinates. The index must be valid, so check
  // CrumbOf() for -1 first, and the layout must be current, so call LayoutNow() before.
  [[nodiscard]] QPoint ButtonOf(int index) const {
    const auto& crumb = fBar->Model().Items()[static_cast<std::size_t>(index)];
    return fBar->mapToGlobal(QPoint(crumb.BoundsRect.right() - crumb.ButtonWidth / 2, crumb.BoundsRect.center().y()));
  }
  [[nodiscard]] int CrumbOf(const QString& caption) const {
    const auto& items = fBar->Model().Items();
    // Goes from the root outwards and takes the first exact match. A folder above the tree with
    // the same name would win.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == caption) return static_cast<int>(i);
    return -1;
  }
  // Nothing selected gives an empty string, which equals no real path, so AllAt() simply stays
  // false until the tree has caught up.
  [[nodiscard]] std::string TreePath() const {
    const auto selected = fShellTree->SelectedItemIdList();
    return selected ? selected->Path() : std::string();
  }
  // True once bar, list and tree agree. They need not arrive together, so this is used as a
  // condition to wait for.
  [[nodiscard]] bool AllAt(const std::string& path) const {
    return fBar->Path().toStdString() == path && fList->Path() == path && TreePath() == path;
  }
  // Opens the editor by a click on the free space right of the crumbs.
  void OpenEditor() {
    // With the editor open the click would land inside it, so there is nothing to do.
    if (fBar->EditMode()) return;
    fBar->LayoutNow();
    const QRect free = fBar->PaneFreeRect();
    // Keeps 8 pixels left of the combo's part and at least 30 from the right end of the free area.
    // With the combo at 850 and the area ending at 860, x is the smaller of 842 and 830.
    const int x = std::min(fBar->Model().ComboRect().left() - 8, free.right() - 30);
    ClickAt(fBar->mapToGlobal(QPoint(x, fBar->height() / 2)));
    // Waits for the focus as well as for the editor, because xdotool's keys go to whatever has the
    // focus.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fBar->EditMode() && fBar->EditorCombo().hasFocus(); }, 10s));
  }
  void TypeAndEnter(const QString& text) {
    // Selects the old text so that the typing replaces it.
    XDo({"key", "ctrl+a"});
    XDo({"type", "--delay", "15", text});
    // Return must not come before the last letter, or a half-typed path would be applied. A
    // timeout is let pass, and the caller's checks then fail.
    static_cast<void>(testing::ProcessEventsUntil(
        [&] { return fBar->Editor() != nullptr && fBar->Editor()->Text() == text; }, 10s));
    XDo({"key", "Return"});
  }

  // Members go in reverse order: the window with its widgets goes before the link they joined, and
  // the desktop source goes last.
  const testing::TBreadCrumbDesktop fDesktop;
  const testing::TTemporaryFolder fTree;
  const testing::TScopedEnvironment fHome;
  TQelShellLink fLink;
  QWidget fWindow;
  TQelShellBreadCrumbBar* fBar = nullptr;  // children of the window
  TQelShellTree* fShellTree = nullptr;
  TQelShellList* fList = nullptr;
  std::vector<std::string> fOpened;
};

TEST_F(ShellBreadCrumbBarXTest, ACrumbsButtonListsWhatFindListsAndPickingMovesTreeAndList) {
  // The button's position is only worth computing after all three controls have settled on the
  // starting folder.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return AllAt(fTree / "docs/papers"); })) << TreePath();
  fBar->LayoutNow();
  const int docs = CrumbOf("docs");
  ASSERT_GE(docs, 0);
  ClickAt(ButtonOf(docs));
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] { return fBar->DropDownMenu() != nullptr && fBar->DropDownMenu()->Visible(); }, 10s));
  TQelShellBreadCrumbPopupMenu& menu = *fBar->DropDownMenu();
  auto names = menu.Names();
  std::sort(names.begin(), names.end());
  // find lists the direct sub-folders by name alone: letters, papers, reports and "with space",
  // but not notes.txt. The doubled backslash hands find a backslash and an n, which it prints as a
  // line end.
  EXPECT_EQ(names, SortedOutput("find", {QString::fromStdString(fTree / "docs"), "-mindepth", "1", "-maxdepth", "1",
                                         "-type", "d", "-printf", "%f\\n"}));
  for (int row = 0; row < menu.ItemCount(); ++row)
    EXPECT_EQ(menu.ShellList().IsOnPath(row), menu.ShellList().ShellItem(row).GetCaption() == "papers");
  // The condition is never true, so this is a plain pause of 300 ms in which painting goes on
  // before the picture is taken.
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 300ms));
  EXPECT_TRUE(testing::SaveScreenshot(menu.Window(), "shell_breadcrumb_dropdown"));

  // A click on "reports" moves bar, tree and list there.
  int row = -1;
  for (int i = 0; i < menu.ItemCount(); ++i)
    if (menu.ShellList().ShellItem(i).GetCaption() == "reports") row = i;
  ASSERT_GE(row, 0);
  QAbstractItemView& view = menu.ShellList().CurrentView();
  // visualRect() counts from the viewport, not from the view, so the viewport does the mapping to
  // the screen.
  const QRect rect = view.visualRect(menu.ShellList().Model().index(row, 0));
  ClickAt(view.viewport()->mapToGlobal(rect.center()));
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return AllAt(fTree / "docs/reports"); }, 10s))
      << fBar->Path().toStdString() << " " << fList->Path() << " " << TreePath();
  // No further wait: by the time the three controls have moved, the menu must already be closed.
  EXPECT_FALSE(menu.Visible());

  // A folder without sub-folders: its crumb shows no button.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !fBar->Model().Items().back().HasButton; }, 10s));
}

TEST_F(ShellBreadCrumbBarXTest, TypedPathsApplyBadOnesKeepTheEditorAndWebAddressesGoToTheOpener) {
  OpenEditor();
  // HOME is the tree itself, while "with space" lies under docs, so this well-formed path leads
  // nowhere.
  TypeAndEnter("\"${HOME}/with space\"");
  // Not there: the editor stays with the error.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fBar->ErrorBox() != nullptr && fBar->ErrorBox()->isVisible(); },
                                          10s));
  EXPECT_TRUE(fBar->ErrorBox()->text().contains("${HOME}/with space")) << fBar->ErrorBox()->text().toStdString();
  EXPECT_TRUE(fBar->EditMode());
  EXPECT_EQ(fBar->Editor()->Text(), "\"${HOME}/with space\"");
  EXPECT_EQ(fBar->Path().toStdString(), fTree / "docs/papers");
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 300ms));
  EXPECT_TRUE(testing::SaveScreenshot(fWindow, "shell_breadcrumb_bad_path"));
  EXPECT_TRUE(testing::SaveScreenshot(*fBar->ErrorBox(), "shell_breadcrumb_bad_path_error"));
  // The box is closed first and the focus put back into the editor, since the next text is typed
  // by real keys. The editor is still open, so OpenEditor() is not called.
  fBar->ErrorBox()->accept();
  Activate();
  fBar->EditorCombo().setFocus();

  // With quotes and a variable, the folder that is there.
  TypeAndEnter("\"${HOME}/docs/with space\"");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return AllAt(fTree / "docs/with space"); }, 10s))
      << fBar->Path().toStdString() << " " << fList->Path() << " " << TreePath();
  EXPECT_FALSE(fBar->EditMode());

  // A web address reaches the opener; the bar stays.
  OpenEditor();
  TypeAndEnter("https://example.org/search?q=a");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !fOpened.empty(); }, 10s));
  // The whole list is compared, so the rejected text and the folder typed before must not have
  // reached the opener.
  EXPECT_EQ(fOpened, std::vector<std::string>{"https://example.org/search?q=a"});
  EXPECT_EQ(fBar->Path().toStdString(), fTree / "docs/with space");
}

TEST_F(ShellBreadCrumbBarXTest, RemovingOrRenamingAFolderOnThePathMovesTheBar) {
  fBar->SetPath(QString::fromStdString(fTree / "a/b/c/d"));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return AllAt(fTree / "a/b/c/d"); }));
  // Three looks with a real path.
  for (const auto& [style, name] : {std::pair{TBreadCrumbStyle::bsBreadCrumbThemed, "native"},
                                    std::pair{TBreadCrumbStyle::bsWindowsThemed, "windows"},
                                    std::pair{TBreadCrumbStyle::bsClassic, "classic"}}) {
    fBar->SetStyle(style);
    fBar->repaint();
    EXPECT_TRUE(testing::SaveScreenshot(*fBar, QString("shell_breadcrumb_bar_") + name));
  }
  fBar->SetStyle(TBreadCrumbStyle::bsBreadCrumbThemed);

  // The bar stands in a/b/c/d while a folder further up is renamed. It has to swap that one part
  // and keep the rest, giving a/renamed/c/d.
  ASSERT_EQ(std::system(("mv '" + (fTree / "a/b") + "' '" + (fTree / "a/renamed") + "'").c_str()), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fBar->Path().toStdString() == fTree / "a/renamed/c/d"; }))
      << fBar->Path().toStdString();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList->Path() == fTree / "a/renamed/c/d"; })) << fList->Path();
  ASSERT_EQ(std::system(("rm -r '" + (fTree / "a/renamed/c/d") + "'").c_str()), 0);
  // The current folder is gone, so the bar falls back to its parent, and the list follows.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fBar->Path().toStdString() == fTree / "a/renamed/c"; }))
      << fBar->Path().toStdString();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList->Path() == fTree / "a/renamed/c"; })) << fList->Path();
  // A folder above goes with everything in it: the nearest one left.
  ASSERT_EQ(std::system(("rm -r '" + (fTree / "a") + "'").c_str()), 0);
  // From a/renamed/c each folder up to and including a has vanished, so the tree's own folder is
  // the nearest one left.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fBar->Path().toStdString() == fTree.Path(); }))
      << fBar->Path().toStdString();
}

TEST_F(ShellBreadCrumbBarXTest, PanesSitInsideTheBar) {
  fBar->SetVisiblePanes({TQelShellBreadCrumbBarPane::bpHistory, TQelShellBreadCrumbBarPane::bpSearchEdit,
                         TQelShellBreadCrumbBarPane::bpRefreshButton});
  // Two moves give the history pane steps to show. The pictures are only saved, not compared with
  // anything.
  fBar->SetPath(QString::fromStdString(fTree / "docs"));
  fBar->SetPath(QString::fromStdString(fTree / "docs/reports"));
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 300ms));
  fBar->repaint();
  EXPECT_TRUE(testing::SaveScreenshot(*fBar, "shell_breadcrumb_bar_panes"));
  EXPECT_TRUE(testing::SaveScreenshot(fWindow, "shell_breadcrumb_bar_window"));
}

}  // namespace
}  // namespace qel
