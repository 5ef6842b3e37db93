#include "app/window/OptionCommands.h"

#include "app/window/CommandAction.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include "app/window/TrayIcon.h"
#include "core/CommandLine.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/text/StringUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "product/StartAsAdmin.h"
#include "ui/kit/ActionUpdate.h"

namespace qel {

namespace {

using TOptionGetter = bool (tolvane::TGlobalOptions::*)() const;
using TOptionSetter = void (tolvane::TGlobalOptions::*)(bool);

QAction* OptionCommandAction(QObject& pOwner, const char* pName, const char* pCaption, const char* pHint,
                             bool pCheckable) {
  return MakeTranslatedCommandAction(pOwner, pName, pCaption, pHint, pCheckable);
}

// A toggle that inverts a boolean option, tells the options' observers and
// then runs pAfter; its update shows the option.
QAction* OptionCommandToggle(QObject& pOwner, const char* pName, const char* pCaption, const char* pHint,
                             const std::shared_ptr<tolvane::TGlobalOptions>& pOptions, TOptionGetter pGet,
                             TOptionSetter pSet, std::function<void()> pAfter = {}) {
  QAction* const action = OptionCommandAction(pOwner, pName, pCaption, pHint, true);
  QObject::connect(action, &QAction::triggered, action, [pOptions, pGet, pSet, after = std::move(pAfter)] {
    ((*pOptions).*pSet)(!((*pOptions).*pGet)());
    pOptions->Changed(TUpdateLevel::ualRepaint);
    if (after) after();
  });
  SetActionUpdateHandler(*action, [pOptions, pGet](QAction& a) { a.setChecked(((*pOptions).*pGet)()); });
  return action;
}

// A command whose whole work is the callback: disabled without one.
QAction* OptionCommandCall(QObject& pOwner, const char* pName, const char* pCaption, const char* pHint,
                           const std::function<void()>& pCall) {
  QAction* const action = OptionCommandAction(pOwner, pName, pCaption, pHint, false);
  action->setEnabled(static_cast<bool>(pCall));
  if (pCall) QObject::connect(action, &QAction::triggered, action, pCall);
  return action;
}

// The word, read as the command line would read it, is a switch.
bool OptionCommandIsSwitchWord(std::string_view pWord) {
  if (IsSwitchEntry(pWord)) return true;
  // Quotes do not hide a switch: a restarted program may unquote the word.
  std::string bare;
  for (const char c : pWord)
    if (c != '"' && c != '\'') bare += c;
  bare = Trim(bare);
  return !bare.empty() && IsSwitchEntry(bare);
}

// The entry in the user's hive is the state; switching it rewrites the file
// managers' files.
void CreateContextMenuEntryCommand(QObject& pOwner, const std::shared_ptr<tolvane::TGlobalOptions>& pOptions,
                                   const char* pName, const char* pCaption, const char* pHint,
                                   tolvane::TVZContextMenuEntry pKey) {
  QAction* const action = OptionCommandAction(pOwner, pName, pCaption, pHint, true);
  QObject::connect(action, &QAction::triggered, action, [pOptions, action, pKey] {
    pOptions->SetContextMenuEntry(!pOptions->HasContextMenuEntry(pKey), pKey);
    RunActionUpdate(*action);
  });
  SetActionUpdateHandler(*action, [pOptions, pKey](QAction& a) { a.setChecked(pOptions->HasContextMenuEntry(pKey)); });
}

void CreateStartCommands(QObject& pOwner, const std::shared_ptr<const TOptionCommandTargets>& pTargets) {
  const auto& options = pTargets->Options;
  OptionCommandToggle(pOwner, "AlwaysStartAsAdminAction", "&Always start as administrator",
                      "Always start the application with administrator privileges.", options,
                      &tolvane::TGlobalOptions::GetAlwaysStartAsAdministrator,
                      &tolvane::TGlobalOptions::SetAlwaysStartAsAdministrator);

  // The elevated-start task has no counterpart here.
  QAction* const skipUac = OptionCommandAction(pOwner, "SkipUACAction", "Skip User Account Control &Warning",
                                               "Skip the User Account Control warning.", true);
  skipUac->setVisible(false);
  skipUac->setEnabled(false);

  // The entry on disk is the state: deleted by hand, the command unchecks.
  QAction* const autoStart =
      OptionCommandAction(pOwner, "AutoStartAction", "&Launch at startup",
                          "Start Tolvane in the system tray when you log in.", true);
  QObject::connect(autoStart, &QAction::triggered, autoStart, [options, autoStart] {
    if (AutoStartEntryExists(*options))
      options->DeleteAutoStartShortcut();
    else
      options->CreateAutoStartShortCut();
    RunActionUpdate(*autoStart);
  });
  SetActionUpdateHandler(*autoStart, [options](QAction& a) { a.setChecked(AutoStartEntryExists(*options)); });

  OptionCommandToggle(pOwner, "DisableSplashScreenAction", "Disable s&plash screen",
                      "Hide the splash screen at start-up.", options, &tolvane::TGlobalOptions::GetDisableSplashScreen,
                      &tolvane::TGlobalOptions::SetDisableSplashScreen);

  CreateContextMenuEntryCommand(pOwner, options, "ShowStartContextMenuEntry", "Start &Tolvane",
                                "Add an entry to the file manager's context menu to start Tolvane.",
                                tolvane::TVZContextMenuEntry::vzcm_start);
  CreateContextMenuEntryCommand(pOwner, options, "ShowSearchContextMenuEntry", "&Search with Tolvane",
                                "Add an entry to the file manager's context menu to search the current folder.",
                                tolvane::TVZContextMenuEntry::vzcm_search);

  QAction* const startAsAdmin =
      OptionCommandAction(pOwner, "StartAsAdminAction", "Start as &administrator",
                          "Restart the application with administrator privileges.", false);
  QObject::connect(startAsAdmin, &QAction::triggered, startAsAdmin, [pTargets] {
    const std::string text = pTargets->SearchText ? pTargets->SearchText() : std::string();
    const std::vector<std::string> words = StartAsAdminSearchWords(text);
    RestartAsAdmin(words);
  });
}

void CreateTrayCommands(QObject& pOwner, const std::shared_ptr<const TOptionCommandTargets>& pTargets) {
  const auto& options = pTargets->Options;
  QAction* const tray = OptionCommandAction(pOwner, "RunAsTrayIconAction", "&Minimize to a system tray icon",
                                            "Minimize Tolvane to a system tray icon on close. ", true);
  QObject::connect(tray, &QAction::triggered, tray, [pTargets] {
    const bool value = !pTargets->Options->GetRunAsTrayIcon();
    if (pTargets->SetRunAsTrayIcon)
      pTargets->SetRunAsTrayIcon(value);
    else
      pTargets->Options->SetRunAsTrayIcon(value);
  });
  SetActionUpdateHandler(*tray, [options](QAction& a) { a.setChecked(options->GetRunAsTrayIcon()); });

  OptionCommandToggle(pOwner, "MinimizeOnOpenFile", "Minimize on &double click",
                      "Minimize Tolvane when opening an item in the result list via double click.", options,
                      &tolvane::TGlobalOptions::GetMinimizeOnOpen, &tolvane::TGlobalOptions::SetMinimizeOnOpen);

  QAction* const hotkey = OptionCommandCall(pOwner, "HotkeyAction", "Select &hotkey",
                                            "Define the global application hotkey.", pTargets->ChooseHotkey);
  SetActionUpdateHandler(*hotkey, [options](QAction& a) {
    a.setText(QString::fromStdString(Translate("Select &hotkey") + " " +
                                     GetHotkeyAsText(options->GetActivateShortcut()) + " "));
  });

  OptionCommandCall(pOwner, "TrayIconShowHideAction", "Show | Hide  Tolvane", "Toggle whether the main form is shown.",
                    pTargets->HideOrMinimize);
}

void CreateMiscCommands(QObject& pOwner, const std::shared_ptr<const TOptionCommandTargets>& pTargets) {
  const auto& options = pTargets->Options;
  OptionCommandToggle(pOwner, "InAppStatisticsAction", "Collect anonymous &usage statistics",
                      "Allow Tolvane to collect anonymous usage statistics to further improve the product.", options,
                      &tolvane::TGlobalOptions::GetSendAnonymousUserStatistics,
                      &tolvane::TGlobalOptions::SetSendAnonymousUserStatistics);
  OptionCommandToggle(pOwner, "EnableHistory", "&Save recent searches", "Memorize the last search patterns. ", options,
                      &tolvane::TGlobalOptions::GetHistoryEnabled, &tolvane::TGlobalOptions::SetHistoryEnabled,
                      pTargets->HistorySettingChanged);
  OptionCommandToggle(pOwner, "ShowStartButtonAction", "Show start/stop &buttons",
                      "Show buttons to start and stop the search in the Ribbon menu. \n"
                      "If enabled, the search no longer starts automatically during typing.",
                      options, &tolvane::TGlobalOptions::GetShowStartButton,
                      &tolvane::TGlobalOptions::SetShowStartButton, pTargets->UpdateRibbonModes);
  OptionCommandToggle(pOwner, "AutoCheckDrives", "&Auto-Check new drives",
                      "Enable newly added drives in the drive list automatically.", options,
                      &tolvane::TGlobalOptions::GetAutoCheckDrives, &tolvane::TGlobalOptions::SetAutoCheckDrives);
  OptionCommandToggle(
      pOwner, "ProcessFileChangesAction", "&Watch for file system changes",
      "React to changes in the file system and automatically update the internal index without the need of a rescan.",
      options, &tolvane::TGlobalOptions::GetDefaultValueAutomaticUpdates,
      &tolvane::TGlobalOptions::SetDefaultValueAutomaticUpdates, [pTargets] {
        TDebug::DebugLog(pTargets->Options->GetDefaultValueAutomaticUpdates()
                             ? "Watch for file system changes: Activated!"
                             : "Watch for file system changes: De-Activated!");
        if (pTargets->RefreshIndex) pTargets->RefreshIndex();
      });

  QAction* const sharePoint =
      OptionCommandCall(pOwner, "AzureRegistrationAction", "&Connect with Sharepoint Online",
                        "Configure the SharePoint Online registration. For more information, see Help.",
                        pTargets->ConfigureSharePoint);
  sharePoint->setCheckable(true);
  SetActionUpdateHandler(*sharePoint, [options](QAction& a) {
    a.setChecked(!options->GetAADApplicationID().empty() && !options->GetAADRedirectURI().empty());
  });
  QAction* const indexServer =
      OptionCommandCall(pOwner, "CoreholdConfigurationAction", "Connect with a &Corehold service",
                        "Configure the connection to a Corehold service. For more information, see Help.",
                        pTargets->ConfigureIndexServer);
  indexServer->setCheckable(true);
  SetActionUpdateHandler(*indexServer, [options](QAction& a) { a.setChecked(options->GetUseIndexServer()); });
}

}  // namespace

std::vector<std::string> StartAsAdminSearchWords(std::string_view pSearchText) {
  // The shared parser installs its registry of switches as the switch test.
  (void)TQelCommandLineParser::GetInstance();
  std::vector<std::string> words;
  for (auto& word : TQelCommandLineParser::SplitCommandLine(pSearchText, false))
    if (!word.empty() && !OptionCommandIsSwitchWord(word)) words.push_back(std::move(word));
  return words;
}

bool AutoStartEntryExists(tolvane::TGlobalOptions& pOptions) {
  const std::string folder = pOptions.GetAutoStartFolder();
  return !folder.empty() && TFile::Exists(folder + std::string(tolvane::TAutoStart::kShortcutName));
}

TRect NewInstanceNormalPosition(const TRect& pNormal, const std::function<std::int64_t(std::int64_t)>& pTo96PPI) {
  constexpr std::int64_t kOffset = 50;
  const std::int64_t left = std::int64_t{pNormal.Left} + kOffset;
  const std::int64_t top = std::int64_t{pNormal.Top} + kOffset;
  const std::int64_t right = left + pTo96PPI(std::int64_t{pNormal.Right} - left) + kOffset;
  const std::int64_t bottom = top + pTo96PPI(std::int64_t{pNormal.Bottom} - top) + kOffset;
  return TRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
               static_cast<std::int32_t>(bottom)};
}

