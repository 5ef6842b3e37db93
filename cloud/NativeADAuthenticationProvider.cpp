#include "cloud/NativeADAuthenticationProvider.h"

#include <algorithm>
#include <cctype>

#include "cloud/ClientAssertion.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/URL.h"
#include "core/system/WebLinks.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "product/PolicyValues.h"

namespace qel {

namespace {

namespace pw = platform::winerror;

constexpr std::string_view kCertificatePrefix = "certificate:";
constexpr std::string_view kClientAssertionType = "urn:ietf:params:oauth:client-assertion-type:jwt-bearer";
constexpr std::string_view kDeviceCodeGrant = "urn:ietf:params:oauth:grant-type:device_code";
// Scopes of the user sign-ins beside the resource's: a refresh token and the
// account's name.
constexpr std::string_view kUserScopes = " offline_access openid profile";

std::string LowerHostText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Keeps a value out of the logs while it is in use.
class TProviderSecret {
 public:
  explicit TProviderSecret(std::string secret) : fSecret(std::move(secret)) { RegisterSecret(fSecret); }
  ~TProviderSecret() { UnregisterSecret(fSecret); }
  TProviderSecret(const TProviderSecret&) = delete;
  TProviderSecret& operator=(const TProviderSecret&) = delete;

 private:
  std::string fSecret;
};

// The name of the account an ID token names; empty without one.
std::string AccountOfIDToken(const std::string& idToken) {
  const auto first = idToken.find('.');
  const auto second = first == std::string::npos ? std::string::npos : idToken.find('.', first + 1);
  if (second == std::string::npos) return {};
  try {
    const nlohmann::json claims =
        nlohmann::json::parse(Base64URLDecode(idToken.substr(first + 1, second - first - 1)), nullptr, false);
    if (!claims.is_object()) return {};
    for (const char* const name : {"preferred_username", "upn", "email"})
      if (const auto claim = claims.find(name); claim != claims.end() && claim->is_string())
        return claim->get<std::string>();
  } catch (const EConvertError&) {
  }
  return {};
}

std::int64_t AnswerSeconds(const TTokenAnswer& answer, std::string_view name, const std::int64_t fallback) {
  if (!answer.Body.is_object()) return fallback;
  const auto member = answer.Body.find(name);
  if (member == answer.Body.end()) return fallback;
  if (member->is_number_integer()) return member->get<std::int64_t>();
  if (member->is_string()) {
    try {
      return std::stoll(member->get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return fallback;
}

}  // namespace

TTaskDialogProperties DeviceCodePrompt(const std::string& verificationAddress, const std::string& userCode) {
  TTaskDialogProperties prompt = TTaskDialogProperties::Minimal(
      "Sign in to Microsoft 365", "Open <a href=\"" + verificationAddress + "\">" + verificationAddress +
                                      "</a> in a browser, enter the code " + userCode + " and sign in. Then press OK.");
  prompt.IconType = TQelDialogIcon::diInformation;
  prompt.CommonButtons = {TQelDialogButton::dbOk, TQelDialogButton::dbCancel};
  prompt.DefaultButton = mrOk;
  return prompt;
}

std::string TNativeADAuthenticationProvider::TenantForHost(const std::string& host) {
  TURL url;
  const std::string name = LowerHostText(TURL::TryParse(host, url) && !url.Host.empty() ? url.Host : host);
  const auto sharePoint = name.find(".sharepoint.");
  if (sharePoint == std::string::npos || sharePoint == 0) return "organizations";
  std::string tenant = name.substr(0, sharePoint);
  for (const std::string_view suffix : {"-admin", "-my"})
    if (tenant.size() > suffix.size() && tenant.ends_with(suffix)) tenant.resize(tenant.size() - suffix.size());
  return tenant + ".onmicrosoft.com";
}

std::string TNativeADAuthenticationProvider::ScopeForHost(const std::string& host, const std::string& scope) {
  if (!Trim(scope).empty()) return Trim(scope);
  std::string resource = host;
  while (!resource.empty() && resource.back() == '/') resource.pop_back();
  return resource + "/.default";
}

bool TNativeADAuthenticationProvider::IsLoopbackRedirect(const std::string& redirectURI) {
  TURL url;
  if (!TURL::TryParse(redirectURI, url) || LowerHostText(url.Protocol) != "http") return false;
  const std::string host = LowerHostText(url.Host);
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

std::string TNativeADAuthenticationProvider::Authenticate(const std::string& host, const std::string& scope,
                                                          const std::string& applicationID,
                                                          const std::string& redirectURI, const bool showDialogs,
                                                          const std::string& userName, const std::string& password) {
  fErrorMessage.clear();
  fResultCode = 0;
  fAccount.clear();
  const TProviderSecret passwordSecret(password);
  TRequest request;
  request.Authority = GetAADAuthorityAddress();
  while (!request.Authority.empty() && request.Authority.back() == '/') request.Authority.pop_back();
  request.Authority += "/" + TenantForHost(host);
  request.Scope = ScopeForHost(host, scope);
  request.ClientID = applicationID;
  request.RedirectURI = redirectURI;
  request.UserName = userName;
  request.Password = password;
  try {
    if (userName.starts_with(kCertificatePrefix)) return SignInWithCertificate(request);
    if (!password.empty()) return SignInWithPassword(request);
    if (std::string token = SignInFromCache(request); !token.empty()) return token;
    if (!showDialogs) {
      // A refused cache keeps the service's reason.
      if (fResultCode == 0)
        Refuse(pw::ERROR_NOT_AUTHENTICATED,
               "The account has to sign in interactively, which a sign-in without dialogs cannot do.");
      return {};
    }
    fResultCode = 0;
    fErrorMessage.clear();
    return IsLoopbackRedirect(redirectURI) ? SignInInBrowser(request) : SignInWithDeviceCode(request);
  } catch (const EOSError& error) {
    Refuse(error.ErrorCode() == 0 ? pw::ERROR_NOT_AUTHENTICATED : error.ErrorCode(), error.what());
    return {};
  }
}

void TNativeADAuthenticationProvider::Refuse(const std::uint32_t code, const std::string& message) {
  fResultCode = static_cast<std::int32_t>(code);
  fErrorMessage = message;
  TDebug::DebugLog("Azure AD sign-in refused (" + std::to_string(code) + "): " + message);
}

std::string TNativeADAuthenticationProvider::TakeAnswer(const TRequest& request, const TTokenAnswer& answer) {
  const std::string accessToken = answer.Text("access_token");
  if (answer.StatusCode != 200 || accessToken.empty()) {
    TDebug::DebugLog("The token endpoint answered " + std::to_string(answer.StatusCode) + ".");
    Refuse(answer.StatusCode == 403 ? pw::ERROR_ACCESS_DENIED : pw::ERROR_NOT_AUTHENTICATED, answer.ErrorDescription());
    return {};
  }
  RegisterSecret(accessToken);
  std::string account = AccountOfIDToken(answer.Text("id_token"));
  if (account.empty() && !request.UserName.starts_with(kCertificatePrefix) && !request.Password.empty())
    account = request.UserName;
  fAccount = account;
  if (const std::string refreshToken = answer.Text("refresh_token"); !refreshToken.empty())
    fCache.Store({request.ClientID, account.empty() ? request.UserName : account, refreshToken});
  return accessToken;
}

std::string TNativeADAuthenticationProvider::SignInWithCertificate(const TRequest& request) {
  TDebug::DebugLog("Azure AD sign-in with the application's certificate.");
  const std::string path = Trim(request.UserName.substr(kCertificatePrefix.size()));
  TClientCertificate certificate;
  try {
    certificate = LoadClientCertificate(path, request.Password);
  } catch (const EOSError&) {
    throw;
  } catch (const Exception& error) {
    // A file that is no PFX, or one the password does not open.
    throw EOSError("The certificate could not be read: " + std::string(error.what()), pw::ERROR_NOT_AUTHENTICATED);
  }
  const std::string tokenURL = request.Authority + "/oauth2/v2.0/token";
  const std::string assertion = CreateClientAssertion(certificate, request.ClientID, tokenURL);
  const TProviderSecret assertionSecret(assertion);
  const TTokenAnswer answer = PostTokenRequest(tokenURL,
                                               FormBody({{"grant_type", "client_credentials"},
                                                         {"client_id", request.ClientID},
                                                         {"client_assertion_type", std::string(kClientAssertionType)},
                                                         {"client_assertion", assertion},
                                                         {"scope", request.Scope}}),
                                               {assertion});
  return TakeAnswer(request, answer);
}

std::string TNativeADAuthenticationProvider::SignInWithPassword(const TRequest& request) {
  TDebug::DebugLog("Azure AD sign-in with user name and password.");
  const TTokenAnswer answer = PostTokenRequest(request.Authority + "/oauth2/v2.0/token",
                                               FormBody({{"grant_type", "password"},
                                                         {"client_id", request.ClientID},
                                                         {"username", request.UserName},
                                                         {"password", request.Password},
                                                         {"scope", request.Scope + std::string(kUserScopes)}}),
                                               {request.Password});
  return TakeAnswer(request, answer);
}

std::string TNativeADAuthenticationProvider::SignInFromCache(const TRequest& request) {
  const auto cached = fCache.Find(request.ClientID, request.UserName);
  if (!cached) return {};
  TDebug::DebugLog("Azure AD sign-in with the cached refresh token.");
  const TTokenAnswer answer = PostTokenRequest(request.Authority + "/oauth2/v2.0/token",
                                               FormBody({{"grant_type", "refresh_token"},
                                                         {"client_id", request.ClientID},
                                                         {"refresh_token", cached->RefreshToken},
                                                         {"scope", request.Scope + std::string(kUserScopes)}}),
                                               {cached->RefreshToken});
  TRequest forAccount = request;
  forAccount.UserName = cached->Account;
  std::string token = TakeAnswer(forAccount, answer);
  if (token.empty()) {
    fCache.Remove(cached->ClientID, cached->Account);
  } else if (fAccount.empty()) {
    fAccount = cached->Account;
  }
  return token;
}

std::string TNativeADAuthenticationProvider::SignInInBrowser(const TRequest& request) {
  TDebug::DebugLog("Azure AD sign-in in the browser.");
  const TPKCEPair pkce = CreatePKCEPair();
  const TProviderSecret verifierSecret(pkce.CodeVerifier);
  TLoopbackListener listener(RandomURLSafeText(32));
  // The service lets a loopback redirect use any port: the configured
  // address with the port the system gave the listener.
  TURL redirect = TURL::Create(request.RedirectURI);
  const std::string redirectURI = "http://" + redirect.Host + ":" + std::to_string(listener.Port()) +
                                  (redirect.Path.empty() ? std::string("/") : redirect.Path);
  std::vector<std::pair<std::string, std::string>> query{{"client_id", request.ClientID},
                                                         {"response_type", "code"},
                                                         {"redirect_uri", redirectURI},
                                                         {"response_mode", "query"},
                                                         {"scope", request.Scope + std::string(kUserScopes)},
                                                         {"state", listener.ExpectedState()},
                                                         {"code_challenge", pkce.CodeChallenge},
                                                         {"code_challenge_method", "S256"},
                                                         {"prompt", "select_account"}};
  if (!request.UserName.empty()) query.emplace_back("login_hint", request.UserName);
  const std::string address = request.Authority + "/oauth2/v2.0/authorize?" + FormBody(query);
  if (!OpenWebAddress(address, TOpenFailure::Quiet))
    throw EOSError("The browser for the sign-in could not be opened.", pw::ERROR_NOT_AUTHENTICATED);
  const std::string code = listener.WaitForCode(nullptr, SignInTimeout());
  listener.Stop();
  const TTokenAnswer answer = PostTokenRequest(request.Authority + "/oauth2/v2.0/token",
                                               FormBody({{"grant_type", "authorization_code"},
                                                         {"client_id", request.ClientID},
                                                         {"code", code},
                                                         {"redirect_uri", redirectURI},
                                                         {"code_verifier", pkce.CodeVerifier},
                                                         {"scope", request.Scope + std::string(kUserScopes)}}),
                                               {code, pkce.CodeVerifier});
  return TakeAnswer(request, answer);
}

std::string TNativeADAuthenticationProvider::SignInWithDeviceCode(const TRequest& request) {
  TDebug::DebugLog("Azure AD sign-in by device code.");
  const TTokenAnswer grant = PostTokenRequest(
      request.Authority + "/oauth2/v2.0/devicecode",
      FormBody({{"client_id", request.ClientID}, {"scope", request.Scope + std::string(kUserScopes)}}), {});
  const std::string deviceCode = grant.Text("device_code");
  const std::string userCode = grant.Text("user_code");
  if (grant.StatusCode != 200 || deviceCode.empty() || userCode.empty()) {
    Refuse(pw::ERROR_NOT_AUTHENTICATED, grant.ErrorDescription());
    return {};
  }
  std::string verificationAddress = grant.Text("verification_uri");
  if (verificationAddress.empty()) verificationAddress = grant.Text("verification_url");
  if (ShowTaskDialog(DeviceCodePrompt(verificationAddress, userCode)) != mrOk)
    throw EOSError("The sign-in was cancelled.", pw::ERROR_CANCELLED);

  std::int64_t interval = std::max<std::int64_t>(0, AnswerSeconds(grant, "interval", 5));
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(AnswerSeconds(grant, "expires_in", 900));
  while (true) {
    const TTokenAnswer answer = PostTokenRequest(request.Authority + "/oauth2/v2.0/token",
                                                 FormBody({{"grant_type", std::string(kDeviceCodeGrant)},
                                                           {"client_id", request.ClientID},
                                                           {"device_code", deviceCode}}),
                                                 {deviceCode});
    const std::string error = answer.Text("error");
    if (answer.StatusCode == 200 || (error != "authorization_pending" && error != "slow_down"))
      return TakeAnswer(request, answer);
    if (error == "slow_down") interval += 5;
    if (std::chrono::steady_clock::now() + std::chrono::seconds(interval) >= deadline)
      throw EOSError("The device code expired before the sign-in was completed.", pw::ERROR_TIMEOUT);
    // At least one slice between polls, whatever the service asks for.
    SleepUnlessCancelled(
        nullptr, std::max<std::chrono::milliseconds>(std::chrono::seconds(interval), std::chrono::milliseconds(200)));
  }
}

std::string TNativeADAuthenticationProvider::SerializeTokenCache() { return fCache.ToText(); }

void TNativeADAuthenticationProvider::SetTokenCache(const std::string& cache) {
  fCache = TADTokenCache::FromText(cache);
}

}  // namespace qel
