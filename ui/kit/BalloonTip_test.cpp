/*
 * Runs balloon tips on real widgets: a window with two line edits gives the controls that compete
 * for the single tip. Most checks go through ShowBalloonTip and the functions that report the
 * current tip, while the last test builds tips directly to choose their delay. A closed tip is
 * deleted through a posted event, so the tests deliver DeferredDelete themselves before expecting
 * a QPointer to be null.
 */
#include "ui/kit/BalloonTip.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

class BalloonTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* const layout = new QHBoxLayout(&fWindow);
    // Adding the edits to the layout makes them children of fWindow, which deletes them.
    fFirst = new QLineEdit;
    fSecond = new QLineEdit;
    layout->addWidget(fFirst);
    layout->addWidget(fSecond);
    fWindow.show();
    // ShowBalloonTip does nothing for a control in an inactive window, so the tests depend on this
    // activation taking effect.
    fWindow.activateWindow();
    QCoreApplication::processEvents();
  }
  // The current tip is program-wide state, so it is closed here and does not reach the next test.
  void TearDown() override { HideBalloonTip(*fFirst); }

  QWidget fWindow;
  QLineEdit* fFirst = nullptr;
  QLineEdit* fSecond = nullptr;
};

TEST_F(BalloonTipTest, OneTipAtATimeAndTheSameControlKeepsItsTip) {
  ASSERT_TRUE(fWindow.isActiveWindow());
  ShowBalloonTip(*fFirst, "Invalid value", "Enter a number between 1 and 100.", TBalloonTipIcon::Warning, 180);
  TBalloonTip* const first = CurrentBalloonTip();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CurrentBalloonTipControl(), fFirst);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->Text(), "Enter a number between 1 and 100.");
  qel::testing::SaveScreenshot(*first, "balloon_tip");

  // Different title, same control: the call must leave the first tip and its title alone.
  ShowBalloonTip(*fFirst, "Other", "Other text", TBalloonTipIcon::None, 180);
  EXPECT_EQ(CurrentBalloonTip(), first);
  EXPECT_EQ(first->Title(), "Invalid value");

  const QPointer<TBalloonTip> closed = first;
  ShowBalloonTip(*fSecond, "Second", "Text", TBalloonTipIcon::Error, 180);
  EXPECT_EQ(CurrentBalloonTipControl(), fSecond);
  EXPECT_NE(CurrentBalloonTip(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());

  // Hiding closes the tip whichever control asks.
  HideBalloonTip(*fFirst);
  EXPECT_EQ(CurrentBalloonTip(), nullptr);
  EXPECT_EQ(CurrentBalloonTipControl(), nullptr);
}

TEST_F(BalloonTipTest, TheTextWrapsWithinTheMaximumWidthAndThePointerSitsBelowTheControl) {
  ShowBalloonTip(*fFirst, "Title",
                 "A long explanation that cannot possibly fit on one line of a hundred and eighty pixels.",
                 TBalloonTipIcon::Information, 180);
  const TBalloonTip* const tip = CurrentBalloonTip();
  ASSERT_NE(tip, nullptr);
  // The wrap width of 180 plus 8 pixels of padding on each side gives 196; one more pixel is
  // allowed as tolerance.
  EXPECT_LE(tip->width(), 180 + 2 * 8 + 1);
  EXPECT_GT(tip->height(), 3 * tip->fontMetrics().height());
  const QPoint bottom = fFirst->mapToGlobal(QPoint(0, fFirst->height()));
  // The tip's top edge is the pointer's end, and ShowBalloonTip aims 2 pixels above the control's
  // lower edge.
  EXPECT_NEAR(tip->y(), bottom.y() - 2, 1);
}

TEST_F(BalloonTipTest, AnInactiveWindowShowsNoTip) {
  QWidget other;
  auto* const edit = new QLineEdit(&other);
  other.show();
  ASSERT_FALSE(other.isActiveWindow());
  ShowBalloonTip(*edit, "Title", "Text", TBalloonTipIcon::None, 180);
  EXPECT_EQ(CurrentBalloonTip(), nullptr);
}

TEST_F(BalloonTipTest, ATipGoesWithItsControl) {
  auto* const extra = new QLineEdit(&fWindow);
  ShowBalloonTip(*extra, "Title", "Text", TBalloonTipIcon::None, 0);
  ASSERT_NE(CurrentBalloonTip(), nullptr);
  // The tip is a child window of the edit and dies with it, which empties the QPointer without any
  // call to HideBalloonTip.
  delete extra;
  EXPECT_EQ(CurrentBalloonTip(), nullptr);
  EXPECT_EQ(CurrentBalloonTipControl(), nullptr);
}

TEST_F(BalloonTipTest, ATipHidesAfterItsDelayAndWhenClicked) {
  // Built directly, so it is not recorded as the current tip; fFirst owns it.
  const QPointer<TBalloonTip> timed =
      new TBalloonTip(*fFirst, "Title", "Text", TBalloonTipIcon::Information, 180, std::chrono::milliseconds(20));
  timed->ShowAt(QPoint(50, 50));
  // The 20 ms timer normally ends the loop; the deadline only stops a failing test from waiting
  // forever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!timed.isNull() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(timed.isNull());

  // A delay of 0 starts no timer, so the click alone must close this tip.
  const QPointer<TBalloonTip> clicked =
      new TBalloonTip(*fFirst, "Title", "Text", TBalloonTipIcon::None, 180, std::chrono::milliseconds(0));
  clicked->ShowAt(QPoint(50, 50));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(70, 70), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(clicked, &press);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(clicked.isNull());
}

}  // namespace
}  // namespace qel
