/*
 * Checks the history buttons, the search box and the refresh button that sit beside the crumbs.
 * The fixture shows all three panes, joins the bar and a shell list to one link and starts in
 * docs. Moves made through the bar or a pane are then read back from the bar's path, the list, the
 * tool tips and the history menu. The bar hands out its panes by pointer, and HistoryPane() turns
 * null once the panes are taken away, so fetch it again after SetVisiblePanes().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QtGui/QAction>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "shell/ShellLinkComponent.h"
#include "shell/controls/BreadCrumbPaneButton.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellBreadCrumbRefreshButton.h"
#include "shell/controls/ShellHistoryPane.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellSearchEdit.h"
#include "shell/controls/ShellBreadCrumbBarTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

class ShellBreadCrumbPanesTest : public ::testing::Test {
 protected:
  ShellBreadCrumbPanesTest() {
    for (const char* folder : {"docs/papers", "music"}) fs::create_directories(fTree / folder);
    fBar.resize(900, fBar.height());
    fBar.SetShellLink(&fLink);
    fList.SetShellLink(&fLink);
    fBar.SetVisiblePanes({TQelShellBreadCrumbBarPane::bpHistory, TQelShellBreadCrumbBarPane::bpSearchEdit,
                          TQelShellBreadCrumbBarPane::bpRefreshButton});
    fBar.SetPath(QString::fromStdString(fTree / "docs"));
  }
  [[nodiscard]] std::string Name() const { return fs::path(fTree.Path()).filename().string(); }

  // The link is declared before the bar and the list, so it is still there when they are
  // destroyed; the desktop source goes last.
  const testing::TBreadCrumbDesktop fDesktop;
  const testing::TTemporaryFolder fTree;
  TQelShellLink fLink;
  TQelShellBreadCrumbBar fBar;
  TQelShellList fList;
};

TEST_F(ShellBreadCrumbPanesTest, HistoryButtonsFollowTheLinksHistoryAndNameWhereTheyLead) {
  TQelShellHistoryPane& pane = *fBar.HistoryPane();
  // Joining a link empties its history: nothing to go back to.
  pane.SetShellLink(nullptr);
  pane.SetShellLink(&fLink);
  EXPECT_FALSE(pane.BackwardButton().isEnabled());
  EXPECT_FALSE(pane.ForwardButton().isEnabled());
  EXPECT_FALSE(pane.DropDownButton().isEnabled());
  // Going up needs a parent folder and no history, so this button works from the start.
  EXPECT_TRUE(pane.UpwardButton().isEnabled());

  // From here the history is docs, music, papers with papers current. One step back is therefore
  // music, while up leads to docs, the parent of papers.
  fBar.SetPath(QString::fromStdString(fTree / "music"));
  fBar.SetPath(QString::fromStdString(fTree / "docs/papers"));
  EXPECT_TRUE(pane.BackwardButton().isEnabled());
  EXPECT_FALSE(pane.ForwardButton().isEnabled());
  EXPECT_EQ(pane.BackwardButton().toolTip(), "Back to music");
  EXPECT_EQ(pane.UpwardButton().toolTip(), "Up to \"docs\"");

  // Going back keeps papers as a forward step: the current place moves and the list stays.
  pane.MoveBack();
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "music");
  EXPECT_EQ(fList.Path(), fTree / "music");
  EXPECT_TRUE(pane.ForwardButton().isEnabled());
  EXPECT_EQ(pane.ForwardButton().toolTip(), "Forward to papers");
  EXPECT_TRUE(pane.DropDownButton().isEnabled());

  // The recent locations, newest first, the current one the default.
  pane.ShowHistoryMenu();
  std::vector<std::string> entries;
  for (QAction* action : pane.HistoryMenu().actions()) entries.push_back(action->text().toStdString());
  EXPECT_EQ(entries, (std::vector<std::string>{"papers", "music", "docs"}));
  ASSERT_NE(pane.HistoryMenu().defaultAction(), nullptr);
  EXPECT_EQ(pane.HistoryMenu().defaultAction()->text(), "music");
  // The front entry is papers, newer than the current music, so picking it jumps forward. The menu
  // is hidden by hand because trigger() acts on the action alone.
  pane.HistoryMenu().actions().front()->trigger();
  pane.HistoryMenu().hide();
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs/papers");

  // Up goes through the list, and the bar follows.
  pane.MoveUp();
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs");
  // A disabled pane has no working button.
  pane.setEnabled(false);
  for (TQelPaneButton* button : {&pane.BackwardButton(), &pane.ForwardButton(), &pane.DropDownButton(),
                                 &pane.UpwardButton()})
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ShellBreadCrumbPanesTest, GlyphsComeFromAFontThatHasThem) {
  const QFont font = PaneGlyphFont(14);
  // QFontInfo tells which font was really found, while the QFont only holds the wish.
  EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
  const QFontMetrics metrics(font);
  TQelShellHistoryPane& pane = *fBar.HistoryPane();
  const std::vector<std::pair<QChar, QChar>> glyphs = {
      {pane.BackwardButton().Glyph(), QChar(0x25C4)},  {pane.ForwardButton().Glyph(), QChar(0x25BA)},
      {pane.UpwardButton().Glyph(), QChar(0x25B2)},    {pane.DropDownButton().Glyph(), QChar(0x25BC)},
      {fBar.RefreshButton()->Refresh().Glyph(), QChar(0x21BB)}};
  for (const auto& [shown, wanted] : glyphs) {
    EXPECT_EQ(shown, wanted);
    // Asks the font itself for the sign, so one borrowed from another font while drawing would not
    // count.
    EXPECT_TRUE(metrics.inFont(wanted)) << std::hex << static_cast<int>(wanted.unicode());
  }
  EXPECT_TRUE(pane.UpwardButton().isVisibleTo(&fBar)) << "the parent button is shown";
}

TEST_F(ShellBreadCrumbPanesTest, CrumbsAndEditorKeepClearOfThePanes) {
  const QRect free = fBar.PaneFreeRect();
  // QRect::right() is the last column inside. A pane over columns 0 to 89 gives 89, and the free
  // area starts at 90.
  EXPECT_EQ(free.left(), fBar.HistoryPane()->geometry().right() + 1);
  EXPECT_LT(free.right(), fBar.RefreshButton()->geometry().left());
  EXPECT_LT(fBar.RefreshButton()->geometry().right(), fBar.SearchEdit()->geometry().left());
  fBar.LayoutNow();
  for (const auto& crumb : fBar.Model().Items())
    if (crumb.Visible()) {
      // Folded crumbs are passed over; a visible one must fit in the free area with its whole
      // rectangle.
      EXPECT_TRUE(free.contains(crumb.BoundsRect)) << crumb.Caption.toStdString();
    }
  fBar.BeginEdit();
  ASSERT_NE(fBar.Editor(), nullptr);
  // The editor takes exactly the room the crumbs had, so it covers no pane.
  EXPECT_EQ(fBar.Editor()->Control()->geometry(), free);
  fBar.EndEdit(false);
  // Taken away, they leave the whole bar to the crumbs.
  fBar.SetVisiblePanes({});
  EXPECT_EQ(fBar.HistoryPane(), nullptr);
  EXPECT_EQ(fBar.PaneFreeRect(), fBar.rect());
}

TEST_F(ShellBreadCrumbPanesTest, RefreshButtonRunsTheProgramsHandlerWhenThereIsOne) {
  EXPECT_EQ(fBar.RefreshButton()->toolTip(), "Refresh \"docs\"");
  int clicks = 0;
  // The counter shows that one click reaches the program's handler exactly once, before Click()
  // returns.
  fBar.OnRefreshClick = [&](TQelShellBreadCrumbBar&) { ++clicks; };
  fBar.RefreshButton()->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ShellBreadCrumbPanesTest, EscapeWithoutASearchShownLeavesTheFolderAlone) {
  TQelShellSearchEdit& search = *fBar.SearchEdit();
  EXPECT_EQ(search.placeholderText(), " Search \"docs\"");
  EXPECT_EQ(search.CurrentFolder()->Path(), fTree / "docs");
  // Going to music and back puts a step into the history. If Escape went back by mistake, the bar
  // would land in music and the last checks would notice.
  fBar.SetPath(QString::fromStdString(fTree / "music"));
  fBar.SetPath(QString::fromStdString(fTree / "docs"));
  // Text typed but no search made yet: Escape empties the box and does not
  // take the link back a step.
  search.SetQuickSearch(false);
  search.setText("report");
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&search, &escape);
  EXPECT_TRUE(search.text().isEmpty());
  EXPECT_EQ(search.SearchFolder(), nullptr);
  EXPECT_EQ(fList.Path(), fTree / "docs");
  EXPECT_EQ(fBar.Path().toStdString(), fTree / "docs");
}

}  // namespace
}  // namespace qel
