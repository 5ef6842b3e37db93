#include "shell/KeyStroke.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

namespace qel {
namespace {

// The shell tests have no application object of their own; the key tests
// make one, offscreen, which ends with the test program's environment (an
// application object must not outlive the test run into static exit).
class TKeyStrokeTestEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override { Application().reset(); }
  static std::unique_ptr<QGuiApplication>& Application() {
    static std::unique_ptr<QGuiApplication> application;
    return application;
  }
};
const bool kKeyStrokeTestEnvironmentAdded =
    (::testing::AddGlobalTestEnvironment(new TKeyStrokeTestEnvironment), true);

void EnsureKeyStrokeTestApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  TKeyStrokeTestEnvironment::Application() = std::make_unique<QGuiApplication>(argc, argv);
}

struct TSeenKey {
  QEvent::Type Type;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  friend bool operator==(const TSeenKey&, const TSeenKey&) = default;
};

class TKeyRecorder : public QObject {
 public:
  std::vector<TSeenKey> Seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      Seen.push_back({event->type(), key->key(), key->modifiers(), key->text()});
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST(KeyStroke, APressAndAReleaseReachTheWindowAtOnce) {
  EnsureKeyStrokeTestApplication();
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
  };
  const TCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A"},
      {Qt::Key_A, Qt::ControlModifier, ""},
      {Qt::Key_F5, Qt::NoModifier, ""},
      {Qt::Key_Delete, Qt::AltModifier | Qt::ShiftModifier, ""},
      {Qt::Key_1, Qt::NoModifier, "1"},
  };
  QWindow window;
  TKeyRecorder recorder;
  window.installEventFilter(&recorder);
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Key);
    recorder.Seen.clear();
    PostKeyStroke(&window, test.Key, test.Modifiers, true);
    const std::vector<TSeenKey> expected = {{QEvent::KeyPress, test.Key, test.Modifiers, test.Text},
                                            {QEvent::KeyRelease, test.Key, test.Modifiers, test.Text}};
    EXPECT_EQ(recorder.Seen, expected);
  }
  PostKeyStroke(nullptr, Qt::Key_A, Qt::NoModifier);  // no window: nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.Seen.size(), 2u);
}

}  // namespace
}  // namespace qel
