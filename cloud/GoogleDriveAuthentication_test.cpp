/*
 * Runs the Google sign-in and token refresh against a local HTTPS server that plays the token
 * endpoint and the Drive API, with a fake browser standing in for the user. The fixture trusts the
 * test authority, starts the server and points the three address policies at it before each test.
 * The tests then compare what the client returned, what the server was sent and what the debug log
 * holds.
 */
#include "cloud/GoogleDriveAuthentication.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "cloud/OAuthCore.h"
#include "cloud/OAuthTesting.h"
#include "cloud/RESTTesting.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/security/Certificate.h"
#include "core/threading/CancellationToken.h"
#include "platform/OsError.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using namespace qel::testing;
using namespace std::chrono_literals;

// Google's token endpoint and Drive API; logs what they were sent.
struct TFakeGoogle {
  // The route handlers run on the server's threads while the test reads the recorded requests on
  // its own.
  std::mutex Lock;
  std::vector<httplib::Params> TokenRequests;
  std::string AboutAuthorization;
  bool AboutNamesUser = true;
  // The refresh grant's answer.
  int RefreshStatus = 200;
  // When false, a refresh still answers with valid JSON and the chosen status, but without an
  // access token.
  bool RefreshGivesToken = true;

  // The handlers capture this object, so it has to outlive the server.
  void Routes(httplib::Server& server) {
    server.Post("/token", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      TokenRequests.push_back(request.params);
      const std::string grant = request.get_param_value("grant_type");
      // The numbered values form a chain: code 1 buys access token 2 and refresh token 3, and
      // refresh token 3 buys access token 4. A mix-up of tokens therefore shows in the
      // comparisons.
      if (grant == "authorization_code" && request.get_param_value("code") == "google-code-1") {
        response.set_content(
            R"({"access_token":"google-access-2","refresh_token":"google-refresh-3","expires_in":3599})",
            "application/json");
      } else if (grant == "refresh_token" && request.get_param_value("refresh_token") == "google-refresh-3") {
        response.status = RefreshStatus;
        response.set_content(RefreshGivesToken ? R"({"access_token":"google-access-4"})" : R"({"expires_in":1})",
                             "application/json");
      } else {
        response.status = 400;
        response.set_content(R"({"error":"invalid_grant"})", "application/json");
      }
    });
    server.Get("/drive/v3/about", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      AboutAuthorization = request.get_header_value("Authorization");
      // A request for other fields gets a 400, which makes the whole sign-in throw, so a wrong
      // query cannot go unnoticed.
      if (request.get_param_value("fields") != "user(emailAddress)") response.status = 400;
      response.set_content(AboutNamesUser ? R"({"user":{"emailAddress":"bob@gmail.example"}})" : R"({"kind":"x"})",
                           "application/json");
    });
  }

  // Returns a copy taken under the lock; empty parameters mean that no token request arrived.
  [[nodiscard]] httplib::Params LastTokenRequest() {
    const std::lock_guard lock(Lock);
    return TokenRequests.empty() ? httplib::Params() : TokenRequests.back();
  }
};

