#pragma once
// A pool for threads that the caller makes itself (descendants of TQelThread
// with their own Execute): at most MaxRunningThreads of them run at once, and
// when one ends the next waiting one starts.

#include <memory>

#include "core/threading/CustomThreadPool.h"

namespace qel {

class TThreadPool : public TCustomThreadPool {
 public:
  // A thread added during a terminate-all is asked to terminate first, so
  // that it ends as soon as it starts. Threads stay suspended until the pool
  // lets them run; a thread started before it was added keeps running.
  int Add(std::shared_ptr<TQelThread> thread) override;

  // Threads started and not yet completed.
  [[nodiscard]] int RunningThreadCount() const;

 protected:
  void ThreadRemoved() override;
};

}  // namespace qel
