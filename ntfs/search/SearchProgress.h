#pragma once
// How far a running search has come: the records expected (the sum of an
// estimate per root), the records tested so far, and how many roots still
// owe their estimate (until then the progress is indeterminate, shown as a
// marquee). The engine keeps one for its whole life and clears it at the
// start of each search; work items on many threads report into it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/Core.h"
#include "model/ResultObjects.h"
#include "ntfs/search/MftSearchOptions.h"

namespace qel {

class ISearchProgress : public virtual IInterface {
 public:
  virtual void Clear() = 0;
  // Adds or replaces the estimate of the key; the expected total follows.
  virtual void SetEstimate(const std::string& pKey, std::int32_t pCount) = 0;
  // The root's estimated files and/or folders, as the filter flags ask; a
  // root without an estimate makes the progress indeterminate.
  virtual void AddRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot, TSearchFilterFlags pFilterFlags) = 0;
  virtual void IncSearched() = 0;
  // Counts many tested records at once (one write for a whole batch).
  virtual void AddSearched(std::int32_t pCount) = 0;
  virtual void IncMarquee() = 0;
  virtual void DecMarquee() = 0;
  // Tested records in percent of the expected ones (beyond 100 when a fill
  // adds records); -1 while an estimate is missing or owed.
  [[nodiscard]] virtual int GetPercent() const = 0;
};

class TSearchProgress : public TInterfacedObject, public virtual ISearchProgress {
 public:
  TSearchProgress() = default;

  void Clear() override;
  void SetEstimate(const std::string& pKey, std::int32_t pCount) override;
  void AddRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot, TSearchFilterFlags pFilterFlags) override;
  void IncSearched() override { fSearchedItemsCount.fetch_add(1, std::memory_order_relaxed); }
  void AddSearched(std::int32_t pCount) override { fSearchedItemsCount.fetch_add(pCount, std::memory_order_relaxed); }
  void IncMarquee() override { fMarqueeCounter.fetch_add(1); }
  void DecMarquee() override { fMarqueeCounter.fetch_sub(1); }
  [[nodiscard]] int GetPercent() const override;

 private:
  // Under fLock.
  void SetEstimateLocked(const std::string& pKey, std::int32_t pCount);

  std::mutex fLock;  // guards fEstimatedItems and the writes of fMax
  std::map<std::string, std::int32_t> fEstimatedItems;
  std::atomic<std::int32_t> fMax{0};
  std::atomic<std::int32_t> fSearchedItemsCount{0};
  std::atomic<std::int32_t> fMarqueeCounter{0};
};

}  // namespace qel
