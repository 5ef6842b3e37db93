/*
 * Checks object lifetime, error reporting and the time-out of a call that runs on its own thread.
 */
#include "core/threading/COMThread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TCapturedErrors;
using testing::TGate;
using testing::WaitUntil;

TEST(COMThreadTest, RunsTheCallOnItsOwnThreadAndKeepsTheObjectAliveUntilItIsGone) {
  std::shared_ptr<IInterface> keptObject = TCustomCancellationToken::Construct();
  std::weak_ptr<IInterface> watched = keptObject;
  std::atomic<bool> onOtherThread{false};
  // Moving the reference in leaves the thread object as the only owner, so watched tells exactly
  // when it lets go.
  auto thread = TCOMThread::Run([&] { onOtherThread = !IsMainThread(); }, std::move(keptObject));
  ASSERT_TRUE(thread->WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(testing::kGenerousWait)));
  EXPECT_TRUE(onOtherThread.load());
  EXPECT_FALSE(watched.expired());
  thread.reset();
  EXPECT_TRUE(watched.expired());
}

TEST(COMThreadTest, AnErrorOfTheCallIsReportedAndTheThreadEndsNormally) {
  TCapturedErrors errors;
  auto thread = TCOMThread::Run([] { throw std::runtime_error("shell folder failed"); });
  thread->WaitFor();
  // The error was caught inside Execute, so the thread itself records no fatal exception.
  EXPECT_FALSE(thread->FatalException());
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{"shell folder failed"});
}

TEST(COMThreadTest, ACallerMayGiveUpOnAHangingCall) {
  TGate release;
  auto thread = TCOMThread::Run([&] { release.Wait(); });
  // The gate is still closed, so the call cannot have ended and the wait must time out.
  EXPECT_FALSE(thread->WaitFor(50ms));
  // A weak reference observes the thread without prolonging its life.
  std::weak_ptr<TThread> watched = thread;
  thread.reset();  // the call runs on and the thread frees itself at its end
  EXPECT_TRUE(EndsAndFreesItself(watched, release));
}

}  // namespace
}  // namespace qel
