#pragma once
// The command "Check for &updates": asks the update server on a worker
// thread and tells the user what it found; an automatic check runs 20
// seconds after the start, once per interval of days, and speaks only when
// a newer version exists. The answers offer the download (a copy unpacked
// from the release tarball updates itself), the product's page, or the
// changes.

#include <QtGui/QAction>

#include "app/window/UpdateCheck.h"

namespace qel {

class TCheckForUpdateAction final : public QAction {
 public:
  explicit TCheckForUpdateAction(QObject* parent);

  [[nodiscard]] bool AutomaticCheck() const noexcept { return fAutomaticCheck; }
  // Off stops a scheduled automatic check.
  void SetAutomaticCheck(bool value);
  [[nodiscard]] int AutomaticCheckInterval() const noexcept { return fAutomaticCheckInterval; }
  // Stored as the options' "check automatically" switch.
  [[nodiscard]] bool AutoCheckDeactivatedByUser() const;
  void SetAutoCheckDeactivatedByUser(bool value);

  // The manual check (the command's trigger); forced shows the new-version
  // dialog even for the running version (Ctrl held).
  void CheckNow(bool forced);
  // The scheduled run: checks in the background when due.
  void RunAutomaticCheck();

  // The dialogs of an outcome, on the main thread.
  void ShowOutcome(const TUpdateCheckResult& result, bool interactive, bool forced, bool selfUpdating);
  void ShowNewerExistsMessage(const std::string& version, bool selfUpdating);

 private:
  [[nodiscard]] TDateTime LastAutoCheck() const;
  void SetLastAutoCheck(TDateTime value);
  void ShowCheckError(const std::string& text);
  // The check box "&Check for updates regularly" of every dialog.
  void AddRegularCheckBox(struct TTaskDialogProperties& properties) const;
  void TakeRegularCheckBox(const struct TTaskDialogProperties& properties);

  bool fAutomaticCheck = true;
  int fAutomaticCheckInterval = 7;
  bool fChecking = false;
  bool fScheduled = false;
};

}  // namespace qel
