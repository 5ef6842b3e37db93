// Throughput of many small work items through the global worker pool and
// through a private pool.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/threading/AsyncProcedure.h"
#include "core/threading/Processors.h"
#include "core/threading/WorkerPool.h"

namespace {

using namespace qel;

// Counts finished items down and wakes the benchmark when the last one is done.
class TCompletionLatch {
 public:
  // The count must be at least 1, because fDone is set only by the call that takes the counter
  // from 1 to 0. With 0, Wait would never return.
  explicit TCompletionLatch(int count) : fRemaining(count) {}
  void CountDown() {
    // fetch_sub returns the value before the subtraction. For a count of 3 the calls see 3, 2 and
    // 1, and only the last goes on to take the lock.
    if (fRemaining.fetch_sub(1) != 1) return;
    std::lock_guard lock(fLock);
    fDone = true;
    // Notifying under the lock keeps Wait from returning, and the latch on RunBatch's stack from
    // being destroyed, while notify_all is still running.
    fAllDone.notify_all();
  }
  void Wait() {
    std::unique_lock lock(fLock);
    fAllDone.wait(lock, [this] { return fDone; });
  }

 private:
  std::atomic<int> fRemaining;
  std::mutex fLock;
  std::condition_variable fAllDone;
  bool fDone = false;
};

// A few hundred nanoseconds of work, so that the pool's own cost shows.
void SmallWork(std::atomic<std::uint64_t>& sink) {
  std::uint64_t value = 0;
  for (int i = 0; i < 200; ++i) value = value * 31 + static_cast<std::uint64_t>(i);
  sink.fetch_add(value, std::memory_order_relaxed);
}

void RunBatch(const std::shared_ptr<IWorkerThreadPool>& pool, int itemCount, std::atomic<std::uint64_t>& sink) {
  TCompletionLatch latch(itemCount);
  for (int i = 0; i < itemCount; ++i) {
    // The item refers to latch and sink on the caller's side, so RunBatch must not return before
    // the last item has counted down.
    pool->AddWorkItem(New<TAsyncProcedure>([&] {
                        SmallWork(sink);
                        latch.CountDown();
                      }),
                      TPriority::Normal);
  }
  latch.Wait();
}

void BM_GlobalPool(benchmark::State& state) {
  const auto pool = TWorkerPool::GlobalInstance();
  const auto itemCount = static_cast<int>(state.range(0));
  std::atomic<std::uint64_t> sink{0};
  for (auto _ : state) RunBatch(pool, itemCount, sink);
  benchmark::DoNotOptimize(sink.load());
  state.SetItemsProcessed(state.iterations() * itemCount);
}
// The work runs on pool threads while the benchmark thread mostly sleeps in Wait, so its CPU time
// would say little. Wall time is measured instead.
BENCHMARK(BM_GlobalPool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrivatePool(benchmark::State& state) {
  auto config = TWorkerPoolConfig::Create();
  config.MinRunningThreads = GetNumberOfProcessors();
  config.MaxRunningThreads = GetNumberOfProcessors() * 2;
  const auto pool = TWorkerPool::CreateInstance(config);
  const auto itemCount = static_cast<int>(state.range(0));
  std::atomic<std::uint64_t> sink{0};
  for (auto _ : state) RunBatch(pool, itemCount, sink);
  benchmark::DoNotOptimize(sink.load());
  state.SetItemsProcessed(state.iterations() * itemCount);
}
BENCHMARK(BM_PrivatePool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