void WriteNewInstancePlacement(TQelGlobalOptions& pOptions, std::string_view pSettingsName,
                               TWindowPlacement pPlacement, const std::function<std::int64_t(std::int64_t)>& pTo96PPI) {
  pPlacement.rcNormalPosition = NewInstanceNormalPosition(pPlacement.rcNormalPosition, pTo96PPI);
  // The rectangle is at 96 PPI already.
  WritePlacementToOptions(pOptions, pSettingsName, pPlacement, [](std::int64_t value) { return value; });
}

void CreateOptionCommands(QObject& pActions, TOptionCommandTargets pTargets) {
  const auto targets = std::make_shared<const TOptionCommandTargets>(std::move(pTargets));
  CreateStartCommands(pActions, targets);
  CreateTrayCommands(pActions, targets);
  CreateMiscCommands(pActions, targets);

  QAction* const newInstance = OptionCommandCall(pActions, "NewInstanceAction", "&New Instance",
                                                 "Open a new instance of this application.", targets->NewInstance);
  newInstance->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  OptionCommandCall(pActions, "StdActionExit", "E&xit", "Close the application.", targets->Exit);

  QAction* const writeOptions = OptionCommandAction(pActions, "WriteOptionsAction", "Write Options", "", false);
  QObject::connect(writeOptions, &QAction::triggered, writeOptions,
                   [options = targets->Options] { (void)options->WriteOptionsIfIntended(); });
}

}  // namespace qel
