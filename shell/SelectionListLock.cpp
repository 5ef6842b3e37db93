/*
 * Counts the readers and the nesting depth of one writer thread under a mutex that is held only
 * inside each call, not for as long as the lock is taken.
 */
#include "shell/SelectionListLock.h"

namespace qel {

void TSelectionListLock::BeginRead() {
  std::unique_lock lock(fMutex);
  // The writer's own reads add to its depth; waiting for the depth to reach 0 would block it on
  // itself.
  if (fWriteDepth > 0 && fWriter == std::this_thread::get_id()) {
    ++fWriteDepth;
    return;
  }
  fReleased.wait(lock, [this] { return fWriteDepth == 0; });
  ++fReaders;
}

void TSelectionListLock::EndRead() {
  std::unique_lock lock(fMutex);
  if (fWriteDepth > 0 && fWriter == std::this_thread::get_id()) {
    --fWriteDepth;
  } else {
    --fReaders;
  }
  if (fReaders == 0 && fWriteDepth == 0) fReleased.notify_all();
}

void TSelectionListLock::BeginWrite() {
  std::unique_lock lock(fMutex);
  if (fWriteDepth > 0 && fWriter == std::this_thread::get_id()) {
    ++fWriteDepth;
    return;
  }
  fReleased.wait(lock, [this] { return fWriteDepth == 0 && fReaders == 0; });
  fWriter = std::this_thread::get_id();
  fWriteDepth = 1;
}

void TSelectionListLock::EndWrite() {
  std::unique_lock lock(fMutex);
  if (--fWriteDepth == 0) {
    fWriter = std::thread::id();
    fReleased.notify_all();
  }
}

}  // namespace qel
