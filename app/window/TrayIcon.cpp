/*
 * Makes the tray texts, answers when to close, show a balloon or show the icon, and wraps the icon
 * with its menu. The close, balloon and visibility rules work on their arguments alone, so the
 * caller gathers options and switches first and acts on the answer. A hotkey code becomes a text,
 * the text becomes hint and balloon, and SetTexts passes them to the icon object. Clicks and menu
 * items end in the callbacks given at construction; empty ones are skipped.
 */
#include "app/window/TrayIcon.h"

#include <utility>

#include "app/window/HotkeyEvent.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "options/commandline/CommandLineParser.h"
#include "platform/GlobalHotkeyKeys.h"

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSystemTrayIcon>

namespace qel {

namespace {

// The stored texts break lines the Windows way; the desktop wants one LF.
std::string TrayIconLines(std::string pText) {
  // Each search resumes at the LF just written, which cannot begin another match, so two breaks in
  // a row become two LFs. A CR or LF standing alone stays.
  for (std::size_t at = pText.find("\r\n"); at != std::string::npos; at = pText.find("\r\n", at))
    pText.replace(at, 2, "\n");
  return pText;
}

QAction* TrayIconMenuAction(QMenu& pMenu, const char* pName, const char* pCaption, std::function<void()> pHandler) {
  QAction* const action = pMenu.addAction(QString::fromStdString(Translate(pCaption)));
  // The name stays the same in every language, unlike the caption, so an item can be found by it.
  action->setObjectName(QString::fromLatin1(pName));
  QObject::connect(action, &QAction::triggered, &pMenu, [handler = std::move(pHandler)] {
    if (handler) handler();
  });
  return action;
}

}  // namespace

std::string GetHotkeyAsText(const tolvane::TShortCut pShortcut) {
  std::string text;
  // The double Ctrl code has its own text and is tested before any conversion to a key sequence.
  // Zero and a code whose sequence has no text both end as "(None)".
  if (pShortcut == platform::kDoubleCtrlHotkey)
    text = "2x Ctrl";
  else if (pShortcut != 0)
    text = KeySequenceOfHotkey(pShortcut).toString(QKeySequence::NativeText).toStdString();
  return text.empty() ? Translate("(None)") : "(" + text + ")";
}

TTrayTexts TrayIconTexts(const std::string& pHotkeyText) {
  const std::string firstLine = Translate("Tolvane - Click to open");
  // Compares with the translated word, so the hotkey text must have been made in the same
  // language. It brings its own parentheses: "or use {0}" becomes "or use (Ctrl+Shift+F)".
  if (pHotkeyText == Translate("(None)"))
    return {firstLine,
            TrayIconLines(Translate("Tolvane has been minimized to the tray.\r\n"
                                    "Click on the tray icon to bring it back to front."))};
  return {firstLine + "\n" + FormatPlaceholders(Translate("or use {0}"), pHotkeyText),
          TrayIconLines(FormatPlaceholders(Translate("Tolvane has been minimized to the tray.\r\n"
                                                     "Use hotkey {0} to bring it back to front."),
                                           pHotkeyText))};
}

TCloseAction DecideClose(const TCloseRequest& pRequest) noexcept {
  const bool toTray = !pRequest.ExitCommand && !pRequest.NoGui && pRequest.RunAsTrayIcon && pRequest.TrayAvailable &&
                      !pRequest.NoTraySwitch;
  return toTray ? TCloseAction::MinimizeToTray : TCloseAction::Close;
}

bool ShouldShowTrayBalloon(const bool pEnableNotifications, const std::int32_t pBalloonTipCount) noexcept {
  return pEnableNotifications && pBalloonTipCount < kMaxTrayBalloons;
}

std::optional<bool> TrayIconVisibility(const bool pRunAsTrayIcon, const bool pShowTrayIconOnMinimizeOnly,
                                       const bool pNoGui, const bool pNoTraySwitch) noexcept {
  // Tested first, so the other arguments do not matter here. The caller must tell this empty
  // answer from false, which means hidden.
  if (pShowTrayIconOnMinimizeOnly) return std::nullopt;
  return pRunAsTrayIcon && !pNoGui && !pNoTraySwitch;
}

bool HasNoTraySwitch() {
  return TQelCommandLineParser::FindSwitch("NOTRAY", tolvane::TGlobalOptions::GetCommandLine("", false));
}

// The menu is held by a unique_ptr because setContextMenu does not take ownership; the icon is a
// child of this object. Menu items get copies of their callbacks, while the two connections read
// fCommands when a signal comes.
TMainTrayIcon::TMainTrayIcon(QObject* const pParent, TCommands pCommands)
    : QObject(pParent),
      fCommands(std::move(pCommands)),
      fMenu(std::make_unique<QMenu>()),
      fIcon(new QSystemTrayIcon(this)) {
  setObjectName(QStringLiteral("TrayIcon"));
  fMenu->setObjectName(QStringLiteral("TrayIconPopupMenu"));
  TrayIconMenuAction(*fMenu, "TrayIconShowHideAction", "Show | Hide  Tolvane", fCommands.ShowHide);
  TrayIconMenuAction(*fMenu, "AboutAction", "&About", fCommands.About);
  fMenu->addSeparator();
  TrayIconMenuAction(*fMenu, "StdActionExit", "E&xit", fCommands.Exit);
  fIcon->setContextMenu(fMenu.get());
  connect(fIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && fCommands.Clicked)
      fCommands.Clicked();
  });
  connect(fIcon, &QSystemTrayIcon::messageClicked, this, [this] {
    if (fCommands.BalloonClicked) fCommands.BalloonClicked();
  });
  UpdateIcon();
}

// Hides the icon while its menu still exists: the menu goes with the members, the icon later with
// the QObject base.
TMainTrayIcon::~TMainTrayIcon() { fIcon->hide(); }

bool TMainTrayIcon::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TMainTrayIcon::SetTexts(const TTrayTexts& pTexts) {
  fIcon->setToolTip(QString::fromStdString(pTexts.Hint));
  fBalloon = pTexts.Balloon;
}

void TMainTrayIcon::UpdateIcon() {
  // A null window icon gives way to the theme's, then to the style's. One that is not null but has
  // no sizes skips the theme's.
  QIcon icon = QGuiApplication::windowIcon();
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("system-search"));
  // A tray host shows nothing for an icon without pictures.
  if (icon.isNull() || icon.availableSizes().isEmpty())
    icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
  fIcon->setIcon(icon);
}

// The host is looked for at each call and the wish is not kept, so a host that starts later needs
// another call.
void TMainTrayIcon::SetVisible(const bool pVisible) { fIcon->setVisible(pVisible && IsAvailable()); }

bool TMainTrayIcon::IsVisible() const { return fIcon->isVisible(); }

// Checks neither options nor count; the caller asks ShouldShowTrayBalloon first.
void TMainTrayIcon::ShowBalloon() {
  fIcon->showMessage(QString::fromStdString(TProductInfo::ProductName()), QString::fromStdString(fBalloon),
                     QSystemTrayIcon::Information);
}

}  // namespace qel
