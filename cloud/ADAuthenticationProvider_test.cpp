/*
 * Exercises Azure AD sign-in at two levels. The first fixture runs the native provider against a
 * local HTTPS server that plays the authority, and checks both the returned tokens and the
 * requests the server received. The second puts a recording provider into the service through its
 * factory, and checks ids, the worker thread and the passing on of exceptions. Process arguments,
 * the service container, the dialog handler and the service singleton are shared by the whole
 * process, so the fixtures set them up before a provider is made and reset what later tests would
 * inherit.
 */
#include "cloud/ADAuthenticationProviderService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "cloud/NativeADAuthenticationProvider.h"
#include "cloud/OAuthCore.h"
#include "cloud/OAuthTesting.h"
#include "cloud/RESTTesting.h"
#include "cloud/SharePointAuthentication.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "core/security/Certificate.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/OsError.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using namespace qel::testing;
namespace adwinerror = platform::winerror;

// The cache text in ARefusedRefreshTokenLeavesTheCache spells this id out again. The two must
// change together, or the cached entry belongs to another client.
constexpr const char* kADApplicationID = "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55";
// The first label of the host decides the tenant: contoso here leads to contoso.onmicrosoft.com in
// the expectations below.
constexpr const char* kADSite = "https://contoso.sharepoint.com/";
constexpr const char* kADUser = "alice@contoso.example";
// The characters are those that form encoding has to escape. Sent raw, the ampersand would end the
// value after the first letter and the fake would refuse the password.
constexpr const char* kADPassword = "p&ss w=rd+%ü";
constexpr const char* kADPfxPassword = "pfx-secret-9";

// A token whose claims name the account; its signature is not looked at.
std::string FakeIDToken(const std::string& account) {
  // The three parts are header, claims and signature, joined by dots as in any JWT. Only the first
  // two are Base64URL-encoded JSON; the third is a fixed word.
  return Base64URLEncode(R"({"alg":"none"})") + "." +
         Base64URLEncode(nlohmann::json{{"preferred_username", account}}.dump()) + ".sig";
}

// The authority: token and device-code endpoints of every tenant; logs what
// it was sent.
struct TFakeAzureAD {
  // Handlers run on the server's threads while LastTokenRequest reads from the test's thread, so
  // both sides take this lock.
  std::mutex Lock;
  // Holds each post to the token endpoint, refused ones included. Device-code requests are
  // recorded in Tenants only.
  std::vector<httplib::Params> TokenRequests;
  std::vector<std::string> Tenants;
  int DevicePolls = 0;
  // The polls answered "authorization_pending" before the grant.
  int PendingPolls = 2;

  std::string ProbeAuthorization;

