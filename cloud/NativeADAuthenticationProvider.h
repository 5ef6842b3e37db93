#pragma once
// The program's own Azure AD sign-in (OAuth 2 against the authority of the
// policy value "AADAuthorityAddress"), the provider behind every
// TADAuthenticationProviderBridge:
//   "certificate:<pfx>"   client credentials, the application proving itself
//                         with a JWT signed by the PFX's key (password: the PFX's)
//   user and password     the resource-owner password grant
//   anything else         the cached refresh token; failing that, with
//                         dialogs allowed, the browser (authorisation code
//                         with PKCE) when the redirect URI is a loopback http
//                         address, else the device code in a task dialog
// A refusal by the service, a cancellation or a time-out leaves an empty
// token with ResultCode (1244, 5, 1223, 1460) and ErrorMessage set; a
// transfer failure raises the REST client's exception.

#include <cstdint>
#include <string>

#include "cloud/ADTokenCache.h"
#include "cloud/IADAuthenticationProvider.h"
#include "cloud/OAuthCore.h"
#include "core/logging/TaskDialog.h"

namespace qel {

// The task dialog of the device-code sign-in: where to go, the code to
// enter there, OK once done and Cancel.
[[nodiscard]] TTaskDialogProperties DeviceCodePrompt(const std::string& verificationAddress,
                                                     const std::string& userCode);

class TNativeADAuthenticationProvider final : public IADAuthenticationProvider {
 public:
  std::string Authenticate(const std::string& host, const std::string& scope, const std::string& applicationID,
                           const std::string& redirectURI, bool showDialogs, const std::string& userName,
                           const std::string& password) override;
  [[nodiscard]] std::string ErrorMessage() override { return fErrorMessage; }
  [[nodiscard]] std::int32_t ResultCode() override { return fResultCode; }
  [[nodiscard]] std::string SerializeTokenCache() override;
  void SetTokenCache(const std::string& cache) override;
  [[nodiscard]] std::string Account() override { return fAccount; }

  // The directory a host's sign-in goes to: "contoso.onmicrosoft.com" for
  // "https://contoso.sharepoint.com/" (and its "-admin" and "-my" sites),
  // "organizations" for any other host.
  [[nodiscard]] static std::string TenantForHost(const std::string& host);
  // The scope asked for: the given one, else "<host>/.default".
  [[nodiscard]] static std::string ScopeForHost(const std::string& host, const std::string& scope);
  // True for "http://localhost...", "http://127.0.0.1..." and "http://[::1]...".
  [[nodiscard]] static bool IsLoopbackRedirect(const std::string& redirectURI);

 private:
  struct TRequest {
    std::string Authority;  // "<authority address>/<tenant>"
    std::string Scope;
    std::string ClientID;
    std::string RedirectURI;
    std::string UserName;
    std::string Password;
  };

  std::string SignInWithCertificate(const TRequest& request);
  std::string SignInWithPassword(const TRequest& request);
  std::string SignInFromCache(const TRequest& request);
  std::string SignInInBrowser(const TRequest& request);
  std::string SignInWithDeviceCode(const TRequest& request);
  // The access token of a granting answer (cache and account updated);
  // empty with the result code set otherwise.
  std::string TakeAnswer(const TRequest& request, const TTokenAnswer& answer);
  void Refuse(std::uint32_t code, const std::string& message);

  TADTokenCache fCache;
  std::string fErrorMessage;
  std::int32_t fResultCode = 0;
  std::string fAccount;
};

}  // namespace qel
