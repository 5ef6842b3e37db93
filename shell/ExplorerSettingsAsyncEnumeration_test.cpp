#include "shell/ExplorerSettingsAsyncEnumeration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/threading/CancellationToken.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// Installs a trial that answers fixed findings after a delay and counts its calls.
class ExplorerAsyncEnumerationTest : public ::testing::Test {
 protected:
  void TearDown() override { SetEnumerationTrial({}); }

  void InstallTrial(int items, std::chrono::milliseconds elapsed, std::chrono::milliseconds delay = 0ms) {
    SetEnumerationTrial([items, elapsed, delay, calls = fCalls](const TItemIdList&,
                                                                const std::shared_ptr<ICancellationIndicator>&) {
      ++*calls;
      std::this_thread::sleep_for(delay);
      return TEnumerationTrialResult{items, elapsed};
    });
  }
  [[nodiscard]] bool Decide(const std::string& path, bool slow,
                            const std::shared_ptr<ICancellationIndicator>& cancel = nullptr) const {
    return DecideEnumerateAsync({path, slow, &fList}, cancel);
  }

  // The trial may outlive a test that stopped waiting for it.
  std::shared_ptr<std::atomic<int>> fCalls = std::make_shared<std::atomic<int>>(0);
  TItemIdList fList;
};

TEST(ExplorerAsyncEnumerationRules, SearchResultsAreRecognisedByTheirPath) {
  const struct {
    const char* Path;
    bool Search;
  } cases[] = {
      {"search-ms:query=x", true}, {"SEARCH-MS:displayname=a", true}, {"  'search-ms:q'", true},
      {"'search-ms:q'", true},     {"/home/search-ms:q", false},      {"search-ms", false},
      {"", false},                 {"   ", false},                    {"\tsearch-ms:q", false},
  };
  for (const auto& test : cases) EXPECT_EQ(IsSearchResultsPath(test.Path), test.Search) << "[" << test.Path << "]";
}

TEST(ExplorerAsyncEnumerationRules, ATrialIsSlowAtTenMillisecondsPerItem) {
  const struct {
    int Items;
    int Ms;
    bool Slow;
  } cases[] = {{0, 5000, false}, {1, 10, true}, {1, 9, false}, {101, 1010, true}, {101, 1009, false}, {10, 99, false}};
  for (const auto& test : cases)
    EXPECT_EQ(EnumerationTrialIsSlow({test.Items, std::chrono::milliseconds(test.Ms)}), test.Slow)
        << test.Items << " in " << test.Ms;
}

TEST_F(ExplorerAsyncEnumerationTest, OnlySlowFoldersOffTheNetworkAreTried) {
  InstallTrial(5, 100ms);
  const struct {
    const char* Path;
    bool Slow;
    bool Async;
  } cases[] = {
      {"search-ms:crumb=x", false, true},   // search results, even when fast
      {"/home/user", false, false},         // not slow
      {"\\\\server\\share\\dir", true, true},  // a slow network path
      {"\\\\server", true, true},
  };
  for (const auto& test : cases) EXPECT_EQ(Decide(test.Path, test.Slow), test.Async) << test.Path;
  EXPECT_EQ(fCalls->load(), 0);

  EXPECT_TRUE(Decide("/mnt/remote", true));  // 20 ms per item
  EXPECT_EQ(fCalls->load(), 1);
  InstallTrial(50, 100ms);
  EXPECT_FALSE(Decide("/mnt/remote", true));
  InstallTrial(0, 900ms);
  EXPECT_FALSE(Decide("/mnt/remote", true));  // nothing read
}

TEST_F(ExplorerAsyncEnumerationTest, ATrialThatOverrunsASecondCountsAsSlow) {
  InstallTrial(50, 0ms, 3s);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Decide("/mnt/remote", true));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2900ms);  // did not wait for the trial
}

TEST_F(ExplorerAsyncEnumerationTest, ACancelledTrialCountsAsSlow) {
  const auto token = TCancellationToken::Construct<TCancellationToken>();
  token->Cancel();
  InstallTrial(50, 0ms);
  EXPECT_TRUE(Decide("/mnt/remote", true, token));
}

TEST_F(ExplorerAsyncEnumerationTest, ItemsAnswerTheQuestionsThemselves) {
  testing::TTemporaryFolder folder;
  for (const char* name : {"a", "b", "c"}) folder.WriteFile(name, "x");
  // A local folder is not slow: no trial.
  InstallTrial(1, 1000ms);
  EXPECT_FALSE(TShellControlHelper::ShouldEnumerateAsync(TQelItemIdList::Parse(folder.Path()), nullptr));
  EXPECT_FALSE(TShellControlHelper::ShouldEnumerateAsync(TQelItemIdList::Parse(folder / "missing"), nullptr));
  EXPECT_FALSE(TShellControlHelper::ShouldEnumerateAsync(nullptr, nullptr));
  EXPECT_EQ(fCalls->load(), 0);

  // The file-system trial reads a small local folder quickly.
  SetEnumerationTrial({});
  const auto item = TQelItemIdList::Parse(folder.Path());
  EXPECT_FALSE(DecideEnumerateAsync({folder.Path(), true, item->WindowsPointer()}, nullptr));
}

}  // namespace
}  // namespace qel
