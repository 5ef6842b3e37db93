/*
 * Runs an update check on a worker and turns its outcome into dialogs, a browser page or a
 * download. A manual trigger goes through CheckNow; the timer started in the constructor goes
 * through RunAutomaticCheck, which first tests whether a check is wanted and due. Both share
 * fChecking, so one query runs at a time, and both hand their result to ShowOutcome, which passes
 * a newer version on to ShowNewerExistsMessage. Whether the user wants regular checks and when the
 * last one ran live in the global options, not in the action.
 */
#include "app/window/CheckForUpdateAction.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>

#include "app/window/LocalClock.h"
#include "app/window/UpdateInstallation.h"
#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/logging/WindowsEventLog.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "core/threading/AsyncProcedure.h"
#include "options/commandline/CommandLineParser.h"
#include "options/global/GlobalOptions.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "ui/kit/ApplicationHelper.h"

namespace qel {
namespace {

// The scheduled run comes 10 seconds after the start and checks 10 seconds later.
constexpr int kScheduleDelayMs = 10000;
constexpr int kCheckDelayMs = 10000;

// Null when the global options don't exist. The accessors below then fall back: automatic checks
// count as not deactivated, the last check reads as 0, and the setters do nothing.
std::shared_ptr<TCheckForUpdateOptions> UpdateOptions() {
  TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  return options != nullptr ? options->GetCheckForUpdateOptions() : nullptr;
}

std::string ProgramFolder() { return std::filesystem::path(platform::ExecutableFilePath()).parent_path().string(); }

std::string Caption() { return TProductInfo::ProductName(TProductInfo::piEdition | TProductInfo::piVersion); }

void OpenInBrowser(const std::string& address) {
  // Without an opener on the path the call ends quietly and no page is shown.
  const std::string opener = platform::FindProgramInPath("xdg-open");
  if (!opener.empty()) (void)platform::StartProcess(opener, {address});
}

std::string ErrorTitle() { return Translate("Error while performing \"Check for Update\""); }

// Adds a full stop only where the last character isn't one already, since a translated text may or
// may not bring its own. Empty text stays empty.
std::string WithFullStop(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace

TCheckForUpdateAction::TCheckForUpdateAction(QObject* parent) : QAction(parent) {
  setObjectName(QStringLiteral("CheckForUpdateAction"));
  setText(QString::fromStdString(Translate("Check for &updates")));
  setToolTip(QString::fromStdString(Translate("Check if a newer version of this software is available.")));
  // A hidden command is also disabled, and RunAutomaticCheck tests both states, so this one option
  // turns off the automatic check as well.
  if (const TQelGlobalOptions* const options = TQelGlobalOptions::Instance()) {
    setEnabled(options->GetShowCheckForUpdate());
    setVisible(options->GetShowCheckForUpdate());
  }
  // The modifier state is queried from the system at the moment of the trigger, so Ctrl must be
  // held as the command fires.
  connect(this, &QAction::triggered, this,
          [this] { CheckNow((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0); });
  // The automatic check; the program has no article number of its own,
  // so the server's answer for its product is asked without one.
  fScheduled = true;
  // Passing this as the context object drops the timer if the action is destroyed first.
  // fScheduled is tested when the timer fires, so a manual check or SetAutomaticCheck(false)
  // within the first ten seconds cancels the run.
  QTimer::singleShot(kScheduleDelayMs, this, [this] {
    if (fScheduled) RunAutomaticCheck();
  });
}

void TCheckForUpdateAction::SetAutomaticCheck(bool value) {
  fAutomaticCheck = value;
  if (!value) fScheduled = false;
}

bool TCheckForUpdateAction::AutoCheckDeactivatedByUser() const {
  const auto options = UpdateOptions();
  return options != nullptr && !options->CheckForUpdatesAutomatically;
}

void TCheckForUpdateAction::SetAutoCheckDeactivatedByUser(bool value) {
  if (const auto options = UpdateOptions()) options->CheckForUpdatesAutomatically = !value;
}

TDateTime TCheckForUpdateAction::LastAutoCheck() const {
  const auto options = UpdateOptions();
  return options != nullptr ? options->LastAutomaticCheckForUpdate : 0;
}

void TCheckForUpdateAction::SetLastAutoCheck(TDateTime value) {
  if (const auto options = UpdateOptions()) options->LastAutomaticCheckForUpdate = value;
}

void TCheckForUpdateAction::CheckNow(bool forced) {
  // A manual check replaces a scheduled one that has not fired yet, even when this call returns
  // early below.
  fScheduled = false;
  if (fChecking) return;
  fChecking = true;
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  // The server and the package query are asked on the pool; the answer is
  // shown on the main thread.
  auto result = std::make_shared<TUpdateCheckResult>();
  auto selfUpdating = std::make_shared<bool>(false);
  // The worker touches only the shared results, never the action, which may be destroyed while the
  // query runs. The QPointer is first tested back in the completion callback.
  const QPointer<TCheckForUpdateAction> self(this);
  (void)TAsyncProcedure::CreateAndQueue(
      [result, selfUpdating] {
        *result = RunUpdateCheck();
        *selfUpdating = IsSelfUpdatingInstallation(ProgramFolder());
      },
      nullptr,
      [self, result, selfUpdating, forced] {
        // The override cursor belongs to the whole application, so it has to be restored even when
        // the action is gone; returning first would leave the busy cursor in place.
        QGuiApplication::restoreOverrideCursor();
        if (!self) return;
        // Cleared before the dialog opens, so the flag covers just the query and not the time the
        // user takes to answer.
        self->fChecking = false;
        self->ShowOutcome(*result, true, forced, *selfUpdating);
      });
}

void TCheckForUpdateAction::RunAutomaticCheck() {
  fScheduled = false;
  if (!fAutomaticCheck || !isVisible() || !isEnabled() || IsNoGui() ||
      TQelCommandLineParser::FindSwitch("RESTRICTED") || !TApplicationHelper::IsMainFormVisible())
    return;
  if (AutoCheckDeactivatedByUser() || !AutomaticCheckDue(LastAutoCheck(), fAutomaticCheckInterval, LocalNow())) return;
  // The time is stored before the query starts, so an attempt that gets no answer also uses up the
  // interval.
  SetLastAutoCheck(LocalNow());
  const QPointer<TCheckForUpdateAction> self(this);
  QTimer::singleShot(kCheckDelayMs, this, [self] {
    // A manual check may have started during the delay; the automatic one then gives way to it.
    if (!self || self->fChecking) return;
    self->fChecking = true;
    auto result = std::make_shared<TUpdateCheckResult>();
    auto selfUpdating = std::make_shared<bool>(false);
    (void)TAsyncProcedure::CreateAndQueue(
        [result, selfUpdating] {
          *result = RunUpdateCheck();
          // A non-interactive outcome opens a dialog only for a newer version, so the installation
          // query is skipped otherwise. CheckNow always asks, because a forced check shows that
          // dialog for the current version too.
          if (result->Outcome == TUpdateCheckResult::TOutcome::Newer)
            *selfUpdating = IsSelfUpdatingInstallation(ProgramFolder());
        },
        nullptr,
        [self, result, selfUpdating] {
          if (!self) return;
          self->fChecking = false;
          self->ShowOutcome(*result, false, false, *selfUpdating);
        });
  });
}

void TCheckForUpdateAction::AddRegularCheckBox(TTaskDialogProperties& properties) const {
  if (!fAutomaticCheck) return;
  properties.CheckBoxMessage = Translate("&Check for updates regularly");
  properties.CheckState = !AutoCheckDeactivatedByUser();
}

void TCheckForUpdateAction::TakeRegularCheckBox(const TTaskDialogProperties& properties) {
  // The box is positive and the stored setter negative, hence the inversion. When automatic checks
  // are off no box was added, and writing CheckState back would overwrite the user's choice with a
  // value never shown. Call this after ShowTaskDialog, which leaves the answer in properties.
  if (fAutomaticCheck) SetAutoCheckDeactivatedByUser(!properties.CheckState);
}

void TCheckForUpdateAction::ShowCheckError(const std::string& text) {
  TTaskDialogProperties properties;
  properties.MessageTitle = ErrorTitle();
  properties.MessageText = text;
  properties.DialogCaption = Caption();
  properties.IconType = TQelDialogIcon::diError;
  properties.CommonButtons = {TQelDialogButton::dbOk};
  properties.DefaultButton = mrOk;
  AddRegularCheckBox(properties);
  (void)ShowTaskDialog(properties);
  TakeRegularCheckBox(properties);
}

void TCheckForUpdateAction::ShowOutcome(const TUpdateCheckResult& result, bool interactive, bool forced,
                                        bool selfUpdating) {
  using TOutcome = TUpdateCheckResult::TOutcome;
  const std::string eventLogHint =
      Translate("For more details please take a look in your Windows event log (category \"Application\").");
  switch (result.Outcome) {
    case TOutcome::NoAnswer:
      if (interactive) ShowCheckError(Translate("Unable to connect to the server."));
      return;
    case TOutcome::ParseError:
      // Logged for automatic checks as well, where the log entry is the sole trace of the failure.
      // The dialog mentions the event log just for the two outcomes that write to it.
      TWindowsEventLog::LogError(ErrorTitle() + ":\r\n" + Translate("XML parse error") + ": " + result.Detail);
      if (interactive) ShowCheckError(WithFullStop(ErrorTitle()) + "\r\n\r\n" + eventLogHint);
      return;
    case TOutcome::InvalidVersion:
      TWindowsEventLog::LogError(ErrorTitle() + ":\r\n" + Translate("Unable to connect to the server.") + "\r\n" +
                                 result.Detail);
      if (interactive)
        ShowCheckError(WithFullStop(Translate("Unable to connect to the server.")) + "\r\n\r\n" + eventLogHint);
      return;
    case TOutcome::ConversionError:
      if (interactive) ShowCheckError(Translate("A problem occurred while checking for updates.") + "\r\n" + result.Detail);
      return;
    case TOutcome::Newer:
    case TOutcome::Current:
      break;
  }
  // Ctrl makes a manual check show the update dialog even for Current, with the online version as
  // the offered one. Failed outcomes have already returned above.
  if (result.Outcome == TOutcome::Newer || (interactive && forced)) {
    ShowNewerExistsMessage(result.OnlineVersion, selfUpdating);
    return;
  }
  if (!interactive) return;
  TTaskDialogProperties properties;
  properties.MessageTitle = Translate("Your version is up to date");
  properties.MessageText = Translate("There are no updates available.") + "\r\n" +
                           Format(Translate("You are already using the latest version of %s."),
                                  {TProductInfo::Title()});
  properties.DialogCaption = Caption();
  properties.IconType = TQelDialogIcon::diInformation;
  properties.CommonButtons = {TQelDialogButton::dbOk};
  properties.DefaultButton = mrOk;
  AddRegularCheckBox(properties);
  (void)ShowTaskDialog(properties);
  TakeRegularCheckBox(properties);
}

void TCheckForUpdateAction::ShowNewerExistsMessage(const std::string& version, bool selfUpdating) {
  const std::string title = TProductInfo::Title();
  TTaskDialogProperties properties;
  properties.MessageTitle = Translate("Update Available");
  properties.MessageText =
      Format(Translate("A newer version (V%s) of %s is now available."), {version, title}) + "\r\n" +
      (selfUpdating ? Translate("Do you want to download the latest version?")
                    : FormatPlaceholders(Translate("Please update {0} through your system's package manager."), title));
  properties.DialogCaption = Caption();
  properties.IconType = TQelDialogIcon::diInformation;
  properties.CommonButtons = {TQelDialogButton::dbCancel};
  properties.DefaultButton = 100;
  // Button numbers depend on the installation. Self-updating: 100 installs now, 101 installs
  // later, 102 shows the changes. Otherwise: 100 opens the website and 101 shows the changes. So
  // 101 has two meanings, and the answer must be compared with changes and selfUpdating, not with
  // the bare number.
  int changes = 101;
  if (selfUpdating) {
    properties.CustomButtons().Add(Translate("Download and Install &Now"),
                                   FormatPlaceholders(Translate("Download and install the latest version of {0} now."), title),
                                   100);
    properties.CustomButtons().Add(
        Translate("Download Now and Install &Later"),
        FormatPlaceholders(Translate("Download the latest version of {0} now and install it as soon as {0} is being closed."),
                           title),
        101);
    changes = 102;
  } else {
    properties.CustomButtons().Add(Translate("&Go to website"),
                                   Format(Translate("Open the %s product website."), {title}), 100);
  }
  properties.CustomButtons().Add(Translate("Show &Changes"),
                                 FormatPlaceholders(Translate("Show recent changes for {0}."), title), changes);
  AddRegularCheckBox(properties);
  const int answer = ShowTaskDialog(properties);
  TakeRegularCheckBox(properties);
  if (answer == changes) {
    OpenInBrowser(TProductInfo::ProductPage() + "/changes.shtml");
  } else if (answer == 100 && !selfUpdating) {
    OpenInBrowser(TProductInfo::ProductPage());
  } else if (selfUpdating && (answer == 100 || answer == 101)) {
    // Copied into the lambda by value, because the pool may run it after this method has returned.
    const bool later = answer == 101;
    (void)TAsyncProcedure::CreateAndQueue([later] { (void)DownloadAndInstallUpdate(GetBuildNumber(), later); });
  }
}

}  // namespace qel