  // The handlers capture this object by pointer, so it has to outlive the server they are
  // registered with.
  void Routes(httplib::Server& server) {
    server.Post("/sites/team/probe", [this](const httplib::Request& request, httplib::Response&) {
      const std::lock_guard lock(Lock);
      ProbeAuthorization = request.get_header_value("Authorization");
    });
    // The part in parentheses captures the first path segment, so matches[1] is the tenant the
    // client addressed.
    server.Post(R"(/([^/]+)/oauth2/v2\.0/devicecode)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  const std::lock_guard lock(Lock);
                  Tenants.push_back(request.matches[1]);
                  // The interval of 0 asks the client not to pause between polls, which keeps the
                  // device-code test short.
                  response.set_content(nlohmann::json{{"device_code", "device-code-77"},
                                                      {"user_code", "WXYZ-1234"},
                                                      {"verification_uri", "https://microsoft.example/devicelogin"},
                                                      {"expires_in", 60},
                                                      {"interval", 0}}
                                           .dump(),
                                       "application/json");
                });
    server.Post(R"(/([^/]+)/oauth2/v2\.0/token)", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      Tenants.push_back(request.matches[1]);
      TokenRequests.push_back(request.params);
      const std::string grant = request.get_param_value("grant_type");
      const auto grantTokens = [&](const std::string& access, const std::string& refresh) {
        nlohmann::json answer{{"token_type", "Bearer"}, {"access_token", access}, {"expires_in", 3600}};
        // An empty refresh argument leaves out the ID token as well. The application grant uses
        // this, since no user and no account stand behind it.
        if (!refresh.empty()) {
          answer["refresh_token"] = refresh;
          answer["id_token"] = FakeIDToken(kADUser);
        }
        response.set_content(answer.dump(), "application/json");
      };
      // Refusals have the OAuth error form: status 400 with an error code for the program and a
      // description for people. Tests look for the AADSTS number of that description in
      // ErrorMessage.
      const auto refuse = [&](const std::string& error, const std::string& description) {
        response.status = 400;
        response.set_content(nlohmann::json{{"error", error}, {"error_description", description}}.dump(),
                             "application/json");
      };
      if (grant == "client_credentials") {
        grantTokens("app-token-5", "");
      } else if (grant == "password") {
        // The server has already decoded the form, so this comparison succeeds only if the
        // client's encoding kept each special character.
        if (request.get_param_value("password") == kADPassword)
          grantTokens("user-token-6", "refresh-token-1");
        else
          refuse("invalid_grant", "AADSTS50126: Error validating credentials due to invalid username or password.");
      } else if (grant == "refresh_token") {
        // Only the first refresh token is accepted, and the answer brings a second one. A test can
        // thus see whether the cache took over the new token; presenting the second one here would
        // be refused.
        if (request.get_param_value("refresh_token") == "refresh-token-1")
          grantTokens("refreshed-token-7", "refresh-token-2");
        else
          refuse("invalid_grant", "AADSTS70000: The refresh token has expired.");
      } else if (grant == "authorization_code") {
        if (request.get_param_value("code") == "browser-code-8")
          grantTokens("browser-token-9", "refresh-token-1");
        else
          refuse("invalid_grant", "AADSTS70008: The code is unknown.");
      } else if (grant == "urn:ietf:params:oauth:grant-type:device_code") {
        // The count goes up before it is compared. With PendingPolls at 2, polls 1 and 2 are told
        // to wait and poll 3 gets the token.
        if (++DevicePolls <= PendingPolls)
          refuse("authorization_pending", "The user has not yet signed in.");
        else
          grantTokens("device-token-10", "refresh-token-1");
      } else {
        refuse("unsupported_grant_type", grant);
      }
    });
  }

  // Returns a copy made under the lock. It is empty as long as no token request has arrived, which
  // several tests use to show that nothing was sent.
  [[nodiscard]] httplib::Params LastTokenRequest() {
    const std::lock_guard lock(Lock);
    return TokenRequests.empty() ? httplib::Params() : TokenRequests.back();
  }
};

