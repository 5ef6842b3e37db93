#include "cloud/SharePointAuthentication.h"

#include <cctype>

#include "cloud/HTTPStatus.h"
#include "cloud/IADAuthenticationProvider.h"
#include "cloud/RESTErrors.h"
#include "cloud/SharePointEnvelopes.h"
#include "core/CommandLine.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "core/logging/TaskDialog.h"
#include "core/security/User.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "options/commandline/CommandLineParser.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"
#include "product/PolicyValues.h"

namespace qel {

namespace {

constexpr std::string_view kBrowserUserAgent =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; WOW64; Trident/5.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
    "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; .NET4.0C; .NET4.0E; InfoPath.3)";
constexpr std::string_view kFurtherInstructions =
    "Please refer to the help files or contact your local administrator for further instructions.";

// Form encoding: letters, digits and "-._*" stay, a space becomes "+",
// everything else is percent-encoded.
std::string FormEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '*') {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 15];
    }
  }
  return encoded;
}

// While a sign-in runs its password appears in no message.
class TScopedSecret {
 public:
  explicit TScopedSecret(std::string secret) : fSecret(std::move(secret)) {
    if (!fSecret.empty()) RegisterSecret(fSecret);
  }
  ~TScopedSecret() {
    if (!fSecret.empty()) UnregisterSecret(fSecret);
  }
  TScopedSecret(const TScopedSecret&) = delete;
  TScopedSecret& operator=(const TScopedSecret&) = delete;

 private:
  std::string fSecret;
};

[[noreturn]] void RaiseNotAuthenticated(const std::string& message) {
  throw EOSError(message, platform::winerror::ERROR_NOT_AUTHENTICATED);
}

constexpr std::string_view kCredentialsFailed = "The authentication failed with the given credentials, please try again.";

// Through the program's dialog handler; none shows in a silent sign-in.
void ShowSignInError(const bool showDialogs, const std::string& text) {
  if (!showDialogs) return;
  TTaskDialogProperties error = TTaskDialogProperties::Error({}, text);
  error.CommonButtons = {TQelDialogButton::dbClose};
  static_cast<void>(ShowTaskDialog(error));
}

// Why the Azure AD sign-in could not be tried: the dialog, then the error.
[[noreturn]] void RaiseConfigurationError(const bool showDialogs, const std::string& reason) {
  ShowSignInError(showDialogs, std::string(kCredentialsFailed) + "\r\n\r\n" + reason + "\r\n\r\n" +
                                   std::string(kFurtherInstructions));
  RaiseNotAuthenticated(reason + "\r\n\r\n" + std::string(kFurtherInstructions));
}

// 8-4-4-4-12 hexadecimal digits.
bool IsGuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

// --- TBaseAuthenticator ---

bool TBaseAuthenticator::Authenticate(const TURL& url, const std::string& scope, bool) {
  fHostOnlyURL = url;
  fHostOnlyURL.Path.clear();
  fHostOnlyURL.Params.clear();
  fSharePointHost = fHostOnlyURL.AsUrl({TURLCompareOption::IgnoreCredentials});
  if (!fSharePointHost.ends_with('/')) fSharePointHost += '/';
  fBaseURL = url;
  fScope = scope;
  return false;
}

std::string TBaseAuthenticator::HostOnlyAddress() const {
  std::string address = fHostOnlyURL.AsUrl({TURLCompareOption::IgnoreCredentials, TURLCompareOption::IgnoreParams});
  while (address.ends_with('/')) address.pop_back();
  return address;
}

std::string TBaseAuthenticator::GetUserAgent() {
  if (fUserAgent.empty()) fUserAgent = "ISV|QEL Software|" + TProductInfo::ProductName(0) + "/" + TProductInfo::Version();
  return fUserAgent;
}

std::unique_ptr<TSharePointHTTPClient> TBaseAuthenticator::CreateHTTPClient(const std::string& requestDigest) {
  auto client = std::make_unique<TSharePointHTTPClient>();
  client->SetHeader("User-Agent", GetUserAgent());
  client->SetHeader("X-RequestDigest", requestDigest);
  return client;
}

std::unique_ptr<TSharePointHTTPClient> TBaseAuthenticator::BrowserClient() {
  auto client = std::make_unique<TSharePointHTTPClient>();
  client->SetHeader("User-Agent", std::string(kBrowserUserAgent));
  client->SetHeader("Accept", "*/*");
  client->SetHeader("Accept-Language", "en-US");
  return client;
}

