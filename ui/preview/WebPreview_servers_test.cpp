// The web preview against two servers on 127.0.0.1: one stands for the
// Drive site, the other for any other site its page uses.
#include "ui/preview/WebPreview.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <QtWebEngineWidgets/QWebEngineView>

#include "core/net/NetTesting.h"
#include "ui/preview/FilePreview.h"
#include "ui/web/WebTesting.h"

// The browser engine frees some of its objects through a base class of
// another size, which the address checker would stop at.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0:fast_unwind_on_malloc=0"; }
// Qt keeps a gesture recogniser of the PDF view's scroller and its page
// renderer's thread, and the browser engine its own objects, until the
// process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QScroller::grabGesture\nleak:QPdfPageRenderer\nleak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace qel {
namespace {

using testing::ProcessEventsUntil;

// The "Authorization" header of each request, by path ("" without one).
class TRecordingServer {
 public:
  explicit TRecordingServer(std::string page = {})
      : fServer([this, page](httplib::Server& server) {
          server.set_keep_alive_max_count(1);
          server.Get(".*", [this, page](const httplib::Request& request, httplib::Response& response) {
            {
              const std::lock_guard lock(fLock);
              fSeen[request.path] = request.get_header_value("Authorization");
            }
            if (request.path == "/page.html")
              response.set_content(page, "text/html");
            else
              response.set_content("body { color: black; }", "text/css");
          });
        }) {}

  [[nodiscard]] std::string Url(std::string_view path) const { return fServer.Url(path); }
  [[nodiscard]] std::optional<std::string> HeaderOf(const std::string& path) const {
    const std::lock_guard lock(fLock);
    const auto found = fSeen.find(path);
    return found == fSeen.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  mutable std::mutex fLock;
  std::map<std::string, std::string> fSeen;
  testing::TLoopbackHttpServer fServer;
};

class WebPreviewServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fDrive = std::make_unique<TRecordingServer>("<html><head><link rel=\"stylesheet\" href=\"/drive.css\">"
                                                "<link rel=\"stylesheet\" href=\"" +
                                                fOther.Url("/other.css") + "\"></head><body>Drive</body></html>");
    SetGoogleDriveAddress(fDrive->Url(""));
    fHost.resize(400, 300);
    fHost.show();
  }
  void TearDown() override {
    SetGoogleDriveAddress({});
    SetGoogleAccessTokenSource(nullptr);
  }
  // Loads the Drive page and waits for both style sheets to be asked for.
  void LoadDrivePage() {
    const auto handler = New<TEdgePreviewHandler>();
    ASSERT_TRUE(handler->Load(fHost, fDrive->Url("/page.html")));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return fDrive->HeaderOf("/drive.css").has_value() && fOther.HeaderOf("/other.css").has_value(); },
        std::chrono::seconds(60)));
    handler->Unload();
  }

  TRecordingServer fOther;
  std::unique_ptr<TRecordingServer> fDrive;
  TQelFilePreview fHost;
};

TEST_F(WebPreviewServersTest, OnlyRequestsToTheDriveHostCarryTheBearerToken) {
  SetGoogleAccessTokenSource([] { return std::string("token-123"); });
  LoadDrivePage();
  EXPECT_EQ(fDrive->HeaderOf("/page.html"), "Bearer token-123");
  EXPECT_EQ(fDrive->HeaderOf("/drive.css"), "Bearer token-123");
  EXPECT_EQ(fOther.HeaderOf("/other.css"), "");
}

TEST_F(WebPreviewServersTest, WithoutSignInOrWhenTheRefreshFailsNoRequestCarriesAHeader) {
  LoadDrivePage();
  EXPECT_EQ(fDrive->HeaderOf("/page.html"), "");
  EXPECT_EQ(fDrive->HeaderOf("/drive.css"), "");

  TRecordingServer again("<html><body>again</body></html>");
  SetGoogleDriveAddress(again.Url(""));
  SetGoogleAccessTokenSource([]() -> std::string { throw std::runtime_error("the refresh was refused"); });
  const auto handler = New<TEdgePreviewHandler>();
  ASSERT_TRUE(handler->Load(fHost, again.Url("/page.html")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return again.HeaderOf("/page.html").has_value(); }, std::chrono::seconds(60)));
  EXPECT_EQ(again.HeaderOf("/page.html"), "");
}

TEST_F(WebPreviewServersTest, APageOfAnotherSiteGetsNoTokenEvenWhenSignedIn) {
  SetGoogleAccessTokenSource([] { return std::string("token-123"); });
  TRecordingServer site("<html><head><link rel=\"stylesheet\" href=\"" + fDrive->Url("/drive.css") +
                        "\"></head><body>elsewhere</body></html>");
  const auto handler = New<TEdgePreviewHandler>();
  ASSERT_TRUE(handler->Load(fHost, site.Url("/page.html")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return fDrive->HeaderOf("/drive.css").has_value(); }, std::chrono::seconds(60)));
  EXPECT_EQ(site.HeaderOf("/page.html"), "");
  // Only a preview of a Drive page signs its requests.
  EXPECT_EQ(fDrive->HeaderOf("/drive.css"), "");
}

}  // namespace
}  // namespace qel
