/*
 * Exercises the breadcrumb bar inside the test process: paths, typed texts, drop-downs and keys
 * are fed in by direct calls or by synthetic Qt events. The fixture builds a temporary folder
 * tree, points HOME at it and joins the bar and a shell list to one link, so a move made through
 * either can be read back from the other. Typed addresses and files end in recording callbacks
 * instead of in other programs. Tests that need crumb positions or folding call LayoutNow() after
 * SetPath(), and answers that come through the event loop are awaited with ProcessEventsUntil().
 */
#include "shell/controls/ShellBreadCrumbBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTreeWidget>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/registry/Registry.h"
#include "platform/RegistryTesting.h"
#include "shell/ShellLinkComponent.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BreadCrumbComboBox.h"
#include "shell/controls/ShellBreadCrumbPopupMenu.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellBreadCrumbBarTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// A tree of folders, a home inside it and a bar with a list on one link.
class ShellBreadCrumbBarTest : public ::testing::Test {
 protected:
  ShellBreadCrumbBarTest() : fHome("HOME", fTree.Path()) {
    for (const char* folder : {"docs/letters", "docs/papers", "docs/reports/2024", "music", "empty"})
      fs::create_directories(fTree / folder);
    static_cast<void>(fTree.WriteFile("docs/readme.txt", "read me"));
    fBar.resize(700, fBar.height());
    // The openers only record what they get. The prefixes "web " and "file " let one list show
    // both the text and which opener received it.
    fBar.WebAddressOpener = [this](const std::string& address) {
      fOpened.push_back("web " + address);
      return true;
    };
    fBar.FileOpener = [this](const std::string& path) {
      fOpened.push_back("file " + path);
      return true;
    };
    // Both controls join the link before the first SetPath(), so the list reaches docs through the
    // link and not by a call of its own.
    fBar.SetShellLink(&fLink);
    fList.SetShellLink(&fLink);
    fBar.SetPath(QString::fromStdString(fTree / "docs"));
  }

  // The model's items include crumbs folded away for lack of room, so the result describes the
  // whole path whatever the bar's width.
  [[nodiscard]] std::vector<QString> Captions() const {
    std::vector<QString> captions;
    for (const auto& item : fBar.Model().Items()) captions.push_back(item.Caption);
    return captions;
  }
  // Applies a typed text as the editor does on Enter.
  void Type(const QString& text) {
    // An editor left open by a rejected text is reused. The assertion below leaves only this
    // helper, not the calling test, when no editor comes up.
    if (fBar.Editor() == nullptr) fBar.BeginEdit();
    ASSERT_NE(fBar.Editor(), nullptr);
    fBar.Editor()->SetText(text);
    fBar.EndEdit(true);
  }

  // The order of these members matters. The desktop source is in place before the bar is made and
  // goes last, fHome reads fTree's path while it is built, and the link outlives the bar and the
  // list joined to it.
  const testing::TBreadCrumbDesktop fDesktop;
  const testing::TTemporaryFolder fTree;
  const testing::TScopedEnvironment fHome;
  TQelShellLink fLink;
  TQelShellBreadCrumbBar fBar;
  TQelShellList fList;
  std::vector<std::string> fOpened;
};

TEST_F(ShellBreadCrumbBarTest, CrumbsRunFromTheRootToTheCurrentFolderAndTheLinkFollows) {
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs");
  EXPECT_EQ(fList.Path(), fTree / "docs");
  // Rooted at the desktop the first crumb is a button alone; the last ones
  // are the folders of the path.
  const auto captions = Captions();
  // Fatal, because captions.size() - 2 below would wrap around on a shorter list.
  ASSERT_GE(captions.size(), 3u);
  EXPECT_TRUE(captions.front().isEmpty());
  EXPECT_EQ(captions.back(), "docs");
  EXPECT_EQ(captions[captions.size() - 2], QString::fromStdString(fs::path(fTree.Path()).filename().string()));
  EXPECT_EQ(fBar.ShellItems().back().Path(), fTree / "docs");

  // Rooted at a folder: its own crumb comes first; at the root there is one.
  fBar.SetRootedAtFileSystemFolder(fTree.Path());
  // With the tree as root and docs as path, the list is exactly the tree's folder name and "docs";
  // nothing above the root appears.
  EXPECT_EQ(Captions(), (std::vector<QString>{QString::fromStdString(fs::path(fTree.Path()).filename().string()),
                                              "docs"}));
  fBar.SetPath(QString::fromStdString(fTree.Path()));
  EXPECT_EQ(Captions().size(), 1u);
  // Outside the root nothing moves; a file or a missing root is refused.
  fBar.SetPath("/usr");
  // The bar stays where the call before left it, at the root, and does not throw.
  EXPECT_EQ(fBar.Path().toStdString(), fTree.Path());
  EXPECT_THROW(fBar.SetRootedAtFileSystemFolder(fTree / "docs/readme.txt"), EPaneviewError);
  EXPECT_THROW(fBar.SetRootedAtFileSystemFolder(fTree / "missing"), EPaneviewError);

  // A caption's click moves the bar, the link and the list.
  fBar.SetPath(QString::fromStdString(fTree / "docs/reports/2024"));
  EXPECT_EQ(fList.Path(), fTree / "docs/reports/2024");
  // Still rooted at the tree, the crumbs are 0 the tree, 1 docs, 2 reports and 3 2024, so a click
  // on 1 goes up two levels to docs.
  fBar.OnBreadCrumbClick(1, false, true);
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs");
  EXPECT_EQ(fList.Path(), fTree / "docs");
  // Where the list goes the bar goes.
  fList.SetPath(fTree / "music");
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "music");
}

