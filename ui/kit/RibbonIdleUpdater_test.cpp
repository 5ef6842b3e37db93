/*
 * Tests the delay rule with plain numbers, then the updater on a running event loop. The updater
 * tests count handler calls while events are pumped, and one injects its own clock so that the
 * interval passes only when the test says so.
 */
#include "ui/kit/RibbonIdleUpdater.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QAction>

#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using std::chrono::milliseconds;
using TRbTime = std::chrono::steady_clock::time_point;

// Each case moves the second time away from a fixed start. At 149 ms passed 1 ms is left, and at
// exactly 150 ms the wait is zero, so the limit itself already allows a run.
TEST(RibbonUpdateDelayTest, RunsStayAtLeastTheIntervalApart) {
  const TRbTime start{std::chrono::seconds(100)};
  struct TCase {
    bool RanBefore;
    milliseconds Passed;
    milliseconds Delay;
  };
  for (const TCase& test : {TCase{false, milliseconds(0), milliseconds(0)},
                            TCase{true, milliseconds(0), milliseconds(150)},
                            TCase{true, milliseconds(149), milliseconds(1)},
                            TCase{true, milliseconds(150), milliseconds(0)},
                            TCase{true, milliseconds(5000), milliseconds(0)},
                            // A clock that went back waits a whole interval.
                            TCase{true, milliseconds(-20), milliseconds(150)}}) {
    SCOPED_TRACE(test.Passed.count());
    EXPECT_EQ(RibbonUpdateDelay(start, test.RanBefore, start + test.Passed), test.Delay);
  }
}

TEST(RibbonIdleUpdaterTest, RunsTheHandlersOnIdleAndNeverTwiceWithinTheInterval) {
  QObject owner;
  auto* action = new QAction(&owner);
  int handled = 0;
  SetActionUpdateHandler(*action, [&](QAction&) { ++handled; });
  TRbTime now{std::chrono::seconds(1)};
  auto* updater = new TQelRibbonIdleUpdater(owner, [&] { return now; });

  // The constructor arms the timer itself, so the first run needs no event from the test.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return handled == 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(updater->Runs(), 1);

  // The program keeps busy while the clock stands still: no second run.
  const auto busyUntil = std::chrono::steady_clock::now() + milliseconds(400);
  // The loop lasts 400 ms of real time, more than two intervals, so the timer does fire in it;
  // Fire then sees no time passed on the injected clock and only waits again.
  while (std::chrono::steady_clock::now() < busyUntil) {
    QCoreApplication::postEvent(&owner, new QEvent(QEvent::User));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(handled, 1);

  // Once the interval has passed, the next idle runs them again.
  now += milliseconds(150);
  QCoreApplication::postEvent(&owner, new QEvent(QEvent::User));
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return handled == 2; }, std::chrono::seconds(5)));
}

TEST(RibbonIdleUpdaterTest, StopsWithItsOwner) {
  int handled = 0;
  {
    QObject owner;
    auto* action = new QAction(&owner);
    SetActionUpdateHandler(*action, [&](QAction&) { ++handled; });
    // The updater makes itself a child of the owner, which deletes it at the end of this block.
    new TQelRibbonIdleUpdater(owner);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return handled == 1; }, std::chrono::seconds(5)));
  }
  // The event goes to the application object, which the updater had filtered; after the owner's
  // end it must not lead to another run.
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace qel
