#pragma once
// A closure run once after a delay, on a pool thread or posted to the main
// thread. The delay passes on a pool thread in 50-ms slices: a pause
// stretches it, a cancellation ends it within one slice.

#include <functional>
#include <memory>

#include "core/threading/AsyncProcedure.h"
#include "core/threading/WorkItem.h"

namespace qel {

class TDelayedProcedure : public TBasicWorkItem {
 public:
  TDelayedProcedure(TProcedure method, int delay, bool executeAsynchronous,
                    std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr);

  // Makes the item and queues it on the global pool.
  static std::shared_ptr<IWorkItem> CreateAndQueue(TProcedure method, int delay, bool executeAsynchronous,
                                                   std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr);
  // At once, on a pool thread.
  static std::shared_ptr<IWorkItem> CreateAndQueue(TProcedure method,
                                                   std::shared_ptr<ICancellationIndicator> cancellationToken);

  void DoWork() override;

 private:
  const int fDelay;
  const TProcedure fMethod;
  const bool fExecuteAsynchronous;
};

}  // namespace qel