TEST_F(ShellBreadCrumbBarTest, TheNotifierWatchesTheFoldersOnThePathOnly) {
  fBar.SetPath(QString::fromStdString(fTree / "docs/reports"));
  auto watched = fBar.WatchedFolders();
  std::sort(watched.begin(), watched.end());
  // Every watched folder lies on the path, and the path's folders are all there.
  for (const auto& folder : watched)
    EXPECT_TRUE((fTree / "docs/reports").starts_with(folder)) << folder;
  // The prefix test above also admits folders above the tree, so these three are asked for by
  // name. Siblings such as docs/letters fail the prefix test.
  for (const std::string& folder : {fTree.Path(), fTree / "docs", fTree / "docs/reports"})
    EXPECT_NE(std::find(watched.begin(), watched.end(), folder), watched.end()) << folder;
  // Switching refresh off drops the watches within the call; no event loop runs before the check.
  fBar.SetAutomaticRefresh(false);
  EXPECT_TRUE(fBar.WatchedFolders().empty());
}

TEST_F(ShellBreadCrumbBarTest, TypedTextIsExpandedUnquotedAndParsedNeverRun) {
  // With messages off a refusal is read from LastError() and no error box comes up in the loop.
  fBar.SetShowErrorMessages(false);
  struct TCase {
    QString Typed;
    std::string Path;    // where the bar is afterwards
    bool EditorOpen;     // a rejected text keeps the editor open
    std::string Opened;  // what the openers received
  };
  const std::string docs = fTree / "docs";
  // The file that the two touch commands below would create. Its absence at the end shows that
  // neither text reached a shell.
  const std::string marker = fTree / "ran";
  // The first case shows the whole path: the outer quotes go, ${HOME} becomes the tree because of
  // fHome, and the bar lands in docs/papers. The second does the same for the %HOME% form with
  // blanks around it. Schemes other than https, missing folders and shell syntax leave the bar in
  // docs with the editor open.
  const std::vector<TCase> cases = {
      {QString::fromStdString("\"${HOME}/docs/papers\""), fTree / "docs/papers", false, ""},
      {"  %HOME%/music  ", fTree / "music", false, ""},
      {"https://example.org/a?b=c", docs, false, "web https://example.org/a?b=c"},
      {"search-ms:query=report", docs, true, ""},
      {"ftp://example.org/pub", docs, true, ""},
      {"javascript:alert(1)", docs, true, ""},
      {QString::fromStdString(fTree / "missing"), docs, true, ""},
      {QString::fromStdString("$(touch " + marker + ")"), docs, true, ""},
      {QString::fromStdString("`touch " + marker + "`"), docs, true, ""},
      {QString::fromStdString(fTree / "docs/readme.txt"), docs, false, "file " + fTree / "docs/readme.txt"},
  };
  for (const TCase& each : cases) {
    fBar.SetPath(QString::fromStdString(docs));
    // A rejected case leaves its editor open. Closing it without applying gives the next case a
    // fresh editor, and SetPath() above undoes the move of an accepted one.
    if (fBar.Editor() != nullptr) fBar.EndEdit(false);
    fOpened.clear();
    Type(each.Typed);
    EXPECT_EQ(fBar.Path().toStdString(), each.Path) << each.Typed.toStdString();
    EXPECT_EQ(fBar.Editor() != nullptr, each.EditorOpen) << each.Typed.toStdString();
    // An empty Opened means no opener was called at all; otherwise exactly one call is expected,
    // so a second call fails too.
    EXPECT_EQ(fOpened, each.Opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{each.Opened})
        << each.Typed.toStdString();
    if (each.EditorOpen) {
      // The message ends in the text as it was typed, not its expanded form, and the editor keeps
      // that same text for correcting.
      EXPECT_TRUE(fBar.LastError().endsWith(": " + each.Typed)) << fBar.LastError().toStdString();
      EXPECT_EQ(fBar.Editor()->Text(), each.Typed);
    }
  }
  EXPECT_FALSE(fs::exists(marker));

  // Without opening files, a typed file shows its folder and the link hears of the file.
  fBar.SetOpenFilesExternally(false);
  // Starting in music makes the move visible: the expected result, docs, is where the loop's cases
  // stood.
  fBar.SetPath(QString::fromStdString(fTree / "music"));
  fOpened.clear();
  Type(QString::fromStdString(fTree / "docs/readme.txt"));
  EXPECT_TRUE(fOpened.empty());
  EXPECT_EQ(fBar.Path().toStdString(), docs);
  // The bar can only show the folder, so the file itself is looked for in the link's current item.
  ASSERT_NE(fLink.CurrentFileItemIdList(), nullptr);
  EXPECT_EQ(fLink.CurrentFileItemIdList()->Name(), "readme.txt");
}

