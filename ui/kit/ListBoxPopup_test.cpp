/*
 * Checks the pop-up's selection by sending hand-made mouse events straight to the list's viewport,
 * so the real pointer plays no part. The fixture fills the list with four entries and shows it,
 * because item rectangles are needed to aim the events. One test covers moves, a still mouse and
 * the empty area, the other a complete click.
 */
#include "ui/kit/ListBoxPopup.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

class ListBoxPopupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fPopup.resize(189, 200);
    for (const char* text : {"name:", "path:", "size:", "modified:"}) fPopup.Dropdown().addItem(text);
    fPopup.show();
    QApplication::processEvents();
  }

  QListWidget& List() { return fPopup.Dropdown(); }
  // Item rectangles are in viewport coordinates, the same that Mouse expects.
  QPoint Centre(int row) { return List().visualItemRect(List().item(row)).center(); }
  QPoint BelowItems() {
    const QRect last = List().visualItemRect(List().item(List().count() - 1));
    return QPoint(last.center().x(), last.bottom() + 10);
  }

  void Mouse(QEvent::Type type, const QPoint& local) {
    QWidget* const viewport = List().viewport();
    // Qt keeps the button that caused an event apart from the buttons held after it: a move has no
    // cause, and a release names the left button but reports none as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(local), QPointF(viewport->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }

  TQelListBoxPopup fPopup;
};

TEST_F(ListBoxPopupFixture, SelectionFollowsTheMouseAndAStillMouseKeepsTheKeyboardsChoice) {
  EXPECT_TRUE(fPopup.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(fPopup.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

  Mouse(QEvent::MouseMove, Centre(1));
  EXPECT_EQ(List().currentRow(), 1);
  Mouse(QEvent::MouseMove, Centre(2));
  EXPECT_EQ(List().currentRow(), 2);
  qel::testing::SaveScreenshot(fPopup, "ListBoxPopup");

  // The keyboard moves the selection; a move event at the same place (the
  // list scrolling under a still mouse) leaves it there.
  List().setCurrentRow(0);
  // The last position seen was also Centre(2), so the move is dropped and row 0 stays; otherwise
  // row 2 would come back.
  Mouse(QEvent::MouseMove, Centre(2));
  EXPECT_EQ(List().currentRow(), 0);

  Mouse(QEvent::MouseMove, BelowItems());
  EXPECT_EQ(List().currentRow(), -1);
  EXPECT_TRUE(List().selectedItems().isEmpty());
}

TEST_F(ListBoxPopupFixture, AClickPicksTheItemUnderTheMouse) {
  QString picked;
  QObject::connect(&List(), &QListWidget::itemClicked, [&picked](QListWidgetItem* item) { picked = item->text(); });
  Mouse(QEvent::MouseMove, Centre(3));
  // The list reports itemClicked on the release, and only if the press was on the same item.
  Mouse(QEvent::MouseButtonPress, Centre(3));
  Mouse(QEvent::MouseButtonRelease, Centre(3));
  EXPECT_EQ(picked, "modified:");
  EXPECT_EQ(List().currentRow(), 3);
}

}  // namespace
}  // namespace qel
