/*
 * Runs the blocking send of a mail as a pool work item and keeps a failure as text. CreateAndQueue
 * hands the pool and the caller the same item, and DoWork fills the text that ErrorMessage
 * returns.
 */
#include "export/mail/MailSendWorkerItem.h"

#include "core/Translate.h"
#include "core/threading/WorkerPool.h"

namespace qel {

TMailSendWorkerItem::TMailSendWorkerItem(std::shared_ptr<IMail> pMail, TWorkDoneEvent pOnWorkDone,
                                         std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TBasicWorkItem(std::move(pCancellationToken), std::move(pOnWorkDone)), fMail(std::move(pMail)) {}

std::shared_ptr<IWorkItem> TMailSendWorkerItem::CreateAndQueue(
    std::shared_ptr<IMail> pMail, TWorkDoneEvent pOnWorkDone,
    std::shared_ptr<ICancellationIndicator> pCancellationToken) {
  const auto item = New<TMailSendWorkerItem>(std::move(pMail), std::move(pOnWorkDone), std::move(pCancellationToken));
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

void TMailSendWorkerItem::DoWork() {
  try {
    fMail->Send();
  } catch (const EMailException& e) {
    // The exception's own wording is kept, for example "550 mailbox unavailable".
    fErrorMessage = e.what();
  } catch (const EOSError&) {
    // The system error's code and text are dropped here.
    fErrorMessage = Translate("Error sending mail. Please make sure that your email client is installed correctly.");
  }
}

}  // namespace qel
