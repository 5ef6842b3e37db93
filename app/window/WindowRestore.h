#pragma once
// The main window's trips to the notification area and back: closing sends it
// to the tray while RunAsTrayIcon is on, the hotkey toggles it, a click on the
// tray icon brings it back with the placement it had, and StartMaximized
// follows the window state. It watches the window's own events, so the window
// needs no handler of its own. Main thread only.
//
//   TWindowRestore restore(form, options, [&] { FocusSearchBox(); });
//   restore.CreateTrayIcon({.About = showAbout});
//   restore.RegisterHotkey();
//   ...
//   restore.Exit();                 // the Exit command: closes even to-tray windows

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QtCore/QObject>
#include <QtCore/QRect>

#include "app/window/TrayIcon.h"
#include "product/Options.h"

class QWidget;

namespace qel {

class TQELFormCore;
class TQelHotkeyEvent;

// How the command line asks the window to show, at the start and on a hand-over.
enum class TStartWindowShow {
  None,       // no user interface ("NOGUI", "EMBEDDING"): the window is left alone
  Tray,       // "/TRAY"
  Minimized,  // "/MINIMIZED"
  Maximized,  // "/MAXIMIZED" or the StartMaximized option
  Restore,    // anything else: restored and brought to the front
};
[[nodiscard]] TStartWindowShow StartWindowShow(std::string_view pCommandLine, bool pStartMaximized);

class TWindowRestore final : public QObject {
 public:
  TWindowRestore(TQELFormCore& pForm, std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                 std::function<void()> pFocusSearchBox);
  ~TWindowRestore() override;
  TWindowRestore(const TWindowRestore&) = delete;
  TWindowRestore& operator=(const TWindowRestore&) = delete;

  // The tray icon with its menu; pAbout serves the menu's about command. The
  // icon shows as RunAsTrayIcon says, and never without a tray host.
  TMainTrayIcon& CreateTrayIcon(std::function<void()> pAbout);
  // The options' ActivateShortcut toggles the window; false when it cannot fire.
  bool RegisterHotkey();
  void UnregisterHotkey();

  // The hotkey's action: a window in front hides (or minimises), any other comes back.
  void ToggleVisibility();
  // Iconic: back; RunAsTrayIcon on: to the tray; else minimised.
  void HideOrMinimize();
  // Switches RunAsTrayIcon on for good and hides the window; the balloon
  // tells how to come back, at most five times in the program's life.
  void MinimizeToTray(bool pShowBalloon);
  // Shows the window as it was, in front, with the search box focused.
  void RestoreFromMinimization();
  // Shows the window as the command line asks. To the tray only where a tray
  // host shows the icon and "/NOTRAY" is absent: otherwise nothing would bring
  // the window back but the hotkey, so it starts minimised instead.
  void ShowAsAsked(TStartWindowShow pShow);
  // Stores RunAsTrayIcon and shows or hides the tray icon accordingly.
  void SetRunAsTrayIcon(bool pValue);
  // The hint and balloon for the current hotkey, and the application's icon.
  void UpdateTrayIcon();
  // Closes the window without the detour to the tray, as any close of the
  // program's own does; only the user's close goes to the tray.
  void Exit();
  // Shows the balloon when the options allow and counts it.
  void ShowTrayBalloon();

  // Where the balloon goes; the tray icon's when empty.
  void SetBalloonSender(std::function<void(const std::string&)> pSender) { fBalloonSender = std::move(pSender); }
  // Whether a tray host runs; QSystemTrayIcon's answer unless set.
  void SetTrayAvailable(std::function<bool()> pAvailable) { fTrayAvailable = std::move(pAvailable); }

  [[nodiscard]] TMainTrayIcon* TrayIcon() const noexcept { return fTrayIcon; }
  [[nodiscard]] bool IsInTray() const noexcept { return fInTray; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  // Active by Qt, or by the window manager when Qt missed the focus.
  [[nodiscard]] bool IsWindowActive() const;
  [[nodiscard]] bool IsTrayAvailable() const;
  void WindowStateChanged(Qt::WindowStates pState);

  TQELFormCore& fForm;
  QWidget& fWindow;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::function<void()> fFocusSearchBox;
  std::function<void(const std::string&)> fBalloonSender;
  std::function<bool()> fTrayAvailable;
  TMainTrayIcon* fTrayIcon = nullptr;
  std::unique_ptr<TQelHotkeyEvent> fHotkeyEvent;
  Qt::WindowStates fLastWindowState = Qt::WindowNoState;
  // The normal placement and the state the window had before it left.
  QRect fNormalGeometry;
  bool fWasMaximized = false;
  bool fInTray = false;
  bool fChangingState = false;
};

}  // namespace qel
