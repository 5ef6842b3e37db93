// Lookups and inserts of the concurrent dictionary and list, by 1, 2 and 8
// threads sharing one container.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/containers/ConcurrentList.h"

namespace {

constexpr int kPrefilled = 1 << 16;

std::shared_ptr<qel::TConcurrentDictionary<std::int64_t, std::int64_t>> gDictionary;
std::shared_ptr<qel::IConcurrentList<std::int64_t>> gList;

// A cheap spread of positions, different per thread.
std::int64_t NextKey(std::uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::int64_t>((state >> 33) % kPrefilled);
}

void MakeFilledDictionary(const benchmark::State&) {
  gDictionary = qel::New<qel::TConcurrentDictionary<std::int64_t, std::int64_t>>(kPrefilled);
  for (std::int64_t key = 0; key < kPrefilled; ++key) gDictionary->Add(key, key);
}
void MakeEmptyDictionary(const benchmark::State&) {
  gDictionary = qel::New<qel::TConcurrentDictionary<std::int64_t, std::int64_t>>();
}
void DropDictionary(const benchmark::State&) { gDictionary.reset(); }

void MakeFilledList(const benchmark::State&) {
  gList = qel::TConcurrentList<std::int64_t>::CreateList(nullptr, kPrefilled);
  for (std::int64_t item = 0; item < kPrefilled; ++item) gList->Add(item);
}
void MakeEmptyList(const benchmark::State&) { gList = qel::TConcurrentList<std::int64_t>::CreateList(); }
void DropList(const benchmark::State&) { gList.reset(); }

void BM_DictionaryLookup(benchmark::State& state) {
  std::uint64_t random = static_cast<std::uint64_t>(state.thread_index()) + 1;
  std::int64_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gDictionary->TryGetValue(NextKey(random), value));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DictionaryLookup)
    ->Setup(MakeFilledDictionary)
    ->Teardown(DropDictionary)
    ->Threads(1)
    ->Threads(2)
    ->Threads(8)
    ->UseRealTime();

void BM_DictionaryInsert(benchmark::State& state) {
  // Fresh keys only: each thread counts in a range of its own.
  std::int64_t key = static_cast<std::int64_t>(state.thread_index()) << 40;
  for (auto _ : state) {
    gDictionary->Add(key, key);
    ++key;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DictionaryInsert)
    ->Setup(MakeEmptyDictionary)
    ->Teardown(DropDictionary)
    ->Threads(1)
    ->Threads(2)
    ->Threads(8)
    ->UseRealTime();

void BM_ListGetItem(benchmark::State& state) {
  std::uint64_t random = static_cast<std::uint64_t>(state.thread_index()) + 1;
  for (auto _ : state) benchmark::DoNotOptimize(gList->GetItem(static_cast<int>(NextKey(random))));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListGetItem)
    ->Setup(MakeFilledList)
    ->Teardown(DropList)
    ->Threads(1)
    ->Threads(2)
    ->Threads(8)
    ->UseRealTime();

void BM_ListAdd(benchmark::State& state) {
  std::int64_t item = 0;
  for (auto _ : state) benchmark::DoNotOptimize(gList->Add(item++));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListAdd)
    ->Setup(MakeEmptyList)
    ->Teardown(DropList)
    ->Threads(1)
    ->Threads(2)
    ->Threads(8)
    ->UseRealTime();

}  // namespace
