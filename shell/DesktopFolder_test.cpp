#include "shell/DesktopFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <set>
#include <vector>

#include "core/ShellErrors.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

struct TDesktopFolderTestObject : IInterface {
  explicit TDesktopFolderTestObject(std::atomic<int>& alive) : Alive(alive) { ++Alive; }
  ~TDesktopFolderTestObject() override { --Alive; }
  std::atomic<int>& Alive;
};

class DesktopFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ReleaseDesktopFolder(); }
  void TearDown() override {
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }
};

TEST_F(DesktopFolderTest, ConcurrentFirstCallersAllGetTheOneFolderPublished) {
  constexpr int kThreads = 8;
  std::atomic<int> made{0};
  std::atomic<int> alive{0};
  // Every maker waits until all threads are making one, so that several
  // folders are made at once and all but one must be dropped.
  std::latch allMaking(kThreads);
  SetDesktopFolderSource([&] {
    ++made;
    allMaking.arrive_and_wait();
    return std::make_shared<TDesktopFolderTestObject>(alive);
  });
  std::vector<std::shared_ptr<IInterface>> results(kThreads);
  testing::RunConcurrently(kThreads, [&](const int index) { results[index] = GetDesktopFolder(); });
  EXPECT_EQ(made.load(), kThreads);
  const std::set<std::shared_ptr<IInterface>> distinct(results.begin(), results.end());
  ASSERT_EQ(distinct.size(), 1u);
  EXPECT_NE(*distinct.begin(), nullptr);
  results.clear();
  EXPECT_EQ(alive.load(), 1);  // the losers are gone, the winner is kept

  const std::shared_ptr<IInterface> later = GetDesktopFolder();
  EXPECT_EQ(later, *distinct.begin());
  EXPECT_EQ(made.load(), kThreads);  // not made again
  ReleaseDesktopFolder();
  EXPECT_EQ(alive.load(), 1);  // a caller's reference keeps it alive
}

TEST_F(DesktopFolderTest, NoFolderRaisesTheShellErrorAndIsTriedAgain) {
  int calls = 0;
  std::atomic<int> alive{0};
  bool fail = true;
  SetDesktopFolderSource([&]() -> std::shared_ptr<IInterface> {
    ++calls;
    if (fail) return nullptr;
    return std::make_shared<TDesktopFolderTestObject>(alive);
  });
  try {
    (void)GetDesktopFolder();
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_STREQ(error.what(), "Paneview Components: Cannot open Shell!");
  }
  fail = false;
  EXPECT_NE(GetDesktopFolder(), nullptr);
  EXPECT_EQ(calls, 2);

  SetDesktopFolderSource({});
  EXPECT_NE(GetDesktopFolder(), nullptr);  // the folder made stays
  ReleaseDesktopFolder();
  EXPECT_EQ(alive.load(), 0);
  EXPECT_THROW((void)GetDesktopFolder(), EPaneviewError);
}

}  // namespace
}  // namespace qel
