#include "ui/web/WebViewForm.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include "core/Exceptions.h"
#include "core/Core.h"
#include "core/logging/MessageManager.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"
#include "ui/kit/HtmlLabel.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/WebFallback.h"
#include "ui/web/WebProfile.h"
#include "ui/web/WebTesting.h"
#include "ui/web/WebView.h"

// The browser engine is built without the sanitizers and frees some of its
// objects with the size of their base class, which AddressSanitizer takes
// for a mismatch, and it keeps allocations for the life of the process:
// both are the engine's, not ours, as are the font library's allocations
// that it keeps. Its script engine's generated code has no frame
// pointers: only the slow unwinder reaches the engine's frames, which the
// suppression names.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0:fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n"; }

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace stdfs = std::filesystem;

// The web view dialog on screen, if any.
TWebViewForm* ShownWebViewForm() {
  // CreateWebViewDialog does not hand out its form, so the tests look for it among the top-level
  // widgets; a dialog is one even when it has an owner.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TWebViewForm*>(widget); form != nullptr && form->isVisible()) return form;
  return nullptr;
}

// Two sites on 127.0.0.1: the start page of the first links to the second,
// to a mail address, to a file, to another program's scheme, and opens a
// window on the second; the second thanks.
class WebViewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also runs the engine's trial page, whose outcome is kept for the process, so later calls in
    // the test do not wait for it.
    ASSERT_TRUE(TQelWebView::IsWebView2Available()) << "the browser engine does not start";
    // The desktop's opener: a script that notes what it was given.
    stdfs::create_directories(fFolder / "bin");
    const std::string opener = fFolder / "bin/xdg-open";
    // Each call appends one line, so a test can compare both the number and the order of the
    // addresses opened. The temporary stream closes at the end of the statement, so the script is
    // complete before anything can run it.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (fFolder / "opened") << "'\n";
    stdfs::permissions(opener, stdfs::perms::owner_all);
    fPath.emplace("PATH", fFolder / "bin" + ":" + std::string(std::getenv("PATH")));
  }

  [[nodiscard]] std::string Opened() const {
    // While nothing has been opened the file does not exist, and the result is an empty string.
    std::ifstream file(fFolder / "opened");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Runs the step once the modal web view dialog shows its start page; a
  // dialog still open a minute later is closed, so a failed step cannot
  // hold the test.
  void WhenTheStartPageIsShown(const std::function<void(TWebViewForm&)>& step) {
    // The timer belongs to the application and not to the test's call stack, so it fires in
    // whichever event loop runs next, including the dialog's own.
    auto* const poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step, deadline] {
      TWebViewForm* const form = ShownWebViewForm();
      if (form == nullptr) {
        // The deadline ends the search if no dialog ever appears.
        if (std::chrono::steady_clock::now() > deadline) poll->deleteLater();
        return;
      }
      // Stopped before the step, which handles events itself: a timer still running would start
      // the step a second time inside the first. It is deleted later because this code runs in the
      // timer's own signal.
      poll->stop();
      poll->deleteLater();
      // The step normally closes the form, so from here on it is checked through the guard before
      // it is touched.
      const QPointer<TWebViewForm> guard(form);
      const bool shown = testing::WaitForPage(form->WebBrowser(), "/start");
      EXPECT_TRUE(shown) << form->WebBrowser().url().toString().toStdString();
      if (shown && guard) step(*form);
      // Gives the closing dialog up to five seconds. One that is still visible is reported and
      // rejected, which ends its exec() and lets the blocked test go on.
      testing::ProcessEventsUntil([&] { return guard.isNull() || !guard->isVisible(); }, 5s);
      if (guard && guard->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        guard->reject();
      }
    });
    poll->start(20);
  }

  // Calls the step every 20 ms from the event loop, whichever dialog runs
  // it, until it answers true or a minute has passed.
  static void EveryMomentUntil(const std::function<bool()>& step) {
    auto* const poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step, deadline] {
      // The step is called first, so it gets one last try even when the deadline has just passed.
      if (step() || std::chrono::steady_clock::now() > deadline) {
        poll->stop();
        poll->deleteLater();
      }
    });
    poll->start(20);
  }

  void PressEscape(TWebViewForm& form) {
    // A shortcut is heard only in the active window, so the key is held back until the form is
    // active, for three seconds at most.
    form.activateWindow();
    testing::ProcessEventsUntil([&] { return form.isActiveWindow(); }, 3s);
    // With the page focused the key goes to the engine's widget, which is the case the dialog's
    // Escape shortcut exists for; without any focus it goes to the form.
    QWidget* const focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form;
    QTest::keyClick(focus, Qt::Key_Escape);
  }

  testing::TTemporaryFolder fFolder;
  std::optional<testing::TScopedEnvironment> fPath;
  // Only /thanks has a route here. The tests use /window and /popup just to see whether they are
  // opened or asked for.
  testing::TLoggingHttpServer fSecond{[](httplib::Server& server) {
    server.Get("/thanks", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<!DOCTYPE html><title>Thanks</title><h1>Thank you</h1>", "text/html");
    });
  }};
  testing::TLoggingHttpServer fFirst{[this](httplib::Server& server) {
    server.Get("/start", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<!DOCTYPE html><title>Survey</title><style>a { display: block; margin: 12px; font-size: 20px; }</style>"
          "<h1>How do you like Tolvane?</h1>"
          "<a id=\"next\" href=\"" + fSecond.Url("/thanks") + "\">Answer the survey</a>"
          "<a id=\"window\" target=\"_blank\" href=\"" + fSecond.Url("/window") + "\">In a new window</a>"
          "<a id=\"mail\" href=\"mailto:survey@example.com\">Write to us</a>"
          "<a id=\"file\" href=\"file:///etc/hostname\">A file</a>"
          "<a id=\"program\" href=\"tolvane-test:run\">Another program</a>",
          "text/html");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      // Three seconds in which the page is under way but not loaded, time enough to end its
      // process before a first page is shown.
      std::this_thread::sleep_for(3s);
      response.set_content("<!DOCTYPE html><title>Slow</title><p>Slow</p>", "text/html");
    });
    server.Get("/closing", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<!DOCTYPE html><title>Done</title><p>Done</p>", "text/html");
    });
  }};
};