// A missing parameter reads as an empty string, so comparing it with a non-empty value fails the
// expectation without a separate presence check.
std::string TokenParam(const httplib::Params& params, const std::string& name) {
  const auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

class AzureADProviderTest : public ::testing::Test {
 protected:
  // Making certificates runs an external tool, so one set is made for the suite and shared by its
  // tests.
  static void SetUpTestSuite() { sCertificates = new TTestCertificates(); }
  static void TearDownTestSuite() {
    delete sCertificates;
    sCertificates = nullptr;
  }
  // The order matters. The authority is trusted before the server uses its certificate, the server
  // exists before its address goes into the arguments, and the provider type is registered before
  // the container is built. A provider is resolved only after all of that.
  void SetUp() override {
    // A skip in SetUp also skips the test body, but TearDown still runs, so TearDown touches only
    // process-wide settings and not fServer.
    if (!sCertificates->IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
    ASSERT_TRUE(fRoot.IsReady());
    ASSERT_FALSE(TCertificate::InstallCertFromFile(sCertificates->Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>([this](httplib::Server& server) { fFake.Routes(server); },
                                                &sCertificates->Signed);
    std::vector<std::string> arguments = fLog.Switches();
    for (const std::string& argument : {std::string("/AADAuthorityAddress"), fServer->Url("")})
      arguments.push_back(argument);
    SetProcessArguments(arguments);
    fLog.Start();
    RegisterADAuthenticationProvider();
    TQelGlobalContainer::Build();
  }
  // The dialog handler and the arguments belong to the process, not the fixture. Left in place,
  // they would reach the next test, along with the address of a server that is gone.
  void TearDown() override {
    SetTaskDialogHandler({});
    SetProcessArguments({});
  }

  // The provider as the SharePoint sign-in gets it.
  [[nodiscard]] static std::shared_ptr<IADAuthenticationProvider> Provider() {
    return TQelGlobalContainer::Resolve<IADAuthenticationProvider>();
  }

  static TTestCertificates* sCertificates;
  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  TTestDebugLog fLog;
  TTemporaryFolder fFolder;
  TFakeAzureAD fFake;
  // Declared after fFake because members are destroyed in reverse order: the server goes first,
  // while the state its handlers write to still exists.
  std::unique_ptr<TTestRESTServer> fServer;
  TScopedServiceRemoval fRemoveProvider{TQelGlobalContainer::ServiceName<IADAuthenticationProvider>()};
};

TTestCertificates* AzureADProviderTest::sCertificates = nullptr;

// The application signs in with its certificate: the assertion is a JWT
// whose signature the certificate's public key verifies, made out to the
// tenant's token endpoint.
TEST_F(AzureADProviderTest, ACertificateSignsInWithAnAssertionTheCertificatesKeyVerifies) {
  const std::string key = fFolder / "app.key";
  const std::string certificate = fFolder / "app.pem";
  // The space in the file name shows that the text after the certificate: prefix is taken whole as
  // the path.
  const std::string pfx = fFolder / "app one.pfx";
  ASSERT_EQ(RunOpenssl({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Tolvane App", "-days",
                        "2", "-keyout", key, "-out", certificate}),
            0);
  ASSERT_EQ(RunOpenssl({"openssl", "pkcs12", "-export", "-inkey", key, "-in", certificate, "-out", pfx, "-passout",
                        std::string("pass:") + kADPfxPassword}),
            0);

  const auto provider = Provider();
  // The prefix in the user name selects the certificate sign-in, and the password argument then
  // opens the PFX file. The fake answers app-token-5 only to the client_credentials grant.
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "", false, "certificate:" + pfx, kADPfxPassword),
            "app-token-5");
  EXPECT_EQ(provider->ResultCode(), 0);

  const httplib::Params request = fFake.LastTokenRequest();
  EXPECT_EQ(fFake.Tenants.back(), "contoso.onmicrosoft.com");
  EXPECT_EQ(TokenParam(request, "grant_type"), "client_credentials");
  EXPECT_EQ(TokenParam(request, "client_id"), kADApplicationID);
  EXPECT_EQ(TokenParam(request, "scope"), "https://contoso.sharepoint.com/.default");
  EXPECT_EQ(TokenParam(request, "client_assertion_type"), "urn:ietf:params:oauth:client-assertion-type:jwt-bearer");
  const std::string assertion = TokenParam(request, "client_assertion");
  // Two different dots mean that the assertion has three parts. For a text like h.c.s the dots are
  // at 1 and 3, so the claims are the substring from 2 with length 3 - 1 - 1 = 1.
  const auto firstDot = assertion.find('.');
  const auto lastDot = assertion.rfind('.');
  ASSERT_NE(firstDot, lastDot);
  const auto claims = nlohmann::json::parse(Base64URLDecode(assertion.substr(firstDot + 1, lastDot - firstDot - 1)));
  EXPECT_EQ(claims["aud"], fServer->Url("/contoso.onmicrosoft.com/oauth2/v2.0/token"));
  EXPECT_EQ(claims["iss"], kADApplicationID);
  EXPECT_EQ(claims["sub"], kADApplicationID);
  // Both claims are in seconds, so the assertion must be valid for exactly ten minutes.
  EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["nbf"].get<std::int64_t>(), 600);
  const auto header = nlohmann::json::parse(Base64URLDecode(assertion.substr(0, firstDot)));
  EXPECT_EQ(header["alg"], "RS256");
  std::string thumbprint;
  const std::string hex = OpensslFingerPrint(certificate);
  // Turns the hex text into raw bytes, two digits at a time: A1B2 becomes the bytes 161 and 178.
  // The x5t header encodes these bytes, not their hex spelling. Comparing i + 1 with the size also
  // copes with an empty text, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    thumbprint += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  EXPECT_EQ(header["x5t"], Base64URLEncode(thumbprint));

  // The key openssl takes from the PFX's certificate verifies the signature.
  const std::string fromPfx = fFolder / "from-pfx.pem";
  ASSERT_EQ(RunOpenssl({"openssl", "pkcs12", "-in", pfx, "-nokeys", "-clcerts", "-passin",
                        std::string("pass:") + kADPfxPassword, "-out", fromPfx}),
            0);
  const std::string publicKey = fFolder.WriteFile(
      "public.pem", RunToolForOutput({"openssl", "x509", "-in", fromPfx, "-pubkey", "-noout"}).Output);
  // A JWT signature covers the encoded header and claims with the dot between them, which is
  // everything before the last dot. The signature itself has to be decoded to bytes for openssl.
  const std::string signed_ = fFolder.WriteFile("signed.txt", assertion.substr(0, lastDot));
  const std::string signature = fFolder.WriteFile("signature.bin", Base64URLDecode(assertion.substr(lastDot + 1)));
  EXPECT_EQ(RunOpenssl({"openssl", "dgst", "-sha256", "-verify", publicKey, "-signature", signature, signed_}), 0);
  // A signature over anything else fails the same check, so the check is one.
  const std::string other = fFolder.WriteFile("other.txt", assertion.substr(0, lastDot) + "x");
  EXPECT_NE(RunOpenssl({"openssl", "dgst", "-sha256", "-verify", publicKey, "-signature", signature, other}), 0);

  // The signature is what makes the assertion usable, so it must not turn up in the debug log.
  EXPECT_EQ(fLog.Text().find(assertion.substr(lastDot + 1)), std::string::npos);
}

// A missing file, one that is no PFX and a wrong password are refusals
// with their reason, not errors that end the choice of sign-in method.
TEST_F(AzureADProviderTest, ACertificateFileThatCannotBeReadIsRefusedWithItsReason) {
  const std::string notPfx = fFolder.WriteFile("not.pfx", "no certificate in here");
  const auto provider = Provider();
  // The first path does not exist and the second file holds plain text. Both must give an empty
  // token with a code and a message, where an exception would fail the test.
  for (const std::string& path : {fFolder / "none.pfx", notPfx}) {
    EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "", false, "certificate:" + path, "x"), "");
    EXPECT_NE(provider->ResultCode(), 0) << path;
    EXPECT_FALSE(provider->ErrorMessage().empty()) << path;
  }
  // The file is read before the authority is contacted, so neither attempt may have reached the
  // token endpoint.
  EXPECT_TRUE(fFake.LastTokenRequest().empty());
}

