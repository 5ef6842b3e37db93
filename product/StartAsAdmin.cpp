#include "product/StartAsAdmin.h"

#include <utility>

#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/system/ElevatedStart.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {
namespace {

constinit TSlot<TApplicationRestart> gApplicationRestart;

TTaskDialogProperties ElevationFailedDialog() {
  TTaskDialogProperties dialog;
  dialog.MessageTitle = Format(Translate("The current user has insufficient rights to start %s as administrator."),
                               {TProductInfo::Title()});
  dialog.MessageText =
      Translate("The option to always start as administrator is enabled, but the automatic elevation failed.");
  dialog.CustomButtons().Add(
      Translate("Start without administrator privileges for now."),
      Translate("Continue with the current execution, but try to start as administrator again on the next start."),
      kStartAsAdminContinue);
  dialog.CustomButtons().Add(
      Translate("Never try to start as administrator automatically."),
      Translate("Disable the option to always start as administrator and continue with the current execution."),
      kStartAsAdminNever);
  dialog.CustomButtons().Add(Translate("Close"), Translate("Close the application without changing any setting."),
                             kStartAsAdminClose);
  dialog.DefaultButton = kStartAsAdminClose;
  return dialog;
}

}  // namespace

void SetApplicationRestart(TApplicationRestart restart) { gApplicationRestart.Install(std::move(restart)); }

void RestartApplication(bool elevated, std::string_view parameters) {
  if (const TApplicationRestart restart = gApplicationRestart.Get()) {
    restart(elevated, parameters);
    return;
  }
  if (elevated) static_cast<void>(StartElevated({}, parameters));
}

bool CheckStartAsAdmin(bool alwaysStartAsAdministrator, const std::function<void()>& switchOptionOff,
                       bool isAdministrator) {
  if (!alwaysStartAsAdministrator || isAdministrator) return false;
  if (StartElevated({}, CurrentCommandLineParameters())) return true;
  switch (ShowTaskDialog(ElevationFailedDialog())) {
    case kStartAsAdminNever:
      if (switchOptionOff) switchOptionOff();
      return false;
    case kStartAsAdminClose:
      return true;
    default:
      return false;
  }
}

bool CheckStartAsAdmin(bool alwaysStartAsAdministrator, const std::function<void()>& switchOptionOff) {
  return CheckStartAsAdmin(alwaysStartAsAdministrator, switchOptionOff, TSystem::IsAdministrator());
}

std::string RestartAsAdminParameters(std::span<const std::string> rootPaths) {
  std::string parameters = TQelCommandLineParser::GetFilteredCommandLineWithoutPaths("/SCAN;") + " ";
  for (const auto& path : rootPaths) parameters += QuoteArgumentForShell(path) + ' ';
  return Trim(parameters);
}

void RestartAsAdmin(std::span<const std::string> rootPaths) {
  RestartApplication(true, RestartAsAdminParameters(rootPaths));
}

}  // namespace qel
