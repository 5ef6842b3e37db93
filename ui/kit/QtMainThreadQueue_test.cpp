#include "ui/kit/QtMainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/Core.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

TEST(QtMainThreadQueue, WorkersHandCallsToTheGuiThreadAndWaitForTheirResults) {
  std::atomic<bool> ranOnMain{false};
  auto worker = std::async(std::launch::async, [&] {
    SynchronizeWithMainThread([&] { ranOnMain = IsMainThread(); });
    // An exception of the call reaches the waiting worker.
    SynchronizeWithMainThread([] { throw std::runtime_error("refused"); });
  });
  // The GUI thread keeps processing events while it waits for the worker.
  while (worker.wait_for(0ms) != std::future_status::ready) PumpMainThreadQueue(10ms);
  EXPECT_THROW(worker.get(), std::runtime_error);
  EXPECT_TRUE(ranOnMain);
}

TEST(QtMainThreadQueue, APostedCallRunsAfterTheCurrentHandlerNotWithinIt) {
  int runs = 0;
  QueueToMainThread([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  // On the GUI thread a waiting call runs at once.
  SynchronizeWithMainThread([&] { runs += 10; });
  EXPECT_EQ(runs, 10);
  EXPECT_GE(PumpMainThreadQueue(100ms), 1u);
  EXPECT_EQ(runs, 11);
  // Nothing waits: the pump returns after the wait with nothing run.
  EXPECT_EQ(PumpMainThreadQueue(20ms), 0u);
}

}  // namespace
}  // namespace qel
