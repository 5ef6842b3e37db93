#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/system/SysUtils.h"

namespace qel {
namespace {

using TProcessMessages = TSystem::TProcessMessages;

class TSystemDelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSystem::SetMessagePump([this](TProcessMessages kind) { fPumped.push_back(kind); });
  }
  void TearDown() override { TSystem::SetMessagePump({}); }
  std::vector<TProcessMessages> fPumped;
};

TEST_F(TSystemDelayTest, ZeroMillisecondsReturnsWithoutPumping) {
  bool ran = false;
  QueueToMainThread([&] { ran = true; });
  TSystem::Delay(0, TProcessMessages::pmAllMessages);
  EXPECT_TRUE(fPumped.empty());
  EXPECT_FALSE(ran);
  PumpMainThreadQueue();
}

TEST_F(TSystemDelayTest, OnTheMainThreadMessagesAndQueuedCallsAreHandled) {
  bool ran = false;
  QueueToMainThread([&] { ran = true; });
  TSystem::Delay(20, TProcessMessages::pmPaintMessages);
  EXPECT_TRUE(ran);
  ASSERT_FALSE(fPumped.empty());
  EXPECT_EQ(fPumped.front(), TProcessMessages::pmPaintMessages);

  fPumped.clear();
  TSystem::Delay(10, TProcessMessages::pmNoMessages);
  EXPECT_TRUE(fPumped.empty());
}

TEST_F(TSystemDelayTest, OnAWorkerThreadItOnlySleeps) {
  bool ran = false;
  QueueToMainThread([&] { ran = true; });
  std::thread worker([] { TSystem::Delay(20, TProcessMessages::pmAllMessages); });
  worker.join();
  EXPECT_TRUE(fPumped.empty());
  EXPECT_FALSE(ran);
  PumpMainThreadQueue();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace qel
