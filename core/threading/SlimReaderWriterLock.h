#pragma once
// The reader/writer lock that every concurrent container holds. Not re-entrant:
// a thread that holds it in either mode must not take it again.

#include <mutex>
#include <shared_mutex>

namespace qel {

class TSlimReaderWriterLock {
 public:
  void BeginRead() { fLock.lock_shared(); }
  void EndRead() { fLock.unlock_shared(); }
  void BeginWrite() { fLock.lock(); }
  void EndWrite() { fLock.unlock(); }
  [[nodiscard]] bool TryBeginRead() { return fLock.try_lock_shared(); }
  [[nodiscard]] bool TryBeginWrite() { return fLock.try_lock(); }

  // For std::shared_lock / std::unique_lock / std::scoped_lock.
  void lock_shared() { BeginRead(); }
  void unlock_shared() { EndRead(); }
  bool try_lock_shared() { return TryBeginRead(); }
  void lock() { BeginWrite(); }
  void unlock() { EndWrite(); }
  bool try_lock() { return TryBeginWrite(); }

 private:
  std::shared_mutex fLock;
};

// Scoped forms: hold the lock shared or exclusive for the lifetime of the object.
using TReadLock = std::shared_lock<TSlimReaderWriterLock>;
using TWriteLock = std::unique_lock<TSlimReaderWriterLock>;

}  // namespace qel
