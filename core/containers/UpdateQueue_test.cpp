/*
 * Tests the queue that sorts changes by kind and hands them out in batches. A batch holds a list
 * for each of the five kinds, empty ones included, so a consumer can look up a kind without
 * checking for it first. The last test lets producers and a consumer work at once and then
 * compares what arrived with what was queued.
 */
#include "core/containers/UpdateQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using enum TElementOperation;

// The size counts kinds, not changes. A failed ASSERT_EQ leaves only this helper; the calling test
// goes on.
void ExpectFiveEmptyLists(const TUpdateLists<std::string>& lists) {
  ASSERT_EQ(lists.size(), 5u);
  for (const auto& [operation, items] : lists) EXPECT_TRUE(items.empty()) << EnumToString(operation);
}

TEST(TUpdateQueueTest, AnEmptyQueueHandsOutFiveEmptyLists) {
  const auto queue = New<TUpdateQueue<std::string>>();
  ExpectFiveEmptyLists(queue->ExtractAll());
  // The second call shows that the first left new lists behind. Enqueue depends on them, as it
  // refuses a kind that has no list.
  ExpectFiveEmptyLists(queue->ExtractAll());
}

TEST(TUpdateQueueTest, ExtractAllHandsOutEveryChangeByKindInQueueOrder) {
  const auto queue = New<TUpdateQueue<std::string>>();
  queue->Enqueue(tvoAdd, "a");
  queue->Enqueue(tvoAdd, "b");
  queue->Enqueue(tvoRemove, "a");
  queue->Enqueue(tvoAdd, "a");
  auto batch = queue->ExtractAll();
  EXPECT_EQ(batch[tvoAdd], (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(batch[tvoRemove], (std::vector<std::string>{"a"}));
  EXPECT_EQ(batch.size(), 5u);
  // Changes queued while the batch is worked on belong to the next batch.
  queue->Enqueue(tvoAdd, "c");
  EXPECT_EQ(batch[tvoAdd].size(), 3u);
  EXPECT_EQ(queue->ExtractAll()[tvoAdd], (std::vector<std::string>{"c"}));
}

TEST(TUpdateQueueTest, ClearDropsEveryPendingChange) {
  const auto queue = New<TUpdateQueue<std::string>>();
  queue->Enqueue(tvoAdd, "a");
  queue->Enqueue(TElementOperation::tvoFinished, "");
  queue->Clear();
  ExpectFiveEmptyLists(queue->ExtractAll());
}

TEST(TUpdateQueueTest, AnUnknownKindIsRefused) {
  const auto queue = New<TUpdateQueue<std::string>>();
  // No list exists for 9, so Enqueue throws before it stores anything.
  EXPECT_THROW(queue->Enqueue(static_cast<TElementOperation>(9), "a"), EUnknownEnumException);
  ExpectFiveEmptyLists(queue->ExtractAll());
}

// Producers queue numbered items while a consumer extracts batches: every
// item arrives exactly once, each producer's items in their order.
TEST(TUpdateQueueThreadsTest, BatchesLoseAndRepeatNothing) {
  constexpr int kProducers = 6;
  constexpr int kItems = 2000;
  const auto queue = New<TUpdateQueue<std::pair<int, int>>>();
  std::atomic<int> producersDone{0};
  std::vector<std::vector<int>> received(kProducers);
  const auto take = [&] {
    auto batch = queue->ExtractAll();
    for (const auto& [producer, sequence] : batch[tvoAdd])
      received[static_cast<std::size_t>(producer)].push_back(sequence);
  };
  testing::RunConcurrently(kProducers + 1, [&](int thread) {
    // The last thread is the consumer; the numbers below it are producers and serve as indexes
    // into received.
    if (thread == kProducers) {
      while (producersDone.load() < kProducers) take();
      return;
    }
    for (int sequence = 0; sequence < kItems; ++sequence) queue->Enqueue(tvoAdd, {thread, sequence});
    // Counted only after the producer's last item is queued.
    producersDone.fetch_add(1);
  });
  // The consumer may see the final count right after an extraction that came too early for the
  // last items. This call fetches them.
  take();
  for (const auto& sequences : received) {
    ASSERT_EQ(sequences.size(), static_cast<std::size_t>(kItems));
    for (int sequence = 0; sequence < kItems; ++sequence)
      ASSERT_EQ(sequences[static_cast<std::size_t>(sequence)], sequence);
  }
}

}  // namespace
}  // namespace qel
