/*
 * Guards one map of counts and one busy flag with a single mutex; the flag holds for all names,
 * not just the one being added.
 */
#include "export/GlobalResourceReferences.h"

namespace qel {

TGlobalResourceReferences& TGlobalResourceReferences::Instance() {
  // Made once, also when several threads ask first at the same time.
  static TGlobalResourceReferences instance;
  return instance;
}

void TGlobalResourceReferences::AddReference(const std::string& pName) {
  const std::lock_guard lock(fLock);
  ++fCounts[pName];
  fBusy = true;
}

void TGlobalResourceReferences::WaitForUpdate(std::unique_lock<std::mutex>& pLock) {
  // The condition is tested before sleeping and after each wake-up, so an update that has already
  // ended causes no wait.
  fUpdateEnded.wait(pLock, [this] { return !fBusy; });
}

void TGlobalResourceReferences::ReleaseReference(const std::string& pName) {
  std::unique_lock lock(fLock);
  // Called by the thread that holds the update open, this would wait for itself.
  WaitForUpdate(lock);
  --fCounts[pName];
}

std::int32_t TGlobalResourceReferences::GetReferenceCount(const std::string& pName) {
  std::unique_lock lock(fLock);
  WaitForUpdate(lock);
  const auto found = fCounts.find(pName);
  return found == fCounts.end() ? 0 : found->second;
}

void TGlobalResourceReferences::EndUpdate() {
  {
    const std::lock_guard lock(fLock);
    fBusy = false;
  }
  // Wakes all waiters, as several readers and releasers may be blocked at once.
  fUpdateEnded.notify_all();
}

}  // namespace qel
