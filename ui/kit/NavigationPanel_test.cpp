/*
 * Drives a navigation entry through simulated clicks, key presses and hand-built drag events, and
 * checks the result through its public state and its child widgets. One fixture ties an entry to
 * the second page of a page control and counts what both report, so a test can tell an activation
 * from an actual change of page. A second fixture stacks three entries in a shown area, where
 * positions are valid only after pending events have run. The last test joins entries to a card
 * panel and follows the selection from the tab to the card and back.
 */
#include "ui/kit/NavigationPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "shell/ExplorerSettingsHelper.h"
#include "ui/kit/CardPanel.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"
#include "ui/kit/NavigationArea.h"
#include "ui/kit/PageControl.h"

namespace qel {
namespace {

// An entry that counts its OnClick and shows a page of a page control.
struct NavigationEntryFixture : ::testing::Test {
  // The change handler is attached after both pages are in, so adding them records nothing. Tests
  // start on page 0 while the entry points at page 1, which makes its first activation visible as
  // a change.
  NavigationEntryFixture() {
    fPages.addTab(new QLabel("Drives"), "Drives");
    fPage = new QLabel("Directory");
    fPages.addTab(fPage, "Directory");
    fPages.OnChange = [this](TQelPageControl& control) { fPageChanges.push_back(control.ActivePageIndex()); };
    fEntry.resize(96, 64);
    fEntry.SetCaption("Directory");
    fEntry.SetFocusControl(fPage);
    fEntry.OnClick = [this](QObject& sender) {
      EXPECT_EQ(&sender, &fEntry);
      ++fClicks;
    };
  }
  // The click goes to the caption label, a child widget, and not to the entry itself. It therefore
  // counts only if the entry also reacts to presses on its parts. The point is in the label's
  // coordinates.
  void ClickCaption() {
    QTest::mouseClick(&fEntry.CaptionLabel(), Qt::LeftButton, {}, QPoint(5, 5));
  }

  TQelPageControl fPages;
  // Not owned here: adding it as a tab hands it to the page control.
  QLabel* fPage = nullptr;
  TNavigationPanel fEntry;
  int fClicks = 0;
  std::vector<int> fPageChanges;
};

TEST_F(NavigationEntryFixture, SpaceActivatesTwiceAndFlipsTheCheckBoxShownOrNot) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "check box shown" : "check box hidden");
    // Only the click count starts afresh in each round. The check box and the page carry over, so
    // the state is read again before each key press: the first round checks the box, the second
    // unchecks it.
    fClicks = 0;
    fEntry.SetShowCheckbox(shown);
    const bool before = fEntry.Checked();
    QTest::keyClick(&fEntry, Qt::Key_Space);
    EXPECT_EQ(fClicks, 2) << "once directly, once as the check box's click";
    EXPECT_EQ(fEntry.Checked(), !before);
  }
  EXPECT_EQ(fPages.ActivePage(), fPage);
  // Two rounds of two activations make four requests for the page, but only the first moves from
  // index 0 to 1.
  EXPECT_EQ(fPageChanges, std::vector<int>{1}) << "the page is shown once; showing it again is no change";
}

