/*
 * Checks the timed item questions, and the item tests beside them, against fakes whose calls can
 * be held at a gate, so a hang is staged without a slow share. The fixture makes a fake folder the
 * desktop source and wraps an empty id list in a test item, so enumerating that item reaches the
 * fake, which counts its calls. Gates go through Keep into fGates, and TearDown opens them before
 * it takes the fake away. The tests outside the fixture work with temporary paths, a pool of their
 * own or a scoped mount table.
 */
#include "shell/ItemQueries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/WorkerPool.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/QelItemIdList.h"
#include "shell/ItemIdListTesting.h"
#include "shell/ShellFolderTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TFakeFolderCall;
using testing::TFakeFolderGate;
using testing::TQueryTestItem;

// Truncates to whole milliseconds, so 39.9 ms counts as 39. The steady clock keeps a change of the
// system time out of the measured span.
long long QueryElapsedMs(const std::chrono::steady_clock::time_point started) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

// A fake desktop with one sub-folder; the test item stands for the desktop
// itself, so enumerating it reaches the fake.
class ItemQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The single child is a folder, so the true answer to a sub-folder question is yes, and a
    // "none" can be told apart as the pessimistic answer.
    fDesktop = std::make_shared<testing::TFakeShellFolder>(
        std::vector<testing::TFakeShellFolder::TChild>{{"tmp", SFGAO_FOLDER}});
    // The lambda holds its own reference and hands out the same fake at each call, so the counts
    // read through fDesktop are those of the object the questions reach.
    SetDesktopFolderSource([fake = fDesktop]() -> std::shared_ptr<IInterface> { return fake; });
    // Comes after the change of source, here and in TearDown, so that a desktop folder taken from
    // the earlier source is let go.
    ReleaseDesktopFolder();
    fItem = std::make_shared<TQueryTestItem>(TQelItemIdList::Create(TItemIdList()));
  }
  void TearDown() override {
    // Nothing may stay held when the test ends.
    for (const auto& gate : fGates) gate->Release();
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }

  // Returns the gate it stores, so it can wrap the expression that makes one. A gate the test has
  // already opened gets a second Release in TearDown, so Release must bear being repeated.
  std::shared_ptr<TFakeFolderGate> Keep(std::shared_ptr<TFakeFolderGate> gate) {
    fGates.push_back(gate);
    return gate;
  }

  std::shared_ptr<testing::TFakeShellFolder> fDesktop;
  std::shared_ptr<TQueryTestItem> fItem;
  std::vector<std::shared_ptr<TFakeFolderGate>> fGates;
};

// The provider call that is made to hang: Reload and SpecialFolder are held by a gate on the item,
// Enumerate by a gate the fake desktop plans for its next enumeration.
enum class THeldCall { Reload, SpecialFolder, Enumerate };

struct THangingQueryCase {
  const char* Name;
  THeldCall Held;
  // Asks with the time-out; true when the answer is the pessimistic one
  // and the question is reported unfinished.
  std::function<bool(const std::shared_ptr<IItemIdList>& item, std::uint32_t timeoutMs)> AnswersPessimistically;
};

// One row per timed question. Where a question reports finished, the row starts it at true, so a
// call that left it untouched would fail the row.
const THangingQueryCase kHangingQueryCases[] = {
    {"TryIsInvalid says invalid", THeldCall::Reload,
     [](const std::shared_ptr<IItemIdList>& item, const std::uint32_t timeoutMs) {
       return TItemIdListHelper::TryIsInvalid(item, timeoutMs);
     }},
    {"TryReload says not reloaded", THeldCall::Reload,
     [](const std::shared_ptr<IItemIdList>& item, const std::uint32_t timeoutMs) {
       bool finished = true;
       return !TItemIdListHelper::TryReload(item, timeoutMs, finished) && !finished;
     }},
    {"TryHasSubFolders says none", THeldCall::Enumerate,
     [](const std::shared_ptr<IItemIdList>& item, const std::uint32_t timeoutMs) {
       bool finished = true;
       return !TItemIdListHelper::TryHasSubFolders(item, timeoutMs, false, finished) && !finished;
     }},
    {"TryGetSpecialFolder says unknown", THeldCall::SpecialFolder,
     [](const std::shared_ptr<IItemIdList>& item, const std::uint32_t timeoutMs) {
       bool finished = true;
       return TItemIdListHelper::TryGetSpecialFolder(item, timeoutMs, finished) == TQelShellFolder::SF_UNKNOWN &&
              !finished;
     }},
};

