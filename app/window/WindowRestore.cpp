/*
 * Moves the main window between the screen, the minimised state and the tray. Requests arrive from
 * the tray icon's commands, the hotkey, the command line and the window's own events, and they end
 * in hiding, minimising or RestoreFromMinimization. MinimizeToTray notes the normal placement and
 * sets fInTray; the restore uses both and clears the flag. While the restore changes the window
 * state itself, fChangingState keeps the event filter from reacting to it.
 */
#include "app/window/WindowRestore.h"

#include <exception>
#include <utility>

#include "app/window/HotkeyEvent.h"
#include "core/CommandLine.h"
#include "core/logging/Debug.h"
#include "options/commandline/CommandLineParser.h"
#include "platform/ActiveWindow.h"
#include "ui/kit/Form.h"

#include <QtCore/QEvent>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace qel {

// The order of the tests settles conflicts: "/TRAY /MAXIMIZED" gives Tray, and "/MINIMIZED" wins
// over pStartMaximized. The option counts only when no earlier switch is found.
TStartWindowShow StartWindowShow(std::string_view pCommandLine, bool pStartMaximized) {
  const auto has = [pCommandLine](std::string_view pName) { return TQelCommandLineParser::FindSwitch(pName, pCommandLine); };
  if (has("NOGUI") || has("EMBEDDING")) return TStartWindowShow::None;
  if (has("TRAY")) return TStartWindowShow::Tray;
  if (has("MINIMIZED")) return TStartWindowShow::Minimized;
  if (has("MAXIMIZED") || pStartMaximized) return TStartWindowShow::Maximized;
  return TStartWindowShow::Restore;
}

// The object becomes a Qt child of the window, which deletes it if it still exists then.
// fLastWindowState starts with the window's present state, so the first state event is compared
// with something real.
TWindowRestore::TWindowRestore(TQELFormCore& pForm, std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                               std::function<void()> pFocusSearchBox)
    : QObject(&pForm.Form()),
      fForm(pForm),
      fWindow(pForm.Form()),
      fOptions(std::move(pOptions)),
      fFocusSearchBox(std::move(pFocusSearchBox)),
      fLastWindowState(pForm.Form().windowState()) {
  setObjectName(QStringLiteral("WindowRestore"));
  fWindow.installEventFilter(this);
}

// The hotkey's callback captures this, so the hotkey is withdrawn before the members go.
TWindowRestore::~TWindowRestore() {
  UnregisterHotkey();
  fWindow.removeEventFilter(this);
}

TMainTrayIcon& TWindowRestore::CreateTrayIcon(std::function<void()> pAbout) {
  // A later call keeps the existing icon and its commands, so its pAbout is ignored; only the
  // texts, the picture and the visibility are refreshed.
  if (fTrayIcon == nullptr) {
    TMainTrayIcon::TCommands commands;
    commands.Clicked = [this] { RestoreFromMinimization(); };
    commands.BalloonClicked = [this] { RestoreFromMinimization(); };
    commands.ShowHide = [this] {
      // Unlike ToggleVisibility this does not ask whether the window is active: a visible window
      // behind others is hidden too.
      if (fWindow.isVisible() && !fWindow.isMinimized())
        HideOrMinimize();
      else
        RestoreFromMinimization();
    };
    commands.About = std::move(pAbout);
    commands.Exit = [this] { Exit(); };
    fTrayIcon = new TMainTrayIcon(this, std::move(commands));
  }
  UpdateTrayIcon();
  SetRunAsTrayIcon(fOptions->GetRunAsTrayIcon());
  return *fTrayIcon;
}

bool TWindowRestore::RegisterHotkey() {
  if (!fHotkeyEvent) fHotkeyEvent = std::make_unique<TQelHotkeyEvent>(fOptions);
  return fHotkeyEvent->Register(fOptions->GetActivateShortcut(), [this] { ToggleVisibility(); });
}

void TWindowRestore::UnregisterHotkey() {
  if (fHotkeyEvent) fHotkeyEvent->Unregister();
}

bool TWindowRestore::IsTrayAvailable() const {
  return fTrayAvailable ? fTrayAvailable() : TMainTrayIcon::IsAvailable();
}

