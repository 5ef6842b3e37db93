#include "product/StartAsAdmin.h"

#include <gtest/gtest.h>
#include <wordexp.h>

#include <optional>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "core/logging/TaskDialog.h"
#include "core/system/ElevatedStart.h"
#include "core/system/SysUtils.h"

namespace qel {
namespace {

// The arguments a shell (here wordexp without command substitution) reads
// from a parameter text; nullopt when it is no valid shell text.
std::optional<std::vector<std::string>> ShellWordsOfRestart(const std::string& text) {
  wordexp_t words{};
  if (::wordexp(text.c_str(), &words, WRDE_NOCMD) != 0) return std::nullopt;
  std::vector<std::string> result(words.we_wordv, words.we_wordv + words.we_wordc);
  ::wordfree(&words);
  return result;
}

class StartAsAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetElevatedStart([this](std::string_view program, std::string_view parameters) {
      fStarts.push_back({std::string(program), std::string(parameters)});
      return fElevationStarts;
    });
    SetTaskDialogHandler([this](const TTaskDialogProperties& dialog) {
      fDialogs.push_back(dialog);
      return fAnswer;
    });
  }
  void TearDown() override {
    SetElevatedStart({});
    SetTaskDialogHandler({});
    SetApplicationRestart({});
  }

  struct TStart {
    std::string Program;
    std::string Parameters;
  };
  bool fElevationStarts = false;
  int fAnswer = kTaskDialogClosed;
  std::vector<TStart> fStarts;
  std::vector<TTaskDialogProperties> fDialogs;
};

TEST_F(StartAsAdminTest, TheCheckStartsElevatedOrAsksWhatToDo) {
  struct TCase {
    bool Always;
    bool Administrator;
    bool ElevationStarts;
    int Answer;
    bool ExpectedEnd;
    bool Asked;
    bool SwitchedOff;
  };
  const std::vector<TCase> cases = {
      {false, false, true, kStartAsAdminClose, false, false, false},
      {true, true, true, kStartAsAdminClose, false, false, false},  // already an administrator
      {true, false, true, kStartAsAdminClose, true, false, false},  // the elevated program takes over
      {true, false, false, kStartAsAdminContinue, false, true, false},
      {true, false, false, kStartAsAdminNever, false, true, true},
      {true, false, false, kStartAsAdminClose, true, true, false},
      {true, false, false, kTaskDialogClosed, false, true, false},
  };
  const testing::TScopedArguments arguments({"/NOSPLASH", "/home/me/My Files"});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& test = cases[i];
    fStarts.clear();
    fDialogs.clear();
    fElevationStarts = test.ElevationStarts;
    fAnswer = test.Answer;
    bool switchedOff = false;
    EXPECT_EQ(CheckStartAsAdmin(
                  test.Always, [&] { switchedOff = true; }, test.Administrator),
              test.ExpectedEnd)
        << "case " << i;
    EXPECT_EQ(fDialogs.size(), test.Asked ? 1u : 0u) << "case " << i;
    EXPECT_EQ(switchedOff, test.SwitchedOff) << "case " << i;
    const bool tried = test.Always && !test.Administrator;
    ASSERT_EQ(fStarts.size(), tried ? 1u : 0u) << "case " << i;
    if (!tried) continue;
    EXPECT_EQ(fStarts[0].Program, "");
    EXPECT_EQ(ShellWordsOfRestart(fStarts[0].Parameters), (std::vector<std::string>{"/NOSPLASH", "/home/me/My Files"}));
  }
}

TEST_F(StartAsAdminTest, TheDialogOffersThreeWaysAndClosesByDefault) {
  static_cast<void>(CheckStartAsAdmin(true, {}, false));
  ASSERT_EQ(fDialogs.size(), 1u);
  const auto& dialog = fDialogs[0];
  EXPECT_EQ(dialog.MessageTitle, "The current user has insufficient rights to start Tolvane as administrator.");
  EXPECT_EQ(dialog.MessageText,
            "The option to always start as administrator is enabled, but the automatic elevation failed.");
  ASSERT_EQ(dialog.CustomButtons().Count(), 3);
  EXPECT_EQ(dialog.CustomButtons().Get(0).Caption, "Start without administrator privileges for now.");
  EXPECT_EQ(dialog.CustomButtons().Get(0).Hint,
            "Continue with the current execution, but try to start as administrator again on the next start.");
  EXPECT_EQ(dialog.CustomButtons().Get(1).Caption, "Never try to start as administrator automatically.");
  EXPECT_EQ(dialog.CustomButtons().Get(1).Hint,
            "Disable the option to always start as administrator and continue with the current execution.");
  EXPECT_EQ(dialog.CustomButtons().Get(2).Caption, "Close");
  EXPECT_EQ(dialog.CustomButtons().Get(2).Hint, "Close the application without changing any setting.");
  EXPECT_EQ((std::vector<int>{dialog.CustomButtons().Get(0).ModalResult, dialog.CustomButtons().Get(1).ModalResult,
                              dialog.CustomButtons().Get(2).ModalResult}),
            (std::vector<int>{100, 101, 102}));
  EXPECT_EQ(dialog.DefaultButton, 102);
}

TEST_F(StartAsAdminTest, TheProcessRightsDecideWithoutAnInjectedTest) {
  EXPECT_FALSE(CheckStartAsAdmin(true, {}));
  EXPECT_EQ(fDialogs.size(), TSystem::IsAdministrator() ? 0u : 1u)
      << "an administrator is never asked; others are when elevation fails";
}

TEST_F(StartAsAdminTest, RestartParametersKeepEachRootOneArgument) {
  const testing::TScopedArguments arguments({"/SCAN", "/old/root", "/NOSPLASH", "/LANGUAGE", "de"});
  const std::vector<std::string> roots{"/data/My Files", "/srv/a /SWITCH", "/home/it's $HOME"};
  std::vector<std::string> restarts;
  SetApplicationRestart([&](bool elevated, std::string_view parameters) {
    EXPECT_TRUE(elevated);
    restarts.emplace_back(parameters);
  });
  RestartAsAdmin(roots);
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(ShellWordsOfRestart(restarts[0]),
            (std::vector<std::string>{"/NOSPLASH", "/LANGUAGE", "de", "/data/My Files", "/srv/a /SWITCH",
                                      "/home/it's $HOME"}))
      << restarts[0];
}

TEST_F(StartAsAdminTest, WithoutAnInstalledRestartTheProgramIsOnlyStartedElevated) {
  const testing::TScopedArguments arguments({});
  RestartAsAdmin(std::vector<std::string>{"/data"});
  ASSERT_EQ(fStarts.size(), 1u);
  EXPECT_EQ(fStarts[0].Parameters, "'/data'");
  RestartApplication(false, "'/x'");
  EXPECT_EQ(fStarts.size(), 1u) << "a plain restart needs the application";
}

}  // namespace
}  // namespace qel