TEST_F(ItemQueriesTest, HangingQuestionsGivePessimisticAnswers) {
  for (const THangingQueryCase& c : kHangingQueryCases) {
    SCOPED_TRACE(c.Name);
    // The long time-out first: a question cancelled before it started leaves
    // its planned hold unused in the fake.
    for (const std::uint32_t timeoutMs : {300u, 39u}) {
      SCOPED_TRACE(timeoutMs);
      std::shared_ptr<TFakeFolderGate> gate = Keep(std::make_shared<TFakeFolderGate>());
      // Both counters keep growing over all rounds, so each round compares with the values it
      // started from.
      const int enumerationsBefore = fDesktop->CallCount(TFakeFolderCall::Enumerate);
      const int heldBefore = fItem->HeldCalls.load();
      if (c.Held == THeldCall::Reload) fItem->ReloadGate = gate;
      if (c.Held == THeldCall::SpecialFolder) fItem->SpecialFolderGate = gate;
      // This gate comes from the fake and replaces the one made above, so the Release below opens
      // the gate that is really in use.
      if (c.Held == THeldCall::Enumerate) gate = Keep(fDesktop->HoldNext(TFakeFolderCall::Enumerate));

      const auto started = std::chrono::steady_clock::now();
      EXPECT_TRUE(c.AnswersPessimistically(fItem, timeoutMs));
      const long long elapsed = QueryElapsedMs(started);
      if (timeoutMs < 40) {
        // A bound below the time-out itself shows that the call did not wait the 39 ms out.
        EXPECT_LT(elapsed, 39) << "a time-out below one 40 ms slice answers at once";
      } else {
        // Seven whole 40 ms slices fit into 300 ms, which makes 280 ms, so 250 leaves some margin.
        // The wide upper bound allows for a busy machine and still catches a call that waits for
        // the gate.
        EXPECT_GE(elapsed, 250);
        EXPECT_LT(elapsed, 5000);
        // The question did reach the provider and hangs there still.
        EXPECT_EQ(fItem->HeldCalls.load() + fDesktop->CallCount(TFakeFolderCall::Enumerate),
                  heldBefore + enumerationsBefore + 1);
      }
      // Opens the gate before the item forgets it, so a worker still held there can finish.
      // Clearing the item's gates then keeps the next row's calls from being held by this round's
      // gate.
      gate->Release();
      fItem->ReloadGate.reset();
      fItem->SpecialFolderGate.reset();
    }
  }
}

TEST_F(ItemQueriesTest, QuestionsAnsweredInTime) {
  bool finished = false;
  EXPECT_TRUE(TItemIdListHelper::TryHasSubFolders(fItem, 5000, false, finished));
  EXPECT_TRUE(finished);
  EXPECT_EQ(TItemIdListHelper::TryGetSpecialFolder(fItem, 5000, finished), TQelShellFolder::SF_DESKTOP);
  EXPECT_TRUE(finished);
  // The same item gives the opposite answers when nothing is held, which shows that the
  // pessimistic ones above come from the time-out and not from the item.
  EXPECT_TRUE(TItemIdListHelper::TryReload(fItem, 5000, finished));
  EXPECT_TRUE(finished);
  EXPECT_FALSE(TItemIdListHelper::TryIsInvalid(fItem, 5000));
  // A question the caller cancelled gets the pessimistic answer.
  const auto token = TCancellationToken::Construct();
  token->Cancel();
  // The item was found valid just before and the time-out is long, so only the cancelled token can
  // account for "invalid".
  EXPECT_TRUE(TItemIdListHelper::TryIsInvalid(fItem, 5000, token));
}

TEST_F(ItemQueriesTest, ZipFilesAreAnsweredWithoutAQuestion) {
  // The path need not exist, and the upper-case extension shows that the ".zip" test ignores case.
  const auto zip = TQelItemIdList::CreateSimpleIdList("/nowhere/archive.ZIP");
  struct TCase {
    bool FileSystemOnly;
    bool HasSubFolders;
  };
  for (const TCase c : {TCase{false, true}, TCase{true, false}}) {
    bool finished = false;
    // A time-out of 0 leaves a real question no time, so finished can become true only when the
    // answer is given without asking.
    EXPECT_EQ(TItemIdListHelper::TryHasSubFolders(zip, 0, c.FileSystemOnly, finished), c.HasSubFolders);
    EXPECT_TRUE(finished);
    EXPECT_EQ(TItemIdListHelper::HasSubFolders(zip, c.FileSystemOnly), c.HasSubFolders);
  }
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 0);
}

