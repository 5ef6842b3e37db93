#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>

#include "ntfs/DenseRecordTable.h"

namespace qel {
namespace {

// Random additions and removals against a plain map: removals shift later
// slots of a probe run back (across the end of the slots too), move the last
// value into the gap and must leave every other key findable. Keys come
// from a wide range, so that over the run every slot is some key's home.
TEST(DenseRecordTable, AgreesWithAMapUnderAddsAndRemovals) {
  struct Case {
    const char* Name;
    std::size_t MostKeys;
    std::int64_t Lowest;
    std::int64_t Highest;
    int Operations;
  };
  const Case cases[] = {
      {"few keys, small table", 12, 0, std::int64_t{1} << 32, 50000},
      {"negative and huge keys", 40, -(std::int64_t{1} << 47), std::int64_t{1} << 47, 50000},
      {"many keys", 5000, 0, 1 << 24, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> pick(c.Lowest, c.Highest);
    TDenseRecordTable<std::int64_t> table;
    std::map<std::int64_t, std::int64_t> model;
    for (int i = 0; i < c.Operations; ++i) {
      const auto choice = random() % 8;
      if (!model.empty() && (choice < 3 || model.size() >= c.MostKeys)) {
        const auto victim = std::next(model.begin(), static_cast<std::ptrdiff_t>(random() % model.size()))->first;
        ASSERT_TRUE(table.Remove(victim));
        model.erase(victim);
      } else if (choice == 3) {
        const auto missing = pick(random);
        ASSERT_EQ(table.Remove(missing), model.erase(missing) == 1);
      } else {
        const auto key = !model.empty() && choice == 4 ? model.begin()->first : pick(random);
        const auto [value, added] = table.FindOrAdd(key);
        ASSERT_EQ(added, !model.contains(key));
        *value = i;
        model[key] = i;
      }
      ASSERT_EQ(table.Size(), model.size());
      // Every key still found after each change, with its value.
      if (model.size() <= 64 || i % 997 == 0) {
        for (const auto& [key, value] : model) {
          const auto* found = table.Find(key);
          ASSERT_NE(found, nullptr) << key << " after operation " << i;
          ASSERT_EQ(*found, value) << key;
        }
      }
    }
    std::map<std::int64_t, std::int64_t> listed;
    table.ForEach([&](std::int64_t key, std::int64_t value) { listed.emplace(key, value); });
    EXPECT_EQ(listed, model);
  }
}

}  // namespace
}  // namespace qel
