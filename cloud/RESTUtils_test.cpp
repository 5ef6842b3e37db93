#include "cloud/RESTUtils.h"

#include <gtest/gtest.h>

#include <thread>

#include "cloud/RESTClient.h"
#include "cloud/RESTErrors.h"
#include "cloud/RESTTesting.h"
#include "core/security/Certificate.h"
#include "model/ShellCommand.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

using namespace qel::testing;

class RESTUtilsTest : public TCertificatesTest {
 protected:
  void SetUp() override {
    TCertificatesTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(fRoot.IsReady());
    // The CA is trusted through the program's own Root store.
    ASSERT_FALSE(TCertificate::InstallCertFromFile(Certificates().Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
  }

  static void HelloRoutes(httplib::Server& server) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("Hello", "text/plain");
    });
  }

  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
};

// How each fingerprint rule meets each kind of server certificate.
TEST_F(RESTUtilsTest, CertificateRulesAcceptOrRefuseBeforeTheRequestIsSent) {
  const TTestServerCertificate& self = Certificates().SelfSigned;
  const TTestServerCertificate& signedByCA = Certificates().Signed;
  const TTestServerCertificate& wrongHost = Certificates().WrongHost;
  std::string lowerCaseThumbprint = self.FingerPrint();
  for (char& c : lowerCaseThumbprint) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct TCase {
    const TTestServerCertificate* Certificate;
    std::string Fingerprint;
    TCertValidationErrorDetail Refusal;  // None: accepted
  };
  const std::vector<TCase> cases{
      {&self, "*", TCertValidationErrorDetail::None},
      {&self, "", TCertValidationErrorDetail::ChainBroken},
      {&self, "~" + self.FingerPrint(), TCertValidationErrorDetail::ChainBroken},
      {&self, lowerCaseThumbprint, TCertValidationErrorDetail::None},
      {&self, signedByCA.FingerPrint(), TCertValidationErrorDetail::WrongFingerPrint},
      {&signedByCA, "", TCertValidationErrorDetail::None},
      {&signedByCA, "~", TCertValidationErrorDetail::None},
      {&wrongHost, "", TCertValidationErrorDetail::WrongHost},
      {&wrongHost, "*", TCertValidationErrorDetail::None},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Certificate->CertificateFile + " with \"" + c.Fingerprint + "\"");
    TTestRESTServer server(HelloRoutes, c.Certificate);
    if (c.Refusal == TCertValidationErrorDetail::None) {
      EXPECT_EQ(TQelRESTUtils::GetDataFromREST(server.Url("/hello"), 5000, 5000, c.Fingerprint, false), "Hello");
      continue;
    }
    try {
      static_cast<void>(TQelRESTUtils::GetDataFromREST(server.Url("/hello"), 5000, 5000, c.Fingerprint, false));
      ADD_FAILURE() << "accepted";
    } catch (const ECertValidationException& refusal) {
      EXPECT_EQ(refusal.Detail(), c.Refusal) << refusal.Message();
      EXPECT_EQ(refusal.FingerPrint(), c.Certificate->FingerPrint());
    }
    EXPECT_EQ(server.Requests(), 0);
  }
}

TEST_F(RESTUtilsTest, WrongHostNamesEveryNameOfTheCertificate) {
  TTestRESTServer server(HelloRoutes, &Certificates().WrongHost);
  const auto names = RunToolForOutput(
      {"openssl", "x509", "-in", Certificates().WrongHost.CertificateFile, "-noout", "-ext", "subjectAltName"});
  try {
    static_cast<void>(TQelRESTUtils::GetDataFromREST(server.Url("/hello"), 5000, 5000, "", false));
    FAIL() << "accepted";
  } catch (const ECertValidationException& refusal) {
    EXPECT_NE(refusal.Message().find("The servername 127.0.0.1 is not covered"), std::string::npos);
    EXPECT_NE(refusal.Message().find("(files.example, files.example, backup.example)"), std::string::npos)
        << refusal.Message();
    for (const std::string name : {"files.example", "backup.example"})
      EXPECT_NE(names.Output.find("DNS:" + name), std::string::npos) << names.Output;
  }
}

TEST_F(RESTUtilsTest, SchemeInCapitalsStillRunsTheCertificateRule) {
  TTestRESTServer server(HelloRoutes, &Certificates().SelfSigned);
  const std::string url = "HTTPS://127.0.0.1:" + std::to_string(server.Port()) + "/hello";
  EXPECT_EQ(TQelRESTUtils::GetDataFromREST(url, 5000, 5000, "*", false), "Hello");
  EXPECT_THROW(static_cast<void>(TQelRESTUtils::GetDataFromREST(url, 5000, 5000, "", false)), ECertValidationException);
}

