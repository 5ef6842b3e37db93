/*
 * Tests the evaluation of server answers, the due date of the automatic check, the recognition of
 * self-updating copies, and the dialogs TCheckForUpdateAction shows for each outcome. The
 * evaluation tests pass literal answers and need no server. The dialog test replaces the task
 * dialog handler with a recorder, which collects what would be shown and gives a fixed answer.
 */
#include "app/window/UpdateCheck.h"

#include <gtest/gtest.h>

#include "app/window/CheckForUpdateAction.h"
#include "core/logging/TaskDialog.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(UpdateCheckTest, VersionTextsAreNormalisedBeforeTheyAreRead) {
  // "10" has no stop and is split after its first character, which gives "1.0"; the empty text is
  // shorter than that one character and just gets the stop.
  const std::pair<const char*, const char*> cases[] = {
      {"10.31", "10.3.1"}, {"7.1", "7.1."}, {"10", "1.0"}, {"99.0", "99.0."}, {"", "."}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(NormaliseVersionText(text), expected) << text;
}

TEST(UpdateCheckTest, TheAnswerIsComparedWithTheRunningVersion) {
  using TOutcome = TUpdateCheckResult::TOutcome;
  const TVersion running("10.3.0");
  struct TCase {
    const char* Answer;
    TOutcome Outcome;
    const char* Version;
    int MinOS;
  };
  // The second row covers several rules at once: blanks around the document, element names in
  // other case, a minimum build that is no number and so stays -1, and "10.30" read as 10.3.0,
  // which equals the running version.
  const TCase cases[] = {
      {"<update><version>10.31</version></update>", TOutcome::Newer, "10.3.1", -1},
      {" <update><VERSION>10.30</VERSION><minos>x</minos></update>\r\n", TOutcome::Current, "10.3", -1},
      {"<update><Version>99.0</Version><minOS>22000</minOS></update>", TOutcome::Newer, "99.0", 22000},
      {"", TOutcome::NoAnswer, "", -1},
      {" \t\r\n", TOutcome::NoAnswer, "", -1},
      {"<update><version>10.31</update>", TOutcome::ParseError, "", -1},
      {"<update><build>12</build></update>", TOutcome::InvalidVersion, "", -1},
  };
  for (const auto& test : cases) {
    const auto result = EvaluateUpdateAnswer(test.Answer, running);
    EXPECT_EQ(result.Outcome, test.Outcome) << test.Answer;
    EXPECT_EQ(result.OnlineVersion, test.Version) << test.Answer;
    EXPECT_EQ(result.MinOSBuild, test.MinOS) << test.Answer;
  }
}

TEST(UpdateCheckTest, TheAutomaticCheckIsDueOnceTheIntervalPassed) {
  // The half is exact in binary floating point, so now - 7 + 7 is now again and the second check
  // below hits the boundary itself, where the check is not yet due.
  const TDateTime now = 46000.5;
  EXPECT_FALSE(AutomaticCheckDue(now - 6, 7, now));
  EXPECT_FALSE(AutomaticCheckDue(now - 7, 7, now));
  EXPECT_TRUE(AutomaticCheckDue(now - 8, 7, now));
  EXPECT_TRUE(AutomaticCheckDue(0, 7, now));
}

TEST(UpdateCheckTest, OnlyACopyOutsideThePackagesUpdatesItself) {
  const testing::TTemporaryFolder unpacked;
  // This holds only if no package owns the test's own executable either, since the function asks
  // about both paths.
  EXPECT_TRUE(IsSelfUpdatingInstallation(unpacked.Path()));
  // A folder of the system's packages.
  EXPECT_FALSE(IsSelfUpdatingInstallation("/usr/bin"));
  EXPECT_FALSE(IsSelfUpdatingInstallation(unpacked / "missing"));
}

// The task dialogs the command shows, as they were asked for.
class TDialogRecorder {
 public:
  explicit TDialogRecorder(int answer) {
    // The handler keeps a pointer to this recorder, so the recorder must stay at its address and
    // outlive every dialog shown; hence the deleted copy operations and the reset in the
    // destructor.
    SetTaskDialogHandler([this, answer](TTaskDialogProperties& properties) {
      Shown.push_back(properties);
      return answer;
    });
  }
  ~TDialogRecorder() { SetTaskDialogHandler({}); }
  TDialogRecorder(const TDialogRecorder&) = delete;
  TDialogRecorder& operator=(const TDialogRecorder&) = delete;

  std::vector<TTaskDialogProperties> Shown;
};

std::vector<std::string> Captions(const TTaskDialogProperties& properties) {
  return properties.CustomButtons().GetCaptions();
}

TEST(CheckForUpdateActionTest, TheOutcomesShowTheirDialogs) {
  using TOutcome = TUpdateCheckResult::TOutcome;
  TCheckForUpdateAction action(nullptr);
  action.SetAutomaticCheck(false);
  // Each dialog is answered as closed, not with one of its buttons, so no button's action is asked
  // for.
  const TDialogRecorder dialogs(kTaskDialogClosed);

  action.ShowOutcome({TOutcome::Newer, "10.3.1", -1, ""}, true, false, true);
  // Shown keeps growing through the test, so each count also proves that the step before it added
  // exactly one dialog. ASSERT ends the test before an index could run past the end.
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].MessageTitle, "Update Available");
  EXPECT_NE(dialogs.Shown[0].MessageText.find("A newer version (V10.3.1) of Tolvane is now available."),
            std::string::npos);
  EXPECT_EQ(Captions(dialogs.Shown[0]), (std::vector<std::string>{"Download and Install &Now",
                                                                   "Download Now and Install &Later", "Show &Changes"}));
  // Every release is compatible here, whatever build it names.
  action.ShowOutcome({TOutcome::Newer, "99.0", 22000, ""}, false, false, false);
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[1].MessageTitle, "Update Available");
  EXPECT_EQ(Captions(dialogs.Shown[1]), (std::vector<std::string>{"&Go to website", "Show &Changes"}));
  EXPECT_NE(dialogs.Shown[1].MessageText.find("Please update Tolvane through your system's package manager."),
            std::string::npos);

  action.ShowOutcome({TOutcome::Current, "10.3", -1, ""}, true, false, true);
  ASSERT_EQ(dialogs.Shown.size(), 3u);
  EXPECT_EQ(dialogs.Shown[2].MessageTitle, "Your version is up to date");
  // Ctrl held: the new-version dialog anyway.
  action.ShowOutcome({TOutcome::Current, "10.3", -1, ""}, true, true, true);
  ASSERT_EQ(dialogs.Shown.size(), 4u);
  EXPECT_EQ(dialogs.Shown[3].MessageTitle, "Update Available");

  // A background check stays silent unless a newer version exists.
  for (const auto outcome : {TOutcome::NoAnswer, TOutcome::ParseError, TOutcome::InvalidVersion, TOutcome::Current})
    action.ShowOutcome({outcome, "", -1, ""}, false, false, true);
  // Still four: none of the four outcomes in the loop added a dialog. The next call repeats
  // NoAnswer with the first flag set and does get one.
  EXPECT_EQ(dialogs.Shown.size(), 4u);
  action.ShowOutcome({TOutcome::NoAnswer, "", -1, ""}, true, false, true);
  ASSERT_EQ(dialogs.Shown.size(), 5u);
  EXPECT_EQ(dialogs.Shown[4].MessageTitle, "Error while performing \"Check for Update\"");
  EXPECT_EQ(dialogs.Shown[4].MessageText, "Unable to connect to the server.");
}

}  // namespace
}  // namespace qel
