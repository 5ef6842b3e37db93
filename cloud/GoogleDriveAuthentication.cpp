/*
 * Trades a browser consent for Google tokens and later a refresh token for new access tokens.
 * AuthorizeAndGetTokens starts the listener, opens the browser, waits for the code and redeems it;
 * SignInGoogleAccount adds the account's address, and the worker runs that same path as a work
 * item and keeps the result under a lock. Cancellation comes back as an empty result, failures as
 * exceptions. RefreshGoogleAccessToken depends on nothing from an earlier call but the refresh
 * token.
 */
#include "cloud/GoogleDriveAuthentication.h"

#include "cloud/HTTPStatus.h"
#include "cloud/OAuthCore.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "core/system/WebLinks.h"
#include "platform/OsError.h"
#include "product/PolicyValues.h"

#ifndef TOLVANE_GOOGLE_CLIENT_ID
#define TOLVANE_GOOGLE_CLIENT_ID ""
#endif
#ifndef TOLVANE_GOOGLE_CLIENT_SECRET
#define TOLVANE_GOOGLE_CLIENT_SECRET ""
#endif

namespace qel {

namespace {

constexpr std::string_view kGoogleDriveScope = "https://www.googleapis.com/auth/drive";

// Keeps the value out of the logs while it is in use.
class TGoogleSecret {
 public:
  // Registration is tied to the object's lifetime, so the destructor also unregisters when a
  // request throws.
  explicit TGoogleSecret(std::string secret) : fSecret(std::move(secret)) { RegisterSecret(fSecret); }
  ~TGoogleSecret() { UnregisterSecret(fSecret); }
  // A copy would unregister the same text a second time, possibly while the other object still
  // needs it masked.
  TGoogleSecret(const TGoogleSecret&) = delete;
  TGoogleSecret& operator=(const TGoogleSecret&) = delete;

