/*
 * Sleeps out a delay on a pool thread, then runs the closure there or posts it to the main thread.
 * CreateAndQueue builds the item and hands it to the global pool, whose worker calls DoWork. On
 * either thread WaitWhilePaused has the last word before the closure runs: a false result drops
 * it.
 */
#include "core/threading/DelayedProcedure.h"

#include <chrono>
#include <thread>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/threading/WorkerPool.h"

namespace qel {
namespace {

constexpr int kDelaySliceMs = 50;

}  // namespace

TDelayedProcedure::TDelayedProcedure(TProcedure method, int delay, bool executeAsynchronous,
                                     std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TBasicWorkItem(std::move(cancellationToken)),
      fDelay(delay),
      fMethod(std::move(method)),
      fExecuteAsynchronous(executeAsynchronous) {
  // Tests the member, because the parameter was already moved from in the initialiser list.
  if (!fMethod) throw EArgumentNilException("pMethod");
  SetFireOnWorkDoneSynchronized(false);
}

std::shared_ptr<IWorkItem> TDelayedProcedure::CreateAndQueue(TProcedure method, int delay, bool executeAsynchronous,
                                                             std::shared_ptr<ICancellationIndicator> cancellationToken) {
  std::shared_ptr<IWorkItem> item =
      New<TDelayedProcedure>(std::move(method), delay, executeAsynchronous, std::move(cancellationToken));
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

std::shared_ptr<IWorkItem> TDelayedProcedure::CreateAndQueue(TProcedure method,
                                                             std::shared_ptr<ICancellationIndicator> cancellationToken) {
  return CreateAndQueue(std::move(method), 0, true, std::move(cancellationToken));
}

void TDelayedProcedure::DoWork() {
  using namespace std::chrono_literals;
  if (fDelay > 0) {
    // A delay of 120 gives two slices of 50 here and a remainder of 20 below; a delay of 30 gives
    // no slice at all.
    for (int slice = 0; slice < fDelay / kDelaySliceMs; ++slice) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kDelaySliceMs));
      if (!WaitWhilePaused()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(fDelay % kDelaySliceMs));
  }
  if (fExecuteAsynchronous) {
    // Catches a pause or cancellation that came during the remainder, which has no check of its
    // own.
    if (WaitWhilePaused()) fMethod();
    return;
  }
  // The worker marks the item Completed once this returns; the posted call
  // still sees a later pause or cancellation.
  QueueToMainThread([self = std::static_pointer_cast<TDelayedProcedure>(shared_from_this())] {
    // The captured self keeps the item alive until the main thread has taken the call.
    if (self->WaitWhilePaused()) self->fMethod();
  });
}

}  // namespace qel
