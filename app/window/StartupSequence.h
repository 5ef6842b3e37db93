#pragma once
// The program's start-up as one straight sequence of steps: the installer
// and administrator switches that end the start early, the single-instance
// guard, the elevated restart, the splash screen, the main window and its
// event loop. The steps themselves live behind TStartupSteps, so that the
// order and the early ends are decided here alone.

#include <string_view>

namespace qel {

// Where a start ended.
enum class TStartupEnd {
  Uninstalled,           // "/UNINSTALL_ALL": the clean-up ran, nothing else
  UnsupportedSystem,     // the system check refused to go on
  OptionsRefused,        // reading the options or the command line ended the start
  ConfigurationDialog,   // "/CoreholdConfigurationDialogOnly": that dialog alone
  HandedOver,            // another instance runs and received the command line
  Installed,             // "/INSTALL" or "/INSTALLCERTIFICATE": switches applied, no window
  RestartedElevated,     // "always start as administrator": the restart was asked for
  Closed,                // the main window ran and was closed
};

// The steps of a start. Switch lookups are case-insensitive and match
// "/NAME" and "-NAME".
class TStartupSteps {
 public:
  virtual ~TStartupSteps() = default;

  // A switch on the process's own command line.
  [[nodiscard]] virtual bool ProcessSwitch(std::string_view name) const = 0;
  // A switch on the effective command line: the one an unelevated instance
  // saved for this start, else the process's own.
  [[nodiscard]] virtual bool EffectiveSwitch(std::string_view name) const = 0;

  virtual void SetProductInformation() = 0;
  virtual void BuildContainer() = 0;
  virtual void ProcessUninstall() = 0;
  // False: the system is not supported and the start ends quietly.
  [[nodiscard]] virtual bool EnsureSupportedSystem() = 0;
  // Creates the options (reading the file and the command line's options).
  // False when that ended the start (a refused command line).
  [[nodiscard]] virtual bool CreateOptions() = 0;
  virtual void ShowConfigurationDialogOnly() = 0;
  // Creates the guard; with check it looks for a running instance. True when
  // one runs and has received this start's command line.
  [[nodiscard]] virtual bool GuardSingleInstance(bool check) = 0;
  virtual void ApplyOneShotSwitches() = 0;
  [[nodiscard]] virtual bool AlwaysStartAsAdministrator() const = 0;
  [[nodiscard]] virtual bool IsAdministrator() const = 0;
  // Starts this program again elevated; on failure the user is told why.
  virtual void RestartElevated() = 0;
  [[nodiscard]] virtual bool SplashScreenDisabled() const = 0;
  virtual void ShowSplashScreen() = 0;
  // Creates and shows the main window and applies the command line to it.
  virtual void CreateMainWindow() = 0;
  virtual void RunEventLoop() = 0;
  // Frees the guard: releases the instance lock (a no-op without a guard).
  virtual void ReleaseGuard() = 0;
};

// Runs the steps in order and tells where the start ended. Exceptions of
// the steps pass through; the guard is released on every path past it.
TStartupEnd RunStartupSequence(TStartupSteps& steps);

// True when the effective command line asks for no splash screen.
[[nodiscard]] bool QuietStart(const TStartupSteps& steps);

}  // namespace qel
