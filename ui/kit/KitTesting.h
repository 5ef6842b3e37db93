#pragma once
// The one application object of a widget test program: made before the first
// test on the main thread, with the Qt main-thread queue installed, and torn
// down after the last. Tests include this header and use qApp.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "ui/kit/QtMainThreadQueue.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_KIT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_KIT_LEAK_CHECKER 1
#endif
#endif
#ifdef TOLVANE_KIT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace qel::testing {

class TKitTestEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // Offscreen unless the test program runs on a display of its own.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetMainThread();
    // A program that links the browser engine sets up OpenGL with the
    // application, and the driver keeps allocations for the life of the
    // process: the leak checker does not count what is allocated meanwhile.
#ifdef TOLVANE_KIT_LEAK_CHECKER
    __lsan_disable();
#endif
    fApplication = std::make_unique<QApplication>(fArgc, fArgv);
#ifdef TOLVANE_KIT_LEAK_CHECKER
    __lsan_enable();
#endif
    fQueue = std::make_unique<TQtMainThreadQueueInstallation>();
  }
  void TearDown() override {
    fQueue.reset();
    fApplication.reset();
  }

 private:
  int fArgc = 1;
  char fProgram[16] = "tolvane_tests";
  char* fArgv[2] = {fProgram, nullptr};
  std::unique_ptr<QApplication> fApplication;
  std::unique_ptr<TQtMainThreadQueueInstallation> fQueue;
};

inline const bool kKitTestEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new TKitTestEnvironment), true);

// Processes events (and the calls posted to the GUI thread) until the
// condition holds or the limit has passed; whether it holds.
inline bool ProcessEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpMainThreadQueue(std::chrono::milliseconds(10));
  }
  return true;
}

// Where tests keep the pictures of the windows they show, for a person to
// look at: "screenshots" beside the test program, inside the build folder
// whatever folder the program was started from (never the source tree).
inline QString ScreenshotFolder() {
  const char* const folder = std::getenv("TOLVANE_SCREENSHOTS");
  QString path;
  if (folder != nullptr) {
    path = QString::fromLocal8Bit(folder);
  } else {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    path = (error ? QDir::currentPath() : QString::fromStdString(program.parent_path().string())) + "/screenshots";
  }
  QDir().mkpath(path);
  return path;
}

// Saves a picture of the widget as <name>.png in the screenshot folder.
inline bool SaveScreenshot(QWidget& widget, const QString& name) {
  return widget.grab().save(ScreenshotFolder() + "/" + name + ".png");
}

}  // namespace qel::testing
