#pragma once
// The thread-safe set: lookups share one reader/writer lock, changes hold it
// alone, enumeration works on a snapshot. Items that leave the set are
// released after the lock, so an item's destructor may use the set.

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/SetInterface.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class TConcurrentHashSet : public TDisposableObject, public virtual ISimpleSet<T> {
 public:
  using TInnerSet = std::unordered_set<T, Hash, KeyEqual>;

  explicit TConcurrentHashSet(const Hash& hash = Hash(), const KeyEqual& equal = KeyEqual())
      : fHashSet(kInitialCapacity, hash, equal) {}

  void Add(T item) override {
    TWriteLock lock(fLock);
    fHashSet.insert(std::move(item));
  }

  void Remove(const T& item) override {
    typename TInnerSet::node_type removed;
    {
      TWriteLock lock(fLock);
      removed = fHashSet.extract(item);
    }
  }

  [[nodiscard]] bool Contains(const T& item) const override {
    TReadLock lock(fLock);
    return fHashSet.contains(item);
  }

  [[nodiscard]] std::shared_ptr<IEnumerator<T>> GetEnumerator() override {
    TReadLock lock(fLock);
    return New<TDeletionSafeEnumerator<T>>(fHashSet);
  }

  [[nodiscard]] std::vector<T> ToArray() const {
    TReadLock lock(fLock);
    return std::vector<T>(fHashSet.begin(), fHashSet.end());
  }

  // Empties the set; it stays usable.
  void Dispose() override {
    std::optional<TInnerSet> removed;
    {
      TWriteLock lock(fLock);
      removed.emplace(0, fHashSet.hash_function(), fHashSet.key_eq());
      removed->swap(fHashSet);
    }
  }

 private:
  static constexpr std::size_t kInitialCapacity = 8;

  TInnerSet fHashSet;
  mutable TSlimReaderWriterLock fLock;
};

}  // namespace qel
