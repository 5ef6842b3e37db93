#pragma once
// Notes the moment a search's first hit reaches its result list, for the
// search benchmarks' first-hit figures.

#include <atomic>
#include <chrono>
#include <span>

#include "core/Core.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/search/SearchInterfaces.h"

namespace bench {

// It follows the list by index, as a view that makes rows only when shown
// does, so that the list may keep its hits without objects.
class TFirstHit : public qel::TInterfacedObject,
                  public virtual qel::IObserver<qel::PHierarchicalObject>,
                  public virtual qel::ISearchResultRangeObserver {
 public:
  using Clock = std::chrono::steady_clock;

  void Update(const qel::PHierarchicalObject&, qel::TElementOperation operation) override {
    if (operation == qel::TElementOperation::tvoAdd) Note();
  }
  // A batch is noted once; the list sends its hits in batches.
  void UpdateRange(std::span<const qel::PHierarchicalObject> values, qel::TElementOperation operation) override {
    if (operation == qel::TElementOperation::tvoAdd && !values.empty()) Note();
  }
  void RangeAdded(int /*pFirst*/, int pCount) override {
    if (pCount > 0) Note();
  }
  void RangeRemoved(std::span<const int> /*pFormerIndexes*/) override {}
  void RangeReset() override {}
  void Reset() { fSeen.store(false); }
  [[nodiscard]] bool Seen() const { return fSeen.load(); }
  [[nodiscard]] double SecondsSince(Clock::time_point start) const {
    return std::chrono::duration<double>(Clock::time_point(Clock::duration(fAt.load())) - start).count();
  }

 private:
  void Note() {
    // A plain read first: once the first hit is noted, the threads that add
    // hits read the flag without writing its cache line.
    if (fSeen.load(std::memory_order_relaxed)) return;
    bool expected = false;
    if (fSeen.compare_exchange_strong(expected, true)) fAt.store(Clock::now().time_since_epoch().count());
  }

  std::atomic<bool> fSeen{false};
  std::atomic<Clock::rep> fAt{0};
};

}  // namespace bench
