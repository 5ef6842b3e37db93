#include "cloud/SharePointAuthentication.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <mutex>

#include "cloud/IADAuthenticationProvider.h"
#include "cloud/RESTTesting.h"
#include "cloud/SharePointEnvelopes.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/security/Certificate.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/OsError.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using namespace qel::testing;

// A user name and password with every character that breaks careless XML or
// query strings.
constexpr const char* kUser = "al&ice<b>]]>@contoso.example";
constexpr const char* kPassword = "p]]>a<&ss wo\"rd";
constexpr const char* kToken = "t0ken-from-the-service";

// One HTTPS server plays the site, the security token service, the user
// realm and the federation server, and logs what it was sent.
struct TFakeMicrosoftOnline {
  std::mutex Lock;
  std::vector<std::string> Envelopes;
  std::string RealmLogin;
  std::string ProbeAuthorization;
  std::string ProbeCookie;
  int Requests = 0;
  // The site's answer to the HTTP sign-in.
  int HTTPStatus = 302;
  bool HTTPSetsRpsContextCookie = false;
  // The cookies the sign-in form sets for the right token.
  std::vector<std::string> SignInCookies{"FedAuth=fed-value; Path=/"};

  void Routes(httplib::Server& server) {
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      const std::lock_guard lock(Lock);
      ++Requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post("/_layouts/15/Authenticate.aspx", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      if (request.get_header_value("Authorization").empty()) {
        response.status = 401;
        return;
      }
      response.status = HTTPStatus;
      if (HTTPStatus == 302) response.set_header("Location", "/");
      if (HTTPSetsRpsContextCookie) response.set_header("Set-Cookie", "RpsContextCookie=x; Path=/");
    });
    server.Post("/extSTS.srf", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      Envelopes.push_back(request.body);
      response.set_content(std::string("<S:Envelope xmlns:S=\"http://www.w3.org/2003/05/soap-envelope\"><S:Body>"
                                       "<wst:RequestSecurityTokenResponse xmlns:wst=\"http://schemas.xmlsoap.org/ws/"
                                       "2005/02/trust\"><wst:RequestedSecurityToken><wsse:BinarySecurityToken "
                                       "xmlns:wsse=\"urn:secext\">") +
                               kToken + "</wsse:BinarySecurityToken></wst:RequestedSecurityToken>"
                                        "</wst:RequestSecurityTokenResponse></S:Body></S:Envelope>",
                           "application/soap+xml");
    });
    server.Post("/_forms/default.aspx", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      if (request.body != kToken) return;
      for (const std::string& cookie : SignInCookies) response.headers.emplace("Set-Cookie", cookie);
    });
    server.Post("/GetUserRealm.srf", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      RealmLogin = request.get_param_value("login");
      response.set_content("<RealmInfo><STSAuthURL>" + FederationAddress + "</STSAuthURL></RealmInfo>",
                           "application/xml");
    });
    server.Post("/adfs", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      Envelopes.push_back(request.body);
      response.set_content(
          "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
          "xmlns:saml=\"urn:oasis:names:tc:SAML:1.0:assertion\"><s:Body><t:RequestSecurityTokenResponse "
          "xmlns:t=\"http://schemas.xmlsoap.org/ws/2005/02/trust\"><t:RequestedSecurityToken>"
          "<saml:Assertion AssertionID=\"a1\"><saml:Subject>alice</saml:Subject></saml:Assertion>"
          "</t:RequestedSecurityToken></t:RequestSecurityTokenResponse></s:Body></s:Envelope>",
          "application/soap+xml");
    });
    server.Post("/probe", [this](const httplib::Request& request, httplib::Response&) {
      const std::lock_guard lock(Lock);
      ProbeAuthorization = request.get_header_value("Authorization");
      ProbeCookie = request.get_header_value("Cookie");
    });
  }
  std::string FederationAddress;
};

