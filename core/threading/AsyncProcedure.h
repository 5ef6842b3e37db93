#pragma once
// A closure run once on the global pool, with an optional second closure run
// on the main thread when the first is done.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/threading/WorkItem.h"

namespace qel {

using TProcedure = std::function<void()>;

class TAsyncProcedure : public TBasicWorkItem {
 public:
  TAsyncProcedure(TProcedure method, std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr,
                  TProcedure onWorkDone = nullptr);

  // A procedure item with a tag and a completion handler that receives the
  // item; not queued.
  static std::shared_ptr<TAsyncProcedure> CreateNoAdd(TProcedure method,
                                                      std::shared_ptr<ICancellationIndicator> cancellationToken,
                                                      TWorkDoneEvent onWorkDone, std::int64_t tag);
  // Makes the item and queues it on the global pool.
  static std::shared_ptr<IWorkItem> CreateAndQueue(TProcedure method,
                                                   std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr,
                                                   TProcedure onWorkDone = nullptr);

  // Waits while paused; runs the closure unless cancelled.
  void DoWork() override;

 protected:
  void WorkDone() override;
  [[nodiscard]] bool HasWorkDoneHandler() const override;

 private:
  const TProcedure fProcedure;
  const TProcedure fWorkDone;
};

}  // namespace qel
