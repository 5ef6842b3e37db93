/*
 * Checks when, where and whether a deferred call runs, by pumping the GUI thread's events by hand.
 * Nothing queued can run until a test does so, which makes the counts before and after exact.
 */
#include "ui/kit/ExecuteLater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include "core/MainThreadQueue.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Processes events until the condition holds or a generous time passed.

TEST(ExecuteLater, OnTheGuiThreadRunsOnceAfterTheCurrentHandler) {
  QObject owner;
  int runs = 0;
  ExecuteLater(&owner, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  // A second pass shows that the call was used up by the first.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(ExecuteLater, NeverRunsWhenItsOwnerWentFirst) {
  int runs = 0;
  auto owner = std::make_unique<QObject>();
  ExecuteLater(owner.get(), [&] { ++runs; });
  owner.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

TEST(ExecuteLater, AnErrorOfTheProcedureReachesTheUnhandledErrorHandler) {
  std::exception_ptr caught;
  SetUnhandledErrorHandler([&](std::exception_ptr error) { caught = error; });
  QObject owner;
  ExecuteLater(&owner, [] { throw std::runtime_error("late"); });
  QCoreApplication::processEvents();
  // Removes the handler before the local it writes to goes out of scope.
  SetUnhandledErrorHandler({});
  ASSERT_NE(caught, nullptr);
}

TEST(ExecuteLater, FromAWorkerRunsOnTheGuiThreadWhateverBecameOfTheOwner) {
  std::atomic<bool> ran{false};
  std::atomic<bool> onGuiThread{false};
  const std::thread::id gui = std::this_thread::get_id();
  auto owner = std::make_unique<QObject>();
  // Only the address is kept; the object is gone before the worker starts, so reading through it
  // would be an error.
  QObject* const gone = owner.get();
  owner.reset();
  std::thread worker([&] {
    ExecuteLater(gone, [&] {
      onGuiThread = std::this_thread::get_id() == gui;
      ran = true;
    });
  });
  // The join returns before any events are processed, so queuing must not wait for the GUI thread.
  worker.join();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return ran.load(); }));
  EXPECT_TRUE(onGuiThread);
}

}  // namespace
}  // namespace qel