bool TWindowRestore::IsWindowActive() const {
  if (fWindow.isActiveWindow()) return true;
  // Qt may miss the focus of a window shown again from the tray; the window
  // manager knows.
  if (!fWindow.isVisible() || fWindow.windowHandle() == nullptr) return false;
  // QWidget::winId creates a native window where none exists, so a window without a handle has
  // been ruled out before. If the active window cannot be told, the answer is no.
  const std::optional<std::uint32_t> active = platform::ActiveX11Window();
  return active && *active == fWindow.winId();
}

void TWindowRestore::ToggleVisibility() {
  // A minimised window also goes to HideOrMinimize, whose first branch restores it. A visible
  // window behind others takes the other path and comes to the front.
  if ((fWindow.isVisible() && IsWindowActive()) || fWindow.isMinimized())
    HideOrMinimize();
  else
    RestoreFromMinimization();
}

void TWindowRestore::HideOrMinimize() {
  if (fWindow.isMinimized()) {
    RestoreFromMinimization();
  } else if (fOptions->GetRunAsTrayIcon() && IsTrayAvailable() && !HasNoTraySwitch()) {
    // Without a tray host (or with "/NOTRAY") a hidden window could only come
    // back by the hotkey; it is minimised instead.
    MinimizeToTray(false);
  } else {
    fWindow.showMinimized();
  }
}

void TWindowRestore::MinimizeToTray(const bool pShowBalloon) {
  SetRunAsTrayIcon(true);
  // With ShowTrayIconOnMinimizeOnly the icon shows just while the window is away.
  if (fOptions->GetShowTrayIconOnMinimizeOnly() && fTrayIcon != nullptr) fTrayIcon->SetVisible(true);
  // The placement is noted only while the window is visible, so a second call on a hidden window
  // keeps the earlier one.
  if (fWindow.isVisible()) {
    fWasMaximized = fWindow.isMaximized();
    // For a maximised or minimised window geometry() is not the placement to return to;
    // normalGeometry() is.
    fNormalGeometry = fWasMaximized || fWindow.isMinimized() ? fWindow.normalGeometry() : fWindow.geometry();
  }
  // A failure to write the options is logged and does not stop the window from hiding.
  try {
    (void)fOptions->WriteOptionsIfIntended();
  } catch (const std::exception& error) {
    TDebug::DebugLogException(error);
  }
  fInTray = true;
  fWindow.hide();
  if (pShowBalloon) ShowTrayBalloon();
}

void TWindowRestore::RestoreFromMinimization() {
  if (IsNoGui()) return;
  if (fOptions->GetShowTrayIconOnMinimizeOnly() && fTrayIcon != nullptr) fTrayIcon->SetVisible(false);
  // Read before the flag is cleared: the noted placement applies only on the way back from the
  // tray, not to a window that was merely minimised or behind others.
  const bool fromTray = fInTray;
  fInTray = false;
  // Without this flag the state changes below would reach WindowStateChanged, which could call
  // this method again while it is still running.
  fChangingState = true;
  if (fOptions->GetStartMaximized()) {
    // Set before the window is maximised, so this becomes the normal placement it takes when the
    // user later leaves the maximised state.
    if (fromTray && fNormalGeometry.isValid() && !fWindow.isVisible()) fWindow.setGeometry(fNormalGeometry);
    fWindow.showMaximized();
  } else {
    fWindow.showNormal();
    // Set after showNormal, so it replaces whatever placement the window was given while hidden.
    if (fromTray && fNormalGeometry.isValid()) fWindow.setGeometry(fNormalGeometry);
  }
  fChangingState = false;
  // The filter ignored the changes above, so the state is noted by hand; a late event that reports
  // the same state is then dropped as no change.
  fLastWindowState = fWindow.windowState();
  try {
    (void)fForm.SaveFormSettings();
  } catch (const std::exception& error) {
    TDebug::DebugLogException(error);
  }
  fWindow.raise();
  fWindow.activateWindow();
  if (fFocusSearchBox) fFocusSearchBox();
}

