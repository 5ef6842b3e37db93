/*
 * Checks the priority tables, the interruptible sleep, the choice of termination flag and the
 * three ways in which stopping a thread can go: it obeys, its end handler clears the caller's
 * variable first, or it never reacts and is abandoned. Gates fix the order of steps between the
 * test and its threads, so that the outcome does not hang on timing.
 */
#include "core/threading/ThreadUtils.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TClosureThread;
using testing::TGate;
using testing::WaitUntil;

TEST(ThreadUtilsTest, ThreadPrioritiesMapToProcessPriorityClassesAndTexts) {
  struct Case {
    TThreadPriority priority;
    std::uint32_t processPriority;
    const char* text;
  };
  const Case cases[] = {
      {TThreadPriority::tpIdle, 0x40, "Idle"},
      {TThreadPriority::tpLowest, 0x4000, "Low"},
      {TThreadPriority::tpLower, 0x4000, "Below normal"},
      {TThreadPriority::tpNormal, 0x20, "Normal"},
      {TThreadPriority::tpHigher, 0x8000, "Above normal"},
      {TThreadPriority::tpHighest, 0x80, "High"},
      {TThreadPriority::tpTimeCritical, 0x100, "Realtime"},
  };
  for (const auto& [priority, processPriority, text] : cases) {
    EXPECT_EQ(PriorityToProcessPriority(priority), processPriority) << text;
    EXPECT_EQ(PriorityToStr(priority), text);
  }
  // Seven priorities exist, so 7 names none of them; the text lookup answers with an empty string
  // while the number lookup raises.
  const auto unknown = static_cast<TThreadPriority>(7);
  EXPECT_EQ(PriorityToStr(unknown), "");
  try {
    (void)PriorityToProcessPriority(unknown);
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TThreadPriority: 7");
  }
}

TEST(ThreadUtilsTest, SleepForSleepsAtLeastTheTimeUnlessTheThreadIsTerminated) {
  const auto start = std::chrono::steady_clock::now();
  SleepFor(120);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);

  TGate terminated;
  auto thread = New<TClosureThread>([&](TClosureThread&) {
    terminated.Wait();
    SleepFor(600000);  // returns at once: the thread is terminated
  });
  thread->Start();
  // The flag is set before the gate opens, so the sleep finds it at its first check. Without that
  // check the ten-minute sleep would outlast the 20-second wait below.
  thread->Terminate();
  terminated.Open();
  EXPECT_TRUE(thread->WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(testing::kGenerousWait)));
}

TEST(ThreadUtilsTest, CurrentThreadTerminatedAsksTheRightFlag) {
  EXPECT_FALSE(CurrentThreadTerminated());
  SetApplicationTerminating(true);
  EXPECT_TRUE(CurrentThreadTerminated());
  bool onForeignThread = true;
  // A plain std::thread has no TThread object, so the answer is false even though the application
  // flag is set at this moment. The join makes the plain bool readable afterwards.
  std::thread([&] { onForeignThread = CurrentThreadTerminated(); }).join();
  // The flag is shared by the whole process; left set, it would cut short sleeps in tests that run
  // later.
  SetApplicationTerminating(false);
  EXPECT_FALSE(onForeignThread);

  // Both start at the opposite of the expected value, so a reading that was never taken cannot
  // pass.
  std::atomic<bool> before{true};
  std::atomic<bool> after{false};
  TGate terminated;
  auto thread = New<TClosureThread>([&](TClosureThread&) {
    before = CurrentThreadTerminated();
    terminated.Wait();
    after = CurrentThreadTerminated();
  });
  thread->Start();
  // The first reading must be in before Terminate is called, or it could already see the flag.
  ASSERT_TRUE(WaitUntil([&] { return !before.load(); }));
  thread->Terminate();
  terminated.Open();
  thread->WaitFor();
  EXPECT_TRUE(after.load());
}

TEST(ThreadUtilsTest, TerminateSecureStopsACooperativeThread) {
  std::weak_ptr<TThread> watched;
  auto thread = New<TClosureThread>([](TClosureThread& self) {
    while (!self.Terminated()) std::this_thread::sleep_for(1ms);
  });
  watched = thread;
  thread->Start();
  TerminateSecure(thread, 20000);
  EXPECT_EQ(thread, nullptr);
  EXPECT_TRUE(watched.expired());
}

TEST(ThreadUtilsTest, TerminateSecureLeavesAVariableThatTheThreadsEndHandlerCleared) {
  std::shared_ptr<TClosureThread> thread = New<TClosureThread>([](TClosureThread& self) {
    while (!self.Terminated()) std::this_thread::sleep_for(1ms);
  });
  std::weak_ptr<TThread> watched = thread;
  // The end handler runs on the main thread, which TerminateSecure keeps pumping.
  thread->SetOnTerminate([&](TObject*) { thread.reset(); });
  thread->Start();
  // The thread waits for its end handler, which runs inside this call and empties the variable;
  // the stop loop then sees null and returns before the limit.
  TerminateSecure(thread, 20000);
  EXPECT_EQ(thread, nullptr);
  // The loop may have returned while the thread was still ending, so its release is awaited rather
  // than expected at once.
  EXPECT_TRUE(WaitUntil([&] { return watched.expired(); }));
}

TEST(ThreadUtilsTest, TerminateSecureAbandonsAThreadThatDoesNotEnd) {
  TGate release;
  // The work ignores the terminated flag, so the 50 ms below are sure to run out while the gate is
  // closed.
  auto thread = New<TClosureThread>([&](TClosureThread&) { release.Wait(); });
  std::weak_ptr<TThread> watched = thread;
  thread->Start();
  TerminateSecure(thread, 50);
  EXPECT_EQ(thread, nullptr);
  {
    // The block drops this strong reference again; held any longer, it would keep the thread from
    // expiring in the last check.
    const auto stillRunning = watched.lock();
    ASSERT_TRUE(stillRunning);
    EXPECT_TRUE(stillRunning->Abandoned());
  }
  EXPECT_TRUE(EndsAndFreesItself(watched, release));
}

}  // namespace
}  // namespace qel