// A refresh token the service no longer takes leaves the cache; the
// sign-in is refused with the service's reason.
TEST_F(AzureADProviderTest, ARefusedRefreshTokenLeavesTheCache) {
  const auto provider = Provider();
  // The account in the cache equals the user name passed below and the client id equals
  // kADApplicationID, so this entry is the one the provider tries.
  provider->SetTokenCache(
      R"({"version":1,"accounts":[{"client_id":"0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55","account":"x@y","refresh_token":"expired-refresh"}]})");
  // The empty password leaves the cached refresh token as the way in. The fake does not know that
  // token and answers with AADSTS70000.
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "", false, "x@y", ""), "");
  EXPECT_EQ(provider->ResultCode(), static_cast<std::int32_t>(adwinerror::ERROR_NOT_AUTHENTICATED));
  EXPECT_NE(provider->ErrorMessage().find("AADSTS70000"), std::string::npos);
  EXPECT_EQ(provider->SerializeTokenCache().find("expired-refresh"), std::string::npos);
}

// User name and password take the password grant; the refresh token it
// brings goes into the cache, which then signs in without a password, and a
// refused password leaves the service's reason.
TEST_F(AzureADProviderTest, ThePasswordGrantFillsTheCacheThatSignsInNextTime) {
  const auto provider = Provider();
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "", false, kADUser, kADPassword), "user-token-6");
  httplib::Params request = fFake.LastTokenRequest();
  EXPECT_EQ(fFake.Tenants.back(), "contoso.onmicrosoft.com");
  EXPECT_EQ(TokenParam(request, "grant_type"), "password");
  EXPECT_EQ(TokenParam(request, "username"), kADUser);
  EXPECT_EQ(TokenParam(request, "password"), kADPassword);
  // A user sign-in asks for more than the certificate sign-in does: offline_access is what brings
  // a refresh token, and openid and profile bring the ID token with the account name.
  EXPECT_EQ(TokenParam(request, "scope"), "https://contoso.sharepoint.com/.default offline_access openid profile");
  EXPECT_EQ(provider->Account(), kADUser);
  const std::string cache = provider->SerializeTokenCache();
  EXPECT_NE(cache.find("refresh-token-1"), std::string::npos);

  // Another provider with the cache signs in from it, silently.
  const auto next = Provider();
  next->SetTokenCache(cache);
  // The user name differs from the cached account and the password is empty, so the token can only
  // come from the cache handed over above.
  EXPECT_EQ(next->Authenticate(kADSite, "", kADApplicationID, "", false, "localuser", ""), "refreshed-token-7");
  request = fFake.LastTokenRequest();
  EXPECT_EQ(TokenParam(request, "grant_type"), "refresh_token");
  EXPECT_EQ(TokenParam(request, "refresh_token"), "refresh-token-1");
  // The account is the one that really signed in, not the localuser name passed to Authenticate.
  EXPECT_EQ(next->Account(), kADUser);
  EXPECT_NE(next->SerializeTokenCache().find("refresh-token-2"), std::string::npos);

  // This provider still has refresh-token-1 in its cache, and the fake would accept it. The empty
  // result shows that a wrong password is refused and not covered up by a silent sign-in.
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "", false, kADUser, "wrong"), "");
  EXPECT_EQ(provider->ResultCode(), static_cast<std::int32_t>(adwinerror::ERROR_NOT_AUTHENTICATED));
  EXPECT_NE(provider->ErrorMessage().find("AADSTS50126"), std::string::npos);

  // The log is read after all three sign-ins, so the search for secrets covers each of them. It
  // must name the method used but contain neither the password nor a token.
  const std::string log = fLog.Text();
  EXPECT_NE(log.find("Azure AD sign-in with user name and password."), std::string::npos);
  for (const char* const secret :
       {kADPassword, "user-token-6", "refresh-token-1", "refresh-token-2", "refreshed-token-7"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Without a cache and without dialogs nothing can sign in.
TEST_F(AzureADProviderTest, ASilentSignInWithoutCacheIsRefusedWithoutAsking) {
  const auto provider = Provider();
  // Text that cannot be parsed must not raise an error here. The provider carries on as if it had
  // no cache.
  provider->SetTokenCache("not our json");
  // The redirect would allow a browser sign-in, but showDialogs is false, so the provider has to
  // refuse instead of opening anything.
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "http://localhost", false, "localuser", ""), "");
  EXPECT_EQ(provider->ResultCode(), static_cast<std::int32_t>(adwinerror::ERROR_NOT_AUTHENTICATED));
  EXPECT_TRUE(fFake.LastTokenRequest().empty());
}

