#include "core/threading/UpdateAggregator.h"

#include "core/Exceptions.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/DelayedProcedure.h"

namespace qel {

TUpdateAggregator::TUpdateAggregator(std::function<void()> procedureToExecute, bool async, int updateInterval,
                                     bool oneExecutionAtATime)
    : fCancellationToken(TCustomCancellationToken::Construct<TCancellationToken>()),
      fUpdateInterval(updateInterval),
      fProcedureToExecute(std::move(procedureToExecute)),
      fAsync(async),
      fOneExecutionAtATime(oneExecutionAtATime) {
  if (!fProcedureToExecute) throw EArgumentNilException("pProcedureToExecute");
}

void TUpdateAggregator::Execute() {
  // Requests during a cycle are only counted.
  if (fUpdateCount.fetch_add(1) != 0) return;
  if (IsCancellationRequested()) return;
  StartCycle();
}

void TUpdateAggregator::Dispose() { fCancellationToken->Cancel(); }

bool TUpdateAggregator::IsCancellationRequested() const { return fCancellationToken->IsCancellationRequested(); }

void TUpdateAggregator::StartCycle() {
  fPendingSteps.store(2);
  auto self = shared_from_this();
  // The aggregator is the indicator of its own steps, so Dispose stops them.
  TDelayedProcedure::CreateAndQueue([self] { self->RunStep(); }, 0, fAsync, self);
  // One at a time: the run step queues the reset step when it is done.
  if (!fOneExecutionAtATime) QueueResetStep();
}

void TUpdateAggregator::RunStep() {
  auto finishRun = [this] {
    if (fOneExecutionAtATime) QueueResetStep();
    StepFinished();
  };
  // A failing procedure still closes its cycle, so that later requests run
  // it again; the error goes on to the handler of unhandled errors.
  try {
    if (!IsCancellationRequested()) fProcedureToExecute();
  } catch (...) {
    finishRun();
    throw;
  }
  finishRun();
}

void TUpdateAggregator::QueueResetStep() {
  auto self = shared_from_this();
  TDelayedProcedure::CreateAndQueue([self] { self->StepFinished(); }, fUpdateInterval, true, self);
}

void TUpdateAggregator::StepFinished() {
  if (fPendingSteps.fetch_sub(1) != 1) return;
  if (fUpdateCount.exchange(0) > 1) Execute();
}

}  // namespace qel