TEST_F(ShellBreadCrumbBarTest, ADropDownListsTheSubFoldersAndPickingMovesTheLink) {
  fBar.SetPath(QString::fromStdString(fTree / "docs/papers"));
  fBar.LayoutNow();
  // The path ends in docs/papers, so the last crumb is papers and the one before it is docs.
  const int docsCrumb = static_cast<int>(fBar.Model().Items().size()) - 2;
  fBar.DropDownCrumb(docsCrumb);
  TQelShellBreadCrumbPopupMenu* menu = fBar.DropDownMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Visible());
  auto names = menu->Names();
  // Sorted so that the check does not depend on the menu's order. The file readme.txt also lies in
  // docs and must not be listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"letters", "papers", "reports"}));
  // The folder on the path is marked, the others are not.
  for (int row = 0; row < menu->ItemCount(); ++row)
    EXPECT_EQ(menu->ShellList().IsOnPath(row), menu->ShellList().ShellItem(row).GetCaption() == "papers");
  EXPECT_FALSE(menu->OverflowList().isVisible());
  EXPECT_TRUE(testing::SaveScreenshot(menu->Window(), "shell_breadcrumb_dropdown_offscreen"));

  // The handler gets the index of the crumb whose menu was open, not the picked row. No crumb has
  // the index -1, so a handler that never runs is noticed.
  int picked = -1;
  fBar.OnMenuItemClick = [&](TQelShellBreadCrumbBar&, int index) { picked = index; };
  for (int row = 0; row < menu->ItemCount(); ++row)
    if (menu->ShellList().ShellItem(row).GetCaption() == "reports") menu->PickRow(row);
  EXPECT_EQ(picked, docsCrumb);
  // Picking hides the menu but does not destroy it: the same pointer is used again for the root's
  // drop-down below.
  EXPECT_FALSE(menu->Visible());
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs/reports");
  EXPECT_EQ(fList.Path(), fTree / "docs/reports");
  // Closing the menu must release the pressed crumb button as well, or the bar would go on
  // counting a menu as open.
  EXPECT_FALSE(fBar.Model().ButtonDown());

  // The root's drop-down lists the desktop, with the root in the overflow list.
  fBar.DropDownCrumb(0);
  EXPECT_TRUE(menu->Visible());
  EXPECT_GT(menu->ItemCount(), 0);
  EXPECT_EQ(menu->OverflowList().topLevelItemCount(), 1);
  menu->Close();
}

