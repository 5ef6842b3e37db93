#pragma once
// Signing a Google account in for Google Drive: the OAuth 2 authorisation
// code flow for installed programs with PKCE (S256) and a loopback redirect.
// The consent page opens in the user's browser; the code comes back to a
// listener on 127.0.0.1 (OAuthCore.h). The addresses are policy values
// (GoogleAuthorizationAddress, GoogleTokenAddress, GoogleDriveAPIAddress);
// the client identifier and secret are build settings
// (TOLVANE_GOOGLE_CLIENT_ID, TOLVANE_GOOGLE_CLIENT_SECRET), empty unless the
// build names a registration of its own.
//
//   TGoogleAccount account = SignInGoogleAccount(cancellation);   // empty when cancelled
//   std::string accessToken = RefreshGoogleAccessToken(account.RefreshToken);

#include <memory>
#include <mutex>
#include <string>

#include "core/security/GoogleAccount.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItem.h"

namespace qel {

[[nodiscard]] std::string GoogleClientID();
[[nodiscard]] std::string GoogleClientSecret();
// Whether the build names a client identifier; without one there is nothing
// to sign in to.
[[nodiscard]] bool IsGoogleSignInConfigured();

struct TGoogleTokens {
  std::string RefreshToken;
  std::string AccessToken;
};

// The consent page's address, every value URL-encoded.
[[nodiscard]] std::string BuildAuthorizationURL(const std::string& redirectURI, const std::string& codeChallenge,
                                                const std::string& state);
// Browser, listener and token request; empty tokens when cancelled. The
// wait ends after SignInTimeout() with EOSError 1460; HTTP errors arrive
// through CheckHTTPStatus.
[[nodiscard]] TGoogleTokens AuthorizeAndGetTokens(const ICancellationIndicator* cancellation);
// The account's address from the Drive API; empty when the answer names none.
[[nodiscard]] std::string GetGoogleAccountEmail(const std::string& accessToken);
// The whole sign-in; all three texts empty when cancelled.
[[nodiscard]] TGoogleAccount SignInGoogleAccount(const ICancellationIndicator* cancellation);
// A new access token for the refresh token, on any thread. EOSError 1244
// when the answer has none; other statuses through CheckHTTPStatus.
[[nodiscard]] std::string RefreshGoogleAccessToken(const std::string& refreshToken);

// A sign-in as a work item of the worker pool.
class TGoogleDriveAuthWorker final : public TBasicWorkItem {
 public:
  explicit TGoogleDriveAuthWorker(std::shared_ptr<ICancellationIndicator> cancellation)
      : TBasicWorkItem(std::move(cancellation)) {}

  void DoWork() override;
  // Set once DoWork finished.
  [[nodiscard]] TGoogleAccount GoogleAccount() const;

 private:
  mutable std::mutex fAccountLock;
  TGoogleAccount fGoogleAccount;
};

}  // namespace qel
