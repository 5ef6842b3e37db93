#include "app/window/StartupSequence.h"

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Records the steps in the order they run; the switches and answers are the
// case's.
class TRecordingStartupSteps : public TStartupSteps {
 public:
  std::set<std::string> Process;
  std::set<std::string> Effective;
  bool Supported = true;
  bool OptionsAccepted = true;
  bool OtherInstance = false;
  bool AlwaysAdmin = false;
  bool Admin = false;
  bool SplashDisabled = false;
  std::vector<std::string> Calls;

  [[nodiscard]] bool ProcessSwitch(std::string_view name) const override { return Process.contains(AsciiUpperCase(name)); }
  [[nodiscard]] bool EffectiveSwitch(std::string_view name) const override {
    return Effective.contains(AsciiUpperCase(name));
  }
  void SetProductInformation() override { Calls.emplace_back("product"); }
  void BuildContainer() override { Calls.emplace_back("container"); }
  void ProcessUninstall() override { Calls.emplace_back("uninstall"); }
  bool EnsureSupportedSystem() override {
    Calls.emplace_back("system");
    return Supported;
  }
  bool CreateOptions() override {
    Calls.emplace_back("options");
    return OptionsAccepted;
  }
  void ShowConfigurationDialogOnly() override { Calls.emplace_back("configuration"); }
  bool GuardSingleInstance(bool check) override {
    Calls.emplace_back(check ? "guard+check" : "guard");
    return check && OtherInstance;
  }
  void ApplyOneShotSwitches() override { Calls.emplace_back("switches"); }
  [[nodiscard]] bool AlwaysStartAsAdministrator() const override { return AlwaysAdmin; }
  [[nodiscard]] bool IsAdministrator() const override { return Admin; }
  void RestartElevated() override { Calls.emplace_back("elevate"); }
  [[nodiscard]] bool SplashScreenDisabled() const override { return SplashDisabled; }
  void ShowSplashScreen() override { Calls.emplace_back("splash"); }
  void CreateMainWindow() override { Calls.emplace_back("window"); }
  void RunEventLoop() override { Calls.emplace_back("loop"); }
  void ReleaseGuard() override { Calls.emplace_back("release"); }
};

struct TStartupCase {
  std::string Name;
  std::set<std::string> Process;    // upper case, without "/"
  std::set<std::string> Effective;  // upper case, without "/"
  void (*Arrange)(TRecordingStartupSteps&);
  TStartupEnd End;
  std::string Calls;  // the recorded steps, joined by " "
};

void StartupNothing(TRecordingStartupSteps&) {}

TEST(StartupSequence, RunsTheStepsInOrderAndEndsWhereTheCommandLineSays) {
  const std::string full = "product container system options guard+check switches splash window loop release";
  const std::vector<TStartupCase> cases = {
      {"plain start", {}, {}, StartupNothing, TStartupEnd::Closed, full},
      {"uninstall with other switches only cleans up",
       {"UNINSTALL_ALL", "TRAY", "INSTALL"},
       {"UNINSTALL_ALL", "TRAY", "INSTALL"},
       StartupNothing,
       TStartupEnd::Uninstalled,
       "product container uninstall"},
      {"unsupported system", {}, {}, [](TRecordingStartupSteps& s) { s.Supported = false; },
       TStartupEnd::UnsupportedSystem, "product container system"},
      {"refused command line", {}, {}, [](TRecordingStartupSteps& s) { s.OptionsAccepted = false; },
       TStartupEnd::OptionsRefused, "product container system options"},
      {"configuration dialog only", {"COREHOLDCONFIGURATIONDIALOGONLY"}, {"TRAY"}, StartupNothing,
       TStartupEnd::ConfigurationDialog, "product container system options configuration"},
      {"second start hands over and shows nothing", {}, {}, [](TRecordingStartupSteps& s) { s.OtherInstance = true; },
       TStartupEnd::HandedOver, "product container system options guard+check release"},
      {"install applies switches without the instance check",
       {},
       {"INSTALL"},
       [](TRecordingStartupSteps& s) { s.OtherInstance = true; },
       TStartupEnd::Installed,
       "product container system options guard switches release"},
      {"install certificate", {}, {"INSTALLCERTIFICATE"}, StartupNothing, TStartupEnd::Installed,
       "product container system options guard switches release"},
      // "/INSTALL" counts on the effective command line only.
      {"install on the process line alone", {"INSTALL"}, {}, StartupNothing, TStartupEnd::Closed, full},
      {"tray start shows no splash", {}, {"TRAY"}, StartupNothing, TStartupEnd::Closed,
       "product container system options guard+check switches window loop release"},
      {"minimized start shows no splash", {}, {"MINIMIZED"}, StartupNothing, TStartupEnd::Closed,
       "product container system options guard+check switches window loop release"},
      {"no splash switch", {}, {"NOSPLASH"}, StartupNothing, TStartupEnd::Closed,
       "product container system options guard+check switches window loop release"},
      {"splash disabled in the options", {}, {}, [](TRecordingStartupSteps& s) { s.SplashDisabled = true; },
       TStartupEnd::Closed, "product container system options guard+check switches window loop release"},
      {"always as administrator restarts and ends", {}, {},
       [](TRecordingStartupSteps& s) { s.AlwaysAdmin = true; }, TStartupEnd::RestartedElevated,
       "product container system options guard+check switches release elevate"},
      {"already administrator", {}, {},
       [](TRecordingStartupSteps& s) {
         s.AlwaysAdmin = true;
         s.Admin = true;
       },
       TStartupEnd::Closed, full},
      {"no admin switch starts unelevated", {}, {"NOADMIN"},
       [](TRecordingStartupSteps& s) { s.AlwaysAdmin = true; }, TStartupEnd::Closed, full},
  };
  for (const auto& test : cases) {
    TRecordingStartupSteps steps;
    steps.Process = test.Process;
    steps.Effective = test.Effective;
    test.Arrange(steps);
    EXPECT_EQ(RunStartupSequence(steps), test.End) << test.Name;
    EXPECT_EQ(JoinStrings(steps.Calls, " "), test.Calls) << test.Name;
  }
}

TEST(StartupSequence, ReleasesTheGuardWhenAStepThrows) {
  struct TThrowingSteps final : TRecordingStartupSteps {
    void CreateMainWindow() override { throw std::runtime_error("no window"); }
  };
  TThrowingSteps steps;
  EXPECT_THROW((void)RunStartupSequence(steps), std::runtime_error);
  EXPECT_THAT(steps.Calls, ::testing::ElementsAre("product", "container", "system", "options", "guard+check",
                                                  "switches", "splash", "release"));
}

}  // namespace
}  // namespace qel