TEST_F(RESTUtilsTest, StatusAndTransferFailuresBecomeRequestErrors) {
  TTestRESTServer server(
      [](httplib::Server& routes) {
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
          response.status = 404;
          response.set_content("nothing here", "text/plain");
        });
        routes.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2500));
          response.set_content("late", "text/plain");
        });
      },
      &Certificates().SelfSigned);
  try {
    static_cast<void>(TQelRESTUtils::GetDataFromREST(server.Url("/missing"), 5000, 5000, "*", false));
    FAIL() << "no error";
  } catch (const ERequestError& error) {
    EXPECT_EQ(error.StatusCode(), 404);
    EXPECT_EQ(error.StatusText(), "Not Found");
    EXPECT_EQ(error.ResponseContent(), "nothing here");
  }
  try {
    static_cast<void>(TQelRESTUtils::GetDataFromREST(server.Url("/slow"), 5000, 1000, "*", false));
    FAIL() << "no time-out";
  } catch (const ERequestError& error) {
    EXPECT_NE(error.Message().find("12002"), std::string::npos) << error.Message();
  }
  // Port 1 on the loopback refuses; the password stays out of every text.
  const std::string url = "https://user:Secr3tWord@127.0.0.1:1/x";
  try {
    static_cast<void>(TQelRESTUtils::GetDataFromREST(url, 2000, 2000, "*", false));
    FAIL() << "connected";
  } catch (const ERequestError& error) {
    EXPECT_EQ(error.Message().find("Secr3tWord"), std::string::npos) << error.Message();
    EXPECT_EQ(error.ResponseContent().find("Secr3tWord"), std::string::npos);
  }
}

TEST_F(RESTUtilsTest, PostSendsJsonAndReadsACompressedAnswer) {
  std::string seenBody, seenType, seenEncoding;
  TTestRESTServer server(
      [&](httplib::Server& routes) {
        routes.Post("/api", [&](const httplib::Request& request, httplib::Response& response) {
          seenBody = request.body;
          seenType = request.get_header_value("Content-Type");
          seenEncoding = request.get_header_value("Accept-Encoding");
          response.set_content(std::string(5000, 'x'), "application/json");
        });
        routes.Post("/refused", [](const httplib::Request&, httplib::Response& response) {
          response.status = 500;
          response.set_content("{\"error\":\"broken\"}", "application/json");
        });
      },
      &Certificates().SelfSigned);
  const nlohmann::json body{{"searchPath", "\\\\srv\\share"}};
  EXPECT_EQ(TQelRESTUtils::PostJSONToREST(server.Url("/api"), body, 5000, 5000, false, "*", "gzip"),
            std::string(5000, 'x'));
  EXPECT_EQ(nlohmann::json::parse(seenBody), body);
  EXPECT_EQ(seenType, "application/json");
  EXPECT_NE(seenEncoding.find("gzip"), std::string::npos);
  try {
    static_cast<void>(TQelRESTUtils::PostJSONToREST(server.Url("/refused"), std::string("{}"), 5000, 5000, false, "*"));
    FAIL() << "no error";
  } catch (const ERequestError&) {
    FAIL() << "a refused POST is no transfer failure";
  } catch (const ERESTException& error) {
    EXPECT_EQ(error.Message(),
              "Error in RestRequest: Internal Server Error. StatusCode = 500. Request body = {\"error\":\"broken\"}");
  }
}

TEST_F(RESTUtilsTest, JsonAnswersMustBeObjects) {
  TTestRESTServer server(
      [](httplib::Server& routes) {
        routes.Get("/object", [](const httplib::Request&, httplib::Response& r) { r.set_content("{\"a\":1}", "application/json"); });
        routes.Get("/array", [](const httplib::Request&, httplib::Response& r) { r.set_content("[]", "application/json"); });
        routes.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("Healthy", "text/plain"); });
        routes.Get("/deep", [](const httplib::Request&, httplib::Response& r) {
          r.set_content(std::string(10000, '[') + std::string(10000, ']'), "application/json");
        });
      },
      &Certificates().SelfSigned);
  EXPECT_EQ(TQelRESTUtils::GetJSONFromREST(server.Url("/object"), 0, 0, "*"), nlohmann::json({{"a", 1}}));
  EXPECT_THROW(static_cast<void>(TQelRESTUtils::GetJSONFromREST(server.Url("/array"), 0, 0, "*")), EInvalidCast);
  EXPECT_EQ(TQelRESTUtils::GetJSONFromREST(server.Url("/text"), 0, 0, "*"), std::nullopt);
  EXPECT_EQ(TQelRESTUtils::GetJSONFromREST(server.Url("/deep"), 0, 0, "*"), std::nullopt);
}

TEST_F(RESTUtilsTest, DeleteAndPatchReachTheServer) {
  std::vector<std::string> seen;
  TTestRESTServer server(
      [&](httplib::Server& routes) {
        routes.Delete("/item", [&](const httplib::Request& request, httplib::Response& response) {
          seen.push_back("DELETE " + request.get_header_value("Content-Type"));
          response.status = 404;
          response.set_content("gone already", "text/plain");
        });
        routes.Patch("/item", [&](const httplib::Request& request, httplib::Response&) {
          seen.push_back("PATCH " + request.body);
        });
      },
      &Certificates().SelfSigned);
  EXPECT_EQ(TQelRESTUtils::DeleteFromREST(server.Url("/item"), "*"), "gone already");
  TQelRESTUtils::PATCHFireAndForgetToREST(server.Url("/item"), "{\"n\":1}", "*");
  EXPECT_EQ(seen, (std::vector<std::string>{"DELETE application/json", "PATCH {\"n\":1}"}));
}

}  // namespace
}  // namespace qel
