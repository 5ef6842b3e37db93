#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ntfs/FileEntryBlock.h"

namespace qel {
namespace {

constexpr std::uint32_t kCapacity = TFileEntryValueList::kCapacity;

struct TValueStep {
  std::uint32_t Offset;
  bool Kept;
};

// How offsets come to keep values or lose them again: in order as a block
// fills, out of order as entries are changed later, below and above the
// number of values from which every offset gets one.
std::vector<std::pair<std::string, std::vector<TValueStep>>> ValueSteps() {
  std::vector<std::pair<std::string, std::vector<TValueStep>>> cases;
  const auto each = [&](const std::string& name, auto kept) {
    std::vector<TValueStep> steps;
    for (std::uint32_t offset = 0; offset < kCapacity; ++offset) steps.push_back({offset, kept(offset)});
    cases.emplace_back(name, std::move(steps));
  };
  each("every offset", [](std::uint32_t) { return true; });
  each("every other offset", [](std::uint32_t offset) { return offset % 2 == 0; });
  each("all but the last few", [](std::uint32_t offset) {
    return offset + 1 < TFileEntryValueList::kDenseFrom || offset >= kCapacity - 3;
  });
  each("just the number from which every offset gets one",
       [](std::uint32_t offset) { return offset < TFileEntryValueList::kDenseFrom; });
  each("one fewer", [](std::uint32_t offset) { return offset + 1 < TFileEntryValueList::kDenseFrom; });
  auto changed = cases.front().second;
  std::mt19937 random(42);
  for (int i = 0; i < 3000; ++i) changed.push_back({static_cast<std::uint32_t>(random() % kCapacity), random() % 3 != 0});
  cases.emplace_back("every offset, then changed at random", std::move(changed));
  std::vector<TValueStep> descending;
  for (std::uint32_t offset = kCapacity; offset-- > 0;) descending.push_back({offset, offset % 5 != 0});
  for (std::uint32_t offset = 0; offset < kCapacity; offset += 7) descending.push_back({offset, false});
  cases.emplace_back("descending, then some dropped", std::move(descending));
  return cases;
}

// Whichever way the values are kept, each offset reads back the last value
// kept for it, and 0 where none is; a block whose entries nearly all keep a
// value pays no more than 8 bytes an entry for it.
TEST(FileEntryValueList, ReadsBackWhatWasKeptAndStaysSmallWhenMostKeepOne) {
  for (const auto& [name, steps] : ValueSteps()) {
    TFileEntryValueList list;
    std::map<std::uint32_t, std::int64_t> model;
    std::int64_t next = -1'000'000'007;
    for (const auto& step : steps) {
      next += 999'983;
      list.Set(step.Offset, step.Kept, next);
      if (step.Kept)
        model[step.Offset] = next;
      else
        model.erase(step.Offset);
    }
    list.ShrinkToFit();
    for (std::uint32_t offset = 0; offset < kCapacity; ++offset) {
      const auto found = model.find(offset);
      ASSERT_EQ(list.Find(offset), found == model.end() ? 0 : found->second) << name << ", offset " << offset;
    }
    EXPECT_EQ(list.Empty(), model.empty()) << name;
    const std::size_t listBytes = model.size() * (sizeof(std::uint16_t) + sizeof(std::int64_t));
    const std::size_t denseBytes = kCapacity * sizeof(std::int64_t);
    EXPECT_LE(list.HeapBytes(), std::max(listBytes, denseBytes)) << name;
    if (model.size() == kCapacity) {
      EXPECT_LE(list.HeapBytes(), denseBytes) << name;
    }
  }
}

}  // namespace
}  // namespace qel
