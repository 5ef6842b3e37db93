#pragma once
// Test support for the web view: the engine's environment for a test
// program (set before the engine starts, once per program), pages served
// from 127.0.0.1 with a log of what was asked, and the few calls a test
// makes on a page (run a script, click an element as the mouse would).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

#include "core/net/NetTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel::testing {

// The engine under a test: as root (as in CI) without its sandbox, which
// root cannot have; without the GPU, which Xvfb lacks, and with the page
// drawn by Qt Quick's software renderer rather than OpenGL; a home and cache
// folder of the program's own, so that the profile and whatever the engine
// keeps never land in the user's; requests to 127.0.0.1 past any proxy.
class TWebEngineTestEnvironment final : public ::testing::Environment {
 public:
  TWebEngineTestEnvironment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-web-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) fHome = pattern;
    ::setenv("HOME", fHome.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (fHome + "/cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (fHome + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (fHome + "/data").c_str(), 1);
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    const char* const flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", ((flags != nullptr ? std::string(flags) + " " : "") + "--disable-gpu").c_str(),
             1);
    ::setenv("QT_QUICK_BACKEND", "software", 0);
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
  }
  ~TWebEngineTestEnvironment() override {
    std::error_code ignored;
    if (!fHome.empty()) std::filesystem::remove_all(fHome, ignored);
  }
  [[nodiscard]] const std::string& Home() const { return fHome; }

 private:
  std::string fHome;
};

// Set when the program starts, before any test makes the application.
inline TWebEngineTestEnvironment* const kWebEngineTestEnvironment = [] {
  auto* const environment = new TWebEngineTestEnvironment;
  ::testing::AddGlobalTestEnvironment(environment);
  return environment;
}();

// A server on 127.0.0.1 that notes the path of every request it answers.
class TLoggingHttpServer {
 public:
  using TRoutes = std::function<void(httplib::Server&)>;
  explicit TLoggingHttpServer(const TRoutes& routes)
      : fServer([this, routes](httplib::Server& server) {
          server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            const std::lock_guard lock(fLock);
            fRequests.push_back(request.path);
          });
          // One request a connection: a connection the engine keeps open
          // would hold the server's end for its keep-alive time.
          server.set_keep_alive_max_count(1);
          routes(server);
        }) {}

  [[nodiscard]] std::string Url(std::string_view path) const { return fServer.Url(path); }
  [[nodiscard]] std::vector<std::string> Requests() const {
    const std::lock_guard lock(fLock);
    return fRequests;
  }
  [[nodiscard]] bool Saw(const std::string& path) const {
    const std::vector<std::string> requests = Requests();
    return std::find(requests.begin(), requests.end(), path) != requests.end();
  }

 private:
  mutable std::mutex fLock;
  std::vector<std::string> fRequests;
  TLoopbackHttpServer fServer;
};

// The value of a script run in the page, once it has answered.
inline QVariant RunScript(QWebEngineView& view, const QString& script) {
  QVariant result;
  bool answered = false;
  view.page()->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    answered = true;
  });
  ProcessEventsUntil([&] { return answered; });
  return result;
}

// Whether the page at the path has finished loading.
inline bool WaitForPage(QWebEngineView& view, const QString& path,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  return ProcessEventsUntil(
      [&] {
        return view.url().path() == path && RunScript(view, "document.readyState").toString() == "complete";
      },
      limit);
}

// Waits until the view shows more than one colour: the engine paints a
// loaded page a little later; whether it did within the limit.
inline bool WaitForPaintedPage(QWebEngineView& view, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return ProcessEventsUntil(
      [&] {
        const QImage picture = view.grab().toImage();
        if (picture.isNull()) return false;
        const QRgb first = picture.pixel(0, 0);
        for (int y = 0; y < picture.height(); y += 2)
          for (int x = 0; x < picture.width(); x += 2)
            if (picture.pixel(x, y) != first) return true;
        return false;
      },
      limit);
}

// A left click in the middle of the element with the id, as the mouse
// gives it; false when the page has no such element.
inline bool ClickElement(QWebEngineView& view, const QString& id) {
  const QVariantList box =
      RunScript(view, "(function() { const e = document.getElementById('" + id +
                          "'); if (!e) return []; const r = e.getBoundingClientRect();"
                          " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
          .toList();
  if (box.size() != 2) return false;
  // The page's zoom scales its coordinates into the widget's.
  const double zoom = view.zoomFactor();
  const QPoint point(static_cast<int>(box[0].toDouble() * zoom), static_cast<int>(box[1].toDouble() * zoom));
  QWidget* const target = view.focusProxy() != nullptr ? view.focusProxy() : &view;
  QTest::mouseClick(target, Qt::LeftButton, {}, point);
  return true;
}

}  // namespace qel::testing
