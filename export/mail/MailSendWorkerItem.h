#pragma once
// Sends one mail on a worker of the global pool. The pool never cuts the
// item off while it runs; its completion handler (on the main thread) reads
// the error text and tells the user.

#include <memory>
#include <string>

#include "core/threading/WorkItem.h"
#include "product/MailSettings.h"

namespace qel {

// Something that failed and says why; empty when it did not fail.
class IHasErrorMessage : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string ErrorMessage() const = 0;
};

class TMailSendWorkerItem : public TBasicWorkItem, public virtual IHasErrorMessage, public virtual INonInterruptable {
 public:
  // Not queued: the caller adds it to a pool or runs it.
  TMailSendWorkerItem(std::shared_ptr<IMail> pMail, TWorkDoneEvent pOnWorkDone,
                      std::shared_ptr<ICancellationIndicator> pCancellationToken);

  // Made and added to the global pool with normal priority.
  static std::shared_ptr<IWorkItem> CreateAndQueue(std::shared_ptr<IMail> pMail, TWorkDoneEvent pOnWorkDone,
                                                   std::shared_ptr<ICancellationIndicator> pCancellationToken);

  // Sends; a mail error becomes the error text, a system error the advice to
  // check the mail program. Other exceptions reach the pool.
  void DoWork() override;
  [[nodiscard]] std::string ErrorMessage() const override { return fErrorMessage; }

 private:
  const std::shared_ptr<IMail> fMail;
  std::string fErrorMessage;
};

}  // namespace qel