// A loopback redirect signs in in the browser: the token endpoint gets the
// code, the verifier whose SHA-256 is the challenge the browser carried, and
// the same redirect URI.
TEST_F(AzureADProviderTest, ALoopbackRedirectSignsInInTheBrowserWithPKCE) {
  // The fake browser answers first with a wrong state and then with the real code. The provider
  // must reject the first answer and keep listening for the second.
  const TFakeBrowser browser("browser-code-8", TBrowserPrelude::WrongState);
  const auto provider = Provider();
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "http://localhost:8400", true, "localuser", ""),
            "browser-token-9");
  ASSERT_EQ(browser.Addresses().size(), 1U);
  const std::string opened = browser.Addresses().front();
  EXPECT_TRUE(opened.starts_with(fServer->Url("/contoso.onmicrosoft.com/oauth2/v2.0/authorize?"))) << opened;
  EXPECT_EQ(QueryParameter(opened, "code_challenge_method"), "S256");
  EXPECT_EQ(QueryParameter(opened, "client_id"), kADApplicationID);
  EXPECT_EQ(QueryParameter(opened, "login_hint"), "localuser");
  const std::string redirect = QueryParameter(opened, "redirect_uri");
  EXPECT_TRUE(redirect.starts_with("http://localhost:")) << redirect;
  // The configured port is not simply passed on: the address in the browser's request must differ
  // from the configured one.
  EXPECT_NE(redirect, "http://localhost:8400/");

  const httplib::Params request = fFake.LastTokenRequest();
  EXPECT_EQ(TokenParam(request, "grant_type"), "authorization_code");
  EXPECT_EQ(TokenParam(request, "code"), "browser-code-8");
  // An authorization server accepts a code only with the redirect URI it was issued for, so the
  // address actually opened has to be repeated here.
  EXPECT_EQ(TokenParam(request, "redirect_uri"), redirect);
  // The challenge is computed again from the verifier sent with the code. Equality proves that
  // both requests belong to the same sign-in.
  EXPECT_EQ(ComputeCodeChallenge(TokenParam(request, "code_verifier")), QueryParameter(opened, "code_challenge"));
  EXPECT_EQ(provider->Account(), kADUser);
  // The forged answer before the real one got the error page.
  EXPECT_NE(browser.WaitForPage(1).find("No authorization code found"), std::string::npos);
}

// With a browser that never answers, the wait has to end by itself with ERROR_TIMEOUT, and no code
// means no token request.
TEST_F(AzureADProviderTest, ABrowserSignInNobodyCompletesTimesOut) {
  const TFakeBrowser browser("", TBrowserPrelude::Silent);
  std::vector<std::string> arguments = fLog.Switches();
  for (const std::string& argument :
       {std::string("/AADAuthorityAddress"), fServer->Url(""), std::string("/OAuthSignInTimeout"), std::string("1")})
    arguments.push_back(argument);
  // Setting the arguments replaces the whole list from SetUp, so the log switches and the
  // authority address are given again beside the one-second timeout.
  SetProcessArguments(arguments);
  const auto provider = Provider();
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "http://127.0.0.1", true, "", ""), "");
  EXPECT_EQ(provider->ResultCode(), static_cast<std::int32_t>(adwinerror::ERROR_TIMEOUT));
  EXPECT_TRUE(fFake.LastTokenRequest().empty());
}