TEST_F(NavigationEntryFixture, ClicksEnterAndTheCheckBoxActivateAndShowThePage) {
  ClickCaption();
  EXPECT_EQ(fClicks, 1);
  EXPECT_EQ(fPages.ActivePage(), fPage);
  // Back to the first page, otherwise the check after Enter would pass even if Enter showed
  // nothing. The click count is not reset and keeps running through the test.
  fPages.SetActivePageIndex(0);
  QTest::keyClick(&fEntry, Qt::Key_Return);
  EXPECT_EQ(fClicks, 2);
  EXPECT_EQ(fPages.ActivePage(), fPage);
  QTest::mouseClick(&fEntry.MainPanel(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(fClicks, 3);
  fEntry.CheckBox().click();
  EXPECT_EQ(fClicks, 4) << "a click on the check box activates the entry";
  EXPECT_TRUE(fEntry.Checked());
  fEntry.SetChecked(false);
  EXPECT_EQ(fClicks, 4) << "setting the state in code fires nothing";
  EXPECT_FALSE(fEntry.Checked());
}

TEST_F(NavigationEntryFixture, ADeactivatedEntryIgnoresClicksAndKeysButSpaceStillFlipsItsCheckBox) {
  std::vector<Qt::MouseButton> mouseDowns;
  // Records presses separately from OnClick, because the two behave differently while the entry is
  // deactivated.
  fEntry.OnMouseDown = [&](QWidget&, Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
    mouseDowns.push_back(button);
  };
  fEntry.SetActivated(false);
  // Deactivating also takes the entry out of the Tab order, without a call to SetTabStop.
  EXPECT_FALSE(fEntry.TabStop());
  ClickCaption();
  QTest::mouseClick(&fEntry.MainPanel(), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseClick(&fEntry, Qt::LeftButton, {}, QPoint(1, 1));
  QTest::keyClick(&fEntry, Qt::Key_Return);
  QTest::keyClick(&fEntry, Qt::Key_Space);
  EXPECT_EQ(fClicks, 0);
  EXPECT_EQ(fPages.ActivePageIndex(), 0);
  // The box started unchecked and Space was pressed once, so it flips although the click count
  // stays at 0.
  EXPECT_TRUE(fEntry.Checked());
  EXPECT_EQ(mouseDowns.size(), 1u) << "only the press on the entry itself reaches its handler";
  EXPECT_EQ(fEntry.CaptionLabel().palette().color(QPalette::WindowText), QColor(128, 128, 128));

  fEntry.SetActivated(true);
  ClickCaption();
  EXPECT_EQ(fClicks, 1);
  // One press from the deactivated phase plus this one: once the entry is active again, a press on
  // the caption is reported too.
  EXPECT_EQ(mouseDowns.size(), 2u);
  EXPECT_EQ(fEntry.CaptionLabel().palette().color(QPalette::WindowText), QColor(128, 128, 128))
      << "the grey caption stays";
}

TEST_F(NavigationEntryFixture, F2RenamesAnEditableEntryOnlyWhenConfirmed) {
  int edits = 0;
  fEntry.OnEditCaption = [&](QObject&) { ++edits; };
  QTest::keyClick(&fEntry, Qt::Key_F2);
  EXPECT_EQ(fEntry.Caption(), "Directory") << "not editable: F2 asks nothing";

  fEntry.SetEditable(true);
  QString title;
  QString shownValue;
  // The handler has to be in place before F2 is pressed, since the modal dialog holds up the key
  // press until it is closed. The title and the offered text are copied out because the dialog is
  // only at hand inside the handler.
  testing::OnModalDialog([&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* const edit = dialog.findChild<QLineEdit*>("ValueEdit");
    shownValue = edit->text();
    edit->setText("Folders");
    dialog.findChild<QPushButton*>("OkButton")->click();
  });
  QTest::keyClick(&fEntry, Qt::Key_F2);
  EXPECT_EQ(title, "Rename \"Directory\"");
  EXPECT_EQ(shownValue, "Directory");
  EXPECT_EQ(fEntry.Caption(), "Folders");
  EXPECT_EQ(fEntry.CaptionLabel().text(), "Folders");
  EXPECT_EQ(edits, 1);

  // Text is typed before the dialog is rejected, so the test shows that a changed value is dropped
  // too, not just an untouched one.
  testing::OnModalDialog([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("ValueEdit")->setText("Other");
    dialog.reject();
  });
  EXPECT_FALSE(fEntry.EditCaption());
  EXPECT_EQ(fEntry.Caption(), "Folders");
  EXPECT_EQ(edits, 1);
}

TEST(NavigationEntry, CaptionAndHintFollowTheLanguage) {
  TNavigationPanel entry;
  entry.SetCaption("&Drives");
  entry.SetHint("Local drives");
  EXPECT_EQ(entry.CaptionLabel().text(), "Drives") << "the accelerator mark is not shown";
  SetTranslator([](std::string_view text) { return "[" + std::string(text) + "]"; });
  TLocalization::GetOnChange().Raise("xx");
  // The new language may reach the entry only once events are processed, so the test waits for the
  // hint and then reads the caption.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return entry.toolTip() == "[Local drives]"; }));
  EXPECT_EQ(entry.CaptionLabel().text(), "[Drives]");
  EXPECT_EQ(entry.Caption(), "&Drives") << "the source text is kept for the next change";
  // The translator is set apart from any entry and would outlive this one, leaving brackets around
  // texts in later tests. Raising the change again proves that the plain hint comes back.
  SetTranslator(nullptr);
  TLocalization::GetOnChange().Raise("en");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return entry.toolTip() == "Local drives"; }));
}

