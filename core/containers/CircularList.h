#pragma once
// A ring of a fixed number of slots with one movable current slot and a count
// of used slots; the two are independent: Add raises the count without
// moving, MoveNext moves without counting, UseCurrent lowers the count
// without moving. Used by one thread; no lock.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/containers/ArgumentOutOfRange.h"

namespace qel {

template <class T>
class TCircularList {
 public:
  explicit TCircularList(int size) { SetCapacity(size); }

  [[nodiscard]] int Count() const noexcept { return fCount; }
  [[nodiscard]] int Capacity() const noexcept { return static_cast<int>(fItems.size()); }

  // Resizes the ring, keeping the items of the slots that remain; refuses a
  // size below the count.
  void SetCapacity(int size) {
    if (size < fCount || size < 0) throw EArgumentOutOfRangeException();
    fItems.resize(static_cast<std::size_t>(size));
  }

  // The item in the current slot (empty when the slot is empty).
  [[nodiscard]] const T& Current() const { return fItems[CurrentSlot()]; }

  // Stores the item in the current slot and counts it; a full ring refuses
  // and keeps what it holds.
  void Add(T value) {
    if (fCount >= Capacity()) throw EInvalidOperation("Capacity exceeded!");
    fItems[CurrentSlot()] = std::move(value);
    ++fCount;
  }

  // Gives back the current slot's item: it stays in its slot, uncounted.
  T UseCurrent() {
    const std::size_t slot = CurrentSlot();
    --fCount;
    return fItems[slot];
  }

  void MoveNext() noexcept { fCurrent = fCurrent + 1 >= Capacity() ? 0 : fCurrent + 1; }

  [[nodiscard]] bool IsFull() const noexcept { return fCount == Capacity(); }

  // Not checked here; Current, Add and UseCurrent refuse a slot outside the ring.
  void SetCurrent(int index) noexcept { fCurrent = index; }

  // Releases every item; the capacity becomes 0, count and current slot stay.
  void Clear() noexcept { std::vector<T>().swap(fItems); }

 private:
  [[nodiscard]] std::size_t CurrentSlot() const {
    if (fCurrent < 0 || fCurrent >= Capacity()) throw EArgumentOutOfRangeException();
    return static_cast<std::size_t>(fCurrent);
  }

  int fCount = 0;
  std::vector<T> fItems;
  int fCurrent = 0;
};

}  // namespace qel