class SharePointSignInTest : public TCertificatesTest {
 protected:
  void SetUp() override {
    TCertificatesTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(fRoot.IsReady());
    ASSERT_FALSE(TCertificate::InstallCertFromFile(Certificates().Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>([this](httplib::Server& server) { fFake.Routes(server); },
                                                &Certificates().Signed);
    fFake.FederationAddress = fServer->Url("/adfs");
    SetProcessArguments({"/SharePointSTSAddress", fServer->Url("/extSTS.srf"), "/SharePointUserRealmAddress",
                         fServer->Url("/GetUserRealm.srf")});
    RegisterSharePointAuthenticationTypes();
    TQelGlobalContainer::Build();
  }
  void TearDown() override { SetProcessArguments({}); }

  [[nodiscard]] TURL Site(const std::string& user = kUser, const std::string& password = kPassword) const {
    TURL url = TURL::Create(fServer->Url("/sites/team/Shared%20Documents"));
    url.Username = user;
    url.Password = password;
    return url;
  }
  // The next client's request, as the site sees it.
  void Probe(TSharePointAuthenticator& authenticator) {
    ASSERT_TRUE(authenticator.GetAuthenticator());
    const auto client = authenticator.GetAuthenticator()->CreateHTTPClient("digest-1");
    static_cast<void>(client->Post(fServer->Url("/probe"), ""));
  }
  [[nodiscard]] static std::string Fails(TSharePointAuthenticator& authenticator) {
    try {
      authenticator.Authenticate();
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_NOT_AUTHENTICATED);
      return error.what();
    }
    return "signed in";
  }

  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  TTemporaryFolder fFolder;
  TFakeMicrosoftOnline fFake;
  std::unique_ptr<TTestRESTServer> fServer;
  TScopedServiceRemoval fRemoveHTTP{TQelGlobalContainer::ServiceName<IAuthenticationType>("atHTTP")};
  TScopedServiceRemoval fRemoveADAL{TQelGlobalContainer::ServiceName<IAuthenticationType>("atADAL")};
  TScopedServiceRemoval fRemoveWith{TQelGlobalContainer::ServiceName<IAuthenticationType>("atSTSWithAssertion")};
  TScopedServiceRemoval fRemoveWithout{
      TQelGlobalContainer::ServiceName<IAuthenticationType>("atSTSWithoutAssertion")};
};

constexpr const char* kFailure = "Unknown authentication failure. Host did not return rtFa and FedAuth information.";

TEST_F(SharePointSignInTest, EachMethodSignsInAndTheNextClientCarriesItsCredentials) {
  const struct {
    TAuthType Type;
    bool BasicCredentials;
  } methods[] = {{TAuthType::atHTTP, true},
                 {TAuthType::atSTSWithoutAssertion, false},
                 {TAuthType::atSTSWithAssertion, false}};
  for (const auto& method : methods) {
    SCOPED_TRACE(EnumToString(method.Type));
    fFake.ProbeAuthorization.clear();
    fFake.ProbeCookie.clear();
    TSharePointAuthenticator authenticator(Site(), TAuthTypes{method.Type}, "", true);
    authenticator.Authenticate();
    Probe(authenticator);
    if (method.BasicCredentials) {
      EXPECT_EQ(fFake.ProbeAuthorization,
                httplib::make_basic_authentication_header(kUser, kPassword).second);
      EXPECT_TRUE(fFake.ProbeCookie.empty());
    } else {
      EXPECT_TRUE(fFake.ProbeAuthorization.empty());
      EXPECT_EQ(fFake.ProbeCookie, "FedAuth=fed-value");
    }
  }
  // The user-realm query carried the name whole.
  EXPECT_EQ(fFake.RealmLogin, kUser);
}

// Each envelope is well-formed XML and holds user name and password as typed.
TEST_F(SharePointSignInTest, EnvelopesAreWellFormedAndHoldTheCredentialsAsTyped) {
  for (const TAuthType type : {TAuthType::atSTSWithoutAssertion, TAuthType::atSTSWithAssertion}) {
    TSharePointAuthenticator authenticator(Site(), TAuthTypes{type}, "", true);
    authenticator.Authenticate();
  }
  // Without assertion, the federation server's, the assertion's.
  ASSERT_EQ(fFake.Envelopes.size(), 3U);
  for (std::size_t i = 0; i < fFake.Envelopes.size(); ++i) {
    SCOPED_TRACE(fFake.Envelopes[i]);
    const std::string file = fFolder.WriteFile("envelope" + std::to_string(i) + ".xml", fFake.Envelopes[i]);
    EXPECT_EQ(RunToolForOutput({"xmllint", "--noout", file}).Status, 0);
    EXPECT_EQ(fFake.Envelopes[i].find("CDATA"), std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(fFake.Envelopes[i].c_str()));
    const pugi::xpath_node user = document.select_node("//*[local-name()='Username']");
    const pugi::xpath_node password = document.select_node("//*[local-name()='Password']");
    if (i == 2) {
      EXPECT_FALSE(user);
      EXPECT_TRUE(document.select_node("//*[local-name()='Security']/*[local-name()='Assertion'][@AssertionID='a1']"));
      continue;
    }
    ASSERT_TRUE(user && password);
    EXPECT_STREQ(user.node().text().get(), kUser);
    EXPECT_STREQ(password.node().text().get(), kPassword);
  }
}

// The HTTP method: a redirect without the context cookie is a sign-in, an
// answer that sets it is not; "FedAuth" alone is enough for the token services.
TEST_F(SharePointSignInTest, SignInAnswersThatCountAndThatDoNot) {
  const struct {
    const char* Name;
    TAuthType Type;
    int Status;
    bool RpsContextCookie;
    std::vector<std::string> Cookies;
    bool SignedIn;
  } cases[] = {
      {"302 without context cookie", TAuthType::atHTTP, 302, false, {}, true},
      {"200 with context cookie", TAuthType::atHTTP, 200, true, {}, false},
      {"FedAuth without rtFa", TAuthType::atSTSWithoutAssertion, 302, false, {"FedAuth=f; Path=/"}, true},
      {"rtFa without FedAuth", TAuthType::atSTSWithoutAssertion, 302, false, {"rtFa=r; Path=/"}, true},
      {"no sign-in cookie", TAuthType::atSTSWithoutAssertion, 302, false, {"Other=o; Path=/"}, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Name);
    fFake.HTTPStatus = entry.Status;
    fFake.HTTPSetsRpsContextCookie = entry.RpsContextCookie;
    fFake.SignInCookies = entry.Cookies;
    TSharePointAuthenticator authenticator(Site(), TAuthTypes{entry.Type}, "", true);
    EXPECT_EQ(Fails(authenticator), entry.SignedIn ? "signed in" : kFailure);
  }
}

TEST_F(SharePointSignInTest, ARefusedMethodMovesOnAndOnlyAllRefusingFails) {
  fFake.SignInCookies.clear();
  TSharePointAuthenticator authenticator(Site(), TAuthTypes{TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP},
                                         "", true);
  authenticator.Authenticate();
  EXPECT_NE(dynamic_cast<THTTPAuthentication*>(authenticator.GetAuthenticator().get()), nullptr);

  // No Azure AD provider is registered here, so Azure AD is refused too.
  fFake.HTTPSetsRpsContextCookie = true;
  TSharePointAuthenticator all(Site(), TAuthTypes{TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP,
                                                  TAuthType::atSTSWithAssertion, TAuthType::atADAL},
                               "", true);
  EXPECT_EQ(Fails(all), kFailure);
}

TEST_F(SharePointSignInTest, AzureADGoesFirstForAccountCertificateAndEmptyUsers) {
  const TAuthTypes every{TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP, TAuthType::atSTSWithAssertion,
                         TAuthType::atADAL};
  const std::vector<TAuthType> adalFirst{TAuthType::atADAL, TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP,
                                         TAuthType::atSTSWithAssertion};
  const std::vector<TAuthType> enumeration{TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP,
                                           TAuthType::atSTSWithAssertion, TAuthType::atADAL};
  for (const char* user : {"auth:MSAL", "certificate:\"/keys/app.pfx\"", ""})
    EXPECT_EQ(TSharePointAuthenticator(Site(user), every, "", true).AuthTypeOrder(), adalFirst) << user;
  EXPECT_EQ(TSharePointAuthenticator(Site("bob"), every, "", true).AuthTypeOrder(), enumeration);
  EXPECT_EQ(TSharePointAuthenticator(Site(""), every - TAuthTypes{TAuthType::atADAL}, "", true).AuthTypeOrder(),
            (std::vector<TAuthType>{TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP,
                                    TAuthType::atSTSWithAssertion}));

  // Only HTTP and no user: nothing is sent.
  TSharePointAuthenticator nobody(Site(""), TAuthTypes{TAuthType::atHTTP}, "", true);
  const int before = fFake.Requests;
  EXPECT_EQ(Fails(nobody), kFailure);
  EXPECT_EQ(fFake.Requests, before);
}

// What the Azure AD provider was handed, and what it answers.
struct TProviderLog {
  std::string UserName;
  std::string Password;
  std::string CacheSet;
  std::int32_t ResultCode = 0;
  std::string Token = "bearer-1";
};
TProviderLog gProvider;

class TFakeADProvider final : public IADAuthenticationProvider {
 public:
  std::string Authenticate(const std::string&, const std::string&, const std::string&, const std::string&, bool,
                           const std::string& userName, const std::string& password) override {
    gProvider.UserName = userName;
    gProvider.Password = password;
    return gProvider.ResultCode == 0 ? gProvider.Token : std::string();
  }
  std::string ErrorMessage() override { return "The certificate was refused."; }
  std::int32_t ResultCode() override { return gProvider.ResultCode; }
  std::string SerializeTokenCache() override { return "new-cache"; }
  void SetTokenCache(const std::string& cache) override { gProvider.CacheSet = cache; }
  std::string Account() override { return "alice@contoso.example"; }
};

class SharePointAzureADTest : public SharePointSignInTest {
 protected:
  void SetUp() override {
    SharePointSignInTest::SetUp();
    if (IsSkipped()) return;
    gProvider = {};
    SetProcessArguments({"/AADApplicationID", "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "/AADRedirectURI",
                         "http://localhost:8400"});
    TQelGlobalContainer::RegisterType<IADAuthenticationProvider, TFakeADProvider>();
    TQelGlobalContainer::Build();
  }
  TScopedServiceRemoval fRemoveProvider{TQelGlobalContainer::ServiceName<IADAuthenticationProvider>()};
};

// The password field carries password and token cache apart by a TAB; after
// the sign-in it carries the password and the new cache, and later clients
// the bearer token.
TEST_F(SharePointAzureADTest, PasswordAndCacheTravelApartAndTheTokenReachesTheNextClient) {
  TSharePointAuthenticator authenticator(Site("certificate: \"/keys/app one.pfx\"", "pw\told-cache"),
                                         TAuthTypes{TAuthType::atADAL, TAuthType::atHTTP}, "", true);
  authenticator.Authenticate();
  EXPECT_EQ(gProvider.UserName, "certificate:/keys/app one.pfx");
  EXPECT_EQ(gProvider.Password, "pw");
  EXPECT_EQ(gProvider.CacheSet, "old-cache");
  const TURL rewritten = authenticator.GetAuthenticator()->GetBaseURL();
  EXPECT_EQ(rewritten.Password, "pw\tnew-cache");
  EXPECT_EQ(rewritten.Username, "alice@contoso.example");
  Probe(authenticator);
  EXPECT_EQ(fFake.ProbeAuthorization, "Bearer bearer-1");

  // Without a TAB it is all password, and no cache is handed over.
  gProvider = {};
  TSharePointAuthenticator plain(Site("bob", "pw2"), TAuthTypes{TAuthType::atADAL}, "", true);
  plain.Authenticate();
  EXPECT_EQ(gProvider.Password, "pw2");
  EXPECT_TRUE(gProvider.CacheSet.empty());
}

// A forced Azure AD sign-in that raises reaches the caller; no other method
// is tried. A cancelled one is a plain failure.
TEST_F(SharePointAzureADTest, ForcedAzureADPassesItsErrorAndCancellingFailsQuietly) {
  gProvider.ResultCode = 5;
  SetProcessArguments({"/AADApplicationID", "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "/AADRedirectURI",
                       "http://localhost:8400", "-QEL_ForceADALAuthentication"});
  TSharePointAuthenticator forced(Site("certificate:/keys/app.pfx"), TAuthTypes{TAuthType::atHTTP}, "", true);
  const int before = fFake.Requests;
  try {
    forced.Authenticate();
    ADD_FAILURE() << "signed in";
  } catch (const EOSError& error) {
    EXPECT_NE(std::string(error.what()).find("The certificate was refused."), std::string::npos) << error.what();
  }
  EXPECT_EQ(fFake.Requests, before);

  gProvider.ResultCode = static_cast<std::int32_t>(platform::winerror::ERROR_CANCELLED);
  SetProcessArguments({"/AADApplicationID", "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "/AADRedirectURI",
                       "http://localhost:8400"});
  TSharePointAuthenticator cancelled(Site("auth:MSAL"), TAuthTypes{TAuthType::atADAL}, "", true);
  EXPECT_EQ(Fails(cancelled), kFailure);
}

// A refused Azure AD sign-in names a setting that cannot be right; with
// settings that look right it is a plain refusal.
TEST_F(SharePointAzureADTest, ARefusalNamesABrokenSetting) {
  gProvider.ResultCode = 1;
  const struct {
    const char* ApplicationID;
    const char* RedirectURI;
    const char* Names;
  } cases[] = {
      {"0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "not a url", "Redirect URI is not a valid URL"},
      {"my-app", "http://localhost:8400", "Application ID is not a valid GUID"},
      {"", "http://localhost:8400", "missing configuration"},
      {"0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "http://localhost:8400", ""},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Names);
    SetProcessArguments({"/AADApplicationID", entry.ApplicationID, "/AADRedirectURI", entry.RedirectURI});
    TADALAuth method;
    try {
      EXPECT_FALSE(method.Authenticate(Site("bob"), "", true));
      EXPECT_STREQ(entry.Names, "");
    } catch (const EOSError& error) {
      EXPECT_NE(std::string(entry.Names), "");
      EXPECT_NE(std::string(error.what()).find(entry.Names), std::string::npos) << error.what();
    }
  }
}

// Answers of the federation server: an assertion keeps the prefixes it
// inherits; a fault is a refusal; anything else, broken XML included, is
// the "no valid SAML" error, which the choice of methods takes as a refusal.
TEST(SharePointEnvelopes, FederationAnswers) {
  const TFederationAnswer assertion = ReadFederationAnswer(
      "<s:Envelope xmlns:s='x' xmlns:saml='urn:oasis:names:tc:SAML:1.0:assertion'><s:Body>"
      "<t:RequestSecurityTokenResponse xmlns:t='y'><t:RequestedSecurityToken><saml:Assertion ID='1'/>"
      "</t:RequestedSecurityToken></t:RequestSecurityTokenResponse></s:Body></s:Envelope>");
  pugi::xml_document standalone;
  ASSERT_TRUE(standalone.load_string(assertion.Assertion.c_str())) << assertion.Assertion;
  EXPECT_STREQ(standalone.first_child().attribute("xmlns:saml").value(), "urn:oasis:names:tc:SAML:1.0:assertion");

  const TFederationAnswer fault = ReadFederationAnswer(
      "<S:Envelope xmlns:S='x'><S:Body><S:Fault><S:Reason><S:Text>denied</S:Text></S:Reason></S:Fault></S:Body>"
      "</S:Envelope>");
  EXPECT_TRUE(fault.Assertion.empty());
  EXPECT_TRUE(fault.HasFault);
  for (const char* broken : {"<S:Envelope><S:Body>", "", "<!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><x>&e;</x>"}) {
    const TFederationAnswer read = ReadFederationAnswer(broken);
    EXPECT_TRUE(read.Assertion.empty() && !read.HasFault) << broken;
    EXPECT_TRUE(ReadBinarySecurityToken(broken).empty()) << broken;
    EXPECT_TRUE(ReadFederationServerAddress(broken).empty()) << broken;
  }
  EXPECT_THROW(static_cast<void>(AssertionEnvelope("<broken", "https://site", "https://sts")), EOSError);
}

}  // namespace
}  // namespace qel
