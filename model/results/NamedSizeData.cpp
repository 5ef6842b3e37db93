/*
 * Keeps three running totals that many threads may change at once, and a name guarded by a mutex.
 * Additions and subtractions share one compare-and-exchange loop with a saturating change, while
 * setters and getters are single atomic stores and loads. Column texts and values are worked out
 * on a plain copy, so a formula that needs several counters works on numbers that no longer
 * change.
 */
#include "model/results/NamedSizeData.h"

#include <atomic>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"

namespace qel {
namespace {

// The counters are plain fields of the base record; every access of a named
// record goes through an atomic view of them.
std::int64_t NamedSizeDataLoad(const std::int64_t& counter) noexcept {
  // The cast only satisfies atomic_ref, which is made here for a non-const integer; the load
  // writes nothing.
  return std::atomic_ref<std::int64_t>(const_cast<std::int64_t&>(counter)).load(std::memory_order_acquire);
}

void NamedSizeDataStore(std::int64_t& counter, std::int64_t value) noexcept {
  std::atomic_ref<std::int64_t>(counter).store(value, std::memory_order_release);
}

// The counter changed to change(counter, value) in one atomic step: a
// saturating change has no atomic instruction of its own.
template <class TChange>
void NamedSizeDataChange(std::int64_t& counter, std::int64_t value, TChange change) noexcept {
  std::atomic_ref<std::int64_t> atomic(counter);
  std::int64_t current = atomic.load(std::memory_order_relaxed);
  // A failed exchange puts the counter's present value into current, so the change is worked out
  // again from that. With the counter at 5 and two threads adding 3 and 4, one stores 8; the other
  // fails on its 5, sees 8 and stores 12.
  while (!atomic.compare_exchange_weak(current, change(current, value), std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
  }
}

void NamedSizeDataAdd(std::int64_t& counter, std::int64_t value) noexcept {
  NamedSizeDataChange(counter, value, SizeDataSaturatingAdd);
}

void NamedSizeDataSub(std::int64_t& counter, std::int64_t value) noexcept {
  NamedSizeDataChange(counter, value, SizeDataSaturatingSub);
}

}  // namespace

TNamedSizeData::TNamedSizeData(std::string name) : TBasicSizeData(0), fName(std::move(name)) {}

std::string TNamedSizeData::GetName() const {
  const std::lock_guard lock(fNameLock);
  return fName;
}

std::string TNamedSizeData::GetFormattedString(const TShellColumnId& viewType) const {
  if (TMetaDataHelper::IsViewType(viewType) && TMetaDataHelper::GetViewType(viewType) == TViewType::vt_Name)
    return GetName();
  return Snapshot().GetFormattedString(viewType);
}

std::int64_t TNamedSizeData::GetPlainValue(const TShellColumnId& viewType) const {
  return Snapshot().GetPlainValue(viewType);
}

void TNamedSizeData::SetSize(std::int64_t value) { NamedSizeDataStore(fSize, value); }
std::int64_t TNamedSizeData::GetSize() const { return NamedSizeDataLoad(fSize); }
void TNamedSizeData::SetAllocated(std::int64_t value) { NamedSizeDataStore(fAllocated, value); }
std::int64_t TNamedSizeData::GetAllocated() const { return NamedSizeDataLoad(fAllocated); }
void TNamedSizeData::SetFiles(std::int64_t value) { NamedSizeDataStore(fFiles, value); }
std::int64_t TNamedSizeData::GetFiles() const { return NamedSizeDataLoad(fFiles); }

void TNamedSizeData::Add(const IBasicSizeData& other) {
  NamedSizeDataAdd(fSize, other.GetSize());
  NamedSizeDataAdd(fAllocated, other.GetAllocated());
  NamedSizeDataAdd(fFiles, other.GetFiles());
}

void TNamedSizeData::Sub(const IBasicSizeData& other) {
  NamedSizeDataSub(fSize, other.GetSize());
  NamedSizeDataSub(fAllocated, other.GetAllocated());
  NamedSizeDataSub(fFiles, other.GetFiles());
}

void TNamedSizeData::Reset(std::int64_t value) {
  SetSize(value);
  SetAllocated(value);
  SetFiles(value);
}

void TNamedSizeData::Assign(const IBasicSizeData& source) {
  TBasicSizeData::Assign(&source, *this, {});
  // An unnamed source leaves the name as it was. The source's name is copied under its own lock,
  // which is released before this record's lock is taken, so two records assigned to each other at
  // once cannot deadlock.
  if (const auto* named = dynamic_cast<const TNamedSizeData*>(&source); named != nullptr && named != this) {
    std::string name = named->GetName();
    const std::lock_guard lock(fNameLock);
    fName = std::move(name);
  }
}

// The cast selects the constructor that takes the interface. The plain copy constructor would read
// the base fields directly, past the atomic getters.
TBasicSizeData TNamedSizeData::Snapshot() const { return TBasicSizeData(static_cast<const IBasicSizeData&>(*this)); }

}  // namespace qel