TEST_F(ShellBreadCrumbBarTest, TheOverflowCrumbsDropDownListsTheFoldedCrumbsNearestFirstThenTheRoot) {
  fs::create_directories(fTree / "docs/reports/2024/spring/week");
  // Too narrow for the deep path set next, so the leading crumbs fold together.
  fBar.resize(260, fBar.height());
  fBar.SetPath(QString::fromStdString(fTree / "docs/reports/2024/spring/week"));
  fBar.LayoutNow();
  const int overflow = fBar.Model().OverflowCount();
  // Index 0 is the root. At least three folded crumbs leave two or more named ones, without which
  // their order could not be judged.
  ASSERT_GE(overflow, 3);
  // The last folded crumb's index stands for the whole overflow group.
  fBar.DropDownCrumb(overflow - 1);
  TQelShellBreadCrumbPopupMenu& menu = *fBar.DropDownMenu();
  ASSERT_TRUE(menu.Visible());
  std::vector<QString> rows;
  for (int i = 0; i < menu.OverflowList().topLevelItemCount(); ++i)
    rows.push_back(menu.OverflowList().topLevelItem(i)->text(0));
  std::vector<QString> expected;
  // With three folded crumbs this gives the captions of crumbs 2 and 1. Crumb 0 has an empty
  // caption when rooted at the desktop, so its row is named from the root's item list instead.
  for (int i = overflow - 1; i >= 1; --i) expected.push_back(fBar.Model().Items()[static_cast<std::size_t>(i)].Caption);
  expected.push_back(QString::fromStdString(
      fBar.RootedAtItemIdList()->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder)));
  EXPECT_EQ(rows, expected);
  // Picking a folded crumb goes there.
  menu.PickOverflowRow(0);
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(fBar.ShellItems().back().Path(), fBar.Path().toStdString());
  EXPECT_EQ(fList.Path(), fBar.Path().toStdString());
  EXPECT_EQ(fBar.Model().Items().back().Caption, expected.front());
}

TEST_F(ShellBreadCrumbBarTest, KeysInTheDropDownWrapAroundPickAndClose) {
  fBar.SetPath(QString::fromStdString(fTree / "docs"));
  // The last crumb is docs itself, so the menu lists its sub-folders and none of them is on the
  // path yet.
  fBar.DropDownCrumb(static_cast<int>(fBar.Model().Items().size()) - 1);
  TQelShellBreadCrumbPopupMenu& menu = *fBar.DropDownMenu();
  ASSERT_TRUE(menu.Visible());
  QAbstractItemView& view = menu.ShellList().CurrentView();
  // Sent straight to the view and handled before sendEvent() returns, so the current row can be
  // read at once.
  const auto press = [&](int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  };
  const auto current = [&] { return view.currentIndex().row(); };
  const int last = menu.ItemCount() - 1;
  // Up with nothing selected goes to the last row, Down there to the first.
  press(Qt::Key_Up);
  EXPECT_EQ(current(), last);
  // The row is selected by hand so that Down starts from a selected last row; the step past it
  // must wrap to 0.
  view.selectionModel()->select(view.currentIndex(), QItemSelectionModel::ClearAndSelect);
  press(Qt::Key_Down);
  EXPECT_EQ(current(), 0);
  // Typed letters do not jump through the list.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
  QApplication::sendEvent(&view, &letter);
  EXPECT_EQ(current(), 0);
  // Enter picks the row, Escape closes without a move.
  view.selectionModel()->select(view.currentIndex(), QItemSelectionModel::ClearAndSelect);
  // Read before Enter, which closes the menu. Building the path from the caption keeps the test
  // free of the rows' sort order.
  const std::string first = menu.ShellList().ShellItem(0).GetCaption();
  press(Qt::Key_Return);
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(fBar.Path().toStdString(), fTree / ("docs/" + first));
  // The bar now stands one level below docs, so docs has become the last crumb but one.
  fBar.DropDownCrumb(static_cast<int>(fBar.Model().Items().size()) - 2);
  ASSERT_TRUE(menu.Visible());
  press(Qt::Key_Escape);
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(fBar.Path().toStdString(), fTree / ("docs/" + first));
}

TEST_F(ShellBreadCrumbBarTest, LeftAndRightInADropDownOpenTheNeighbouringCrumbs) {
  // Gives papers a sub-folder, so that its crumb has something to drop down when Right is pressed.
  fs::create_directories(fTree / "docs/papers/drafts");
  fBar.show();
  fBar.SetPath(QString::fromStdString(fTree / "docs/papers"));
  fBar.LayoutNow();
  const int docs = static_cast<int>(fBar.Model().Items().size()) - 2;
  const auto& crumb = fBar.Model().Items()[static_cast<std::size_t>(docs)];
  // The button takes the right end of the crumb, so its middle is half its width left of the edge:
  // with the edge at 200 and a width of 16, x is 192.
  const QPoint button(crumb.BoundsRect.right() - crumb.ButtonWidth / 2, crumb.BoundsRect.center().y());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(button), fBar.mapToGlobal(QPointF(button)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&fBar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(button), fBar.mapToGlobal(QPointF(button)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&fBar, &release);
  TQelShellBreadCrumbPopupMenu* menu = fBar.DropDownMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->Visible());
  EXPECT_EQ(fBar.DropDownItem(), docs);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // Right moves from docs to papers, the next crumb. The same menu stays open and is filled anew,
  // here with drafts alone.
  QApplication::sendEvent(&menu->ShellList().CurrentView(), &right);
  EXPECT_EQ(fBar.DropDownItem(), docs + 1);
  EXPECT_TRUE(menu->Visible());
  EXPECT_EQ(menu->Names(), std::vector<std::string>{"drafts"});
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(&menu->ShellList().CurrentView(), &left);
  EXPECT_EQ(fBar.DropDownItem(), docs);
  menu->Close();
}