// Any other redirect takes the device code: the dialog shows the code, and
// after OK the provider polls until the service grants.
TEST_F(AzureADProviderTest, TheDeviceCodeFlowShowsTheCodeAndPollsUntilGranted) {
  std::string shown;
  // The handler stands in for the dialog: it keeps the text for the checks below and answers OK,
  // which lets the polling begin.
  SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
    shown = properties.MessageText;
    return mrOk;
  });
  const auto provider = Provider();
  EXPECT_EQ(provider->Authenticate(kADSite, "", kADApplicationID, "tolvane://auth", true, "", ""), "device-token-10");
  EXPECT_NE(shown.find("WXYZ-1234"), std::string::npos) << shown;
  EXPECT_NE(shown.find("https://microsoft.example/devicelogin"), std::string::npos) << shown;
  // Two polls are answered as pending and the third is granted, so the provider must have stopped
  // right after the grant.
  EXPECT_EQ(fFake.DevicePolls, 3);
  EXPECT_EQ(TokenParam(fFake.LastTokenRequest(), "device_code"), "device-code-77");

  SetTaskDialogHandler([](TTaskDialogProperties&) { return mrCancel; });
  // The first provider now has a refresh token in its cache and might sign in without a dialog. A
  // new one starts empty and has to ask.
  const auto cancelled = Provider();
  EXPECT_EQ(cancelled->Authenticate(kADSite, "", kADApplicationID, "tolvane://auth", true, "", ""), "");
  EXPECT_EQ(cancelled->ResultCode(), static_cast<std::int32_t>(adwinerror::ERROR_CANCELLED));
  // The count is still that of the first sign-in: after Cancel the provider must not poll at all.
  EXPECT_EQ(fFake.DevicePolls, 3);
}

// The SharePoint sign-in's Azure AD method through the program's bridge:
// the password grant signs in, the next client carries the bearer token,
// and the password field keeps the password and the new cache apart.
TEST_F(AzureADProviderTest, TheSharePointAzureADMethodSignsInThroughTheBridge) {
  std::vector<std::string> arguments = fLog.Switches();
  for (const std::string& argument :
       {std::string("/AADAuthorityAddress"), fServer->Url(""), std::string("/AADApplicationID"),
        std::string(kADApplicationID), std::string("/AADRedirectURI"), std::string("http://localhost")})
    arguments.push_back(argument);
  SetProcessArguments(arguments);
  RegisterSharePointAuthenticationTypes();
  // SetUp has already built the container once. The SharePoint types were registered after that,
  // so it is built again before they are resolved.
  TQelGlobalContainer::Build();
  // The removals live until the end of the test, so these method registrations stay available
  // while the authenticator works.
  std::vector<std::unique_ptr<TScopedServiceRemoval>> removals;
  for (const char* const method : {"atHTTP", "atADAL", "atSTSWithAssertion", "atSTSWithoutAssertion"})
    removals.push_back(
        std::make_unique<TScopedServiceRemoval>(TQelGlobalContainer::ServiceName<IAuthenticationType>(method)));
  // One server plays both roles here, the SharePoint site and the sign-in authority. Its host is
  // not a SharePoint name, so this test checks the scope and not the tenant.
  TURL site = TURL::Create(fServer->Url("/sites/team"));
  site.Username = kADUser;
  site.Password = kADPassword;
  TSharePointAuthenticator authenticator(site, TAuthTypes{TAuthType::atADAL}, "", true);
  authenticator.Authenticate();
  ASSERT_TRUE(authenticator.GetAuthenticator());
  // The response does not matter. The request is made so that the probe handler can record the
  // Authorization header the client adds.
  static_cast<void>(
      authenticator.GetAuthenticator()->CreateHTTPClient("")->Post(fServer->Url("/sites/team/probe"), ""));
  EXPECT_EQ(fFake.ProbeAuthorization, "Bearer user-token-6");
  const TURL signedIn = authenticator.GetAuthenticator()->GetBaseURL();
  EXPECT_EQ(signedIn.Username, kADUser);
  // The password field comes back as password, tab, cache. The first tab splits it, and the search
  // for the refresh token starts there so that it is found in the cache part.
  const auto tab = signedIn.Password.find('\t');
  ASSERT_NE(tab, std::string::npos);
  EXPECT_EQ(signedIn.Password.substr(0, tab), kADPassword);
  EXPECT_NE(signedIn.Password.find("refresh-token-1", tab), std::string::npos);
  EXPECT_EQ(TokenParam(fFake.LastTokenRequest(), "scope"),
            fServer->Url("/.default") + " offline_access openid profile");
}

