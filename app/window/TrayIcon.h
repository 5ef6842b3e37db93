#pragma once
// The main window's notification-area icon: its hint and balloon texts, the
// rule that decides whether closing the window ends the program or sends it to
// the tray, and the icon itself with its pop-up menu. Main thread only.
//
//   TMainTrayIcon tray(&window, {.Clicked = restore, .ShowHide = toggle, .Exit = quit});
//   tray.SetTexts(TrayIconTexts(GetHotkeyAsText(options->GetActivateShortcut())));
//   tray.SetVisible(true);          // stays hidden where no tray host runs

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QtCore/QObject>

#include "product/Options.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace qel {

// How often the balloon is shown in the program's whole life.
inline constexpr std::int32_t kMaxTrayBalloons = 5;

// The hotkey in parentheses ("(Ctrl+Shift+F)", "(2x Ctrl)"), or "(None)".
[[nodiscard]] std::string GetHotkeyAsText(tolvane::TShortCut pShortcut);

struct TTrayTexts {
  std::string Hint;
  std::string Balloon;
};
// The hint and the balloon for a hotkey text of GetHotkeyAsText.
[[nodiscard]] TTrayTexts TrayIconTexts(const std::string& pHotkeyText);

// What a request to close the main window comes with.
struct TCloseRequest {
  // Not the user's close button: the Exit command, the "close" switch or
  // quitting. It closes even while the window goes to the tray.
  bool ExitCommand = false;
  bool RunAsTrayIcon = false;
  // A notification-area host runs; without one there is no way back from the tray.
  bool TrayAvailable = false;
  // "/NOTRAY" on the program's command line.
  bool NoTraySwitch = false;
  // "NOGUI" or "EMBEDDING": nothing goes to the tray.
  bool NoGui = false;
};
enum class TCloseAction { Close, MinimizeToTray };
[[nodiscard]] TCloseAction DecideClose(const TCloseRequest& pRequest) noexcept;

// Whether a balloon is shown now, given how many were shown before.
[[nodiscard]] bool ShouldShowTrayBalloon(bool pEnableNotifications, std::int32_t pBalloonTipCount) noexcept;

// Whether the tray icon shows; nothing when ShowTrayIconOnMinimizeOnly leaves
// its visibility as it is.
[[nodiscard]] std::optional<bool> TrayIconVisibility(bool pRunAsTrayIcon, bool pShowTrayIconOnMinimizeOnly,
                                                     bool pNoGui, bool pNoTraySwitch) noexcept;

// "/NOTRAY" on the program's stored command line.
[[nodiscard]] bool HasNoTraySwitch();

class TMainTrayIcon final : public QObject {
 public:
  struct TCommands {
    std::function<void()> Clicked;
    std::function<void()> BalloonClicked;
    std::function<void()> ShowHide;
    std::function<void()> About;
    std::function<void()> Exit;
  };

  TMainTrayIcon(QObject* pParent, TCommands pCommands);
  ~TMainTrayIcon() override;
  TMainTrayIcon(const TMainTrayIcon&) = delete;
  TMainTrayIcon& operator=(const TMainTrayIcon&) = delete;

  // A notification-area host runs on this desktop.
  [[nodiscard]] static bool IsAvailable();

  // Takes the hint at once; the balloon is kept for ShowBalloon.
  void SetTexts(const TTrayTexts& pTexts);
  // The application's icon.
  void UpdateIcon();
  // Without a tray host the icon stays hidden.
  void SetVisible(bool pVisible);
  [[nodiscard]] bool IsVisible() const;
  void ShowBalloon();

  [[nodiscard]] QSystemTrayIcon& Icon() const noexcept { return *fIcon; }
  [[nodiscard]] QMenu& Menu() const noexcept { return *fMenu; }
  [[nodiscard]] const std::string& BalloonText() const noexcept { return fBalloon; }

 private:
  TCommands fCommands;
  std::unique_ptr<QMenu> fMenu;
  QSystemTrayIcon* fIcon;
  std::string fBalloon;
};

}  // namespace qel
