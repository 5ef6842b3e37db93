// The real program on a display of its own: what a user sees when the
// command line is refused, driven with xdotool as a user would.

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Runs xdotool with the arguments; its standard output, trimmed.
QString Xdotool(const QStringList& arguments, int timeoutMs = 30000) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  if (!xdotool.waitForFinished(timeoutMs)) {
    xdotool.kill();
    xdotool.waitForFinished();
    return {};
  }
  return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

QProcessEnvironment ProgramEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
  // The single-instance lock of each start lives in its own runtime folder.
  environment.insert("XDG_RUNTIME_DIR", home.path());
  environment.insert("QT_QPA_PLATFORM", "xcb");
  return environment;
}

TEST(StartupDialogs, ARefusedSwitchShowsTheErrorDialogWhichClosesOnEnter) {
  const QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcess tolvane;
  tolvane.setProcessEnvironment(ProgramEnvironment(home));
  tolvane.start(TOLVANE_PROGRAM, {"/ThreadPriority", "bogus"});
  ASSERT_TRUE(tolvane.waitForStarted());

  // The first of the program's visible windows is the error dialog.
  const QString windows = Xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(tolvane.processId())});
  const QString window = windows.section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  EXPECT_FALSE(Xdotool({"getwindowname", window}).isEmpty());
  // Let it paint before the picture is taken.
  PumpMainThreadQueue(std::chrono::milliseconds(500));
  QGuiApplication::primaryScreen()
      ->grabWindow(window.toULongLong())
      .save(testing::ScreenshotFolder() + "/startup-refused-switch.png");

  Xdotool({"windowfocus", "--sync", window, "key", "Return"});
  ASSERT_TRUE(tolvane.waitForFinished(30000)) << "the dialog did not close on Enter";
  EXPECT_EQ(tolvane.exitCode(), 160);
}

TEST(StartupDialogs, WithoutADisplayTheRefusalGoesToStandardError) {
  const QTemporaryDir home;
  QProcessEnvironment environment = ProgramEnvironment(home);
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  QProcess tolvane;
  tolvane.setProcessEnvironment(environment);
  tolvane.start(TOLVANE_PROGRAM, {"/ThreadPriority", "bogus"});
  ASSERT_TRUE(tolvane.waitForFinished(30000));
  EXPECT_EQ(tolvane.exitCode(), 160);
  EXPECT_TRUE(tolvane.readAllStandardError().contains("Unable to convert \"bogus\""));
}

}  // namespace
}  // namespace qel
