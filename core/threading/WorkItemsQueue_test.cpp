/*
 * Checks the order in which items leave the queue, the status they get, Clear and the searches,
 * all on one thread. Tags tell the items apart.
 */
#include "core/threading/WorkItemsQueue.h"

#include <gtest/gtest.h>

#include <string>

#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using testing::TClosureWorkItem;

// Adds only a type of its own, so that the search by class has a derived class to find.
class TOtherWorkItem : public TClosureWorkItem {
 public:
  using TClosureWorkItem::TClosureWorkItem;
};

std::shared_ptr<IWorkItem> Tagged(std::int64_t tag) {
  return New<TClosureWorkItem>([](TClosureWorkItem&) {}, nullptr, nullptr, tag);
}

TEST(WorkItemsQueueTest, HighPriorityItemsComeFirstNewestFirstOthersOldestFirst) {
  struct Case {
    std::string added;  // tag digit, then H (Highest) or N (Normal)
    std::string taken;
  };
  // For 1N2H3N4H the list grows, front to back, as 1, then 1 2, then 3 1 2, then 3 1 2 4; taken
  // from the back this gives 4213.
  const Case cases[] = {
      {"1N2N3N", "123"},
      {"1H2H3H", "321"},
      {"1N2N3H4H", "4312"},
      {"1N2H3N4H", "4213"},
  };
  for (const auto& [added, taken] : cases) {
    TWorkItemsQueue queue;
    // Two characters make one item, so the index moves in steps of two.
    for (std::size_t i = 0; i < added.size(); i += 2)
      queue.Add(Tagged(added[i] - '0'), added[i + 1] == 'H');
    std::string order;
    while (auto item = queue.Extract()) order += static_cast<char>('0' + item->GetTag());
    EXPECT_EQ(order, taken) << added;
    EXPECT_EQ(queue.Count(), 0u);
  }
}

TEST(WorkItemsQueueTest, QueuedItemsWaitToRunAndClearHandsThemOver) {
  TWorkItemsQueue queue;
  auto item = Tagged(1);
  queue.Add(item, false);
  queue.Add(Tagged(2), true);
  EXPECT_EQ(item->GetStatus(), TTaskStatus::WaitingToRun);
  const auto removed = queue.Clear();
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(queue.Count(), 0u);
  EXPECT_EQ(queue.Extract(), nullptr);
}

TEST(WorkItemsQueueTest, FindsItemsByTagAndClass) {
  TWorkItemsQueue queue;
  // Tag 0 matches any item, but an empty queue has none to match.
  EXPECT_FALSE(queue.ContainsWorkItem(0));
  queue.Add(Tagged(5), false);
  queue.Add(New<TOtherWorkItem>([](TClosureWorkItem&) {}, nullptr, nullptr, 9), false);
  EXPECT_TRUE(queue.ContainsWorkItem(0));  // any item
  EXPECT_TRUE(queue.ContainsWorkItem(5));
  EXPECT_FALSE(queue.ContainsWorkItem(6));
  EXPECT_TRUE(queue.ContainsWorkItemOfClass<TOtherWorkItem>(9));
  // Tag and class must fit the same item: tag 5 is queued, but as the base class.
  EXPECT_FALSE(queue.ContainsWorkItemOfClass<TOtherWorkItem>(5));
  EXPECT_TRUE(queue.ContainsWorkItemOfClass<TClosureWorkItem>(9));  // derived classes count
}

}  // namespace
}  // namespace qel
