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
  // A private pool; the caller's reference keeps it alive, and the last
  // release ends its threads.
  static std::shared_ptr<IWorkerThreadPool> CreateInstance(const TWorkerPoolConfig& config);
  static std::shared_ptr<IWorkerThreadPool> CreateInstance(TAllWorkItemsFinished allWorkItemsFinished);
};

}  // namespace qel