// --- THTTPAuthentication ---

bool THTTPAuthentication::Authenticate(const TURL& url, const std::string& scope, bool silent) {
  TBaseAuthenticator::Authenticate(url, scope, silent);
  if (url.Username.empty()) return false;
  const TScopedSecret secret(url.Password);
  TDebug::DebugLog("Test authentication for HTTP: ");
  const auto client = BrowserClient();
  client->SetBasicCredentials(url.Username, url.Password);
  client->SetFollowRedirects(false);
  client->SetHeader("Accept-Encoding", "*");
  const TSharePointAnswer answer =
      client->Post(fSharePointHost + "_layouts/15/Authenticate.aspx?Source=" + FormEncode(fSharePointHost), "");
  CheckHTTPStatus(answer.StatusCode, "", answer.Text);
  if (client->HasCookie("RpsContextCookie")) return false;
  return answer.StatusCode == 302 || answer.StatusCode < 300;
}

std::unique_ptr<TSharePointHTTPClient> THTTPAuthentication::CreateHTTPClient(const std::string& requestDigest) {
  auto client = TBaseAuthenticator::CreateHTTPClient(requestDigest);
  client->SetBasicCredentials(fBaseURL.Username, fBaseURL.Password);
  return client;
}

std::shared_ptr<IAuthenticationType> THTTPAuthentication::Clone() const {
  return std::make_shared<THTTPAuthentication>();
}

// --- The security token service ---

bool TSTSAuthenticator::SignInWithToken(TSharePointHTTPClient& client, const std::string& token) {
  const TScopedSecret secret(token);
  client.SetFollowRedirects(false);
  client.SetHeader("Content-Type", "application/x-www-form-urlencoded");
  client.SetHeader("Accept-Encoding", "*");
  static_cast<void>(client.Post(fSharePointHost + "_forms/default.aspx?wa=wsignin1.0", token));
  if (!client.HasCookie("rtFa") && !client.HasCookie("FedAuth")) return false;
  fAuthorizationCookies = client.Cookies();
  for (const TSharePointCookie& cookie : fAuthorizationCookies) RegisterSecret(cookie.Value);
  return true;
}

std::unique_ptr<TSharePointHTTPClient> TSTSAuthenticator::CreateHTTPClient(const std::string& requestDigest) {
  auto client = TBaseAuthenticator::CreateHTTPClient(requestDigest);
  for (const TSharePointCookie& cookie : fAuthorizationCookies) client->AddServerCookie(cookie);
  return client;
}

bool TSTSWithoutAssertion::Authenticate(const TURL& url, const std::string& scope, bool silent) {
  TBaseAuthenticator::Authenticate(url, scope, silent);
  if (url.Username.empty()) return false;
  const TScopedSecret secret(url.Password);
  TDebug::DebugLog("Test authentication for TSTSWithoutAssertion: ");
  const auto client = BrowserClient();
  client->SetHeader("Content-Type", "application/soap+xml");
  client->SetFollowRedirects(true);
  const std::string service = GetSharePointSTSAddress();
  const TSharePointAnswer answer =
      client->Post(service, UserNameTokenEnvelope(HostOnlyAddress(), url.Username, url.Password, service));
  CheckHTTPStatus(answer.StatusCode, "", answer.Text);
  return SignInWithToken(*client, ReadBinarySecurityToken(answer.Text));
}

std::shared_ptr<IAuthenticationType> TSTSWithoutAssertion::Clone() const {
  return std::make_shared<TSTSWithoutAssertion>();
}