TEST_F(WebViewFormTest, EscapeOnTheStartPageCancels) {
  // Set up before the call below, which does not return until the dialog has closed.
  WhenTheStartPageIsShown([this](TWebViewForm& form) {
    EXPECT_TRUE(testing::WaitForPaintedPage(form.WebBrowser()));
    EXPECT_TRUE(testing::SaveScreenshot(form, "web_view_form"));
    PressEscape(form);
  });
  const TModalResult result =
      TQelWebView::CreateWebViewDialog(fFirst.Url("/start"), 100, 640, 480, "Tell us", true);
  EXPECT_EQ(result, TModalResult::mrCancel);
  EXPECT_TRUE(fFirst.Saw("/start"));
  // No link was clicked, so the second site must not have been asked for anything.
  EXPECT_EQ(fSecond.Requests(), std::vector<std::string>{});
}

TEST_F(WebViewFormTest, ALinkToTheSecondSiteEndsWithOkEvenWhenEscapeClosesTheWindow) {
  WhenTheStartPageIsShown([this](TWebViewForm& form) {
    // A failed ASSERT leaves only this lambda. The helper then finds the dialog still open and
    // closes it, so the test ends instead of hanging.
    ASSERT_TRUE(testing::ClickElement(form.WebBrowser(), "next"));
    ASSERT_TRUE(testing::WaitForPage(form.WebBrowser(), "/thanks"));
    EXPECT_TRUE(form.Success());
    // Escape sets mrCancel, but the form's done() raises it to mrOk because Success is already
    // true.
    PressEscape(form);
  });
  const TModalResult result =
      TQelWebView::CreateWebViewDialog(fFirst.Url("/start"), 100, 640, 480, "Tell us", true);
  EXPECT_EQ(result, TModalResult::mrOk);
  EXPECT_TRUE(fSecond.Saw("/thanks"));
}

