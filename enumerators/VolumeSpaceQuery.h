#pragma once
// A volume's capacity and free space asked on the global worker pool, so
// that statvfs on a hung network mount blocks a pool worker instead of the
// caller, who waits a bounded time and then goes on without the figures.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/Exceptions.h"
#include "core/threading/Future.h"

namespace qel {

struct TVolumeSpace {
  std::int64_t TotalBytes = -1;  // -1: the volume cannot tell
  std::int64_t FreeBytes = -1;
};

using TVolumeSpaceFunction = std::function<TVolumeSpace()>;

// At most one query runs at a time: a caller that comes while one is still
// running waits for that one instead of starting another. A query stuck in
// the system therefore holds one worker of the global pool (per volume) until
// the call returns; the pool replaces it for other work meanwhile only within
// its own thread limit. The query function must not refer to its owner,
// since it may outlive it.
class TVolumeSpaceQuery {
 public:
  explicit TVolumeSpaceQuery(TVolumeSpaceFunction query);

  // Starts a query unless one is running and waits up to `timeout` for it.
  // The figures of the latest query that has finished (this one when it
  // finished in time); nullopt while none has.
  [[nodiscard]] std::optional<TVolumeSpace> Ask(std::chrono::milliseconds timeout);
  // The figures of the latest finished query, without asking again.
  [[nodiscard]] std::optional<TVolumeSpace> Known();

 private:
  // Takes the result of a query that finished since the last look. Runs with
  // fLock held.
  void CollectFinishedQuery();

  const TVolumeSpaceFunction fQuery;
  std::mutex fLock;
  std::shared_ptr<IFuture<TVolumeSpace>> fRunning;
  std::optional<TVolumeSpace> fKnown;
};

}  // namespace qel