bool TSTSWithAssertion::Authenticate(const TURL& url, const std::string& scope, bool silent) {
  TBaseAuthenticator::Authenticate(url, scope, silent);
  if (url.Username.empty()) return false;
  const TScopedSecret secret(url.Password);
  TDebug::DebugLog("Test authentication for TSTSWithAssertion: ");
  const auto client = BrowserClient();
  client->SetHeader("Content-Type", "application/soap+xml");
  client->SetFollowRedirects(true);

  std::string federationServer;
  {
    const auto realm = BrowserClient();
    realm->SetFollowRedirects(false);
    realm->SetHeader("Content-Type", "application/xml");
    const TSharePointAnswer answer =
        realm->Post(GetSharePointUserRealmAddress() + "?xml=1&login=" + FormEncode(url.Username), "");
    federationServer = ReadFederationServerAddress(answer.Text);
  }
  if (federationServer.empty()) return false;

  std::string assertion;
  {
    const auto federation = BrowserClient();
    federation->SetHeader("Content-Type", "application/soap+xml");
    federation->SetFollowRedirects(false);
    const TSharePointAnswer answer = federation->Post(
        federationServer,
        UserNameTokenEnvelope("urn:federation:MicrosoftOnline", url.Username, url.Password, federationServer));
    CheckHTTPStatus(answer.StatusCode, "Connection to the AD FS host could not be established: ", answer.Text);
    const TFederationAnswer read = ReadFederationAnswer(answer.Text);
    if (read.Assertion.empty()) {
      // The answer may carry the assertion of someone's sign-in: its size only.
      TDebug::DebugLog("ADFS Authentication on " + federationServer + " did not return the expected Assertion. Status " +
                       std::to_string(answer.StatusCode) + ", " + std::to_string(answer.Text.size()) + " bytes.");
      if (!read.HasFault) RaiseNotAuthenticated("Unknown authentication failure. STS did not return valid SAML.");
      return false;
    }
    assertion = read.Assertion;
  }
  const TScopedSecret assertionSecret(assertion);
  const std::string service = GetSharePointSTSAddress();
  const TSharePointAnswer answer = client->Post(service, AssertionEnvelope(assertion, HostOnlyAddress(), service));
  CheckHTTPStatus(answer.StatusCode, "", answer.Text);
  TDebug::DebugLog("TSTSWithAssertion: Try with accep encoding *");
  return SignInWithToken(*client, ReadBinarySecurityToken(answer.Text));
}

std::shared_ptr<IAuthenticationType> TSTSWithAssertion::Clone() const {
  return std::make_shared<TSTSWithAssertion>();
}

// --- Azure AD ---

bool TADALAuth::Authenticate(const TURL& url, const std::string& scope, bool silent) {
  TDebug::DebugLog("Test authentication for MSAL: ");
  TBaseAuthenticator::Authenticate(url, scope, silent);
  const bool showDialogs = !silent && (!IsNoGui() || TQelCommandLineParser::FindSwitch("ShowAuthGui"));
  TDebug::DebugLog(std::string("Should show dialogs ") + (showDialogs ? "True" : "False"));
  const std::string applicationID = GetAADApplicationID();
  const std::string redirectURI = GetAADRedirectURI();
  if (applicationID.empty() || redirectURI.empty()) {
    ShowSignInError(showDialogs, std::string(kCredentialsFailed) +
                                     "\r\n\r\nIf the authentication requires multiple factors (2FA/MFA), please "
                                     "ensure to configure the Application ID and Redirect URI correctly.\r\n\r\n" +
                                     std::string(kFurtherInstructions));
    RaiseNotAuthenticated(
        "The application is missing configuration for the Application ID and Redirect URI to authenticate with "
        "Microsoft Azure AD.\r\n\r\n" +
        std::string(kFurtherInstructions));
  }
  std::shared_ptr<IADAuthenticationProvider> provider;
  if (!TQelGlobalContainer::TryResolve(provider))
    RaiseNotAuthenticated("No Azure AD sign-in is available in this program.");

  const std::size_t tab = url.Password.find('\t');
  const std::string password = url.Password.substr(0, tab);
  const std::string tokenCache = tab == std::string::npos ? std::string() : url.Password.substr(tab + 1);
  const TScopedSecret passwordSecret(password);
  const TScopedSecret cacheSecret(tokenCache);
  std::string userName = url.Username;
  if (userName == "auth:MSAL" || userName.empty()) {
    userName = TUser::GetLoggedOnUser();
    TDebug::DebugLog("Test SSO/Windows auth");
  }
  if (userName.starts_with("certificate:")) {
    // Blanks around the path are no part of it, inside the quotes or not.
    std::string path = Trim(Trim(userName).substr(std::string_view("certificate:").size()));
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    userName = "certificate:" + path;
    TDebug::DebugLog("Test Certificate: " + userName);
  }
  if (!tokenCache.empty()) provider->SetTokenCache(tokenCache);
  TDebug::DebugLog("Refer to ADAL library.");
  fTokenBearer = provider->Authenticate(fSharePointHost, fScope, applicationID, redirectURI, showDialogs, userName,
                                        password);
  TDebug::DebugLog("Call to ADAL library returned.");
  if (!fTokenBearer.empty()) RegisterSecret(fTokenBearer);
  const std::int32_t code = provider->ResultCode();
  if (code != 0 && code != static_cast<std::int32_t>(platform::winerror::ERROR_CANCELLED)) {
    if (userName.starts_with("certificate:")) {
      const std::string message = provider->ErrorMessage();
      ShowSignInError(showDialogs, message);
      RaiseNotAuthenticated(message + "\r\n\r\n" + std::string(kFurtherInstructions));
    }
    if (TURL parsed; !TURL::TryParse(redirectURI, parsed))
      RaiseConfigurationError(showDialogs,
                              "The configured Redirect URI is not a valid URL. Please check the setting: " + redirectURI);
    if (!IsGuidText(applicationID))
      RaiseConfigurationError(
          showDialogs, "The configured Application ID is not a valid GUID. Please check the setting: " + applicationID);
    return false;
  }
  if (fTokenBearer.empty()) return false;
  const std::string newCache = provider->SerializeTokenCache();
  RegisterSecret(newCache);
  fBaseURL.Password = password + "\t" + newCache;
  if (const std::string account = provider->Account(); !account.empty()) fBaseURL.Username = account;
  return true;
}