TEST(NavigationEntry, DraggingOverTheEntryAsksItsHandlerInItsCoordinates) {
  TNavigationPanel entry;
  entry.resize(96, 64);
  EXPECT_FALSE(entry.acceptDrops());
  std::vector<QPoint> asked;
  entry.SetOnDragOver([&](QWidget& sender, QObject*, const QPoint& pos, bool& accept) {
    EXPECT_EQ(&sender, &entry);
    asked.push_back(pos);
    // Accepts only the upper half of the 64 px high entry, so the answer depends on the position
    // passed in.
    accept = pos.y() < 32;
  });
  EXPECT_TRUE(entry.acceptDrops());
  QMimeData data;
  // At y = 40 the handler would refuse, yet the enter event must be accepted: Qt sends no move
  // events to a widget that declined the enter.
  QDragEnterEvent enter(QPoint(10, 40), Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&entry, &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the entry takes the drag in to hear about every move";
  // Drops whatever the enter event may have asked, so the list below holds the two moves alone: y
  // = 10 is accepted, y = 50 is refused.
  asked.clear();
  for (const QPoint pos : {QPoint(10, 10), QPoint(10, 50)}) {
    QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&entry, &move);
    EXPECT_EQ(move.isAccepted(), pos.y() < 32);
  }
  EXPECT_EQ(asked, (std::vector<QPoint>{QPoint(10, 10), QPoint(10, 50)}));
}

TEST(NavigationEntry, AutoWidthCountsAtLeastTwentyPixelsOfCaption) {
  TNavigationPanel narrow;
  narrow.SetShowCheckbox(false);
  narrow.SetCaption("i");
  narrow.SetAutoWidth(true);
  // The 12 and 3 are the caption label's default left and right margins, which gives 41 px in all.
  EXPECT_EQ(narrow.width(), 20 + 6 + 12 + 3) << "a caption narrower than 20 px counts as 20, beside its margins";
  // The flag is already false here, but the call still has an effect: the label's margins go and
  // the width falls from 41 to 26.
  narrow.SetImageLeft(false);
  EXPECT_EQ(narrow.width(), 20 + 6) << "without the caption's margins";

  TNavigationPanel wide;
  wide.SetCaption("Suggested paths");
  wide.SetAutoWidth(true);
  // Measured with the entry's own font, so the expected width holds whatever font the platform
  // supplies. The assertion after it makes sure that the 20 px minimum plays no part.
  const int captionWidth = TShellControlHelper::GetTextWidth("Suggested paths", wide.font());
  ASSERT_GT(captionWidth, 20);
  EXPECT_EQ(wide.width(), captionWidth + 6 + 12 + 3 + wide.CheckBox().width());
  EXPECT_GE(wide.CaptionLabel().width(), captionWidth) << "the whole caption shows";
  // With automatic width on, hiding the check box gives up its room at once, without another call
  // to SetAutoWidth.
  wide.SetShowCheckbox(false);
  EXPECT_EQ(wide.width(), captionWidth + 6 + 12 + 3);
}

TEST(NavigationEntry, SelectingAButtonEntryTakesItsRightMarginUntilDeselected) {
  TNavigationPanel entry;
  entry.SetMargins(QMargins(12, 0, 12, 0));
  entry.SetSelected(true);
  // The right margin of 12 is set aside while the entry is selected and comes back when it is
  // deselected.
  EXPECT_EQ(entry.Margins().right(), 0);
  entry.SetSelected(false);
  EXPECT_EQ(entry.Margins(), QMargins(12, 0, 12, 0));

  TNavigationPanel flush;
  flush.SetSelected(true);
  flush.SetSelected(false);
  // A right margin of 0 must survive the round trip as 0 and not be confused with the -1 that
  // means no margin is kept.
  EXPECT_EQ(flush.Margins().right(), 0);

  TNavigationPanel tab;
  tab.SetMode(TNavigationPanelMode::Tab);
  tab.SetMargins(QMargins(0, 0, 12, 0));
  tab.SetSelected(true);
  EXPECT_EQ(tab.Margins().right(), 12) << "only Button entries reach the edge";
}

