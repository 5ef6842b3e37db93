#pragma once
// The interface of the program's caches of computed values.

#include <cstdint>
#include <limits>

#include "core/Object.h"

namespace qel {

// A lifetime (and an expiry moment) that never runs out.
inline constexpr std::uint64_t kCacheNeverExpires = std::numeric_limits<std::uint64_t>::max();

template <class K, class V>
class ICache : public virtual IInterface {
 public:
  // Adds or replaces the key's entry; a lifetime (milliseconds) of 0 means the
  // cache's default, kCacheNeverExpires an entry that never expires.
  virtual void Add(const K& key, V value, std::uint64_t timeToLive) = 0;
  // True when the key is present and its entry has not expired; value gets the
  // stored value even when it has expired.
  virtual bool TryGetValue(const K& key, V& value) const = 0;
  // An absent key is no error.
  virtual void Remove(const K& key) = 0;
  // The first key (in the cache's order) whose value equals the given one;
  // True only when that entry has not expired.
  virtual bool LookupKeyForValue(const V& value, K& key) const = 0;
};

}  // namespace qel