std::unique_ptr<TSharePointHTTPClient> TADALAuth::CreateHTTPClient(const std::string& requestDigest) {
  auto client = TBaseAuthenticator::CreateHTTPClient(requestDigest);
  client->SetHeader("Authorization", "Bearer " + fTokenBearer);
  return client;
}

std::shared_ptr<IAuthenticationType> TADALAuth::Clone() const { return std::make_shared<TADALAuth>(); }

// --- The choice of method ---

TSharePointAuthenticator::TSharePointAuthenticator(TURL baseURL, TAuthTypes authTypesToTest, std::string scope,
                                                   bool silent)
    : fBaseURL(std::move(baseURL)), fScope(std::move(scope)), fSilent(silent), fAuthTypesToTest(authTypesToTest) {}

void TSharePointAuthenticator::TryAuthenticationType(const TAuthType type) {
  const auto method = TQelGlobalContainer::Resolve<IAuthenticationType>(EnumToString(type));
  if (method->Authenticate(fBaseURL, fScope, fSilent)) fAuthenticator = method;
}

std::vector<TAuthType> TSharePointAuthenticator::AuthTypeOrder() const {
  std::vector<TAuthType> order;
  const std::string& user = fBaseURL.Username;
  if ((user.starts_with("auth:MSAL") || user.starts_with("certificate:") || user.empty()) &&
      fAuthTypesToTest.Contains(TAuthType::atADAL))
    order.push_back(TAuthType::atADAL);
  for (const TAuthType type :
       {TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP, TAuthType::atSTSWithAssertion, TAuthType::atADAL})
    if (fAuthTypesToTest.Contains(type) && (order.empty() || order.front() != type)) order.push_back(type);
  return order;
}

void TSharePointAuthenticator::Authenticate() {
  if (TQelCommandLineParser::FindSwitch("QEL_ForceADALAuthentication")) {
    TryAuthenticationType(TAuthType::atADAL);
    if (fAuthenticator) return;
  }
  for (const TAuthType type : AuthTypeOrder()) {
    try {
      TryAuthenticationType(type);
    } catch (const EOSError& error) {
      TDebug::DebugLog(EnumToString(type) + " did not sign in: " + error.what());
    } catch (const ENetException& error) {
      TDebug::DebugLog(EnumToString(type) + " did not sign in: " + error.what());
    } catch (const ERESTException& error) {
      TDebug::DebugLog(EnumToString(type) + " did not sign in: " + error.what());
    }
    if (fAuthenticator) return;
  }
  RaiseNotAuthenticated("Unknown authentication failure. Host did not return rtFa and FedAuth information.");
}

void RegisterSharePointAuthenticationTypes() {
  TQelGlobalContainer::RegisterType<IAuthenticationType, THTTPAuthentication>("atHTTP");
  TQelGlobalContainer::RegisterType<IAuthenticationType, TADALAuth>("atADAL");
  TQelGlobalContainer::RegisterType<IAuthenticationType, TSTSWithAssertion>("atSTSWithAssertion");
  TQelGlobalContainer::RegisterType<IAuthenticationType, TSTSWithoutAssertion>("atSTSWithoutAssertion");
}

}  // namespace qel
