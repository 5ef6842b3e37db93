#include "core/net/WebRequests.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "core/Exceptions.h"
#include "core/net/NetTesting.h"
#include "tests/LoopbackPorts.h"

namespace qel {
namespace {

using testing::TLoopbackHttpServer;
using testing::TNoProxyEnvironment;

class WebRequestsTest : public ::testing::Test {
 protected:
  TNoProxyEnvironment fNoProxy;
};

TEST_F(WebRequestsTest, AJsonPostSendsTheBodyWithItsTypeAndAnswersTheStatus) {
  std::mutex lock;
  std::string body;
  std::string type;
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Post("/events/", [&](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard guard(lock);
      body = request.body;
      type = request.get_header_value("Content-Type");
      response.status = 202;
    });
  });
  const std::string json = "{\"ID\":\"\\u00e9\",\"Events\":[]}";
  EXPECT_EQ(PostJSON(server.Url("/events/"), json), 202);
  EXPECT_EQ(PostJSON(server.Url("/other/"), json), 404);
  const std::lock_guard guard(lock);
  EXPECT_EQ(body, json);
  EXPECT_EQ(type, "application/json");
}

TEST_F(WebRequestsTest, AGetSendsTheAgentAndTheHeaders) {
  std::mutex lock;
  httplib::Headers seen;
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/matomo.php", [&](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard guard(lock);
      seen = request.headers;
      response.set_content("ignored", "text/plain");
    });
  });
  EXPECT_EQ(SendGetRequest(server.Url("/matomo.php?idsite=1"), "Tolvane V1.0",
                           {"Content-Type: text/html; charset=utf-8", "Accept-Encoding:"}),
            200);
  const std::lock_guard guard(lock);
  EXPECT_EQ(seen.find("User-Agent")->second, "Tolvane V1.0");
  EXPECT_EQ(seen.find("Content-Type")->second, "text/html; charset=utf-8");
  // No compressed answer asked for (the test server drops the empty header).
  const auto encoding = seen.find("Accept-Encoding");
  EXPECT_TRUE(encoding == seen.end() || encoding->second.empty());
}

TEST_F(WebRequestsTest, ARefusedConnectionRaisesANetworkErrorWithoutTheCredentials) {
  const unsigned port = testing::FreeLoopbackPort();
  try {
    (void)PostJSON("http://user:secret@127.0.0.1:" + std::to_string(port) + "/events/", "{}");
    FAIL() << "no error";
  } catch (const ENetException& error) {
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
  }
}

TEST_F(WebRequestsTest, TheFinalAddressFollowsTheRedirects) {
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/functions/getUpdateDownloadURL.php", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/files/tolvane-99.0.tar.gz");
    });
    routes.Get("/files/tolvane-99.0.tar.gz", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("tarball", "application/gzip");
    });
  });
  EXPECT_EQ(FinalAddress(server.Url("/functions/getUpdateDownloadURL.php?article_no=1")),
            server.Url("/files/tolvane-99.0.tar.gz"));
  EXPECT_EQ(FinalAddress(server.Url("/files/tolvane-99.0.tar.gz")), server.Url("/files/tolvane-99.0.tar.gz"));
  EXPECT_THROW((void)FinalAddress(server.Url("/missing")), ENetException);
}

}  // namespace
}  // namespace qel