std::string GoogleParam(const httplib::Params& params, const std::string& name) {
  const auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

class GoogleSignInTest : public ::testing::Test {
 protected:
  // The certificates are made once and shared by all tests of the suite, since creating them runs
  // the openssl command.
  static void SetUpTestSuite() { sCertificates = new TTestCertificates(); }
  static void TearDownTestSuite() {
    delete sCertificates;
    sCertificates = nullptr;
  }
  void SetUp() override {
    // A machine without usable openssl skips the tests rather than failing them.
    if (!sCertificates->IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
    ASSERT_TRUE(fRoot.IsReady());
    // The authority has to be among the trusted roots before the first request, or the client
    // would refuse the server's certificate.
    ASSERT_FALSE(TCertificate::InstallCertFromFile(sCertificates->Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>([this](httplib::Server& server) { fFake.Routes(server); },
                                                &sCertificates->Signed);
    // The server must be running by now, because its URLs go into the arguments. The log's
    // switches join the same list, as SetProcessArguments is called once with everything, and the
    // log starts only afterwards.
    std::vector<std::string> arguments = fLog.Switches();
    for (const std::string& argument : {std::string("/GoogleAuthorizationAddress"), fServer->Url("/o/oauth2/v2/auth"),
                                        std::string("/GoogleTokenAddress"), fServer->Url("/token"),
                                        std::string("/GoogleDriveAPIAddress"), fServer->Url("")})
      arguments.push_back(argument);
    SetProcessArguments(arguments);
    fLog.Start();
  }
  // Clears the address policies so that later tests do not inherit the URLs of a server that is
  // gone.
  void TearDown() override { SetProcessArguments({}); }

  static TTestCertificates* sCertificates;
  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  TTestDebugLog fLog;
  TFakeGoogle fFake;
  // Declared after fFake and therefore destroyed before it, so no handler can run on a dead fake.
  std::unique_ptr<TTestRESTServer> fServer;
};

TTestCertificates* GoogleSignInTest::sCertificates = nullptr;

// The consent page opens with the challenge; the listener shows the error
// page for an empty code and waits on; the token endpoint gets the code, a
// verifier whose SHA-256 is that challenge and the same redirect URI; the
// Drive API names the account.
TEST_F(GoogleSignInTest, TheSignInYieldsTheAddressAndBothTokens) {
  const TFakeBrowser browser("google-code-1", TBrowserPrelude::EmptyCode);
  const TGoogleAccount account = SignInGoogleAccount(nullptr);
  EXPECT_EQ(account.EmailAddress, "bob@gmail.example");
  EXPECT_EQ(account.RefreshToken, "google-refresh-3");
  EXPECT_EQ(account.AccessToken, "google-access-2");

  ASSERT_EQ(browser.Addresses().size(), 1U);
  const std::string opened = browser.Addresses().front();
  EXPECT_TRUE(opened.starts_with(fServer->Url("/o/oauth2/v2/auth?response_type=code&client_id="))) << opened;
  EXPECT_EQ(QueryParameter(opened, "scope"), "https://www.googleapis.com/auth/drive");
  EXPECT_EQ(QueryParameter(opened, "access_type"), "offline");
  EXPECT_EQ(QueryParameter(opened, "prompt"), "consent");
  EXPECT_EQ(QueryParameter(opened, "code_challenge_method"), "S256");
  const std::string redirect = QueryParameter(opened, "redirect_uri");
  // The port is chosen at run time, so only the fixed ends of the address are compared here; the
  // token request below must repeat it exactly.
  EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:") && redirect.ends_with("/")) << redirect;

  const httplib::Params request = fFake.LastTokenRequest();
  EXPECT_EQ(GoogleParam(request, "grant_type"), "authorization_code");
  EXPECT_EQ(GoogleParam(request, "redirect_uri"), redirect);
  // Hashes the verifier the token endpoint received and compares it with the challenge the browser
  // was given, which ties both halves of PKCE together.
  EXPECT_EQ(ComputeCodeChallenge(GoogleParam(request, "code_verifier")), QueryParameter(opened, "code_challenge"));
  EXPECT_EQ(GoogleParam(request, "client_id"), GoogleClientID());
  EXPECT_EQ(fFake.AboutAuthorization, "Bearer google-access-2");
  // Page 1 answers the empty code and page 2 the real one, which proves that the listener went on
  // after the first request.
  EXPECT_NE(browser.WaitForPage(1).find("No authorization code found in the request."), std::string::npos);
  EXPECT_NE(browser.WaitForPage(2).find("Authorization code received."), std::string::npos);

  const std::string log = fLog.Text();
  // Finding an expected line first shows that the log was written; only then does the absence of
  // the secrets mean anything.
  EXPECT_NE(log.find("Refresh token and access token were received."), std::string::npos);
  for (const char* const secret : {"google-code-1", "google-refresh-3", "google-access-2"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// The address is optional: an answer with status 200 but no user must not cost the tokens already
// received.
TEST_F(GoogleSignInTest, AnAboutAnswerWithoutUserKeepsTheTokens) {
  fFake.AboutNamesUser = false;
  const TFakeBrowser browser("google-code-1");
  const TGoogleAccount account = SignInGoogleAccount(nullptr);
  EXPECT_EQ(account.EmailAddress, "");
  EXPECT_EQ(account.RefreshToken, "google-refresh-3");
  EXPECT_EQ(account.AccessToken, "google-access-2");
}

TEST_F(GoogleSignInTest, ARefusedCodeRaisesThroughTheStatusCheck) {
  const TFakeBrowser browser("unknown-code");
  try {
    static_cast<void>(SignInGoogleAccount(nullptr));
    ADD_FAILURE() << "signed in";
  } catch (const EOSError& error) {
    // The fake answers an unknown code with 400, which has no case of its own in CheckHTTPStatus
    // and so becomes code 1.
    EXPECT_EQ(error.ErrorCode(), 1U);
  }
}

// Nobody answers in the browser: cancelling ends the wait within a slice
// and leaves an empty account.
TEST_F(GoogleSignInTest, CancellingReturnsSoonWithAnEmptyAccount) {
  const TFakeBrowser browser("", TBrowserPrelude::Silent);
  const auto token = TCustomCancellationToken::Construct();
  auto signIn = std::async(std::launch::async, [&] { return SignInGoogleAccount(token.get()); });
  // Still running after half a second means the sign-in is really waiting, so the cancellation
  // below interrupts a wait and not a finished call.
  EXPECT_EQ(signIn.wait_for(500ms), std::future_status::timeout);
  const auto cancelled = std::chrono::steady_clock::now();
  token->Cancel();
  const TGoogleAccount account = signIn.get();
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 400ms);
  EXPECT_TRUE(account.EmailAddress.empty() && account.RefreshToken.empty() && account.AccessToken.empty());
  // No token request may have been sent, since no code ever arrived.
  EXPECT_TRUE(fFake.LastTokenRequest().empty());
}

TEST_F(GoogleSignInTest, ARefreshGivesANewTokenOrTheCodeOfItsFailure) {
  EXPECT_EQ(RefreshGoogleAccessToken("google-refresh-3"), "google-access-4");
  const httplib::Params request = fFake.LastTokenRequest();
  EXPECT_EQ(GoogleParam(request, "grant_type"), "refresh_token");
  EXPECT_EQ(GoogleParam(request, "refresh_token"), "google-refresh-3");

  struct Case {
    std::string RefreshToken;
    int Status;
    bool GivesToken;
    std::uint32_t Code;
  };
  // The first case is a 200 without a token and the third a real 401, and both must give 1244.
  // "revoked" is unknown to the fake, which answers 400 by itself, hence code 1.
  for (const Case& c : {Case{"google-refresh-3", 200, false, platform::winerror::ERROR_NOT_AUTHENTICATED},
                        Case{"revoked", 400, true, 1U},
                        Case{"google-refresh-3", 401, true, platform::winerror::ERROR_NOT_AUTHENTICATED}}) {
    fFake.RefreshStatus = c.Status;
    fFake.RefreshGivesToken = c.GivesToken;
    try {
      static_cast<void>(RefreshGoogleAccessToken(c.RefreshToken));
      ADD_FAILURE() << c.Status;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.Code) << c.Status;
    }
  }
  // The first refresh succeeded, so its token was in the client's hands and must still not appear
  // in the log.
  EXPECT_EQ(fLog.Text().find("google-access-4"), std::string::npos);
}

}  // namespace
}  // namespace qel
