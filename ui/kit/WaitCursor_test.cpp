/*
 * Watches the application's override cursor while wait cursor objects come and go. Objects made or
 * released on a worker change the cursor through the main thread queue, so those tests must
 * process events before they look. Each test leaves no override cursor behind, which the first one
 * also expects at its start.
 */
#include "ui/kit/WaitCursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include "core/MainThreadQueue.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

std::optional<Qt::CursorShape> CursorNow() {
  const QCursor* const cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

TEST(WaitCursor, NestedCursorsRestoreInOrder) {
  ASSERT_EQ(CursorNow(), std::nullopt);
  {
    const auto outer = TQelWaitCursor::CreateAndApply();
    EXPECT_EQ(CursorNow(), Qt::WaitCursor);
    {
      const auto inner = TQelWaitCursor::CreateAndApply(crAppStart);
      EXPECT_EQ(CursorNow(), Qt::BusyCursor);
      {
        // The cursor on the screen already: nothing changes, nothing restored.
        const auto same = TQelWaitCursor::CreateAndApply(crAppStart);
        EXPECT_EQ(CursorNow(), Qt::BusyCursor);
      }
      EXPECT_EQ(CursorNow(), Qt::BusyCursor);
    }
    EXPECT_EQ(CursorNow(), Qt::WaitCursor);
  }
  EXPECT_EQ(CursorNow(), std::nullopt);
}

TEST(WaitCursor, ACursorSetByOthersMeanwhileIsLeftAlone) {
  {
    const auto wait = TQelWaitCursor::CreateAndApply();
    // Replaces the top entry instead of adding one. The object then finds a shape it did not set
    // and leaves it, so the test removes that single entry itself.
    QGuiApplication::changeOverrideCursor(QCursor(Qt::PointingHandCursor));
  }
  EXPECT_EQ(CursorNow(), Qt::PointingHandCursor);
  QGuiApplication::restoreOverrideCursor();
  ASSERT_EQ(CursorNow(), std::nullopt);
}

TEST(WaitCursor, AnHourGlassFromAWorkerShowsTheBusyCursorOnTheGuiThread) {
  std::shared_ptr<IQelWaitCursor> cursor;
  std::thread worker([&] { cursor = TQelWaitCursor::CreateAndApply(); });
  // After the join only this thread uses the variable, which keeps the object alive while its
  // change of cursor is queued.
  worker.join();
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return CursorNow() == Qt::BusyCursor; }));
  // Released on a worker: restored on the GUI thread.
  std::thread releaser([&] { cursor.reset(); });
  releaser.join();
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return CursorNow() == std::nullopt; }));
}

TEST(WaitCursor, ReleasedOnAWorkerBeforeTheCursorWasShownLeavesNoCursorBehind) {
  // The result is dropped at once, but the queued call still holds a reference; the object goes,
  // and restores, only after that call.
  std::thread worker([] { (void)TQelWaitCursor::CreateAndApply(); });
  worker.join();
  // Lets the queued call run first; otherwise the check could pass before the cursor had ever been
  // shown.
  PumpMainThreadQueue(std::chrono::milliseconds(50));
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return CursorNow() == std::nullopt; }));
}

}  // namespace
}  // namespace qel
