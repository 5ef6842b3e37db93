#pragma once
// The Google Drive sign-in behind a dialog's buttons. TGoogleAuthHelper
// runs one sign-in at a time on the worker pool (the browser, then the
// listener, GoogleDriveAuthentication.h): while it runs the sign-in button
// is disabled and the label says so; when it succeeds the account goes into
// the caller's record, OK is enabled and the success handler runs, all on
// the main thread. Closing the dialog other than by OK calls CancelWork.
//
//   TGoogleAuthHelper helper(&account, okButton, emailLabel, authButton, [&] { ... });
//   connect(authButton, &QPushButton::clicked, [&] { helper.Authenticate(); });

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

#include "cloud/GoogleDriveAuthentication.h"
#include "core/security/GoogleAccount.h"
#include "core/threading/CancellationToken.h"
#include "ui/kit/InputQuery.h"

namespace qel {

class TGoogleAuthHelper {
 public:
  using TOnAuthSuccess = std::function<void()>;

  // Every control may be null; the account record must outlive the helper's
  // sign-ins (it is written on the main thread only).
  TGoogleAuthHelper(TGoogleAccount* googleAccount, QPushButton* okButton, QLabel* emailLabel, QPushButton* authButton,
                    TOnAuthSuccess onAuthSuccess);
  // Cancels a sign-in still running.
  ~TGoogleAuthHelper();
  TGoogleAuthHelper(const TGoogleAuthHelper&) = delete;
  TGoogleAuthHelper& operator=(const TGoogleAuthHelper&) = delete;

  // Starts a sign-in in the background (one running before is cancelled).
  void Authenticate();
  // Cancels the running sign-in; OK is disabled and the record stays as it was.
  void CancelWork();

 private:
  struct TTarget;
  // Cancels the running worker; the controls stay as they are.
  void StopRunning();
  // On the main thread, for a finished worker.
  static void OnTokenReceived(const std::shared_ptr<TTarget>& target, const TGoogleAccount& account);

  std::shared_ptr<TTarget> fTarget;
  std::shared_ptr<ICancellationToken> fCancellationToken;
  std::shared_ptr<TGoogleDriveAuthWorker> fWorkItem;
};

// The sign-in the Google Drive dialog of the control kit asks for.
class TGoogleSignIn final : public IGoogleSignIn {
 public:
  void Authenticate(std::function<void(const TGoogleAccount& account)> onSuccess) override;
  void CancelWork() override;

 private:
  TGoogleAccount fAccount;
  std::unique_ptr<TGoogleAuthHelper> fHelper;
};

// The Google sign-in of the Google Drive dialog and of the scan-target
// dialog's Google card, when the build names a Google registration
// (IsGoogleSignInConfigured); otherwise neither offers a sign-in.
void InstallGoogleSignIn();

}  // namespace qel
