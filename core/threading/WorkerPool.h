#pragma once
// Access to the global worker pool and creation of private pools.

#include <functional>
#include <memory>

#include "core/threading/CustomThreadPool.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkerThreadPool.h"

namespace qel {

struct TWorkerPoolConfig {
  int MaxCpuUsage = 80;  // percent
  int MaxRunningThreads = TCustomThreadPool::DefaultMaxRunningThreads();
  int MinRunningThreads = 1;
  TThreadPriority ThreadPriority = TThreadPriority::tpNormal;
  TAllWorkItemsFinished OnAllWorkItemsFinished;

  [[nodiscard]] static TWorkerPoolConfig Create() { return {}; }
};

class TWorkerPool {
 public:
  TWorkerPool() = delete;

  // The process-wide pool.
  static std::shared_ptr<IWorkerThreadPool> GlobalInstance();
  // Ends the process-wide pool's threads and waits for them, as its
  // destruction would. Called at the end of main: a thread's caches of
  // libraries (Qt's per-thread font and glyph caches) are freed when the
  // thread ends, which must happen while those libraries' statics live.
  static void EndGlobalThreads();
  // A private pool; the caller's reference keeps it alive, and the last
  // release ends its threads.
  static std::shared_ptr<IWorkerThreadPool> CreateInstance(const TWorkerPoolConfig& config);
  static std::shared_ptr<IWorkerThreadPool> CreateInstance(TAllWorkItemsFinished allWorkItemsFinished);
};

}  // namespace qel