TEST(AzureADProvider, TenantsScopesAndRedirectsFollowTheHost) {
  EXPECT_EQ(TNativeADAuthenticationProvider::TenantForHost("https://Contoso.sharepoint.com/"),
            "contoso.onmicrosoft.com");
  EXPECT_EQ(TNativeADAuthenticationProvider::TenantForHost("https://contoso-my.sharepoint.com/"),
            "contoso.onmicrosoft.com");
  EXPECT_EQ(TNativeADAuthenticationProvider::TenantForHost("https://intranet.example/"), "organizations");
  EXPECT_EQ(TNativeADAuthenticationProvider::ScopeForHost("https://contoso.sharepoint.com/", ""),
            "https://contoso.sharepoint.com/.default");
  // A scope that is given wins over the one derived from the host, and the spaces around it are
  // trimmed.
  EXPECT_EQ(TNativeADAuthenticationProvider::ScopeForHost("https://x/", " Sites.Read.All "), "Sites.Read.All");
  for (const auto& [redirect, loopback] : std::vector<std::pair<std::string, bool>>{{"http://localhost:8400", true},
                                                                                    {"http://127.0.0.1/", true},
                                                                                    {"https://localhost/", false},
                                                                                    {"tolvane://auth", false},
                                                                                    {"http://example.com/", false}})
    EXPECT_EQ(TNativeADAuthenticationProvider::IsLoopbackRedirect(redirect), loopback) << redirect;
}

// ---- The service and its bridges

// Records the thread of every call; its Authenticate and ErrorMessage fail
// when asked to.
struct TCallLog {
  std::mutex Lock;
  std::vector<std::thread::id> Threads;
  std::atomic<int> Alive{0};
};
// The factory builds providers without arguments, so they share this global log. Entries stay from
// test to test until a test clears them.
TCallLog gProviderCalls;

class TRecordingProvider final : public IADAuthenticationProvider {
 public:
  TRecordingProvider() { ++gProviderCalls.Alive; }
  ~TRecordingProvider() override { --gProviderCalls.Alive; }
  TRecordingProvider(const TRecordingProvider&) = delete;
  TRecordingProvider& operator=(const TRecordingProvider&) = delete;

  std::string Authenticate(const std::string&, const std::string&, const std::string&, const std::string&, bool,
                           const std::string& userName, const std::string&) override {
    Record();
    // The user name chooses the outcome, so a test can ask for one of two error codes through the
    // normal arguments. Other names come back inside the token, which ties an answer to its
    // request.
    if (userName == "denied") throw EOSError("Access is denied.", adwinerror::ERROR_ACCESS_DENIED);
    if (userName == "refused") throw EOSError("Not signed in.", adwinerror::ERROR_NOT_AUTHENTICATED);
    return "token-for-" + userName;
  }
  std::string ErrorMessage() override {
    Record();
    throw EInvalidOperation("the provider is broken");
  }
  std::int32_t ResultCode() override {
    Record();
    return 42;
  }
  std::string SerializeTokenCache() override {
    Record();
    return fCache;
  }
  void SetTokenCache(const std::string& cache) override {
    Record();
    fCache = cache;
  }
  std::string Account() override {
    Record();
    return "account";
  }

 private:
  // Called first in each provider method, so a call that throws afterwards is recorded too. The
  // lock is needed because the test reads the list from its own thread.
  static void Record() {
    const std::lock_guard lock(gProviderCalls.Lock);
    gProviderCalls.Threads.push_back(std::this_thread::get_id());
  }
  // Has no lock of its own, since the service runs the provider calls one at a time on its worker.
  std::string fCache;
};

class AzureADServiceTest : public ::testing::Test {
 protected:
  AzureADServiceTest() {
    TADAuthenticationProviderService::SetProviderFactory([] { return std::make_shared<TRecordingProvider>(); });
  }
  // An empty factory makes CreateProvider use the native provider again. Without this, later tests
  // of the other fixture would get recording providers from the same service.
  ~AzureADServiceTest() override { TADAuthenticationProviderService::SetProviderFactory({}); }
};

