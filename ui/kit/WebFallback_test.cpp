/*
 * Drives the fallback window end to end against a loopback HTTP server, with the test thread as
 * the GUI thread. A load returns at once, so the tests pump events until the label, empty at
 * first, gets its text. One server path answers at once and another late, which lets a second load
 * overtake the first. The tests outside the fixture need no server: one measures the window
 * against the screen, the other feeds addresses to the domain check.
 */
#include "ui/kit/WebFallback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "core/net/NetTesting.h"
#include "ui/kit/HtmlLabel.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

class WebFallbackTest : public ::testing::Test {
 protected:
  // Built before the server and destroyed after it, since members are built in order and destroyed
  // in reverse.
  testing::TNoProxyEnvironment fNoProxy;
  testing::TLoopbackHttpServer fServer{[](httplib::Server& server) {
    server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<p>Tell us what you think of <b>Tolvane</b> "
          "\xE2\x80\x93 thank you.</p>",
          "text/html; charset=utf-8");
    });
    // Half a second leaves a load of /page started right afterwards time to finish first.
    server.Get("/late", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(500ms);
      response.set_content("late", "text/html");
    });
  }};
};

TEST_F(WebFallbackTest, ShowsTheBodyOnceItArrives) {
  TQelWebFallback window;
  window.LoadUrl(fServer.Url("/page"));
  window.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !window.Label().Text().empty(); }));
  EXPECT_EQ(window.Label().Text(),
            "<p>Tell us what you think of <b>Tolvane</b> \xE2\x80\x93 thank "
            "you.</p>");
  window.setWindowTitle("Feedback");
  EXPECT_TRUE(testing::SaveScreenshot(window, "web_fallback"));
}

TEST_F(WebFallbackTest, FailuresShowErrorAndTheReason) {
  // The first address has no handler on the server, the second names a port where no listener is
  // expected: an HTTP error status and a failed connection.
  for (const std::string& url : {fServer.Url("/missing"), std::string("http://127.0.0.1:1/refused")}) {
    TQelWebFallback window;
    window.LoadUrl(url);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !window.Label().Text().empty(); })) << url;
    // With start position 0, rfind can match only at the front, so 0 means the text begins with
    // the prefix.
    EXPECT_EQ(window.Label().Text().rfind("Error: ", 0), 0u) << window.Label().Text();
    EXPECT_GT(window.Label().Text().size(), std::string("Error: ").size());
  }
}

TEST_F(WebFallbackTest, ASilentServerNeitherHoldsTheWindowNorKeepsItWaitingForEver) {
  const testing::TSilentListener silent;
  TQelWebFallback window;
  const auto start = std::chrono::steady_clock::now();
  window.LoadUrl(silent.Url("/never"));
  window.show();
  // The window is up before the server has said anything.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Label().Text(), "");
  // The fetch has to give up by itself within these 40 s, as the listener sends no answer.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !window.Label().Text().empty(); }, 40s));
  EXPECT_EQ(window.Label().Text().rfind("Error: ", 0), 0u) << window.Label().Text();
}

TEST_F(WebFallbackTest, AWindowClosedBeforeTheAnswerIsLeftAlone) {
  {
    // Leaving the block destroys the window just after its load began, so that answer has no label
    // to go to.
    TQelWebFallback window;
    window.LoadUrl(fServer.Url("/page"));
  }
  // A later load wins over one still under way.
  TQelWebFallback window;
  window.LoadUrl(fServer.Url("/late"));
  window.LoadUrl(fServer.Url("/page"));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !window.Label().Text().empty(); }));
  EXPECT_EQ(window.Label().Text().rfind("<p>Tell us", 0), 0u);
  // The late answer, and the first window's, reach no window that is gone
  // or has moved on.
  testing::ProcessEventsUntil([] { return false; }, 1500ms);
  // The 1500 ms are three times the delay of /late; had the overtaken answer been taken, the text
  // would now be "late".
  EXPECT_EQ(window.Label().Text().rfind("<p>Tell us", 0), 0u);
}

TEST(WebFallback, TakesAQuarterOfTheScreenWideAThirdHighCentred) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  TQelWebFallback window;
  EXPECT_EQ(window.width(), screen.width() / 4);
  EXPECT_EQ(window.height(), screen.height() / 3);
  // Halving whole pixels loses a remainder, so a difference of one is allowed.
  EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 1);
}

TEST_F(WebFallbackTest, CreateDialogShowsAWindowWithoutWaitingThatGoesWhenClosed) {
  TQelWebFallback::CreateDialog(fServer.Url("/page"), "Feedback", false);
  TQelWebFallback* shown = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<TQelWebFallback*>(widget); window != nullptr && window->isVisible()) shown = window;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), "Feedback");
  // Becomes null when the window is destroyed; the raw pointer must not be used after that.
  const QPointer<TQelWebFallback> guard(shown);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !shown->Label().Text().empty(); }));
  shown->close();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] {
    // deleteLater posts a DeferredDelete event, which processEvents alone may leave waiting, so it
    // is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
  }));
}

TEST(WebFallback, MakersPagesAreTheDomainAndItsSubDomainsByHost) {
  struct TCase {
    const char* address;
    bool makers;
  };
  // The false rows include the domain as the start of another host, as its end without a dot
  // before it, as a user name, in the query and in the path. "%zz" is no valid percent escape, so
  // that address does not parse.
  for (const TCase& c : std::vector<TCase>{{"https://tolvane.com/survey", true},
                                           {"https://www.Tolvane.COM/a", true},
                                           {"http://kb.tolvane.com:8080/x?y=1", true},
                                           {"https://tolvane.com./", true},
                                           {"https://tolvane.com.example.net/", false},
                                           {"https://nottolvane.com/", false},
                                           {"https://tolvane.com@example.net/", false},
                                           {"https://example.net/?u=tolvane.com", false},
                                           {"https://example.net/tolvane.com", false},
                                           {"ftp://tolvane.com/", false},
                                           {"file:///tolvane.com", false},
                                           {"tolvane.com", false},
                                           {"https://tolvane.com/%zz", false},
                                           {"", false}}) {
    EXPECT_EQ(IsMakersWebAddress(c.address, "tolvane.com"), c.makers) << c.address;
  }
  EXPECT_FALSE(IsMakersWebAddress("https://tolvane.com/", ""));
}

}  // namespace
}  // namespace qel
