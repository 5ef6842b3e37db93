#include "core/net/URLExists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "core/net/NetTesting.h"
#include "tests/LoopbackPorts.h"

namespace qel {
namespace {

using testing::TLoopbackHttpServer;
using testing::TNoProxyEnvironment;
using testing::TSilentListener;

class URLExistsTest : public ::testing::Test {
 protected:
  TNoProxyEnvironment fNoProxy;
};

TEST_F(URLExistsTest, TrueFor200AndRedirects_FalseForOtherAnswers) {
  std::atomic<int> heads{0};
  std::atomic<int> redirectTargetHits{0};
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    // HEAD requests are answered by the GET routes, without their bodies.
    routes.Get(R"(/status/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
      if (request.method == "HEAD") ++heads;
      response.status = std::stoi(request.matches[1]);
      if (response.status == 301 || response.status == 302) response.set_header("Location", "/missing");
    });
    routes.Get("/missing", [&](const httplib::Request&, httplib::Response& response) {
      ++redirectTargetHits;
      response.status = 404;
    });
  });

  struct TCase {
    int status;
    bool exists;
  };
  for (const TCase& item : {TCase{200, true}, TCase{301, true}, TCase{302, true}, TCase{204, false},
                            TCase{304, false}, TCase{404, false}, TCase{500, false}}) {
    SCOPED_TRACE(item.status);
    EXPECT_EQ(URLExists(server.Url("/status/" + std::to_string(item.status))), item.exists);
  }
  EXPECT_EQ(heads.load(), 7);
  // The redirect's own answer counts, not where it leads.
  EXPECT_EQ(redirectTargetHits.load(), 0);
}

TEST_F(URLExistsTest, FalseWithinAboutThreeSecondsWithoutAnAnswer) {
  const TSilentListener silent;
  const std::string refused = "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + "/";
  for (const std::string& address : {silent.Url("/"), refused, std::string("http://")}) {
    SCOPED_TRACE(address);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(URLExists(address));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
  }
}

}  // namespace
}  // namespace qel
