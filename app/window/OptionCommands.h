#pragma once
// The application's option toggles and application-wide commands: start as
// administrator, launch at startup, splash screen, tray and minimise
// behaviour, hotkey, usage statistics, history, start buttons, drive
// auto-check, file-system watching, the index-service connection, a new
// instance and exit. Each is a QAction named after its command, created
// below one action owner; toggles invert their option on execute and show
// it in their update handler (ActionUpdate.h). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "product/Options.h"
#include "ui/kit/WindowPlacement.h"

class QObject;

namespace qel {

// What the option commands act on besides the options. Callbacks left empty
// make their commands do nothing; commands whose only work is a callback
// (hotkey, new instance, exit, show/hide, the two connection dialogs) are
// disabled without it.
struct TOptionCommandTargets {
  std::shared_ptr<tolvane::TGlobalOptions> Options;
  // The search box's text, which an elevated restart searches again.
  std::function<std::string()> SearchText;
  // Stores RunAsTrayIcon and shows or hides the tray icon.
  std::function<void(bool pValue)> SetRunAsTrayIcon;
  std::function<void()> HideOrMinimize;
  // Closes the window without the detour to the tray.
  std::function<void()> Exit;
  std::function<void()> UpdateRibbonModes;
  std::function<void()> HistorySettingChanged;
  // Rebuilds the index roots after the file-system watching changed.
  std::function<void()> RefreshIndex;
  // The hotkey dialog, modal; then the tray hint follows the new hotkey.
  std::function<void()> ChooseHotkey;
  std::function<void()> NewInstance;
  std::function<void()> ConfigureSharePoint;
  // The index-service dialog, modal; the caller reloads the service's paths
  // when a connection value changed.
  std::function<void()> ConfigureIndexServer;
};

// The words of a search text that an elevated restart may pass on: every
// word the command line would read as a switch ("/UNINSTALL_ALL", "-x",
// also when quoted) is left out, so the text can only become search
// patterns. Words keep their quotes; RestartAsAdminParameters quotes each
// as one shell argument.
[[nodiscard]] std::vector<std::string> StartAsAdminSearchWords(std::string_view pSearchText);

// Whether the autostart entry exists in the options' autostart folder.
[[nodiscard]] bool AutoStartEntryExists(tolvane::TGlobalOptions& pOptions);

// Where a new instance's window opens: 50 pixels right of and below this
// window's normal rectangle, its size converted by pTo96PPI from the window's
// resolution to 96 PPI (as the options keep it).
[[nodiscard]] TRect NewInstanceNormalPosition(const TRect& pNormal,
                                              const std::function<std::int64_t(std::int64_t)>& pTo96PPI);
// Stores this window's placement with NewInstanceNormalPosition under the
// window's settings name, so that the instance started next opens beside it.
void WriteNewInstancePlacement(TQelGlobalOptions& pOptions, std::string_view pSettingsName,
                               TWindowPlacement pPlacement, const std::function<std::int64_t(std::int64_t)>& pTo96PPI);

void CreateOptionCommands(QObject& pActions, TOptionCommandTargets pTargets);

}  // namespace qel

namespace qel {

class TMainForm;

// The option commands over the main window, its tray and hotkey and its
// options. Call once, when the window is made and before the ribbon; the
// rescan after a change of the file-system watching runs the action
// "RefreshIndexAction" among pActions, when there is one.
void CreateOptionCommands(TMainForm& pForm, QObject& pActions);

}  // namespace qel