// A question that overran its time-out while it still waited in the queue
// never runs, even after the pool's thread becomes free.
TEST(ItemQueries, OverrunQuestionIsCancelled) {
  TWorkerPoolConfig config = TWorkerPoolConfig::Create();
  // With a single thread, the blocker keeps everything queued after it waiting.
  config.MaxRunningThreads = 1;
  const std::shared_ptr<IWorkerThreadPool> pool = TWorkerPool::CreateInstance(config);
  const auto gate = std::make_shared<TFakeFolderGate>();
  const auto blocker = TFuture<bool>::CreateAndQueue(
      [gate] {
        gate->EnterAndWait();
        return true;
      },
      nullptr, pool);
  // Without this wait the blocker might not have started yet, and the test would not be sure that
  // the question finds the only thread taken.
  gate->WaitUntilEntered();

  // Shared with the lambda, so the flag stays valid however long the pool keeps the question.
  auto ran = std::make_shared<std::atomic<bool>>(false);
  const auto answer = AskItemQuery<bool>(
      [ran] {
        ran->store(true);
        return true;
      },
      100, nullptr, pool);
  EXPECT_FALSE(answer.Value.has_value());

  gate->Release();
  EXPECT_TRUE(blocker->GetValue());
  // Work queued after the cancelled question has run, so it had its turn.
  const auto after = TFuture<bool>::CreateAndQueue([] { return true; }, nullptr, pool);
  EXPECT_TRUE(after->GetValue());
  EXPECT_FALSE(ran->load());
  pool->Dispose();
}

// The enumeration count is cumulative: it stays 0 through the answers that need no trial, then
// becomes 1 and 2 with the two trials.
TEST_F(ItemQueriesTest, ShouldEnumerateAsync) {
  // A search location: true without a trial.
  fItem->ShownPath = "search-ms:query=report&crumb=location:/data";
  // Slow is not set until further down, so the location text alone gives this answer.
  EXPECT_TRUE(TItemIdListHelper::ShouldEnumerateAsync(fItem, nullptr));
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 0);

  // A local folder that is not slow: false without a trial.
  const auto local = TQelItemIdList::CreateFromPath(std::filesystem::temp_directory_path().string());
  EXPECT_FALSE(TItemIdListHelper::ShouldEnumerateAsync(local, nullptr));
  fItem->ShownPath.clear();
  EXPECT_FALSE(TItemIdListHelper::ShouldEnumerateAsync(fItem, nullptr));
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 0);

  // A slow UNC folder: true without a trial.
  fItem->Slow = true;
  fItem->ShownPath = "\\\\server\\share";
  EXPECT_TRUE(TItemIdListHelper::ShouldEnumerateAsync(fItem, nullptr));
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 0);

  // A slow folder whose trial reads its entry quickly: false.
  fItem->ShownPath = "/media/remote";
  // The trial's limit is 10 ms per entry, and the fake has one entry, so the whole trial has to
  // stay below 10 ms here.
  EXPECT_FALSE(TItemIdListHelper::ShouldEnumerateAsync(fItem, nullptr));
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 1);

  // A slow folder whose trial takes over a second: true after about a second.
  const auto gate = Keep(fDesktop->HoldNext(TFakeFolderCall::Enumerate));
  const auto started = std::chrono::steady_clock::now();
  // No waitMs is passed, so the default of 1000 applies; the lower bound of 900 leaves room for
  // the slices of the wait.
  EXPECT_TRUE(TItemIdListHelper::ShouldEnumerateAsync(fItem, nullptr));
  const long long elapsed = QueryElapsedMs(started);
  EXPECT_GE(elapsed, 900);
  EXPECT_LT(elapsed, 10000);
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Enumerate), 2);
  gate->Release();

  EXPECT_FALSE(TItemIdListHelper::ShouldEnumerateAsync(nullptr, nullptr));
}

