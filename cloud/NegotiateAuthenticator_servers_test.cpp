/*
 * Runs Negotiate sign-in against a Kerberos test realm and a local HTTP server. The realm is
 * created once and shared by the suite, so each test first puts the user into the signed-in or
 * signed-out state it needs. The server's handler records the Authorization header and answers
 * with the principal or a 401, which lets the tests check both what was sent and what came back.
 * The last test needs no server and calls FirstLegToken directly.
 */
#include "cloud/NegotiateAuthenticator.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "cloud/KerberosTesting.h"
#include "cloud/RESTErrors.h"
#include "cloud/RESTTesting.h"
#include "cloud/RESTUtils.h"

namespace qel {
namespace {

using namespace qel::testing;

class NegotiateTest : public TCertificatesTest {
 protected:
  static void SetUpTestSuite() {
    sRealm = std::make_unique<TKerberosRealm>();
    TCertificatesTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    TCertificatesTest::TearDownTestSuite();
    sRealm.reset();
  }
  void SetUp() override {
    // A realm that could not be set up skips the tests with its reason instead of failing them.
    // GTEST_SKIP returns, so the base class's SetUp does not run then.
    if (!sRealm->Error().empty()) GTEST_SKIP() << sRealm->Error();
    TCertificatesTest::SetUp();
  }

  // Answers 200 with the signed-in principal, else 401 with a challenge;
  // keeps every Authorization header it saw.
  void Routes(httplib::Server& server) {
    server.Get("/api/v1/ConnectionCheck", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string header = request.get_header_value("Authorization");
      {
        // The handler runs on a server thread. The header is stored before the answer goes out, so
        // a test finds it once its request has returned.
        const std::lock_guard lock(fLock);
        fHeaders.push_back(header);
      }
      if (const auto principal = AcceptNegotiateToken(header)) {
        response.set_content(*principal, "text/plain");
      } else {
        response.status = 401;
        response.set_header("WWW-Authenticate", "Negotiate");
      }
    });
  }

  static inline std::unique_ptr<TKerberosRealm> sRealm;
  TNoProxyForLoopback fNoProxy;
  std::mutex fLock;
  std::vector<std::string> fHeaders;
};

TEST_F(NegotiateTest, EveryRequestCarriesAFreshTokenTheServiceAccepts) {
  ASSERT_TRUE(sRealm->SignInUser()) << sRealm->Error();
  // The server is local to the test and so is destroyed before the fixture members its handler
  // writes to.
  TTestRESTServer server([this](httplib::Server& s) { Routes(s); }, &Certificates().SelfSigned);
  const std::string url = server.Url("/api/v1/ConnectionCheck", "localhost");
  EXPECT_EQ(TQelRESTUtils::GetDataFromREST(url, 5000, 5000, "*", true), TKerberosRealm::kUser);
  EXPECT_EQ(TQelRESTUtils::GetDataFromREST(url, 5000, 5000, "*", true), TKerberosRealm::kUser);
  // Exactly two: a bare first attempt repeated after a 401 would have left more entries.
  ASSERT_EQ(fHeaders.size(), 2u);
  EXPECT_NE(fHeaders[0], fHeaders[1]);
  for (const std::string& header : fHeaders) {
    EXPECT_TRUE(header.starts_with("Negotiate "));
    // A line break from a wrapping Base64 encoder would split the header.
    EXPECT_EQ(header.find_first_of("\r\n"), std::string::npos);
  }
  sRealm->SignOutUser();
}

TEST_F(NegotiateTest, WithoutATicketNoHeaderGoesAndTheServerDecides) {
  // Signs out itself, so the result does not depend on which test ran before.
  sRealm->SignOutUser();
  TTestRESTServer server([this](httplib::Server& s) { Routes(s); }, &Certificates().SelfSigned);
  try {
    static_cast<void>(
        TQelRESTUtils::GetDataFromREST(server.Url("/api/v1/ConnectionCheck", "localhost"), 5000, 5000, "*", true));
    FAIL() << "signed in";
  } catch (const ERequestError& error) {
    EXPECT_EQ(error.StatusCode(), 401);
  }
  // A missing header reads as an empty string: one request did go out, without a token, and was
  // not repeated.
  EXPECT_EQ(fHeaders, std::vector<std::string>{""});
}

TEST_F(NegotiateTest, AnUnknownServiceFailsWithTheGssStatus) {
  // The ticket is needed to get as far as the service name; without one FirstLegToken returns
  // nothing and does not throw.
  ASSERT_TRUE(sRealm->SignInUser()) << sRealm->Error();
  try {
    static_cast<void>(TNegotiateAuthenticator::FirstLegToken("unknown.tolvane.test"));
    FAIL() << "a token for a service the realm does not know";
  } catch (const ENegotiateAuthenticatorException& error) {
    EXPECT_NE(error.Status(), 0u);
    EXPECT_TRUE(error.Message().starts_with("Error in initialization of security context.")) << error.Message();
  }
  sRealm->SignOutUser();
}

}  // namespace
}  // namespace qel