TEST_F(WebViewFormTest, APageThatClosesItselfEndsWithOk) {
  TWebViewForm form(fFirst.Url("/closing"), 1.0);
  form.show();
  ASSERT_TRUE(testing::WaitForPage(form.WebBrowser(), "/closing"));
  // The page shown is still the start page, so the mrOk further down can come only from the page
  // closing itself.
  EXPECT_FALSE(form.Success());
  form.WebBrowser().page()->runJavaScript("window.close()");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !form.isVisible(); }));
  EXPECT_EQ(form.ModalResult(), TModalResult::mrOk);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(WebViewFormTest, MailGoesToTheMailProgramNewWindowsToTheBrowserOtherSchemesNowhere) {
  TWebViewForm form(fFirst.Url("/start"), 1.0);
  form.resize(640, 480);
  form.show();
  ASSERT_TRUE(testing::WaitForPage(form.WebBrowser(), "/start"));
  // Mail is clicked last: once its address has arrived at the opener, the file and program links
  // have been clicked as well.
  for (const char* id : {"file", "program", "mail"}) ASSERT_TRUE(testing::ClickElement(form.WebBrowser(), id)) << id;
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !Opened().empty(); }));
  // Give a wrongly opened file or program the time to arrive.
  testing::ProcessEventsUntil([] { return false; }, 1500ms);
  // Exactly one line: neither the file nor the other program's scheme reached the desktop, and the
  // view stayed where it was.
  EXPECT_EQ(Opened(), "mailto:survey@example.com\n");
  EXPECT_EQ(form.WebBrowser().url().path(), "/start");
  EXPECT_FALSE(form.Success());

  ASSERT_TRUE(testing::ClickElement(form.WebBrowser(), "window"));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Opened().find("/window") != std::string::npos; }));
  EXPECT_EQ(Opened(), "mailto:survey@example.com\n" + fSecond.Url("/window") + "\n");
  // A requested window counts as going on from the start page although the view itself never
  // moved, so the plain close below ends with mrOk.
  EXPECT_TRUE(form.Success());
  form.close();
  EXPECT_EQ(form.ModalResult(), TModalResult::mrOk);
}

TEST_F(WebViewFormTest, AnEngineWhosePageProcessEndsBeforeTheFirstPageFailsAndThePageGoesToTheFallback) {
  // The page process is ended while the start page is still on its way;
  // the fallback window that follows is read and closed.
  EveryMomentUntil([] {
    TWebViewForm* const form = ShownWebViewForm();
    // There is nothing to end until the engine has given the page a process; the poll goes on
    // until the id is positive.
    if (form == nullptr || form->WebBrowser().page()->renderProcessPid() <= 0) return false;
    ::kill(static_cast<pid_t>(form->WebBrowser().page()->renderProcessPid()), SIGKILL);
    return true;
  });
  std::string fallbackText;
  // The fallback is modal too and would block the call below, so a second poll waits for its text,
  // keeps a copy and closes it.
  EveryMomentUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = dynamic_cast<TQelWebFallback*>(widget);
          window != nullptr && window->isVisible() && !window->Label().Text().empty()) {
        fallbackText = window->Label().Text();
        window->close();
        return true;
      }
    return false;
  });
  // The killed process leaves an error code in the form, CreateWebViewDialog raises
  // EInvalidOperation for it, and ShowWebViewDialog catches that, opens the fallback and returns
  // false.
  EXPECT_FALSE(TQelWebView::ShowWebViewDialog(fFirst.Url("/slow"), 640, 480, "Tell us", true));
  EXPECT_EQ(ShownWebViewForm(), nullptr);
  EXPECT_NE(fallbackText.find("<p>Slow</p>"), std::string::npos) << fallbackText;
}

TEST_F(WebViewFormTest, AWindowThePageOpensWithoutTheUserIsNotOpened) {
  TWebViewForm form(fFirst.Url("/start"), 1.0);
  form.show();
  ASSERT_TRUE(testing::WaitForPage(form.WebBrowser(), "/start"));
  // The script runs without a click, unlike the link in the test above, whose window does go to
  // the browser.
  form.WebBrowser().page()->runJavaScript(QString::fromStdString("window.open('" + fSecond.Url("/popup") + "')"));
  // There is no event to wait for when nothing should happen, so a condition that never holds
  // keeps events running for the whole time.
  testing::ProcessEventsUntil([] { return false; }, 1500ms);
  EXPECT_EQ(Opened(), "");
  EXPECT_FALSE(fSecond.Saw("/popup"));
}

