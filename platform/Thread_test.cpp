/*
 * Checks thread names, niceness, background mode and affinity against the running kernel. Changes
 * are made on short-lived threads that write what they saw into the test's locals, which are
 * compared after the join. Where the outcome depends on the privileges of the run, both answers
 * are accepted, but the thread's state has to match the answer given.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace qel::platform {
namespace {

// Runs the body on a thread of its own, so that names and priorities changed
// by a test never stick to the test runner's thread.
template <class Body>
void OnFreshThread(Body body) {
  std::thread thread(body);
  // The bodies capture the caller's locals by reference, so the thread must end before this
  // returns; the join also makes its writes visible here.
  thread.join();
}

TEST(ThreadNameTest, NamesAreKeptUpToTheSystemLimitAndCutOnCharacterBoundaries) {
  struct Case {
    std::string given;
    std::string kept;
  };
  // In the last case the name has 16 bytes and the first one past the limit, at index 15, is the
  // second byte of the character, so the cut steps back to 14. One letter fewer before it and the
  // character fits exactly.
  const Case cases[] = {
      {"Main Thread", "Main Thread"},
      {"exactly15bytes!", "exactly15bytes!"},
      {"TWorkerThread in GlobalThreadPool", "TWorkerThread i"},
      // "ü" takes two bytes and would straddle the limit.
      {"Vorschau-Lader-\xC3\xBC", "Vorschau-Lader-"},
      {"Vorschau-Lade\xC3\xBC" "x", "Vorschau-Lade\xC3\xBC"},
      {"Vorschau-Lader\xC3\xBC", "Vorschau-Lader"},
  };
  for (const auto& [given, kept] : cases) {
    EXPECT_EQ(TruncatedThreadName(given), kept) << given;
    std::string seen;
    OnFreshThread([&, name = given] {
      SetCurrentThreadName(name);
      seen = CurrentThreadName();
    });
    EXPECT_EQ(seen, kept) << given;
  }
}

TEST(ThreadPriorityTest, LoweringAThreadIsPermittedAndAffectsOnlyThatThread) {
  const auto runnerNice = ThreadNiceValue(CurrentOsThreadId());
  ASSERT_TRUE(runnerNice.has_value());
  std::optional<int> seen;
  bool lowered = false;
  OnFreshThread([&] {
    const int self = CurrentOsThreadId();
    lowered = SetThreadNiceValue(self, kLowestNiceValue);
    seen = ThreadNiceValue(self);
  });
  EXPECT_TRUE(lowered);
  EXPECT_EQ(seen, kLowestNiceValue);
  EXPECT_EQ(ThreadNiceValue(CurrentOsThreadId()), runnerNice);
}

TEST(ThreadPriorityTest, ARefusedRaiseLeavesThePriorityUnchanged) {
  OnFreshThread([] {
    const int self = CurrentOsThreadId();
    const auto before = ThreadNiceValue(self);
    // A failed ASSERT leaves only this lambda, not the test; the thread is still joined.
    ASSERT_TRUE(before.has_value());
    if (SetThreadNiceValue(self, kHighestNiceValue)) {
      EXPECT_EQ(ThreadNiceValue(self), kHighestNiceValue);  // privileged run
    } else {
      EXPECT_EQ(ThreadNiceValue(self), before);
    }
  });
}

TEST(ThreadPriorityTest, BackgroundModeLowersTheThreadAndLeavingItRestoresWhatThePermissionsAllow) {
  OnFreshThread([] {
    const int self = CurrentOsThreadId();
    const auto before = ThreadNiceValue(self);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(SetCurrentThreadBackgroundMode(true));
    EXPECT_EQ(ThreadNiceValue(self), kLowestNiceValue);
    // Entering twice keeps the first saved state.
    EXPECT_TRUE(SetCurrentThreadBackgroundMode(true));
    // Had the second entry saved again, the remembered niceness would be 19 and leaving would
    // restore that instead of the value in before.
    if (SetCurrentThreadBackgroundMode(false)) {
      EXPECT_EQ(ThreadNiceValue(self), before);
    } else {
      EXPECT_EQ(ThreadNiceValue(self), kLowestNiceValue);  // raising back needs privileges
    }
  });
}

TEST(ThreadAffinityTest, AThreadConfinedToOneProcessorReadsBackThatProcessorAlone) {
  const std::vector<int> runner = CurrentThreadAffinity();
  ASSERT_FALSE(runner.empty());
  EXPECT_TRUE(std::is_sorted(runner.begin(), runner.end()));
  EXPECT_EQ(std::adjacent_find(runner.begin(), runner.end()), runner.end());
  std::vector<int> inherited;
  std::vector<int> confined;
  bool set = false;
  OnFreshThread([&] {
    inherited = CurrentThreadAffinity();
    // The processor comes from the runner's own set, as a fixed number such as 0 may lie outside
    // the set this process is confined to.
    set = SetCurrentThreadAffinity({runner.back()});
    confined = CurrentThreadAffinity();
  });
  EXPECT_EQ(inherited, runner);
  EXPECT_TRUE(set);
  EXPECT_EQ(confined, std::vector<int>{runner.back()});
  EXPECT_EQ(CurrentThreadAffinity(), runner) << "the runner's own set is untouched";
}

TEST(ThreadAffinityTest, ARefusedSetLeavesTheThreadWhereItMayRun) {
  const std::vector<int> runner = CurrentThreadAffinity();
  ASSERT_FALSE(runner.empty());
  // A processor number no machine hands out, yet within what a set can hold.
  constexpr int kAbsent = 60000;
  // The empty list, -1 and 1 << 20 (1048576, above the limit of 65536) are turned down before any
  // system call; 60000 passes the range check and is refused by the kernel.
  const std::vector<std::vector<int>> refused = {{}, {-1}, {kAbsent}, {1 << 20}};
  for (const auto& processors : refused) {
    // Starts as true so that the check below passes only if the call really answered false.
    bool set = true;
    std::vector<int> after;
    OnFreshThread([&] {
      set = SetCurrentThreadAffinity(processors);
      after = CurrentThreadAffinity();
    });
    EXPECT_FALSE(set) << processors.size();
    EXPECT_EQ(after, runner) << processors.size();
  }
}

}  // namespace
}  // namespace qel::platform