TEST_F(ShellBreadCrumbBarTest, ACrumbWithoutSubFoldersLosesItsButton) {
  fBar.SetPath(QString::fromStdString(fTree / "empty"));
  // The worker's answer takes the last crumb's button away.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !fBar.Model().Items().back().HasButton; }));
  // A folder made meanwhile brings it back; its drop-down then lists it.
  fs::create_directories(fTree / "empty/new");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fBar.Model().Items().back().HasButton; }));
  // No event loop runs between this removal and the drop-down, so the bar still believes in the
  // sub-folder and has to find out by listing.
  fs::remove(fTree / "empty/new");
  // A drop-down found empty removes the button at once and shows nothing.
  fBar.DropDownCrumb(static_cast<int>(fBar.Model().Items().size()) - 1);
  EXPECT_FALSE(fBar.Model().Items().back().HasButton);
  ASSERT_NE(fBar.DropDownMenu(), nullptr);
  EXPECT_FALSE(fBar.DropDownMenu()->Visible());
  EXPECT_FALSE(fBar.Model().ButtonDown()) << "no menu counts as open";
}

TEST_F(ShellBreadCrumbBarTest, AboveEighteenSubFoldersEighteenRowsShow) {
  // Names run from f100 to f124.
  for (int i = 0; i < 25; ++i) fs::create_directories(fTree / ("many/f" + std::to_string(100 + i)));
  fBar.SetPath(QString::fromStdString(fTree / "many"));
  fBar.DropDownCrumb(static_cast<int>(fBar.Model().Items().size()) - 1);
  TQelShellBreadCrumbPopupMenu* menu = fBar.DropDownMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemCount(), 25);
  // The row height depends on font and style, so it is measured rather than fixed. With rows of 20
  // the window is 18 * 20 + 4 + 2 = 366 high here, and 66 for the three rows below.
  const int row = menu->ShellList().ReportView().sizeHintForRow(0);
  EXPECT_EQ(menu->Window().height(), 18 * row + 4 + 2);
  menu->Close();
  // Three rows take three rows.
  fBar.SetPath(QString::fromStdString(fTree / "docs"));
  fBar.DropDownCrumb(static_cast<int>(fBar.Model().Items().size()) - 1);
  EXPECT_EQ(menu->Window().height(), 3 * row + 4 + 2);
  menu->Close();
}

TEST_F(ShellBreadCrumbBarTest, TheEditorListsTheTypedPathsOrTheProgramsOwn) {
  // Gives the test a registry root of its own, so the typed paths read below are the ones written
  // here.
  platform::testing::TScopedRegistryRoot registry;
  ASSERT_TRUE(registry.IsReady());
  {
    TRegistry writer;
    writer.OpenOrCreateKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths");
    writer.WriteString("url1", fTree / "music");
    // An empty value in the middle is skipped and does not end the reading: url3 must still be
    // found.
    writer.WriteString("url2", "");
    writer.WriteString("url3", fTree / "docs");
  }
  EXPECT_EQ(ReadTypedPaths(), (std::vector<std::string>{fTree / "music", fTree / "docs"}));
  // A bar of its own, made after the values are written and joined to no link.
  TQelShellBreadCrumbBar bar;
  bar.BeginEdit();
  TBreadCrumbComboBox& combo = bar.EditorCombo();
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.GetQelComboItem(0)->Path(), fTree / "music");
  EXPECT_EQ(combo.GetQelComboItem(1)->Path(), fTree / "docs");
  bar.EndEdit(false);
  // The program's list, expanded and unquoted, comes first; with clear alone.
  bar.SetCustomDropDownList({"\"${HOME}/docs/letters\""}, true);
  ASSERT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.GetQelComboItem(0)->Path(), fTree / "docs/letters");
  bar.BeginEdit();
  EXPECT_EQ(combo.count(), 1) << "a custom list is not mixed with the typed paths";
  bar.EndEdit(false);
  // No key: no entries.
  platform::testing::TScopedRegistryRoot empty;
  EXPECT_TRUE(ReadTypedPaths().empty());
}

}  // namespace
}  // namespace qel
