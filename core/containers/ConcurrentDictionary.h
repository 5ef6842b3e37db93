#pragma once
// The thread-safe map: lookups share one reader/writer lock, changes hold it
// alone, and enumeration works on a snapshot. Hash and equality of keys are
// template parameters, so any key comparer plugs in (a case-insensitive one
// for names). Entries that leave the map are released after the lock.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class TConcurrentDictionary : public TInterfacedObject, public virtual ISimpleDictionary<K, V> {
 public:
  using TInnerMap = std::unordered_map<K, V, Hash, KeyEqual>;

  // capacity is a hint: room for that many entries without rehashing.
  explicit TConcurrentDictionary(int capacity = 0, const Hash& hash = Hash(),
                                 const KeyEqual& equal = KeyEqual())
      : fDictionary(0, hash, equal) {
    if (capacity > 0) fDictionary.reserve(static_cast<std::size_t>(capacity));
  }

  bool TryGetValue(const K& key, V& value) const override {
    value = V{};
    TReadLock lock(fLock);
    if (fDictionary.empty()) return false;
    const auto found = fDictionary.find(key);
    if (found == fDictionary.end()) return false;
    value = found->second;
    return true;
  }

  [[nodiscard]] bool ContainsKey(const K& key) const override {
    TReadLock lock(fLock);
    return !fDictionary.empty() && fDictionary.contains(key);
  }

  [[nodiscard]] std::shared_ptr<IEnumerator<K>> GetKeys() const override {
    std::vector<K> keys;
    {
      TReadLock lock(fLock);
      keys.reserve(fDictionary.size());
      for (const auto& entry : fDictionary) keys.push_back(entry.first);
    }
    return New<TDeletionSafeEnumerator<K>>(std::move(keys));
  }

  // Without the lock: may be stale by the time it is used.
  [[nodiscard]] int GetCount() const override { return fCount.load(std::memory_order_relaxed); }

  [[nodiscard]] std::shared_ptr<IEnumerator<TPair<K, V>>> GetEnumerator() override {
    TReadLock lock(fLock);
    return New<TDeletionSafeEnumerator<TPair<K, V>>>(fDictionary);
  }

  void Add(K key, V value) override {
    {
      TWriteLock lock(fLock);
      if (!fDictionary.try_emplace(std::move(key), std::move(value)).second)
        throw EArgumentException("Duplicates not allowed");
      PublishCount();
    }
  }

  void AddOrSetValue(K key, V value) override {
    {
      TWriteLock lock(fLock);
      const auto found = fDictionary.find(key);
      if (found != fDictionary.end()) {
        // The old value leaves in `value`, released after the lock.
        std::swap(found->second, value);
        return;
      }
      fDictionary.emplace(std::move(key), std::move(value));
      PublishCount();
    }
  }

  void Remove(const K& key) override {
    typename TInnerMap::node_type removed;
    {
      TWriteLock lock(fLock);
      removed = fDictionary.extract(key);
      PublishCount();
    }
  }

  void Clear() override {
    std::optional<TInnerMap> removed;
    {
      TWriteLock lock(fLock);
      removed.emplace(0, fDictionary.hash_function(), fDictionary.key_eq());
      removed->swap(fDictionary);
      PublishCount();
    }
  }

 protected:
  // For a subclass that reads and changes the map as one step: between these
  // it works on fDictionary directly and calls no public operation of this
  // object (the lock is not re-entrant).
  void AcquireExclusive() { fLock.BeginWrite(); }
  void ReleaseExclusive() {
    PublishCount();
    fLock.EndWrite();
  }
  // A subclass that changed fDictionary under fLock itself calls this before
  // releasing it.
  void PublishCount() noexcept {
    fCount.store(static_cast<int>(fDictionary.size()), std::memory_order_relaxed);
  }

  TInnerMap fDictionary;
  mutable TSlimReaderWriterLock fLock;

 private:
  std::atomic<int> fCount{0};
};

}  // namespace qel
