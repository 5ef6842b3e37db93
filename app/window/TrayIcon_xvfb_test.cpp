// The tray icon on a real X server with trayer as notification-area host:
// the icon is embedded, closing hides the window to the tray, and a click on
// the icon brings it back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/window/TrayIcon.h"
#include "app/window/WindowRestore.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"

#include <xcb/xcb.h>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

namespace qel {
namespace {

using namespace std::chrono_literals;

// trayer for the length of one test; stopped by its process, never by name.
class TTrayHost {
 public:
  TTrayHost() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (program.isEmpty()) return;
    fProcess.start(program, {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                             "--SetDockType", "true", "--expand", "true"});
    fStarted = fProcess.waitForStarted(5000);
  }
  ~TTrayHost() {
    if (fProcess.state() == QProcess::NotRunning) return;
    fProcess.terminate();
    if (!fProcess.waitForFinished(3000)) fProcess.kill();
    fProcess.waitForFinished(3000);
  }
  TTrayHost(const TTrayHost&) = delete;
  TTrayHost& operator=(const TTrayHost&) = delete;

  // Whether the host owns the notification area within 5 s.
  [[nodiscard]] bool WaitUntilReady() const {
    return fStarted && testing::ProcessEventsUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5s);
  }

 private:
  QProcess fProcess;
  bool fStarted = false;
};

class TTrayXvfbWindow final : public TQELForm<QWidget> {
 public:
  TTrayXvfbWindow() {
    setObjectName(QStringLiteral("TrayXvfbWindow"));
    setWindowTitle(QStringLiteral("TrayXvfbWindow"));
    SetPreserveFormSettings(false);
  }
  int Closed = 0;

 protected:
  void closeEvent(QCloseEvent* pEvent) override {
    TQELForm<QWidget>::closeEvent(pEvent);
    if (pEvent->isAccepted()) ++Closed;
  }
};

// The X window of the tray icon: Qt's own top-level for it.
WId TrayXvfbIconWindow() {
  for (QWidget* const widget : QApplication::topLevelWidgets())
    if (QString::fromLatin1(widget->metaObject()->className()) == QLatin1String("QSystemTrayIconSys") &&
        widget->isVisible())
      return widget->winId();
  return 0;
}

// Embedded: the tray host made the icon's window a child of one of its own.
bool TrayXvfbIsEmbedded(const WId pWindow) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {"-id", QString::number(pWindow), "-tree"});
  if (!info.waitForFinished(5000)) return false;
  const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
  const auto idAfter = [&text](const QString& label) {
    const qsizetype at = text.indexOf(label);
    return at < 0 ? QString() : text.mid(at + label.size()).trimmed().section(' ', 0, 0);
  };
  const QString root = idAfter(QStringLiteral("Root window id:"));
  const QString parent = idAfter(QStringLiteral("Parent window id:"));
  return !root.isEmpty() && !parent.isEmpty() && parent != root;
}

// What a window manager sends for the close button: WM_DELETE_WINDOW.
void TrayXvfbCloseButton(const WId pWindow) {
  xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  const auto atom = [connection](const char* name) {
    xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(pWindow);
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  // A round trip: the server has handled the message before the connection goes.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
}

bool TrayXvfbWindowOnScreen() {
  return std::system("xdotool search --onlyvisible --name '^TrayXvfbWindow$' >/dev/null 2>&1") == 0;
}

TEST(TrayIconOnX, TheIconIsEmbeddedCloseHidesAndAClickRestores) {
  TTrayHost host;
  if (!host.WaitUntilReady()) GTEST_SKIP() << "trayer did not provide a notification area within 5 s";

  testing::TSearchBoxTestSetting setting;
  ASSERT_TRUE(setting.Registry.IsReady());
  const auto options = setting.Options;
  options->SetRunAsTrayIcon(true);
  options->SetShowTrayIconOnMinimizeOnly(false);
  options->SetStartMaximized(false);
  options->SetActivateShortcut(0);

  TTrayXvfbWindow window;
  window.setGeometry(200, 200, 480, 320);
  int focused = 0;
  auto* const restore = new TWindowRestore(window, options, [&focused] { ++focused; });
  int balloons = 0;
  restore->SetBalloonSender([&balloons](const std::string&) { ++balloons; });
  TMainTrayIcon& tray = restore->CreateTrayIcon({});
  ASSERT_TRUE(tray.IsVisible());
  WId iconWindow = 0;
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&iconWindow] {
        iconWindow = TrayXvfbIconWindow();
        return iconWindow != 0 && TrayXvfbIsEmbedded(iconWindow);
      },
      5s))
      << "the icon was not embedded";

  window.show();
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&window] { return window.windowHandle()->isExposed() && TrayXvfbWindowOnScreen(); }, 5s));
  testing::SaveScreenshot(window, "TrayXvfbWindow");

  TrayXvfbCloseButton(window.winId());
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return !TrayXvfbWindowOnScreen(); }, 5s));
  EXPECT_TRUE(restore->IsInTray());
  EXPECT_EQ(window.Closed, 0);
  EXPECT_EQ(balloons, 1);

  // The tray host may embed the icon anew (Qt then makes a new window for it).
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&iconWindow] {
        iconWindow = TrayXvfbIconWindow();
        return iconWindow != 0 && TrayXvfbIsEmbedded(iconWindow);
      },
      5s));
  const std::string click = "xdotool mousemove --window " + std::to_string(iconWindow) + " 8 8 click 1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&window] { return window.isVisible(); }, 5s));
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return TrayXvfbWindowOnScreen(); }, 5s));
  EXPECT_EQ(focused, 1);

  // The tray menu's Exit closes even now.
  const QList<QAction*> items = tray.Menu().actions();
  const auto exitItem = std::find_if(items.begin(), items.end(),
                                     [](QAction* action) { return action->objectName() == "StdActionExit"; });
  ASSERT_NE(exitItem, items.end());
  (*exitItem)->trigger();
  EXPECT_EQ(window.Closed, 1);
  EXPECT_TRUE(testing::ProcessEventsUntil([] { return !TrayXvfbWindowOnScreen(); }, 5s));
}

}  // namespace
}  // namespace qel
