/*
 * Drives the real dialog against a loopback HTTP server: it shows, sends and copies an error
 * report, closes the dialog, and then checks the form a freeze's dialog takes. The server keeps
 * the posted body so that it can be compared with the report byte for byte. Product data is
 * global, so the address is pointed at the server for the first part and put back afterwards.
 */
#include "app/crash/CrashReportDialog.h"

#include <gtest/gtest.h>

#include <mutex>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include "core/ProductInfo.h"
#include "core/net/NetTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Compares captions as displayed, after translation. The null result is also used to prove that a
// button is absent.
QPushButton* ButtonNamed(QWidget& dialog, const QString& caption) {
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == caption) return button;
  return nullptr;
}

const std::string kReport =
    "ProductName : Tolvane\r\nGraphics Card : Intel Corporation HD Graphics 620\r\n\r\n"
    "Exception Class : SIGSEGV\r\nException Message : Access violation at address 0x8\r\n";

TEST(CrashReportDialogTest, TheReportIsShownCopiedSentAndTheChoiceAnswered) {
  // The route runs on a server thread while the test reads the body on the main thread.
  std::mutex lock;
  std::string uploaded;
  testing::TNoProxyEnvironment noProxy;
  testing::TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Post("/bugrepmailer.php", [&](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard guard(lock);
      uploaded = request.body;
      response.status = 200;
    });
  });
  const TProductInfoData saved = TProductInfo::Data();
  TProductInfoData data = saved;
  data.BugReportURL = server.Url("");
  TProductInfo::Set(data);

  // The view's values are the report, no freeze, and restart allowed.
  TCrashReportDialog dialog({kReport, false, true});
  dialog.show();
  ASSERT_NE(ButtonNamed(dialog, "restart application"), nullptr);
  dialog.ShowButton()->click();
  EXPECT_TRUE(dialog.MessageLabel()->text().contains("To copy the bug report into clipboard, press CTRL+C."));
  // The text box gives its lines back with LF alone, so the CRs are taken out of the expected
  // text; the upload and the clipboard are compared with them.
  EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), QString::fromStdString(kReport).remove('\r'));
  EXPECT_FALSE(dialog.ShowButton()->isEnabled());

  dialog.SendButton()->click();
  // Label 1 is the status line, created second after the message. Neither "Sending bug report..."
  // nor the failure text contains "sent", so the wait ends on success only.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return dialog.SendButton()->isEnabled() == false &&
                                                      !dialog.findChildren<QLabel*>().isEmpty() &&
                                                      dialog.findChildren<QLabel*>()[1]->text().contains("sent"); }));
  {
    const std::lock_guard guard(lock);
    EXPECT_EQ(uploaded, kReport);
  }
  // A shortcut fires only in the active window, and activation arrives through the event loop.
  dialog.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return dialog.isActiveWindow(); }));
  QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return QGuiApplication::clipboard()->text().toStdString() == kReport; }))
      << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(testing::SaveScreenshot(dialog, "CrashReportDialog"));
  ButtonNamed(dialog, "close application")->click();
  EXPECT_EQ(dialog.Action(), TCrashAction::Close);
  TProductInfo::Set(saved);

  // A freeze's dialog and the restarted program's offer no restart.
  TCrashReportDialog freeze({kReport, true, false});
  EXPECT_EQ(ButtonNamed(freeze, "restart application"), nullptr);
  EXPECT_EQ(freeze.MessageLabel()->text(), "The application seems to be frozen");
  ButtonNamed(freeze, "continue application")->click();
  EXPECT_EQ(freeze.Action(), TCrashAction::Continue);
}

}  // namespace
}  // namespace qel
