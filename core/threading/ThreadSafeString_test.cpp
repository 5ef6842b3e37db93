/*
 * Races four readers against one writer on a shared string, then checks that a copy keeps its
 * value when the source changes.
 */
#include "core/threading/ThreadSafeString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace qel {
namespace {

TEST(ThreadSafeStringTest, ReadersSeeOnlyWholeValuesWhileAWriterChangesIt) {
  // The lengths differ so that a read mixed with a write would yield text outside this list.
  const std::vector<std::string> values = {std::string(300, 'a'), std::string(5, 'b'), std::string(1000, 'c')};
  TThreadSafeString text(values[0]);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      const std::set<std::string> allowed(values.begin(), values.end());
      while (!done.load())
        if (!allowed.contains(std::string(text))) torn.fetch_add(1);
    });
  for (int round = 0; round < 2000; ++round) text.Assign(values[round % values.size()]);
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);

  TThreadSafeString copy = text;
  text.Assign("changed");
  // The last round is 1999 and 1999 % 3 is 1, so the copy holds the five-letter value.
  EXPECT_EQ(std::string(copy), values[1999 % values.size()]);
  EXPECT_EQ(std::string(text), "changed");
}

}  // namespace
}  // namespace qel
