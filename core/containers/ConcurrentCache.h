#pragma once
// The thread-safe cache of computed values with a lifetime per entry. An
// entry whose lifetime has run out counts as absent but stays until it is
// replaced or removed; every lookup that meets it raises the expiry event
// again. Subclasses adjust validity and watch keys and values entering and
// leaving through three virtual operations; the key and value notifications
// run under the exclusive lock and must not call back into the cache.

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/containers/AtomicCallback.h"
#include "core/containers/CacheInterface.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/Enumerable.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

QEL_ENUM(TCollectionNotification, cnAdding, cnAdded, cnExtracting, cnExtracted, cnDeleting, cnRemoved);

template <class V>
using TEvent = std::function<void(const V& sender)>;

template <class V>
struct TCacheItem {
  // The tick count (milliseconds) at which the entry expires; kCacheNeverExpires: never.
  std::uint64_t TickCount = kCacheNeverExpires;
  V Value{};
};

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class TConcurrentCache : public TInterfacedObject,
                         public virtual ICache<K, V>,
                         public virtual IEnumerable<K> {
 public:
  // timeToLive: the default lifetime of entries in milliseconds.
  explicit TConcurrentCache(std::uint64_t timeToLive = kCacheNeverExpires, int capacity = 0,
                            const Hash& hash = Hash(), const KeyEqual& equal = KeyEqual())
      : fDictionary(0, hash, equal), fTimeToLive(timeToLive) {
    if (capacity > 0) fDictionary.reserve(static_cast<std::size_t>(capacity));
  }

  // Called with the value of every entry that a lookup finds expired, on the
  // looking thread and without the lock, so it may remove the entry.
  void SetOnCacheItemExpired(TEvent<V> handler) { fOnCacheItemExpired.Set(std::move(handler)); }

  void Add(const K& key, V value, std::uint64_t timeToLive) override {
    const std::uint64_t lifetime = timeToLive == 0 ? fTimeToLive : timeToLive;
    const std::uint64_t expiry =
        lifetime == kCacheNeverExpires ? kCacheNeverExpires : CurrentTickCount() + lifetime;
    std::optional<V> replaced;  // released after the lock
    TWriteLock lock(fLock);
    const auto found = fDictionary.find(key);
    if (found == fDictionary.end()) {
      const auto added = fDictionary.emplace(key, TCacheItem<V>{expiry, std::move(value)}).first;
      KeyNotify(added->first, TCollectionNotification::cnAdded);
      ValueNotify(added->second.Value, TCollectionNotification::cnAdded);
      return;
    }
    replaced.emplace(std::exchange(found->second, TCacheItem<V>{expiry, std::move(value)}).Value);
    ValueNotify(*replaced, TCollectionNotification::cnRemoved);
    ValueNotify(found->second.Value, TCollectionNotification::cnAdded);
    KeyNotify(key, TCollectionNotification::cnRemoved);
  }

  bool TryGetValue(const K& key, V& value) const override {
    std::optional<TCacheItem<V>> item;
    {
      TReadLock lock(fLock);
      const auto found = fDictionary.find(key);
      if (found != fDictionary.end()) item = found->second;
    }
    if (!item) {
      value = V{};
      return false;
    }
    const bool valid = IsItemValid(*item);
    value = std::move(item->Value);
    return valid;
  }

  void Remove(const K& key) override {
    typename TInnerMap::node_type removed;  // released after the lock
    TWriteLock lock(fLock);
    const auto found = fDictionary.find(key);
    if (found == fDictionary.end()) return;
    removed = fDictionary.extract(found);
    KeyNotify(removed.key(), TCollectionNotification::cnRemoved);
    ValueNotify(removed.mapped().Value, TCollectionNotification::cnRemoved);
  }

  bool LookupKeyForValue(const V& value, K& key) const override {
    if constexpr (std::equality_comparable<V>) {
      std::optional<std::pair<K, TCacheItem<V>>> match;
      {
        TReadLock lock(fLock);
        for (const auto& [storedKey, item] : fDictionary) {
          if (item.Value == value) {
            match.emplace(storedKey, item);
            break;
          }
        }
      }
      if (!match) {
        key = K{};
        return false;
      }
      key = match->first;
      return IsItemValid(match->second);
    } else {
      throw ENotSupportedException(ShortTypeName(typeid(V)) + " has no default equality");
    }
  }

  // An enumerator over a copy of the keys present at the call.
  [[nodiscard]] std::shared_ptr<IEnumerator<K>> GetEnumerator() override {
    std::vector<K> keys;
    {
      TReadLock lock(fLock);
      keys.reserve(fDictionary.size());
      for (const auto& entry : fDictionary) keys.push_back(entry.first);
    }
    return New<TDeletionSafeEnumerator<K>>(std::move(keys));
  }

  // Empties the cache so that subclasses see every entry leave.
  void BeforeDestruction() override {
    TInterfacedObject::BeforeDestruction();
    TWriteLock lock(fLock);
    for (const auto& [key, item] : fDictionary) {
      KeyNotify(key, TCollectionNotification::cnRemoved);
      ValueNotify(item.Value, TCollectionNotification::cnRemoved);
    }
    fDictionary.clear();
  }

 protected:
  using TInnerMap = std::unordered_map<K, TCacheItem<V>, Hash, KeyEqual>;

  // Valid while the tick count lies before the entry's expiry; raises the
  // expiry event otherwise. Runs without the lock.
  [[nodiscard]] virtual bool IsItemValid(const TCacheItem<V>& item) const {
    const std::uint64_t now = CurrentTickCount();
    if (now < item.TickCount) return true;
    fOnCacheItemExpired(item.Value);
    return false;
  }
  virtual void KeyNotify(const K& /*key*/, TCollectionNotification /*action*/) {}
  virtual void ValueNotify(const V& /*value*/, TCollectionNotification /*action*/) {}

  // Milliseconds on a clock that never goes back.
  [[nodiscard]] virtual std::uint64_t CurrentTickCount() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }

 private:
  TInnerMap fDictionary;
  const std::uint64_t fTimeToLive;
  TAtomicCallback<TEvent<V>> fOnCacheItemExpired;
  mutable TSlimReaderWriterLock fLock;
};

}  // namespace qel