void TWindowRestore::ShowAsAsked(const TStartWindowShow pShow) {
  switch (pShow) {
    case TStartWindowShow::None:
      return;
    case TStartWindowShow::Tray:
      if (IsTrayAvailable() && !HasNoTraySwitch()) {
        MinimizeToTray(true);
        return;
      }
      [[fallthrough]];
    case TStartWindowShow::Minimized:
      // This path does not go through RestoreFromMinimization, so it clears the flag itself.
      // Otherwise IsInTray would stay true and the next restore would apply an old placement.
      fInTray = false;
      fWindow.showMinimized();
      return;
    case TStartWindowShow::Maximized:
      fInTray = false;
      fWindow.showMaximized();
      fWindow.raise();
      fWindow.activateWindow();
      return;
    case TStartWindowShow::Restore:
      RestoreFromMinimization();
      return;
  }
}

void TWindowRestore::SetRunAsTrayIcon(const bool pValue) {
  fOptions->SetRunAsTrayIcon(pValue);
  const std::optional<bool> visible =
      TrayIconVisibility(pValue, fOptions->GetShowTrayIconOnMinimizeOnly(), IsNoGui(), HasNoTraySwitch());
  // An empty answer leaves the icon as it is.
  if (visible && fTrayIcon != nullptr) fTrayIcon->SetVisible(*visible);
}

void TWindowRestore::UpdateTrayIcon() {
  if (fTrayIcon == nullptr) return;
  fTrayIcon->SetTexts(TrayIconTexts(GetHotkeyAsText(fOptions->GetActivateShortcut())));
  fTrayIcon->UpdateIcon();
}

void TWindowRestore::Exit() { (void)fWindow.close(); }

void TWindowRestore::ShowTrayBalloon() {
  const std::int32_t count = fOptions->GetBalloonTipCount();
  if (!ShouldShowTrayBalloon(fOptions->GetEnableNotifications(), count)) return;
  const std::string text = TrayIconTexts(GetHotkeyAsText(fOptions->GetActivateShortcut())).Balloon;
  if (fBalloonSender)
    fBalloonSender(text);
  else if (fTrayIcon != nullptr)
    fTrayIcon->ShowBalloon();
  fOptions->SetBalloonTipCount(count + 1);
}

void TWindowRestore::WindowStateChanged(const Qt::WindowStates pState) {
  if (pState == fLastWindowState) return;
  const Qt::WindowStates previous = fLastWindowState;
  fLastWindowState = pState;
  if (pState.testFlag(Qt::WindowMaximized)) {
    fOptions->SetStartMaximized(true);
  } else if (!pState.testFlag(Qt::WindowMinimized) && !pState.testFlag(Qt::WindowFullScreen)) {
    // The option is kept when the window comes from the minimised state and cleared otherwise, and
    // this has to precede the restore, which reads it. From maximised to normal it goes off and
    // the window stays normal; from minimised to normal a stored true survives and the restore
    // maximises the window again.
    if (!previous.testFlag(Qt::WindowMinimized)) fOptions->SetStartMaximized(false);
    RestoreFromMinimization();
  }
}

bool TWindowRestore::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == &fWindow) {
    if (pEvent->type() == QEvent::WindowStateChange && !fChangingState) {
      WindowStateChanged(fWindow.windowState());
    } else if (pEvent->type() == QEvent::LanguageChange) {
      UpdateTrayIcon();
    } else if (pEvent->type() == QEvent::Close) {
      // Only the user's close (the window's close button, the window manager's
      // key) goes to the tray; a close the program asks for itself (Exit, the
      // "close" switch after a search, quitting) closes.
      TCloseRequest request;
      // Qt marks events from the window system as spontaneous; a close() called in the program
      // sends one that is not.
      request.ExitCommand = !pEvent->spontaneous();
      request.RunAsTrayIcon = fOptions->GetRunAsTrayIcon();
      request.TrayAvailable = IsTrayAvailable();
      request.NoTraySwitch = HasNoTraySwitch();
      request.NoGui = IsNoGui();
      if (DecideClose(request) == TCloseAction::MinimizeToTray) {
        MinimizeToTray(true);
        // Ignoring the event refuses the close, and returning true stops it before the window's
        // own closeEvent.
        pEvent->ignore();
        return true;
      }
    }
  }
  return QObject::eventFilter(pWatched, pEvent);
}

}  // namespace qel
