#pragma once
// An immutable value that a writer replaces now and then and many threads
// read all the time (a pattern list's patterns, tested once per scanned
// item). A read must not write memory that other threads read or write:
// taking a lock or copying a shared_ptr per read makes every reading core
// fight for one cache line, and eight threads then decide fewer items than
// one. So each thread keeps its own reference to the version it last read,
// and a read only loads the version counter, which changes only when a new
// value is published.
//
// A reader sees the value published before its read began or a later one.
// Each thread holds on to the versions it read (a few values per thread) until
// it reads a newer version or the thread ends.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace qel {

namespace published_detail {

// Ids of published values: never reused, so a thread's cache entry cannot be
// taken for the entry of a later object at the same address.
inline std::uint64_t NextPublishedValueId() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace published_detail

template <class T>
class TPublishedValue {
  // One thread's reference to the version of one value it last read.
  struct TEntry {
    std::uint64_t Id = 0;
    std::uint64_t Version = 0;
    std::uint64_t LastUse = 0;
    int Pins = 0;  // readers of this thread that use Value now
    std::shared_ptr<const T> Value;
  };

 public:
  explicit TPublishedValue(std::shared_ptr<const T> initial)
      : fId(published_detail::NextPublishedValueId()), fValue(std::move(initial)) {}
  TPublishedValue(const TPublishedValue&) = delete;
  TPublishedValue& operator=(const TPublishedValue&) = delete;

  // Replaces the value; the previous one lives on while readers hold it.
  void Publish(std::shared_ptr<const T> value) {
    std::shared_ptr<const T> previous;  // released after the lock
    const std::lock_guard lock(fLock);
    previous = std::exchange(fValue, std::move(value));
    fVersion.fetch_add(1, std::memory_order_release);
  }

  // A reference of the caller's own (for writers and rare readers).
  [[nodiscard]] std::shared_ptr<const T> Load() const {
    const std::lock_guard lock(fLock);
    return fValue;
  }

  // The value as this thread sees it, valid while the reader object lives;
  // a reader stays on the thread that made it.
  class TReader {
   public:
    ~TReader() {
      if (fEntry != nullptr) --fEntry->Pins;
    }
    TReader(TReader&& other) noexcept
        : fOwned(std::move(other.fOwned)), fValue(other.fValue), fEntry(std::exchange(other.fEntry, nullptr)) {}
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    TReader& operator=(TReader&&) = delete;
    [[nodiscard]] const T& operator*() const noexcept { return *fValue; }
    [[nodiscard]] const T* operator->() const noexcept { return fValue; }

   private:
    friend class TPublishedValue;
    TReader(const T* value, TEntry* entry) : fValue(value), fEntry(entry) {}
    explicit TReader(std::shared_ptr<const T> owned) : fOwned(std::move(owned)), fValue(fOwned.get()) {}

    std::shared_ptr<const T> fOwned;  // only when every cache entry was pinned
    const T* fValue;
    TEntry* fEntry = nullptr;
  };

  [[nodiscard]] TReader Read() const {
    const std::uint64_t version = fVersion.load(std::memory_order_acquire);
    auto& cache = ThreadCache();
    TEntry* free = nullptr;
    for (auto& entry : cache) {
      if (entry.Id == fId) {
        // A version pinned by an outer read of this thread stays until that read ends.
        if (entry.Version != version && entry.Pins == 0) Refresh(entry);
        return Pin(entry);
      }
      if (entry.Pins == 0 && (free == nullptr || entry.LastUse < free->LastUse)) free = &entry;
    }
    if (free == nullptr) return TReader(Load());  // deeper nesting than the cache holds
    free->Id = fId;
    Refresh(*free);
    return Pin(*free);
  }

 private:
  static constexpr std::size_t kThreadCacheSize = 4;

  // Reads the value and its version together, so that a later publication
  // is seen as a change.
  void Refresh(TEntry& entry) const {
    const std::lock_guard lock(fLock);
    entry.Value = fValue;
    entry.Version = fVersion.load(std::memory_order_relaxed);
  }

  static TReader Pin(TEntry& entry) {
    ++entry.Pins;
    entry.LastUse = ++ThreadClock();
    return TReader(entry.Value.get(), &entry);
  }

  static std::array<TEntry, kThreadCacheSize>& ThreadCache() {
    thread_local std::array<TEntry, kThreadCacheSize> cache;
    return cache;
  }
  static std::uint64_t& ThreadClock() {
    thread_local std::uint64_t clock = 0;
    return clock;
  }

  const std::uint64_t fId;
  mutable std::mutex fLock;  // publication and refreshes
  std::shared_ptr<const T> fValue;
  std::atomic<std::uint64_t> fVersion{0};
};

}  // namespace qel