TEST(NavigationEntry, TheBusyBarComesAndGoes) {
  TNavigationPanel entry;
  entry.resize(96, 64);
  entry.SetInProgress(true);
  auto* const bar = entry.findChild<QWidget*>("NavigationProgress");
  ASSERT_NE(bar, nullptr);
  // In a 96 by 64 entry the bar leaves 2 px at either side (96 - 4 = 92) and 1 px below it (61 + 2
  // = 63).
  EXPECT_EQ(bar->geometry(), QRect(2, 61, 92, 2));
  entry.SetSelected(true);
  EXPECT_EQ(bar->x(), 7) << "right of the selection bar";
  entry.SetInProgress(true);
  // Asking for the bar while it is already there must not stack a second one on top.
  EXPECT_EQ(entry.findChildren<QWidget*>("NavigationProgress").size(), 1);
  entry.SetInProgress(false);
  EXPECT_FALSE(entry.InProgress());
  // No events are processed in between, so the bar has to be gone from the children as soon as the
  // call returns; a deferred deletion alone would fail here.
  EXPECT_EQ(entry.findChild<QWidget*>("NavigationProgress"), nullptr);
}

// --- the area ---

struct NavigationAreaFixture : ::testing::Test {
  // The entries are created without a parent and become children of the area's content panel when
  // added, so the stored pointers do not own them. Showing the area and processing events lets the
  // layout run before a test reads any geometry.
  NavigationAreaFixture() {
    fArea.resize(120, 300);
    for (const char* caption : {"Drives", "Directory", "Outlook"}) {
      auto* const entry = new TNavigationPanel;
      entry->SetCaption(caption);
      entry->resize(96, 64);
      entry->SetMargins(QMargins(12, 0, 12, 0));
      fArea.AddControl(entry);
      fEntries.push_back(entry);
    }
    fArea.show();
    QApplication::processEvents();
  }
  TNavigationArea fArea;
  std::vector<TNavigationPanel*> fEntries;
};

TEST_F(NavigationAreaFixture, EntriesStackFromTheTopAndMoveWithinTheColumn) {
  EXPECT_EQ(fEntries[0]->parentWidget(), &fArea.ContentPanel());
  // The column sets the width and ignores the 96 px given earlier: the content width less the 12
  // px margins at both sides. The height of 64 is kept.
  EXPECT_EQ(fEntries[0]->geometry(), QRect(12, 0, fArea.ContentPanel().width() - 24, 64));
  EXPECT_EQ(fEntries[1]->y(), 64 + 2) << "spacing 2";

  // Starting from 0, 1, 2, moving entry 0 past the end gives 1, 2, 0, and moving entry 2 to a
  // negative index gives 2, 1, 0. The positions checked below follow from that: 0, 66 and 132.
  fArea.SetControlIndex(fEntries[0], 10);
  EXPECT_EQ(fArea.GetControlIndex(fEntries[0]), 2) << "past the end: the last place";
  fArea.SetControlIndex(fEntries[2], -1);
  EXPECT_EQ(fArea.GetControlIndex(fEntries[2]), 0);
  QLabel stranger;
  EXPECT_EQ(fArea.GetControlIndex(&stranger), -1);
  // Moving a widget that is not in the column must leave the order alone.
  fArea.SetControlIndex(&stranger, 0);
  QApplication::processEvents();
  EXPECT_EQ(fEntries[2]->y(), 0);
  EXPECT_EQ(fEntries[1]->y(), 66);
  EXPECT_EQ(fEntries[0]->y(), 132);

  fEntries[1]->SetSelected(true);
  QApplication::processEvents();
  EXPECT_EQ(fEntries[1]->x() + fEntries[1]->width(), fArea.ContentPanel().width())
      << "the selected entry reaches the right edge";
  fArea.SetSpacing(10);
  QApplication::processEvents();
  // Entry 1 is second by now, so it starts at 64 + 10.
  EXPECT_EQ(fEntries[1]->y(), 74);
}

TEST_F(NavigationAreaFixture, TheColumnScrollsWhenItsEntriesDoNotFit) {
  fArea.resize(120, 100);
  QApplication::processEvents();
  // Three entries and two gaps need 196 px, more than the 100 px the area has left.
  EXPECT_GE(fArea.ContentPanel().height(), 3 * 64 + 2 * 2);
  EXPECT_TRUE(fArea.verticalScrollBar()->isVisible());
  EXPECT_LT(fArea.verticalScrollBar()->x(), fArea.viewport()->x()) << "the scroll bar sits at the left";
}

