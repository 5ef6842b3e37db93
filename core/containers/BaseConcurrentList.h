#pragma once
// The thread-safe list: one reader/writer lock guards the items; readers share
// it, writers hold it alone; enumeration works on a snapshot. Each change is
// reported through Notify on the changing thread after the lock has been
// released, so a report may read or change the list again. Items that leave
// the list are released after the lock too, so an item's destructor may use
// the list.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/containers/Comparison.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/ListInterfaces.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

template <class T>
class TBaseConcurrentList : public TDisposableObject,
                            public virtual IConcurrentList<T>,
                            public virtual ISortable<T> {
 public:
  // Empties the list through Clear, with its reports.
  void Dispose() override { Clear(); }

  [[nodiscard]] std::shared_ptr<IEnumerator<T>> GetEnumerator() override {
    TReadLock lock(fLock);
    return New<TDeletionSafeEnumerator<T>>(fList);
  }

  [[nodiscard]] T GetItem(int index) const override {
    TReadLock lock(fLock);
    CheckIndex(index, Size() - 1);
    return fList[static_cast<std::size_t>(index)];
  }

  void SetItem(int index, T item) override {
    {
      TWriteLock lock(fLock);
      CheckIndex(index, Size() - 1);
      std::swap(fList[static_cast<std::size_t>(index)], item);
    }
  }

  // Without the lock: may be stale by the time it is used.
  [[nodiscard]] int GetCount() const override { return fCount.load(std::memory_order_relaxed); }

  int Add(T item) override {
    int index;
    {
      TWriteLock lock(fLock);
      fList.push_back(item);
      index = Size() - 1;
      PublishCount();
    }
    Notify(item, TCollectionChangedAction::caAdded);
    return index;
  }

  // Reports the argument, not the stored item.
  int Remove(const T& item) override {
    int index;
    std::optional<T> removed;
    {
      TWriteLock lock(fLock);
      index = FindLocked(item, false);
      if (index < 0) return -1;
      removed.emplace(std::move(fList[static_cast<std::size_t>(index)]));
      fList.erase(fList.begin() + index);
      PublishCount();
    }
    Notify(item, TCollectionChangedAction::caRemoved);
    return index;
  }

  // The source is read before the lock is taken, so it may be this list.
  // Reports exactly the items appended.
  void AddRange(const std::shared_ptr<IEnumerable<T>>& items) override {
    if (!items) throw EArgumentNilException("items");
    AddRange(TDeletionSafeEnumerator<T>::CreateEnumerable(items->GetEnumerator()));
  }

  // Reports the items as one batch after the lock.
  void AddRange(std::vector<T> items) override {
    if (items.empty()) return;
    {
      TWriteLock lock(fLock);
      fList.insert(fList.end(), items.begin(), items.end());
      PublishCount();
    }
    Report(items, TCollectionChangedAction::caAdded);
  }

  void Insert(int index, T item) override {
    {
      TWriteLock lock(fLock);
      CheckIndex(index, Size());
      fList.insert(fList.begin() + index, item);
      PublishCount();
    }
    Notify(item, TCollectionChangedAction::caAdded);
  }

  void InsertRange(int index, const std::vector<T>& items) override {
    {
      TWriteLock lock(fLock);
      CheckIndex(index, Size());
      fList.insert(fList.begin() + index, items.begin(), items.end());
      PublishCount();
    }
    Report(items, TCollectionChangedAction::caAdded);
  }

  void Delete(int index) override {
    std::optional<T> removed;
    {
      TWriteLock lock(fLock);
      CheckIndex(index, Size() - 1);
      removed.emplace(std::move(fList[static_cast<std::size_t>(index)]));
      fList.erase(fList.begin() + index);
      PublishCount();
    }
    Notify(*removed, TCollectionChangedAction::caRemoved);
  }

  // Removes min(count, Count) items from the position on; raises and removes
  // nothing when they do not all lie inside the list.
  void DeleteRange(int index, int count) override { DeleteAndReport(index, count); }

  // Reports every item, first to last.
  void Clear() override { DeleteAndReport(0, INT_MAX); }

  [[nodiscard]] T First() const override {
    TReadLock lock(fLock);
    if (fList.empty()) RaiseListIndexError(0, this->ClassName(), -1);
    return fList.front();
  }

  [[nodiscard]] T Last() const override {
    TReadLock lock(fLock);
    if (fList.empty()) RaiseListIndexError(-1, this->ClassName(), -1);
    return fList.back();
  }

  [[nodiscard]] bool Contains(const T& item) const override {
    TReadLock lock(fLock);
    return FindLocked(item, false) >= 0;
  }

  [[nodiscard]] int IndexOf(const T& item) const override {
    TReadLock lock(fLock);
    return FindLocked(item, false);
  }

  [[nodiscard]] int LastIndexOf(const T& item) const override {
    TReadLock lock(fLock);
    return FindLocked(item, true);
  }

  // Reports one caReseted with the element type's default value.
  void Reverse() override {
    {
      TWriteLock lock(fLock);
      std::reverse(fList.begin(), fList.end());
    }
    Notify(T{}, TCollectionChangedAction::caReseted);
  }

  [[nodiscard]] std::vector<T> ToArray() const override {
    TReadLock lock(fLock);
    return fList;
  }

  // With the list's own comparison when the given one is empty; no report.
  void Sort(const TComparison<T>& comparison) override {
    TWriteLock lock(fLock);
    SortItems(fList, comparison ? comparison : fComparison);
  }

 protected:
  // Refuses: subclasses construct through the form with comparison and capacity.
  TBaseConcurrentList() {
    throw sys::ENotImplemented(
        "TBaseConcurrentList<T>.Create is not supported. Please use factory method CreateList.");
  }

  // An empty comparison: the element type's own ordering and equality.
  TBaseConcurrentList(TComparison<T> comparison, int capacity) : fComparison(std::move(comparison)) {
    if (capacity > 0) fList.reserve(static_cast<std::size_t>(capacity));
  }

  // Reports one change; runs without the lock.
  virtual void Notify(const T& item, TCollectionChangedAction action) = 0;
  // Reports changes of one kind to several items, in order, without the
  // lock; item by item unless a subclass can pass on the whole batch.
  virtual void NotifyRange(std::span<const T> items, TCollectionChangedAction action) {
    for (const auto& item : items) Notify(item, action);
  }

  // For a subclass that reads and changes the items as one step: it holds
  // the returned lock while it works on the items, calls no public operation
  // of this list meanwhile (the lock is not re-entrant) and reports its
  // changes after releasing it.
  [[nodiscard]] TWriteLock LockExclusive() { return TWriteLock(fLock); }
  // Only under LockExclusive; ends with PublishCount when the count changed.
  [[nodiscard]] std::vector<T>& LockedItems() noexcept { return fList; }
  void PublishCount() noexcept { fCount.store(Size(), std::memory_order_relaxed); }

 private:
  [[nodiscard]] int Size() const noexcept { return static_cast<int>(fList.size()); }

  void CheckIndex(int index, int highest) const {
    if (index < 0 || index > highest) RaiseListIndexError(index, this->ClassName(), highest);
  }

  [[nodiscard]] int FindLocked(const T& item, bool fromEnd) const {
    const auto matches = [&](const T& stored) { return ItemsEqual(stored, item, fComparison); };
    if (fromEnd) {
      const auto found = std::find_if(fList.rbegin(), fList.rend(), matches);
      return found == fList.rend() ? -1 : static_cast<int>(std::distance(found, fList.rend())) - 1;
    }
    const auto found = std::find_if(fList.begin(), fList.end(), matches);
    return found == fList.end() ? -1 : static_cast<int>(found - fList.begin());
  }

  void DeleteAndReport(int index, int count) {
    std::vector<T> removed;
    {
      TWriteLock lock(fLock);
      const int n = std::min(count, Size());
      if (n < 1) return;
      if (index < 0 || static_cast<long long>(index) + n > Size())
        RaiseListIndexError(index < 0 ? index : std::max(index, Size()), this->ClassName(), Size() - 1);
      const auto first = fList.begin() + index;
      removed.assign(std::make_move_iterator(first), std::make_move_iterator(first + n));
      fList.erase(first, first + n);
      PublishCount();
    }
    Report(removed, TCollectionChangedAction::caRemoved);
  }

  // One report per item, in order, as one batch; a handler's error skips the rest.
  void Report(const std::vector<T>& items, TCollectionChangedAction action) {
    if (!items.empty()) NotifyRange(std::span<const T>(items), action);
  }

  std::vector<T> fList;
  const TComparison<T> fComparison;
  std::atomic<int> fCount{0};
  mutable TSlimReaderWriterLock fLock;
};

}  // namespace qel
