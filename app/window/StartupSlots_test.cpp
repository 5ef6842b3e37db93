#include "app/window/StartupSlots.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "core/system/ElevatedStart.h"
#include "core/system/SysUtils.h"
#include "options/global/GlobalOptions.h"
#include "product/StartAsAdmin.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Arguments that a shell line would split, expand or run.
const std::vector<std::string> kStartupHostileArguments = {
    "/SCAN", "/home/me/a b", "it's", "$HOME", "*", "x; rm -rf ~", "`id`", "", "-c", "\"quoted\"", "back\\slash"};

std::string StartupQuoted(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& argument : arguments) text += (text.empty() ? "" : " ") + QuoteArgumentForShell(argument);
  return text;
}

struct TStartedProcess {
  std::string Path;
  std::vector<std::string> Arguments;
};

// Records the programs started; fails the start when asked to.
struct TStartupRecorder {
  std::vector<TStartedProcess> Started;
  std::vector<std::string> Events;
  std::uint32_t StartError = 0;
  bool HasPkexec = true;

  TStartupProcessCalls Calls() {
    TStartupProcessCalls calls;
    calls.StartProcess = [this](const std::string& path, const std::vector<std::string>& arguments) {
      Started.push_back({path, arguments});
      Events.emplace_back("start");
      return StartError;
    };
    calls.FindProgram = [this](std::string_view name) {
      return HasPkexec && name == "pkexec" ? std::string("/usr/bin/pkexec") : std::string();
    };
    calls.OwnProgram = "/opt/tolvane/tolvane";
    return calls;
  }
  TRestartCalls Restart() {
    TRestartCalls calls;
    calls.Process = Calls();
    calls.WriteOptions = [this] { Events.emplace_back("write"); };
    calls.ReleaseInstance = [this] { Events.emplace_back("release"); };
    calls.EndProgram = [this] { Events.emplace_back("end"); };
    return calls;
  }
};

TEST(StartupSlots, ElevatedStartRunsPkexecWithTheProgramAndEachArgumentApart) {
  TStartupRecorder recorder;
  ASSERT_TRUE(StartElevatedWithPkexec(recorder.Calls(), {}, StartupQuoted(kStartupHostileArguments)));
  ASSERT_EQ(recorder.Started.size(), 1U);
  EXPECT_EQ(recorder.Started[0].Path, "/usr/bin/pkexec");
  std::vector<std::string> expected = {"/opt/tolvane/tolvane"};
  expected.insert(expected.end(), kStartupHostileArguments.begin(), kStartupHostileArguments.end());
  EXPECT_THAT(recorder.Started[0].Arguments, ElementsAreArray(expected));

  // Another program is named as given.
  ASSERT_TRUE(StartElevatedWithPkexec(recorder.Calls(), "/usr/bin/other", "'/x'"));
  EXPECT_THAT(recorder.Started[1].Arguments, ElementsAre("/usr/bin/other", "/x"));

  // Without pkexec, or when it cannot start, the answer is false.
  recorder.StartError = 2;
  EXPECT_FALSE(StartElevatedWithPkexec(recorder.Calls(), {}, {}));
  recorder.HasPkexec = false;
  recorder.Started.clear();
  EXPECT_FALSE(StartElevatedWithPkexec(recorder.Calls(), {}, {}));
  EXPECT_TRUE(recorder.Started.empty());
}

TEST(StartupSlots, RestartWritesReleasesStartsAndEndsOnlyWhenTheNewStartRuns) {
  struct TCase {
    bool Elevated;
    std::uint32_t StartError;
    std::string Program;
    std::vector<std::string> Events;
  };
  const std::vector<TCase> cases = {
      {false, 0, "/opt/tolvane/tolvane", {"write", "release", "start", "end"}},
      {true, 0, "/usr/bin/pkexec", {"write", "release", "start", "end"}},
      {false, 13, "/opt/tolvane/tolvane", {"write", "release", "start"}},
  };
  for (const auto& test : cases) {
    TStartupRecorder recorder;
    recorder.StartError = test.StartError;
    EXPECT_EQ(RestartProgram(recorder.Restart(), test.Elevated, "'/NOSPLASH' 'a b'"), test.StartError == 0);
    EXPECT_THAT(recorder.Events, ElementsAreArray(test.Events)) << test.Elevated;
    ASSERT_EQ(recorder.Started.size(), 1U);
    EXPECT_EQ(recorder.Started[0].Path, test.Program);
    EXPECT_EQ(recorder.Started[0].Arguments.back(), "a b");
  }
  // A malformed parameter text changes nothing.
  TStartupRecorder recorder;
  EXPECT_THROW((void)RestartProgram(recorder.Restart(), false, "'open"), EInvalidArgumentValue);
  EXPECT_TRUE(recorder.Events.empty());
}

TEST(StartupSlots, UnsupportedSystemOpensTheProductPageOnYesOnly) {
  for (const int answer : {mrYes, mrNo, kTaskDialogClosed}) {
    std::vector<std::string> opened;
    TTaskDialogProperties shown;
    SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
      shown = properties;
      return answer;
    });
    ShowUnsupportedSystem("Too old", "https://example.org/tolvane/", [&](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    SetTaskDialogHandler({});
    EXPECT_EQ(shown.MessageText, "Too old");
    EXPECT_EQ(shown.CommonButtons, (TQelDialogButtons{TQelDialogButton::dbYes, TQelDialogButton::dbNo}));
    EXPECT_EQ(opened, answer == mrYes ? std::vector<std::string>{"https://example.org/tolvane/"}
                                      : std::vector<std::string>{})
        << answer;
  }
}

TEST(StartupSlots, InstalledSlotsReachThePrograms) {
  TStartupRecorder recorder;
  InstallStartupSlots(recorder.Restart());
  RestartApplication(false, "'/NOSPLASH'");
  EXPECT_THAT(recorder.Events, ElementsAre("write", "release", "start", "end"));
  ASSERT_EQ(recorder.Started.size(), 1U);
  EXPECT_THAT(recorder.Started[0].Arguments, ElementsAre("/NOSPLASH"));

  // The options are saved at exit once the main window was shown.
  SetProcessArguments({});
  EXPECT_EQ(TQelGlobalOptions::CheckIfOptionsShouldBySaved(), MainFormWasShown());
  NoteMainFormShown();
  EXPECT_TRUE(TQelGlobalOptions::CheckIfOptionsShouldBySaved());

  SetApplicationRestart({});
  SetElevatedStart({});
  TSystem::SetUnsupportedOSHandler({});
  TQelGlobalOptions::SetMainFormShownQuery({});
}

}  // namespace
}  // namespace qel
