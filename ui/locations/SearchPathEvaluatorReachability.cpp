#include "ui/locations/SearchPathEvaluatorReachability.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "core/Core.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/threading/Future.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

TReachabilityCache::TReachabilityCache(TProbe probe, std::uint32_t timeoutMs)
    : fProbe(std::move(probe)), fTimeoutMs(timeoutMs) {}

bool TReachabilityCache::IsReachable(const std::string& key) {
  {
    const std::lock_guard lock(fLock);
    if (const auto found = fAnswers.find(key); found != fAnswers.end()) return found->second;
  }
  // The probe may hang for good; it owns copies of what it needs, so that it
  // can outlive this wait.
  auto future = TFuture<bool>::CreateAndQueue([probe = fProbe, key]() {
    try {
      return probe(key);
    } catch (const std::exception&) {
      return false;
    }
  });
  // Also the main thread only waits: running the calls queued for it here
  // would run them in the middle of whatever asked, which may be taking
  // apart the very rows those calls reach.
  bool answer = false;
  bool value = false;
  if (future->TryGetValue(fTimeoutMs, value) == TTaskStatus::Completed) answer = value;
  const std::lock_guard lock(fLock);
  return fAnswers.emplace(key, answer).first->second;
}

namespace {

// Drives and special folders are both asked whether the folder exists; a
// path answered once is known for either question.
TReachabilityCache& ReachableFolders() {
  static TReachabilityCache cache([](const std::string& path) { return DirectoryExistsNT(path); },
                                  kReachabilityTimeoutMs);
  return cache;
}

}  // namespace

bool TAccessibleDrives::IsDriveAccessible(std::string_view pathOrFullFileName) {
  const std::string drive = TPath::GetDrive(pathOrFullFileName, false);
  if (drive.empty()) return false;
  return ReachableFolders().IsReachable(drive);
}

bool TAccessibleDrives::IsSpecialFolderAccessible(TQelShellFolder folder) {
  const std::string path = GetSpecialFolderPath(folder);
  if (path.empty()) return false;
  return ReachableFolders().IsReachable(path);
}

}  // namespace qel
