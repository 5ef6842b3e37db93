/*
 * The tests run on the main thread and act as its event loop: calls are queued, by a worker or by
 * the test itself, and run when the test pumps. The queue and the error handler are shared by the
 * whole process, so a test empties what it queued and takes its handler out again.
 */
#include "core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "core/Core.h"

namespace qel {
namespace {

TEST(MainThreadQueue, PostedCallsRunWhenTheMainThreadPumps) {
  std::atomic<bool> ranOnMain{false};
  // Joining first makes the next check certain: the call is queued by then and still has not run.
  std::thread([&] { QueueToMainThread([&] { ranOnMain = IsMainThread(); }); }).join();
  EXPECT_FALSE(ranOnMain);
  EXPECT_EQ(PumpMainThreadQueue(), 1u);
  EXPECT_TRUE(ranOnMain);
}

TEST(MainThreadQueue, PostAndWaitReturnsAfterTheCallAndCarriesItsError) {
  std::atomic<bool> done{false};
  std::atomic<bool> sawError{false};
  std::thread worker([&] {
    SynchronizeWithMainThread([] {});
    try {
      SynchronizeWithMainThread([] { throw std::runtime_error("bad"); });
    } catch (const std::runtime_error&) {
      sawError = true;
    }
    done = true;
  });
  while (!done) PumpMainThreadQueue(std::chrono::milliseconds(10));
  // The join must follow the pump loop, since the worker waits for its calls and would never end
  // without pumping.
  worker.join();
  EXPECT_TRUE(sawError);
}

TEST(MainThreadQueue, ErrorsOfPostedCallsGoToTheUnhandledErrorHandler) {
  std::string seen;
  SetUnhandledErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      seen = e.what();
    }
  });
  QueueToMainThread([] { throw std::runtime_error("lost"); });
  bool nextRan = false;
  // Queued behind the throwing call to show that an error does not end the pump.
  QueueToMainThread([&] { nextRan = true; });
  PumpMainThreadQueue();
  // The handler refers to the local `seen`, so it must go before the test returns.
  SetUnhandledErrorHandler({});
  EXPECT_EQ(seen, "lost");
  EXPECT_TRUE(nextRan);
}

// An object torn down at exit, made before the main-thread queue was first
// used, still hands work to the main thread (a search engine stops its pool
// so): the queue outlives it.
struct TPumpsAtExit {
  ~TPumpsAtExit() { PumpMainThreadQueue(std::chrono::milliseconds(0)); }
};

TEST(MainThreadQueue, ObjectsTornDownAtExitStillReachTheQueue) {
  // This style starts the program anew for the child, so `made` is constructed there before the
  // queue's first use.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static TPumpsAtExit made;
        QueueToMainThread([] {});
        PumpMainThreadQueue(std::chrono::milliseconds(0));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qel