TEST(ItemQueries, SearchFolders) {
  const auto scope = TQelItemIdList::CreateFromPath(std::filesystem::temp_directory_path().string());
  // Each result is dereferenced at once, since a refused search is an invalid item and not a null
  // pointer.
  EXPECT_TRUE(TItemIdListHelper::CreateSearchFolder("", scope)->IsInvalid());
  EXPECT_TRUE(TItemIdListHelper::CreateSearchFolder(" \t ", scope)->IsInvalid());
  EXPECT_TRUE(TItemIdListHelper::CreateSearchFolder("report", nullptr)->IsInvalid());
  EXPECT_TRUE(TItemIdListHelper::CreateSearchFolder("report", TQelItemIdList::CreateFromPath("/no/such/scope"))
                  ->IsInvalid());
  // Any other pair gives a search folder over the scope.
  const auto search = TItemIdListHelper::CreateSearchFolder("report", scope);
  EXPECT_FALSE(search->IsInvalid());
  EXPECT_TRUE(TItemIdListHelper::IsSearchResultsItem(search, true));
  EXPECT_TRUE(search->IsSlow());
}

TEST(ItemQueries, SearchResultsItemsAreKnownByTheirLocationText) {
  const auto temp = TQelItemIdList::CreateFromPath(std::filesystem::temp_directory_path().string());
  auto search = std::make_shared<TQueryTestItem>(temp);
  // The leading blanks are deliberate: the location must be recognised in spite of them.
  search->ShownPath = "  search-ms:query=report&crumb=location:/tmp";
  EXPECT_TRUE(TItemIdListHelper::IsSearchResultsItem(search, true));
  // Without checkSelf only the first part counts, and a local folder's is no search.
  EXPECT_FALSE(TItemIdListHelper::IsSearchResultsItem(search, false));
  EXPECT_FALSE(TItemIdListHelper::IsSearchResultsItem(temp, true));
  EXPECT_FALSE(TItemIdListHelper::IsSearchResultsItem(nullptr, true));
}

TEST(ItemQueries, SmallItemTests) {
  // The separator is added whatever the message ends with, hence the full stop followed by a
  // colon.
  EXPECT_EQ(TItemIdListHelper::DebugInfoLine(nullptr, "ItemIdList.Reload timed out."),
            "ItemIdList.Reload timed out.: -nil-");
  const auto temp = TQelItemIdList::CreateFromPath(std::filesystem::temp_directory_path().string());
  EXPECT_TRUE(TItemIdListHelper::DebugInfoLine(temp, "m").starts_with("m: "));
  // The prefix "m: " is three characters long, so a greater size proves that some item text
  // follows it.
  EXPECT_GT(TItemIdListHelper::DebugInfoLine(temp, "m").size(), 3u);
  EXPECT_TRUE(TItemIdListHelper::IsNullOrInvalid(nullptr));
  EXPECT_TRUE(TItemIdListHelper::IsNullOrInvalid(TQelItemIdList::CreateFromPath("/no/such/item")));
  EXPECT_FALSE(TItemIdListHelper::IsNullOrInvalid(temp));
  EXPECT_FALSE(TItemIdListHelper::IsNetworkPath(temp));
  EXPECT_FALSE(TItemIdListHelper::IsUNCPath(temp));
  // A local item is reachable without a question.
  EXPECT_TRUE(TItemIdListHelper::IsNetworkPathReachable(temp, 0, nullptr));
}

// A path on a network mount is reachable when its file system answers.
TEST(ItemQueries, NetworkMountReachability) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path share =
      std::filesystem::temp_directory_path() / ("item_queries_share_" + std::to_string(::getpid()));
  std::filesystem::create_directories(share);
  {
    platform::TMountEntry root;
    root.MountPoint = "/";
    root.FileSystemType = "ext4";
    root.Source = "/dev/root";
    platform::TMountEntry network;
    network.MountPoint = share.string();
    network.FileSystemType = "cifs";
    network.Source = "//server/share";
    // Nothing is mounted: the table only declares this ordinary folder to be a cifs mount. The
    // inner block ends the table's life before the folder is removed.
    const TScopedMountTable mounts(TMountEntries{root, network});
    const auto present = TQelItemIdList::CreateFromPath(share.string());
    // Made as a simple list because the path does not exist; it still counts as a network path,
    // since it lies below the mount point.
    const auto missing = TQelItemIdList::CreateSimpleIdList((share / "gone" / "deeper").string());
    EXPECT_TRUE(TItemIdListHelper::IsNetworkPath(present));
    EXPECT_TRUE(TItemIdListHelper::IsNetworkPath(missing));
    EXPECT_TRUE(TItemIdListHelper::IsNetworkPathReachable(present, 5000, nullptr));
    // The statistics query fails on the absent path, so the answer is no even though there is
    // plenty of time.
    EXPECT_FALSE(TItemIdListHelper::IsNetworkPathReachable(missing, 5000, nullptr));
  }
  std::filesystem::remove_all(share);
}

}  // namespace
}  // namespace qel
