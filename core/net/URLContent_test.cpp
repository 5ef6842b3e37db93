#include "core/net/URLContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/net/InternetErrors.h"
#include "core/net/NetTesting.h"
#include "core/net/ResponseText.h"
#include "platform/OsError.h"
#include "tests/LoopbackPorts.h"

namespace qel {
namespace {

using testing::TLoopbackHttpServer;
using testing::TNoProxyEnvironment;
using testing::TScopedEnvironment;
using testing::TSilentListener;

TEST(DecodeResponseText, DecodesByCharset_UTF8WithoutOne) {
  struct TCase {
    const char* name;
    std::string bytes;
    const char* contentType;
    std::string text;
  };
  const TCase cases[] = {
      {"no charset", "gr\xC3\xBC\xC3\x9F", "text/xml", "gr\xC3\xBC\xC3\x9F"},
      {"no content type", "gr\xC3\xBC\xC3\x9F", "", "gr\xC3\xBC\xC3\x9F"},
      {"latin-1", "gr\xFC\xDF", "text/plain; charset=ISO-8859-1", "gr\xC3\xBC\xC3\x9F"},
      {"quoted, upper case", "gr\xFC\xDF", "text/plain;CHARSET=\"windows-1252\"", "gr\xC3\xBC\xC3\x9F"},
      {"other parameter first", std::string("\0h\0i", 4), "text/plain; format=flowed; charset=utf-16be", "hi"},
      {"utf-16 mark over the charset", std::string("\xFF\xFEh\0i\0", 6), "text/plain; charset=iso-8859-1", "hi"},
      {"utf-8 mark dropped", "\xEF\xBB\xBFok", "text/plain", "ok"},
      {"unknown charset", "gr\xC3\xBC\xC3\x9F", "text/plain; charset=x-no-such-set", "gr\xC3\xBC\xC3\x9F"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(DecodeResponseText(item.bytes, item.contentType, 100), item.text);
  }
}

TEST(DecodeResponseText, KeepsAtMostTheMaximumOfCharacters) {
  // Two-byte characters are not cut in half.
  EXPECT_EQ(DecodeResponseText("\xC3\xA4\xC3\xB6\xC3\xBC", "text/plain", 2), "\xC3\xA4\xC3\xB6");
  EXPECT_EQ(DecodeResponseText("abc", "text/plain", 0), "");
  EXPECT_EQ(DecodeResponseText("abc", "text/plain", 5), "abc");
}

class GetURLContentTest : public ::testing::Test {
 protected:
  TNoProxyEnvironment fNoProxy;
};

TEST_F(GetURLContentTest, ReadsTheBodyByItsCharset_AndSendsAgentAndCacheHeaders) {
  std::mutex lock;
  httplib::Headers seen;
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/version.xml", [&](const httplib::Request& request, httplib::Response& response) {
      const std::scoped_lock guard(lock);
      seen = request.headers;
      response.set_content("<version>gr\xFC\xDF</version>", "text/xml; charset=ISO-8859-1");
    });
  });

  for (const bool noCache : {false, true}) {
    SCOPED_TRACE(noCache ? "no cache" : "cache");
    EXPECT_EQ(GetURLContent(server.Url("/version.xml"), noCache, 0x7FFFFFFF), "<version>gr\xC3\xBC\xC3\x9F</version>");
    const std::scoped_lock guard(lock);
    const auto agent = seen.find("User-Agent");
    ASSERT_NE(agent, seen.end());
    EXPECT_EQ(agent->second.rfind(TProductInfo::Title() + "/", 0), 0U) << agent->second;
    EXPECT_EQ(seen.count("Pragma") == 1 && seen.find("Pragma")->second == "no-cache", noCache);
    EXPECT_EQ(seen.count("Cache-Control") == 1 && seen.find("Cache-Control")->second == "no-cache", noCache);
  }
}

TEST_F(GetURLContentTest, AnEndlessBodyEndsAtTheMaximum) {
  TLoopbackHttpServer server([](httplib::Server& routes) {
    routes.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain; charset=utf-8", [](std::size_t, httplib::DataSink& sink) {
        // "ä" is two bytes: a cut by bytes would end in half a character.
        static const std::string block = [] {
          std::string text;
          for (int i = 0; i < 512; ++i) text += "\xC3\xA4";
          return text;
        }();
        return sink.write(block.data(), block.size());
      });
    });
  });

  const auto started = std::chrono::steady_clock::now();
  const std::string text = GetURLContent(server.Url("/endless"), false, 100);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "\xC3\xA4";
  EXPECT_EQ(text, expected);
}

TEST_F(GetURLContentTest, FailuresRaise_NamingTheAddressWithoutCredentials) {
  TLoopbackHttpServer server([](httplib::Server& routes) {
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("<html>error page</html>", "text/html");
    });
    routes.Get("/proxy-auth", [](const httplib::Request&, httplib::Response& response) { response.status = 407; });
  });
  const std::string closed = "127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + "/version.xml";
  struct TCase {
    std::string address;
    std::string shownAddress;
    std::uint32_t errorCode;
  };
  const std::string credentials = "http://user:pa55word@127.0.0.1:" + std::to_string(server.Port());
  const TCase cases[] = {
      {credentials + "/missing", server.Url("/missing"), platform::winerror::ERROR_FILE_NOT_FOUND},
      {credentials + "/proxy-auth", server.Url("/proxy-auth"), platform::winerror::ERROR_ACCESS_DENIED},
      {"http://user:pa55word@" + closed, "http://" + closed, interneterror::ERROR_INTERNET_CANNOT_CONNECT},
      {"ftp://127.0.0.1/version.xml", "ftp://127.0.0.1/version.xml", interneterror::ERROR_INTERNET_UNRECOGNIZED_SCHEME},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.shownAddress);
    try {
      static_cast<void>(GetURLContent(item.address, true, 1000));
      ADD_FAILURE() << "no exception";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), item.errorCode);
      EXPECT_NE(error.Message().find(item.shownAddress), std::string::npos) << error.Message();
      EXPECT_EQ(error.Message().find("pa55word"), std::string::npos) << error.Message();
    }
  }
}

TEST_F(GetURLContentTest, AServerThatFallsSilentTimesOut) {
  const TSilentListener silent;
  const auto started = std::chrono::steady_clock::now();
  try {
    static_cast<void>(GetURLContent(silent.Url("/version.xml"), false, 1000));
    ADD_FAILURE() << "no exception";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), interneterror::ERROR_INTERNET_TIMEOUT) << error.Message();
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::seconds(14));
  EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST(GetURLContent, GoesThroughTheProxyOfTheEnvironment) {
  TLoopbackHttpServer proxy([](httplib::Server& routes) {
    // A proxy is asked for the whole address.
    routes.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("proxied " + request.target, "text/plain");
    });
  });
  // Nobody listens there: only the proxy can answer.
  const std::string address = "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + "/version.xml";
  const TScopedEnvironment noProxy("no_proxy", std::nullopt);
  const TScopedEnvironment noProxyUpper("NO_PROXY", std::nullopt);
  const TScopedEnvironment httpProxy("http_proxy", proxy.Url(""));
  EXPECT_EQ(GetURLContent(address, false, 1000), "proxied " + address);
}

}  // namespace
}  // namespace qel
