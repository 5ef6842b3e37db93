/*
 * Checks what readers see around publications, both within one thread, where pins and the small
 * per-thread cache matter, and across threads. Reader objects hold their pins until they are
 * destroyed, so the scopes in these tests decide when a thread moves on to a newer version.
 */
#include "core/threading/PublishedValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace qel {
namespace {

TEST(PublishedValue, ReadsSeeTheLatestPublication) {
  TPublishedValue<int> value(std::make_shared<const int>(1));
  EXPECT_EQ(*value.Read(), 1);
  value.Publish(std::make_shared<const int>(2));
  EXPECT_EQ(*value.Read(), 2);
  EXPECT_EQ(*value.Load(), 2);
}

TEST(PublishedValue, AnOuterReadKeepsItsVersionAndNestingBeyondTheCacheStillWorks) {
  TPublishedValue<int> value(std::make_shared<const int>(1));
  {
    const auto outer = value.Read();
    value.Publish(std::make_shared<const int>(2));
    const auto inner = value.Read();
    EXPECT_EQ(*outer, 1);
    // The outer reader pins the thread's entry, so the inner read finds a newer version but may
    // not refresh it.
    EXPECT_EQ(*inner, 1) << "the thread's pinned version serves nested reads";
  }
  // Both pins are gone, so this read refreshes the entry.
  EXPECT_EQ(*value.Read(), 2);

  // More values read at once than a thread caches: the rest are read through own references.
  std::vector<std::unique_ptr<TPublishedValue<int>>> values;
  std::vector<std::unique_ptr<TPublishedValue<int>::TReader>> readers;
  // The cache has four entries per thread: readers 0 to 3 pin them all, and readers 4 to 9 find
  // none free and hold references from Load.
  for (int i = 0; i < 10; ++i) {
    values.push_back(std::make_unique<TPublishedValue<int>>(std::make_shared<const int>(i)));
    // Moving a reader to the heap clears the source's entry, so its pin is released only once.
    readers.push_back(std::make_unique<TPublishedValue<int>::TReader>(values.back()->Read()));
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(**readers[static_cast<std::size_t>(i)], i);
}

TEST(PublishedValue, AValueAtTheAddressOfADestroyedOneIsNotConfused) {
  for (int i = 0; i < 20; ++i) {
    // Each object starts at version 0, so a cache matched by address would take the old entry as
    // current and return i - 1.
    TPublishedValue<int> value(std::make_shared<const int>(i));
    EXPECT_EQ(*value.Read(), i);
  }
}

TEST(PublishedValue, ReadersOnManyThreadsWhileOneWriterPublishes) {
  struct TPair {
    int A;
    int B;  // always -A: a torn value would show
  };
  TPublishedValue<TPair> value(std::make_shared<const TPair>(TPair{0, 0}));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      int last = 0;
      while (!stop.load()) {
        const auto read = value.Read();
        // Besides torn pairs this catches a step back in time: one thread must never read an older
        // version after a newer one.
        if (read->A != -read->B || read->A < last) torn.fetch_add(1);
        last = read->A;
      }
    });
  }
  for (int i = 1; i <= 2000; ++i) value.Publish(std::make_shared<const TPair>(TPair{i, -i}));
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  // This thread published all the values itself, so its read must see the last one.
  EXPECT_EQ(value.Read()->A, 2000);
}

}  // namespace
}  // namespace qel
