#pragma once
// What a metadata cache keeps per column: the value, or the mark that a
// query for it is under way, in a concurrent cache whose clock can be set.

#include <cstdint>
#include <functional>
#include <utility>

#include "columns/ShellColumnId.h"
#include "core/containers/CacheInterface.h"
#include "core/containers/ConcurrentCache.h"
#include "model/Variant.h"

namespace qel {

// Milliseconds on a clock that never goes back.
using TMetaDataTickSource = std::function<std::uint64_t()>;

struct TMetaDataCacheEntry {
  TVariant Value;
  // The number of the query under way for the column; 0 when none is.
  std::uint64_t Query = 0;
  // A query is under way and there is no value to hand out yet. Kept apart
  // from the value, so that no value a supplier returns can look pending.
  bool Pending = false;

  [[nodiscard]] static TMetaDataCacheEntry PendingFor(std::uint64_t query) {
    TMetaDataCacheEntry entry;
    entry.Query = query;
    entry.Pending = true;
    return entry;
  }
  [[nodiscard]] static TMetaDataCacheEntry Holding(TVariant value, std::uint64_t query = 0) {
    TMetaDataCacheEntry entry;
    entry.Value = std::move(value);
    entry.Query = query;
    return entry;
  }

  friend bool operator==(const TMetaDataCacheEntry&, const TMetaDataCacheEntry&) = default;
};

// Entries never expire unless stored with a lifetime of their own.
class TMetaDataValueStore : public TConcurrentCache<TShellColumnId, TMetaDataCacheEntry> {
 public:
  // Without a tick source the store reads the steady clock.
  explicit TMetaDataValueStore(TMetaDataTickSource tickSource)
      : TConcurrentCache(kCacheNeverExpires), fTickSource(std::move(tickSource)) {}

 protected:
  [[nodiscard]] std::uint64_t CurrentTickCount() const override {
    return fTickSource ? fTickSource() : TConcurrentCache::CurrentTickCount();
  }

 private:
  const TMetaDataTickSource fTickSource;
};

}  // namespace qel