TEST_F(WebViewFormTest, AControlLoadsItsPageAfterTheCurrentEventAndOnlyLogsAnAddressThatIsNoWebPage) {
  QWidget window;
  window.resize(400, 300);
  QWebEngineView* const view = TQelWebView::CreateWebViewControl(window, fFirst.Url("/start"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), &window);
  // Nothing is loaded while the caller's event runs.
  EXPECT_TRUE(view->url().isEmpty());
  window.show();
  EXPECT_TRUE(testing::WaitForPage(*view, "/start"));

  // Registered only now, so the log holds nothing from the page loaded above.
  auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  QWidget other;
  QWebEngineView* const refused = TQelWebView::CreateWebViewControl(other, "file:///etc/hostname");
  // The refusal is logged by a queued call, so events must run before the handler is taken away.
  testing::ProcessEventsUntil([] { return false; }, 500ms);
  TMessageManager::Deregister(log);
  // The control exists all the same: a refused address leaves it empty instead of making the call
  // fail.
  EXPECT_TRUE(refused->url().isEmpty());
  const std::vector<std::string> messages = log->Messages();
  EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                         [](const std::string& text) {
                           return text.rfind("Edge navigation error: ", 0) == 0 &&
                                  text.find("file:///etc/hostname") != std::string::npos;
                         }),
            messages.end());
}

TEST_F(WebViewFormTest, TheProfileLiesInTheUsersCacheFolderOpenToTheUserOnly) {
  const std::string folder = PrepareWebViewProfileFolder();
  // The test environment set its own home before the engine started; a path outside it would mean
  // that the user's real cache is in use.
  ASSERT_EQ(folder.rfind(testing::kWebEngineTestEnvironment->Home() + "/cache/", 0), 0u) << folder;
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  const QWebEngineProfile& profile = WebViewProfile();
  // An off-the-record profile would mean that the folder was refused and nothing is kept on disk.
  EXPECT_FALSE(profile.isOffTheRecord());
  EXPECT_EQ(profile.persistentStoragePath().toStdString().rfind(folder + "/", 0), 0u);
  EXPECT_EQ(profile.cachePath().toStdString().rfind(folder + "/", 0), 0u);
}

TEST_F(WebViewFormTest, TheDialogWithoutSizeIsHalfTheScreenAndZoomedTo70) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Not modal, so the call returns with the dialog on screen and no timer is needed.
  EXPECT_TRUE(TQelWebView::ShowWebViewDialog(fFirst.Url("/start"), "Tell us", false));
  TWebViewForm* const shown = ShownWebViewForm();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), "Tell us");
  // A 1280 x 1024 screen gives 640 x 612. The numbers match exactly only where the display runs at
  // 96 DPI, since the form's size is scaled from there.
  EXPECT_EQ(shown->size(), QSize(screen.width() / 2, screen.height() / 2 + 100));
  EXPECT_DOUBLE_EQ(shown->Zoom(), 0.7);
  ASSERT_TRUE(testing::WaitForPage(shown->WebBrowser(), "/start"));
  EXPECT_DOUBLE_EQ(shown->WebBrowser().zoomFactor(), 0.7);
  const QPointer<TWebViewForm> guard(shown);
  shown->close();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] {
    // Closing only posts the deletion, and handling events by hand does not carry it out; it has
    // to be sent explicitly for the guard to become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
  }));
}

TEST_F(WebViewFormTest, WithoutTheEngineThePageGoesToTheFallbackAndTheMakersToTheBrowser) {
  // The engine's helper program gone: the engine counts as not available.
  const testing::TScopedEnvironment helper("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
  // SetUp has just seen the engine load a page, yet the answer is no, because the check for the
  // helper program comes before the remembered probe.
  EXPECT_FALSE(TQelWebView::IsWebView2Available());
  EXPECT_THROW((void)TQelWebView::CreateWebViewDialog(fFirst.Url("/start"), 70, 640, 480, "Tell us", true),
               EInvalidOperation);

  EXPECT_FALSE(TQelWebView::ShowWebViewDialog(fFirst.Url("/start"), "Tell us", false));
  TQelWebFallback* fallback = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<TQelWebFallback*>(widget); window != nullptr && window->isVisible())
      fallback = window;
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->windowTitle(), "Tell us");
  // The fallback fetches the page itself, so its text arrives some time after the window is shown.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fallback->Label().Text().empty(); }));
  EXPECT_NE(fallback->Label().Text().find("How do you like Tolvane?"), std::string::npos);
  fallback->close();

  // Modal is asked for, but a page of the maker's opens no window here, so the call returns
  // without anyone closing a dialog.
  EXPECT_FALSE(TQelWebView::ShowWebViewDialog("https://kb.tolvane.com/Survey?Lang=EN", "Tell us", true));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !Opened().empty(); }));
  EXPECT_EQ(Opened(), "https://kb.tolvane.com/Survey?Lang=EN\n");
}

}  // namespace
}  // namespace qel
