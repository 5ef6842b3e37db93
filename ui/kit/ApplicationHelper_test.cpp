#include "ui/kit/ApplicationHelper.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Runs the application's main loop with a watchdog: the exit code, or -1
// when nothing ended the loop within five seconds.
int RunMainLoop() {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  watchdog.start(5000);
  return QCoreApplication::exec();
}

TEST(ApplicationHelper, AQuitAskedForBeforeAPumpStillEndsTheMainLoop) {
  bool pumped = false;
  QTimer::singleShot(0, [&] {
    QCoreApplication::exit(3);
    TApplicationHelper::ProcessDialogMessages();
    TApplicationHelper::ProcessPaintMessages();
    pumped = true;
  });
  EXPECT_EQ(RunMainLoop(), 3);
  EXPECT_TRUE(pumped);
}

TEST(ApplicationHelper, APumpHandlesWhatIsWaiting) {
  int handled = 0;
  QTimer::singleShot(0, [&] {
    QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection);
    TApplicationHelper::ProcessDialogMessages();
    EXPECT_EQ(handled, 1);
    QCoreApplication::exit(0);
  });
  EXPECT_EQ(RunMainLoop(), 0);
}

TEST(ApplicationHelper, TerminateSecureReturnsAtOnceAndEndsTheLoopLater) {
  QElapsedTimer clock;
  bool returnedAtOnce = false;
  QTimer::singleShot(0, [&] {
    clock.start();
    TApplicationHelper::TerminateSecure();
    returnedAtOnce = clock.elapsed() < 250;
  });
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_TRUE(returnedAtOnce);
  EXPECT_GE(clock.elapsed(), 290);
}

TEST(ApplicationHelper, TheMainFormCountsAsVisibleOnlyWhileShownOnceItIsSet) {
  EXPECT_TRUE(TApplicationHelper::IsMainFormVisible()) << "no main form yet";
  QWidget form;
  TQELFormCore::SetMainForm(&form);
  EXPECT_FALSE(TApplicationHelper::IsMainFormVisible());
  form.show();
  EXPECT_TRUE(TApplicationHelper::IsMainFormVisible());
  TQELFormCore::SetMainForm(nullptr);
}

TEST(ApplicationHelper, AModalStartCallsTheHookWithTheApplication) {
  QApplication* called = nullptr;
  TApplicationHelper::ModalStartedHook = [&](QApplication* application) { called = application; };
  TApplicationHelper::DoModalStarted();
  TApplicationHelper::ModalStartedHook = {};
  EXPECT_EQ(called, qApp);
  TApplicationHelper::DoModalStarted();  // no hook: nothing happens
}

}  // namespace
}  // namespace qel
