/*
 * Wraps a closure as a work item: a pool thread calls DoWork, which runs the main closure, and
 * WorkDone then runs the optional second one. The two factories differ in who queues the item and
 * in which kind of completion handler they install.
 */
#include "core/threading/AsyncProcedure.h"

#include "core/Exceptions.h"
#include "core/threading/WorkerPool.h"

namespace qel {

TAsyncProcedure::TAsyncProcedure(TProcedure method, std::shared_ptr<ICancellationIndicator> cancellationToken,
                                 TProcedure onWorkDone)
    : TBasicWorkItem(std::move(cancellationToken)), fProcedure(std::move(method)), fWorkDone(std::move(onWorkDone)) {
  // The check reads the member because method has already been moved from at this point.
  if (!fProcedure) throw EArgumentNilException("pMethod");
}

std::shared_ptr<TAsyncProcedure> TAsyncProcedure::CreateNoAdd(TProcedure method,
                                                              std::shared_ptr<ICancellationIndicator> cancellationToken,
                                                              TWorkDoneEvent onWorkDone, std::int64_t tag) {
  auto item = New<TAsyncProcedure>(std::move(method), std::move(cancellationToken));
  item->SetOnWorkDone(std::move(onWorkDone));
  item->SetTag(tag);
  return item;
}

std::shared_ptr<IWorkItem> TAsyncProcedure::CreateAndQueue(TProcedure method,
                                                           std::shared_ptr<ICancellationIndicator> cancellationToken,
                                                           TProcedure onWorkDone) {
  std::shared_ptr<IWorkItem> item =
      New<TAsyncProcedure>(std::move(method), std::move(cancellationToken), std::move(onWorkDone));
  // The pool may start the item, or even finish it, before this call returns.
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

void TAsyncProcedure::DoWork() {
  if (WaitWhilePaused()) fProcedure();
}

void TAsyncProcedure::WorkDone() {
  if (fWorkDone) fWorkDone();
}

// Either kind of handler counts: CreateNoAdd leaves fWorkDone empty and sets only the event.
bool TAsyncProcedure::HasWorkDoneHandler() const { return fWorkDone || GetOnWorkDone(); }

}  // namespace qel