// Returns the message of an EInvalidOperation, or a fixed text if nothing was thrown. Exceptions
// of other types pass through and fail the test.
std::string ProviderInvalidOperationOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EInvalidOperation& error) {
    return error.what();
  }
  return "no error";
}

TEST_F(AzureADServiceTest, IdsStartAtTwoAndAReleasedIdIsUnknown) {
  // A service of its own, not the process-wide one, so the ids start at 2 whatever tests ran
  // before.
  TADAuthenticationProviderService service;
  const std::int32_t first = service.CreateProvider();
  const std::int32_t second = service.CreateProvider();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
  service.ReleaseProvider(first);
  EXPECT_EQ(service.Authenticate(second, kADSite, "", kADApplicationID, "", false, "bob", ""), "token-for-bob");
  EXPECT_EQ(ProviderInvalidOperationOf([&] { static_cast<void>(service.ResultCode(first)); }),
            "No provider known for this id");
  EXPECT_EQ(ProviderInvalidOperationOf([&] { service.SetTokenCache(first, "c"); }), "No provider known for this id");
  // Id 2 is free again by now, but the counter only goes up, so the next id is 4.
  EXPECT_EQ(service.CreateProvider(), 4);
}

// Every call runs on the one worker thread, whichever bridge makes it; a
// failure there is raised on the caller's thread, for every kind of call.
TEST_F(AzureADServiceTest, BridgesCallOnOneWorkerThreadAndGetItsErrorsBack) {
  {
    // Other tests may have left ids of another service's worker thread in the log, and these would
    // break the comparison at the end.
    const std::lock_guard lock(gProviderCalls.Lock);
    gProviderCalls.Threads.clear();
  }
  auto first = std::make_unique<TADAuthenticationProviderBridge>();
  const auto second = std::make_shared<TADAuthenticationProviderBridge>();
  // Both bridges use the shared service, whose counter depends on earlier tests. Only the distance
  // between the two ids is certain.
  EXPECT_EQ(second->AuthID(), first->AuthID() + 1);
  EXPECT_EQ(first->Authenticate(kADSite, "", kADApplicationID, "", false, "ann", ""), "token-for-ann");
  second->SetTokenCache("cache-2");
  EXPECT_EQ(second->SerializeTokenCache(), "cache-2");
  EXPECT_EQ(second->ResultCode(), 42);

  // The id is kept before the bridge goes, because afterwards the service can only be asked for it
  // directly.
  const std::int32_t released = first->AuthID();
  first.reset();
  EXPECT_EQ(second->Account(), "account");
  EXPECT_EQ(ProviderInvalidOperationOf(
                [&] { static_cast<void>(TADAuthenticationProviderService::GetInstance().Account(released)); }),
            "No provider known for this id");

  EXPECT_EQ(ProviderInvalidOperationOf([&] { static_cast<void>(second->ErrorMessage()); }), "the provider is broken");
  for (const auto& [user, code] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"denied", adwinerror::ERROR_ACCESS_DENIED}, {"refused", adwinerror::ERROR_NOT_AUTHENTICATED}}) {
    try {
      static_cast<void>(second->Authenticate(kADSite, "", kADApplicationID, "", false, user, ""));
      ADD_FAILURE() << "no error for " << user;
    } catch (const EOSError& error) {
      // The code must survive the way from the worker to the caller, which shows that the original
      // exception is raised again and not a new one with only its text.
      EXPECT_EQ(error.ErrorCode(), code) << user;
    }
  }

  // The lock is taken only after the last call. Record needs it on the worker thread, so holding
  // it during a call would leave the caller and the worker waiting for each other.
  const std::lock_guard lock(gProviderCalls.Lock);
  ASSERT_FALSE(gProviderCalls.Threads.empty());
  for (const std::thread::id thread : gProviderCalls.Threads) {
    EXPECT_EQ(thread, gProviderCalls.Threads.front());
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

// Calls of several threads at once all arrive, one after the other.
TEST_F(AzureADServiceTest, CallsOfManyThreadsAreServedOneAfterTheOther) {
  TADAuthenticationProviderBridge bridge;
  std::vector<std::thread> threads;
  std::atomic<int> answered{0};
  // Each thread gets its own copy of i while the rest is shared by reference. Comparing the token
  // with the thread's own name would reveal answers handed to the wrong caller.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      if (bridge.Authenticate(kADSite, "", kADApplicationID, "", false, "u" + std::to_string(i), "") ==
          "token-for-u" + std::to_string(i))
        ++answered;
    });
  // All threads are joined before the count is read, and before the bridge and counter they refer
  // to go out of scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(answered, 8);
}

}  // namespace
}  // namespace qel
