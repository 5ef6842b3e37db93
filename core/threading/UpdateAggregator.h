#pragma once
// Turns a stream of change requests into at most one run of a refresh
// procedure per interval: the first request runs it at once, and any number
// of further requests during that cycle produce exactly one more run, which
// starts when the procedure has finished and the interval has passed.

#include <atomic>
#include <functional>
#include <memory>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TUpdateAggregator : public TDisposableObject,
                          public virtual ICancellationIndicator,
                          public virtual IExecutable,
                          public std::enable_shared_from_this<TUpdateAggregator> {
 public:
  // `async`: run the procedure on a pool thread rather than on the main
  // thread. `oneExecutionAtATime`: count the interval from the end of a run
  // instead of from its start.
  TUpdateAggregator(std::function<void()> procedureToExecute, bool async, int updateInterval,
                    bool oneExecutionAtATime = false);

  // One request; from any thread, returns at once. The object must be owned
  // by a shared_ptr (made with qel::New).
  void Execute() override;
  // No further cycle starts, and pending runs do nothing.
  void Dispose() override;
  [[nodiscard]] bool IsCancellationRequested() const override;

 private:
  void StartCycle();
  void RunStep();
  void QueueResetStep();
  // A cycle ends when both its run and its reset step are done; the step
  // that finishes last starts the next cycle when requests came meanwhile.
  void StepFinished();

  std::atomic<int> fUpdateCount{0};
  const std::shared_ptr<ICancellationToken> fCancellationToken;
  const int fUpdateInterval;
  const std::function<void()> fProcedureToExecute;
  const bool fAsync;
  const bool fOneExecutionAtATime;
  std::atomic<int> fPendingSteps{0};
};

}  // namespace qel
