#include "app/window/StartupSequence.h"

namespace qel {
namespace {

// Frees the guard however the sequence is left once the guard exists.
class TStartupGuardRelease {
 public:
  explicit TStartupGuardRelease(TStartupSteps& steps) : fSteps(steps) {}
  ~TStartupGuardRelease() { Release(); }
  void Release() {
    if (fReleased) return;
    fReleased = true;
    fSteps.ReleaseGuard();
  }
  TStartupGuardRelease(const TStartupGuardRelease&) = delete;
  TStartupGuardRelease& operator=(const TStartupGuardRelease&) = delete;

 private:
  TStartupSteps& fSteps;
  bool fReleased = false;
};

bool StartupInstalling(const TStartupSteps& steps) {
  return steps.EffectiveSwitch("INSTALL") || steps.EffectiveSwitch("INSTALLCERTIFICATE");
}

}  // namespace

bool QuietStart(const TStartupSteps& steps) {
  return steps.EffectiveSwitch("MINIMIZED") || steps.EffectiveSwitch("TRAY") || steps.EffectiveSwitch("NOSPLASH");
}

TStartupEnd RunStartupSequence(TStartupSteps& steps) {
  steps.SetProductInformation();
  steps.BuildContainer();
  // The uninstaller's clean-up runs alone, whatever else the command line asks.
  if (steps.ProcessSwitch("UNINSTALL_ALL")) {
    steps.ProcessUninstall();
    return TStartupEnd::Uninstalled;
  }
  if (!steps.EnsureSupportedSystem()) return TStartupEnd::UnsupportedSystem;
  if (!steps.CreateOptions()) return TStartupEnd::OptionsRefused;
  // There is no server edition without a desktop to refuse here.
  if (steps.ProcessSwitch("CoreholdConfigurationDialogOnly")) {
    steps.ShowConfigurationDialogOnly();
    return TStartupEnd::ConfigurationDialog;
  }

  // An installer's run applies its switches and never meets a running instance.
  const bool installing = StartupInstalling(steps);
  TStartupGuardRelease release(steps);
  if (steps.GuardSingleInstance(!installing)) return TStartupEnd::HandedOver;
  steps.ApplyOneShotSwitches();
  if (installing) return TStartupEnd::Installed;

  if (!steps.EffectiveSwitch("NOADMIN") && steps.AlwaysStartAsAdministrator() && !steps.IsAdministrator()) {
    // The elevated instance takes over; this one ends whether or not the
    // restart could be started (the user has been told why it failed). The
    // lock goes first, or the new instance would hand its command line to
    // this ending one.
    release.Release();
    steps.RestartElevated();
    return TStartupEnd::RestartedElevated;
  }

  if (!QuietStart(steps) && !steps.SplashScreenDisabled()) steps.ShowSplashScreen();
  steps.CreateMainWindow();
  steps.RunEventLoop();
  return TStartupEnd::Closed;
}

}  // namespace qel
