/*
 * Runs a Google sign-in on the worker pool and brings its result back to the main thread.
 * Authenticate gives the pool a worker whose completion callback copies the account and queues
 * OnTokenReceived, which fills the caller's record and updates the controls. Callbacks hold the
 * shared target only weakly, so a result that comes after the helper is destroyed is dropped.
 * TGoogleSignIn takes the same path without controls.
 */
#include "ui/locations/GoogleAuthHelper.h"

#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/SecretMask.h"
#include "core/threading/WorkerPool.h"
#include "model/UserDialogs.h"
#include "ui/locations/ScanTargetPopup.h"

namespace qel {

// What a finished sign-in reaches; gone with the helper.
struct TGoogleAuthHelper::TTarget {
  TGoogleAccount* GoogleAccount = nullptr;
  // QPointer turns null when Qt deletes the widget, hence the check before each use.
  QPointer<QPushButton> OkButton;
  QPointer<QLabel> EmailLabel;
  QPointer<QPushButton> AuthButton;
  TOnAuthSuccess OnAuthSuccess;
  bool Alive = true;
};

TGoogleAuthHelper::TGoogleAuthHelper(TGoogleAccount* googleAccount, QPushButton* okButton, QLabel* emailLabel,
                                     QPushButton* authButton, TOnAuthSuccess onAuthSuccess)
    : fTarget(std::make_shared<TTarget>()) {
  fTarget->GoogleAccount = googleAccount;
  fTarget->OkButton = okButton;
  fTarget->EmailLabel = emailLabel;
  fTarget->AuthButton = authButton;
  fTarget->OnAuthSuccess = std::move(onAuthSuccess);
}

TGoogleAuthHelper::~TGoogleAuthHelper() {
  fTarget->Alive = false;
  StopRunning();
}

// The token asks the worker to stop, while the Canceled status makes its completion callback
// return early. Before the first sign-in both pointers are null and nothing happens.
void TGoogleAuthHelper::StopRunning() {
  if (fCancellationToken) fCancellationToken->Cancel();
  if (fWorkItem) fWorkItem->SetStatus(TTaskStatus::Canceled);
  fWorkItem.reset();
}

void TGoogleAuthHelper::Authenticate() {
  StopRunning();
  if (fTarget->AuthButton) fTarget->AuthButton->setEnabled(false);
  if (fTarget->EmailLabel)
    fTarget->EmailLabel->setText(QString::fromStdString(Translate("Authentication is in progress...")));
  // A fresh token per sign-in: the last one may have been cancelled.
  fCancellationToken = TCustomCancellationToken::Construct<TCancellationToken>();
  fWorkItem = New<TGoogleDriveAuthWorker>(fCancellationToken);
  const std::weak_ptr<TTarget> target = fTarget;
  // Weak, because a callback kept by the worker and owning that worker would be a cycle.
  const std::weak_ptr<TGoogleDriveAuthWorker> worker = fWorkItem;
  fWorkItem->SetOnWorkDone([target, worker](const std::shared_ptr<IWorkItem>&) {
    const auto finished = worker.lock();
    if (!finished || finished->GetStatus() == TTaskStatus::Canceled) return;
    // Copied here, so the queued call does not need the worker to live on.
    const TGoogleAccount account = finished->GoogleAccount();
    QueueToMainThread([target, account] {
      if (const auto alive = target.lock(); alive && alive->Alive) OnTokenReceived(alive, account);
    });
  });
  // Queued last: a quick worker could otherwise finish before its callback is set.
  TWorkerPool::GlobalInstance()->AddWorkItem(fWorkItem, TPriority::Normal);
}

void TGoogleAuthHelper::OnTokenReceived(const std::shared_ptr<TTarget>& target, const TGoogleAccount& account) {
  if (target->AuthButton) target->AuthButton->setEnabled(true);
  // A sign-in that failed has been reported by the pool; the record stays.
  if (account.RefreshToken.empty()) {
    if (target->EmailLabel) target->EmailLabel->setText(QString::fromStdString(Translate("None")));
    return;
  }
  // Both tokens are registered before the record and the handler get them.
  RegisterSecret(account.RefreshToken);
  RegisterSecret(account.AccessToken);
  if (target->GoogleAccount) *target->GoogleAccount = account;
  if (target->EmailLabel) target->EmailLabel->setText(QString::fromStdString(account.EmailAddress));
  if (target->OkButton) target->OkButton->setEnabled(true);
  // Runs last, so the handler finds the record filled and OK enabled; TGoogleSignIn's handler
  // reads fAccount at this point.
  if (target->OnAuthSuccess) target->OnAuthSuccess();
}

void TGoogleAuthHelper::CancelWork() {
  StopRunning();
  if (fTarget->OkButton) fTarget->OkButton->setEnabled(false);
  // A cancelled worker never reaches OnTokenReceived, so the button is enabled again here.
  if (fTarget->AuthButton) fTarget->AuthButton->setEnabled(true);
}

void TGoogleSignIn::Authenticate(std::function<void(const TGoogleAccount& account)> onSuccess) {
  // Assigning a new helper destroys the previous one, which cancels its sign-in.
  fHelper = std::make_unique<TGoogleAuthHelper>(&fAccount, nullptr, nullptr, nullptr,
                                                [this, onSuccess = std::move(onSuccess)] {
                                                  if (onSuccess) onSuccess(fAccount);
                                                });
  fHelper->Authenticate();
}

void TGoogleSignIn::CancelWork() {
  if (fHelper) fHelper->CancelWork();
}

void InstallGoogleSignIn() {
  if (!IsGoogleSignInConfigured()) return;
  SetGoogleSignInFactory([] { return std::make_unique<TGoogleSignIn>(); });
  TScanTargetPopup::SetGoogleSignIn([](std::string& email, std::string& refreshToken) {
    TInputQuerySettings settings;
    settings.Caption = "Google Drive";
    // Password carries the refresh token; when it is empty, the caller's strings stay untouched.
    if (!TInputQuery::GoogleDrive(settings) || settings.Password.empty()) return false;
    email = settings.UserName;
    refreshToken = settings.Password;
    return true;
  });
}

}  // namespace qel
