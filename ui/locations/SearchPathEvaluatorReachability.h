#pragma once
// Whether a volume or a special folder can be reached without hanging: the
// folder test runs on the global worker pool and the caller waits a limited
// time; the answer, false after the time ran out, is kept for the program's
// lifetime, so that a dead network mount delays only the first question.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "core/paths/ShellFolder.h"

namespace qel {

// How long a caller waits for one probe.
inline constexpr std::uint32_t kReachabilityTimeoutMs = 2000;

// Answers of a probe by key, each asked once.
class TReachabilityCache {
 public:
  using TProbe = std::function<bool(const std::string& key)>;
  TReachabilityCache(TProbe probe, std::uint32_t timeoutMs);

  // The cached answer, or the probe's, run on the global pool; false when it
  // raises or takes longer than the time-out. The caller only waits: nothing
  // posted to the main thread runs meanwhile.
  [[nodiscard]] bool IsReachable(const std::string& key);

 private:
  const TProbe fProbe;
  const std::uint32_t fTimeoutMs;
  std::mutex fLock;
  std::map<std::string, bool, std::less<>> fAnswers;
};

class TAccessibleDrives {
 public:
  TAccessibleDrives() = delete;
  // The volume that holds the path (its mount point, the share of a URL)
  // answers the folder test in time.
  [[nodiscard]] static bool IsDriveAccessible(std::string_view pathOrFullFileName);
  // The special folder has a path on this system and it answers the folder
  // test in time.
  [[nodiscard]] static bool IsSpecialFolderAccessible(TQelShellFolder folder);
};

}  // namespace qel
