/*
 * Runs whole sign-ins against a local server that plays the token endpoint and the Drive API, with
 * a fake browser supplying the code. The fixture trusts the test certificate, points the process
 * arguments at the server and owns the controls and record a helper writes to. Results arrive
 * through the main thread's queue, so each test has to pump it with PumpUntil before checking an
 * outcome.
 */
#include "ui/locations/GoogleAuthHelper.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include "cloud/OAuthTesting.h"
#include "cloud/RESTTesting.h"
#include "core/CommandLine.h"
#include "core/MainThreadQueue.h"
#include "core/security/Certificate.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using namespace qel::testing;

// Google's token endpoint and Drive API for one account.
void GoogleRoutes(httplib::Server& server) {
  // Only the code the fake browser hands over in the successful tests earns tokens; any other gets
  // status 400.
  server.Post("/token", [](const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("code") != "helper-code-1") {
      response.status = 400;
      return;
    }
    response.set_content(R"({"access_token":"helper-access-2","refresh_token":"helper-refresh-3"})",
                         "application/json");
  });
  server.Get("/drive/v3/about", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"user":{"emailAddress":"carol@gmail.example"}})", "application/json");
  });
}

class GoogleAuthHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Missing certificates skip the test, while a registry or certificate store that cannot be set
    // up fails it.
    if (!fCertificates.IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
    ASSERT_TRUE(fRoot.IsReady());
    ASSERT_FALSE(TCertificate::InstallCertFromFile(fCertificates.Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>(GoogleRoutes, &fCertificates.Signed);
    // Both addresses lead to the local server; the API one is a bare base, to which the
    // /drive/v3/about route belongs.
    SetProcessArguments({"/GoogleTokenAddress", fServer->Url("/token"), "/GoogleDriveAPIAddress", fServer->Url("")});
    // Starts disabled, so an enabled OK later can only come from the helper.
    fOk.setEnabled(false);
  }
  // The arguments belong to the whole process and would otherwise reach the next test.
  void TearDown() override { SetProcessArguments({}); }

  // Runs the main thread's queue and events until the condition holds or
  // the time is up.
  static bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    // The test itself occupies the main thread, so a queued OnTokenReceived runs only when pumped
    // here. The condition is evaluated once more after the loop, so one that comes true in the
    // last round still counts.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
      PumpMainThreadQueue(std::chrono::milliseconds(20));
      QApplication::processEvents();
    }
    return condition();
  }

  TTestCertificates fCertificates;
  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  // Declared after fCertificates, whose Signed member it is given by pointer, so the server is
  // destroyed first.
  std::unique_ptr<TTestRESTServer> fServer;
  TGoogleAccount fAccount;
  QPushButton fOk;
  QPushButton fAuth;
  QLabel fEmail;
  int fSuccesses = 0;
};

TEST_F(GoogleAuthHelperTest, ASignInFillsTheRecordEnablesOKAndCallsTheHandlerOnce) {
  const TFakeBrowser browser("helper-code-1");
  TGoogleAuthHelper helper(&fAccount, &fOk, &fEmail, &fAuth, [this] { ++fSuccesses; });
  helper.Authenticate();
  // Nothing has pumped the queue yet, so even a very fast sign-in cannot have changed these two
  // values.
  EXPECT_FALSE(fAuth.isEnabled());
  EXPECT_EQ(fEmail.text().toStdString(), "Authentication is in progress...");
  ASSERT_TRUE(PumpUntil([this] { return fSuccesses > 0; }));
  EXPECT_EQ(fSuccesses, 1);
  EXPECT_TRUE(fOk.isEnabled());
  EXPECT_TRUE(fAuth.isEnabled());
  EXPECT_EQ(fEmail.text().toStdString(), "carol@gmail.example");
  EXPECT_EQ(fAccount.EmailAddress, "carol@gmail.example");
  EXPECT_EQ(fAccount.RefreshToken, "helper-refresh-3");
  EXPECT_EQ(fAccount.AccessToken, "helper-access-2");
}

// The dialog closed while the browser waits: nothing arrives later, the
// record stays and OK stays disabled.
TEST_F(GoogleAuthHelperTest, CancellingLeavesTheRecordAndKeepsOKDisabled) {
  const TFakeBrowser browser("", TBrowserPrelude::Silent);
  fAccount.EmailAddress = "before@example";
  TGoogleAuthHelper helper(&fAccount, &fOk, &fEmail, &fAuth, [this] { ++fSuccesses; });
  helper.Authenticate();
  // Waits until the browser has been given an address, so the cancel hits a sign-in already under
  // way.
  ASSERT_TRUE(PumpUntil([&] { return !browser.Addresses().empty(); }));
  helper.CancelWork();
  // False is the expected result: the full 1000 ms pass with the queue being pumped and the
  // handler never runs.
  EXPECT_FALSE(PumpUntil([this] { return fSuccesses > 0; }, 1000));
  EXPECT_FALSE(fOk.isEnabled());
  EXPECT_EQ(fAccount.EmailAddress, "before@example");
}

// The kit's dialog gets the account through the sign-in it installs.
TEST_F(GoogleAuthHelperTest, TheDialogsSignInHandsTheAccountOver) {
  const TFakeBrowser browser("helper-code-1");
  TGoogleSignIn signIn;
  // An optional tells a handler that has not run from one that received an empty account.
  std::optional<TGoogleAccount> received;
  signIn.Authenticate([&](const TGoogleAccount& account) { received = account; });
  ASSERT_TRUE(PumpUntil([&] { return received.has_value(); }));
  EXPECT_EQ(received->EmailAddress, "carol@gmail.example");
  EXPECT_EQ(received->RefreshToken, "helper-refresh-3");
}

}  // namespace
}  // namespace qel
