#pragma once
// A readers-writer lock that the thread holding the write lock may take
// again, for writing or reading: the selection list's changes call its own
// queries while they hold the write lock. A reader must not ask for the
// write lock.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qel {

class TSelectionListLock {
 public:
  void BeginRead();
  void EndRead();
  void BeginWrite();
  void EndWrite();

 private:
  std::mutex fMutex;
  std::condition_variable fReleased;
  std::uint32_t fReaders = 0;
  std::thread::id fWriter;
  std::uint32_t fWriteDepth = 0;  // write and nested read locks of the writer
};

class TSelectionListReadLock {
 public:
  explicit TSelectionListReadLock(TSelectionListLock& lock) : fLock(lock) { fLock.BeginRead(); }
  ~TSelectionListReadLock() { fLock.EndRead(); }
  TSelectionListReadLock(const TSelectionListReadLock&) = delete;
  TSelectionListReadLock& operator=(const TSelectionListReadLock&) = delete;

 private:
  TSelectionListLock& fLock;
};

class TSelectionListWriteLock {
 public:
  explicit TSelectionListWriteLock(TSelectionListLock& lock) : fLock(lock) { fLock.BeginWrite(); }
  ~TSelectionListWriteLock() { fLock.EndWrite(); }
  TSelectionListWriteLock(const TSelectionListWriteLock&) = delete;
  TSelectionListWriteLock& operator=(const TSelectionListWriteLock&) = delete;

 private:
  TSelectionListLock& fLock;
};

}  // namespace qel