TEST_F(NavigationAreaFixture, TheRightmostEightPixelsResizeTheArea) {
  QWidget& column = fArea.ContentPanel();
  const int right = fArea.width();
  EXPECT_TRUE(fArea.IsOverResizeEdge(fArea, QPoint(right - 8, 10)));
  EXPECT_FALSE(fArea.IsOverResizeEdge(fArea, QPoint(right - 9, 10)));
  // The area's last pixel column in the column's coordinates. Both widgets must agree on the edge,
  // so 8 px further left is outside it, just as the area's own right - 9 is.
  const int columnRight = column.mapFrom(&fArea, QPoint(right - 1, 0)).x();
  EXPECT_TRUE(fArea.IsOverResizeEdge(column, QPoint(columnRight, 250)));
  EXPECT_FALSE(fArea.IsOverResizeEdge(column, QPoint(columnRight - 8, 250)));

  // Dragging the edge on the column (below the entries) by 40 px.
  const QPoint start(columnRight - 2, 250);
  QTest::mousePress(&column, Qt::LeftButton, {}, start);
  // A move reports no button of its own but lists the left one as held, which marks it as a drag.
  // The global position is given as well, since local coordinates alone can mislead while the
  // widget is being resized.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 0)), column.mapToGlobal(QPointF(start + QPoint(40, 0))),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&column, &move);
  QTest::mouseRelease(&column, Qt::LeftButton, {}, start + QPoint(40, 0));
  EXPECT_EQ(fArea.width(), right + 40);
  // A press away from the edge resizes nothing.
  QTest::mousePress(&column, Qt::LeftButton, {}, QPoint(20, 250));
  // The same move that widened the area before now follows a press at x = 20, so only the place of
  // the press makes the difference.
  QApplication::sendEvent(&column, &move);
  QTest::mouseRelease(&column, Qt::LeftButton, {}, QPoint(20, 250));
  EXPECT_EQ(fArea.width(), right + 40);
}

// --- entries as tabs of a card panel ---

TEST(NavigationTabs, TheTabOfTheVisibleCardIsSelectedAndClickingATabShowsItsCard) {
  TFlowPanel tabs;
  TQelCardPanel cards;
  std::vector<std::pair<QWidget*, QWidget*>> changes;
  cards.OnCardChange = [&](TQelCardPanel& sender, QWidget* previous, QWidget* next) {
    EXPECT_EQ(&sender, &cards);
    changes.emplace_back(previous, next);
  };
  cards.SetTabPanel(&tabs);
  std::vector<QWidget*> pages;
  std::vector<TNavigationPanel*> entries;
  for (const char* caption : {"General", "Advanced"}) {
    pages.push_back(new QLabel(caption));
    cards.addWidget(pages.back());
    auto* const entry = new TNavigationPanel;
    entry->SetMode(TNavigationPanelMode::Tab);
    entry->SetCaption(caption);
    // This link is what pairs a tab with its card: it tells a click which card to show and the
    // card panel which tab to select.
    entry->SetFocusControl(pages.back());
    tabs.AddControl(entry);
    entries.push_back(entry);
  }
  auto* const orphan = new QLabel("no tab");
  cards.addWidget(orphan);
  cards.SetActiveCard(pages[0]);
  // Adding the cards and choosing the first may have reported changes; dropping them leaves the
  // click as the sole source of the one expected below.
  changes.clear();

  QTest::mouseClick(&entries[1]->CaptionLabel(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(cards.ActiveCard(), pages[1]);
  EXPECT_FALSE(entries[0]->Selected());
  EXPECT_TRUE(entries[1]->Selected());
  EXPECT_EQ(cards.GetSelectedNavigationPanel(), entries[1]);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(pages[0], pages[1]));

  // A card without a tab must clear the selection instead of leaving the last tab marked.
  cards.SetActiveCard(orphan);
  EXPECT_FALSE(entries[0]->Selected());
  EXPECT_FALSE(entries[1]->Selected()) << "no tab points at the card";
  EXPECT_EQ(cards.GetSelectedNavigationPanel(), nullptr);
}

}  // namespace
}  // namespace qel