 private:
  std::string fSecret;
};

// A null body logs as empty text, where dump() would write "null"; any other body is masked before
// it reaches the log.
std::string AnswerForLog(const TTokenAnswer& answer) {
  return answer.Body.is_null() ? std::string() : MaskSecrets(answer.Body.dump());
}

}  // namespace

std::string GoogleClientID() { return TOLVANE_GOOGLE_CLIENT_ID; }
std::string GoogleClientSecret() { return TOLVANE_GOOGLE_CLIENT_SECRET; }
bool IsGoogleSignInConfigured() { return !GoogleClientID().empty(); }

// "offline" asks for a refresh token, and "consent" makes Google issue one again for an account
// that agreed before. Without them the answer may hold an access token alone, which
// AuthorizeAndGetTokens refuses.
std::string BuildAuthorizationURL(const std::string& redirectURI, const std::string& codeChallenge,
                                  const std::string& state) {
  return GetGoogleAuthorizationAddress() + "?" +
         FormBody({{"response_type", "code"},
                   {"client_id", GoogleClientID()},
                   {"redirect_uri", redirectURI},
                   {"scope", std::string(kGoogleDriveScope)},
                   {"access_type", "offline"},
                   {"prompt", "consent"},
                   {"state", state},
                   {"code_challenge", codeChallenge},
                   {"code_challenge_method", "S256"}});
}

TGoogleTokens AuthorizeAndGetTokens(const ICancellationIndicator* cancellation) {
  const TPKCEPair pkce = CreatePKCEPair();
  const TGoogleSecret verifierSecret(pkce.CodeVerifier);
  const TGoogleSecret clientSecret(GoogleClientSecret());
  // The listener has to exist before the address is built, because the redirect URI and the
  // expected state both come from it.
  TLoopbackListener listener(RandomURLSafeText(32));
  const std::string redirectURI = listener.RedirectURI();
  // Without a browser no redirect can arrive, so this fails at once instead of waiting for the
  // sign-in timeout.
  if (!OpenWebAddress(BuildAuthorizationURL(redirectURI, pkce.CodeChallenge, listener.ExpectedState()),
                      TOpenFailure::Quiet))
    throw EOSError("The browser for the Google sign-in could not be opened.",
                   platform::winerror::ERROR_NOT_AUTHENTICATED);
  std::string code;
  try {
    code = listener.WaitForCode(cancellation, SignInTimeout());
  } catch (const EOSError& error) {
    // Only cancellation becomes an empty result; a timeout or another listener error goes on to
    // the caller.
    if (error.ErrorCode() == platform::winerror::ERROR_CANCELLED) return {};
    throw;
  }
  // The browser gets the rest of its page before the listener goes.
  if (!SleepUnlessCancelled(cancellation, std::chrono::milliseconds(100))) return {};
  listener.Stop();
  // Asked again after the listener has stopped, so that a late cancellation does not redeem the
  // code.
  if (cancellation && cancellation->IsCancellationRequested()) return {};

  // The redirect URI must equal the one in the consent address, and the verifier must hash to the
  // challenge sent there; otherwise Google refuses the code.
  const TTokenAnswer answer = PostTokenRequest(GetGoogleTokenAddress(),
                                               FormBody({{"code", code},
                                                         {"client_id", GoogleClientID()},
                                                         {"client_secret", GoogleClientSecret()},
                                                         {"code_verifier", pkce.CodeVerifier},
                                                         {"redirect_uri", redirectURI},
                                                         {"grant_type", "authorization_code"}}),
                                               {code, pkce.CodeVerifier});
  if (answer.StatusCode != 200) {
    // Logged first, because CheckHTTPStatus throws from 400 up. A status such as 302 gets past it
    // and is then judged by the token check below.
    TDebug::DebugLog("Error: Response code: " + std::to_string(answer.StatusCode) +
                     ", response content:" + AnswerForLog(answer));
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
  }
  TGoogleTokens tokens{answer.Text("refresh_token"), answer.Text("access_token")};
  if (tokens.RefreshToken.empty() || tokens.AccessToken.empty())
    throw EOSError("The Google sign-in's answer holds no tokens.", platform::winerror::ERROR_NOT_AUTHENTICATED);
  TDebug::DebugLog("Refresh token and access token were received.");
  return tokens;
}

// An answer of an unexpected shape gives an empty address rather than an exception:
// {"user":{"emailAddress":5}} yields "", since the type is tested before the value is read. HTTP
// errors still throw.
std::string GetGoogleAccountEmail(const std::string& accessToken) {
  const TTokenAnswer answer =
      GetWithBearer(GetGoogleDriveAPIAddress() + "/drive/v3/about?fields=user(emailAddress)", accessToken);
  if (answer.StatusCode != 200) {
    TDebug::DebugLog("Error: Response code: " + std::to_string(answer.StatusCode) +
                     ", response content:" + AnswerForLog(answer));
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
  }
  if (!answer.Body.is_object()) return {};
  const auto user = answer.Body.find("user");
  if (user == answer.Body.end() || !user->is_object()) return {};
  const auto email = user->find("emailAddress");
  return email != user->end() && email->is_string() ? email->get<std::string>() : std::string();
}

TGoogleAccount SignInGoogleAccount(const ICancellationIndicator* cancellation) {
  const TGoogleTokens tokens = AuthorizeAndGetTokens(cancellation);
  // An empty access token can only mean cancellation here, as AuthorizeAndGetTokens throws when
  // either token is missing.
  if (tokens.AccessToken.empty() || (cancellation && cancellation->IsCancellationRequested())) return {};
  TGoogleAccount account;
  account.RefreshToken = tokens.RefreshToken;
  account.AccessToken = tokens.AccessToken;
  account.EmailAddress = GetGoogleAccountEmail(tokens.AccessToken);
  // Cancelling during the address request drops the tokens already received, so the caller never
  // gets an account from a sign-in seen as cancelled.
  if (cancellation && cancellation->IsCancellationRequested()) return {};
  return account;
}

std::string RefreshGoogleAccessToken(const std::string& refreshToken) {
  TDebug::DebugLog("Refreshing access token based on the refresh token.");
  const TGoogleSecret refreshSecret(refreshToken);
  const TGoogleSecret clientSecret(GoogleClientSecret());
  const TTokenAnswer answer = PostTokenRequest(GetGoogleTokenAddress(),
                                               FormBody({{"client_id", GoogleClientID()},
                                                         {"client_secret", GoogleClientSecret()},
                                                         {"refresh_token", refreshToken},
                                                         {"grant_type", "refresh_token"}}),
                                               {refreshToken});
  if (answer.StatusCode != 200) {
    TDebug::DebugLog("Unexpected status code " + std::to_string(answer.StatusCode) +
                     " while trying to refresh the access token: " + answer.StatusText);
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
  }
  std::string accessToken = answer.Text("access_token");
  if (accessToken.empty()) {
    TDebug::DebugLog("New access token could not be received with the provided refresh token.");
    // A 200 answer without a token is treated as a 401, so callers see the same error 1244 as for
    // a real one. The call always throws with this status, hence the return below is reached only
    // with a token.
    CheckHTTPStatus(401, "No access key could be retrieved with the given refresh token", "");
  }
  TDebug::DebugLog("New access token received successfully.");
  return accessToken;
}

void TGoogleDriveAuthWorker::DoWork() {
  // The sign-in runs before the lock is taken, so GoogleAccount() does not block while the user is
  // in the browser. If it throws, the stored account stays as it was.
  TGoogleAccount account = SignInGoogleAccount(this);
  const std::lock_guard lock(fAccountLock);
  fGoogleAccount = std::move(account);
}

TGoogleAccount TGoogleDriveAuthWorker::GoogleAccount() const {
  // The copy is made under the lock, so a reader gets the empty account or the finished one, never
  // a partly moved one.
  const std::lock_guard lock(fAccountLock);
  return fGoogleAccount;
}

}  // namespace qel
