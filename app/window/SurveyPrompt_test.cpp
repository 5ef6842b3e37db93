/*
 * Runs the survey prompt on fake hooks, with the fixture's fields in place of the real clock,
 * server and dialog. The prompt's own watching is not started, so looks come from direct Idle
 * calls and input from direct eventFilter calls. A due look starts the server check on a worker
 * thread; the tests then turn the event loop until it ends and read the shown addresses and the
 * next date. Two clocks move independently: fTicks in milliseconds for idle time, fNow in days for
 * the dates.
 */
#include "app/window/SurveyPrompt.h"

#include <gtest/gtest.h>

#include <thread>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "app/window/LocalClock.h"
#include "core/ProductInfo.h"
#include "options/common/CommonGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Options whose use count the test sets.
class TCountedOptions final : public TQELCommonGlobalOptions {
 public:
  using TQELCommonGlobalOptions::SetUsageCount;
  using TQELCommonGlobalOptions::TQELCommonGlobalOptions;
};

class SurveyPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fOptions = New<TCountedOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetUsageCount(3);
    SetLocalClockForTesting([this] { return fNow; });
  }
  void TearDown() override {
    // The clock set in SetUp captures the fixture, so it is taken out before the fixture goes.
    SetLocalClockForTesting({});
    fOptions.reset();
  }

  // The lambdas read the fixture's fields at each call, so a plain assignment in a test takes
  // effect at the next look. The prompt must not outlive the fixture.
  TSurveyHooks Hooks() {
    return {.TickCount = [this] { return fTicks; },
            .ApplicationActive = [this] { return fActive; },
            .ModalWindowOpen = [this] { return fModal; },
            .ServerAnswers =
                [this](const std::string& address) {
                  fAskedOffTheMainThread = std::this_thread::get_id() != fMainThread;
                  fAskedAddress = address;
                  return true;
                },
            .ShowDialog =
                [this](const std::string& address) {
                  fShown.push_back(address);
                  return fCompletes;
                }};
  }
  // Idle looks over the given seconds, one a second.
  void IdleFor(TSurveyPrompt& prompt, int seconds) {
    // The last look comes after the loop without moving the clock again: 29 seconds give 30 looks,
    // at 0 to 29 seconds.
    for (int i = 0; i < seconds; ++i) {
      prompt.Idle();
      fTicks += 1000;
    }
    prompt.Idle();
  }
  bool WaitForTheServerCheck(TSurveyPrompt& prompt) {
    // Also met when no check was ever started, so true does not prove that the survey was offered;
    // fShown tells that.
    return testing::ProcessEventsUntil([&] { return !prompt.ServerCheckRunning(); });
  }

  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TCountedOptions> fOptions;
  TDateTime fNow = 46000.25;
  std::int64_t fTicks = 1'000'000;
  bool fActive = true;
  bool fModal = false;
  bool fCompletes = false;
  bool fAskedOffTheMainThread = false;
  std::string fAskedAddress;
  std::vector<std::string> fShown;
  std::thread::id fMainThread = std::this_thread::get_id();
};

TEST_F(SurveyPromptTest, TheSurveyOpensAfterHalfAMinuteIdleOnceTheDatePassed) {
  TSurveyPrompt prompt(Hooks());
  prompt.SetSurveyId("185879");
  // The first look after installation sets the date a month on.
  IdleFor(prompt, 40);
  EXPECT_DOUBLE_EQ(fOptions->GetNextCSATDisplay(), fNow + 30);
  EXPECT_TRUE(fShown.empty());

  // 46031.25 lies past the stored 46030.25. A look at 29 seconds is still too early, the one at 30
  // starts the check.
  fNow += 31;
  IdleFor(prompt, 29);
  EXPECT_FALSE(prompt.ServerCheckRunning());
  fTicks += 1000;
  prompt.Idle();
  ASSERT_TRUE(WaitForTheServerCheck(prompt));
  ASSERT_EQ(fShown.size(), 1u);
  EXPECT_TRUE(fAskedOffTheMainThread);
  EXPECT_EQ(fAskedAddress, TProductInfo::Data().SurveyURL + "/");
  EXPECT_TRUE(fShown[0].starts_with(TProductInfo::Data().SurveyURL + "/index.php/185879?lang=")) << fShown[0];
  EXPECT_NE(fShown[0].find("&newtest=Y"), std::string::npos);
  // Closed without completing: a month on.
  EXPECT_DOUBLE_EQ(fOptions->GetNextCSATDisplay(), fNow + 30);

  // The stored date is 46061.25 and the clock now 46062.25; completing the survey moves the date
  // to 46242.25.
  fNow += 31;
  fCompletes = true;
  IdleFor(prompt, 31);
  ASSERT_TRUE(WaitForTheServerCheck(prompt));
  ASSERT_EQ(fShown.size(), 2u);
  EXPECT_DOUBLE_EQ(fOptions->GetNextCSATDisplay(), fNow + 180);
}

TEST_F(SurveyPromptTest, NoSurveyForNewUsersUnderAModalDialogInTheBackgroundOrAfterAClick) {
  fOptions->SetNextCSATDisplay(fNow - 1);
  TSurveyPrompt prompt(Hooks());
  // The date is due and 40 seconds exceed the half minute, so just the condition under test holds
  // the survey back. The unchanged date shows that a refused look does not postpone the survey.
  const auto expectNone = [&](const char* name) {
    IdleFor(prompt, 40);
    EXPECT_TRUE(WaitForTheServerCheck(prompt));
    EXPECT_TRUE(fShown.empty()) << name;
    EXPECT_DOUBLE_EQ(fOptions->GetNextCSATDisplay(), fNow - 1) << name;
  };
  fOptions->SetUsageCount(2);
  expectNone("second use");
  fOptions->SetUsageCount(3);
  fModal = true;
  expectNone("modal dialog");
  fModal = false;
  fActive = false;
  expectNone("another application is active");
  fActive = true;

  // A click ends the idle period; moving the mouse does not.
  QWidget window;
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  EXPECT_FALSE(prompt.eventFilter(&window, &click));
  // The looks span 40 seconds in all, but no more than 20 after either click.
  IdleFor(prompt, 20);
  EXPECT_FALSE(prompt.eventFilter(&window, &click));
  IdleFor(prompt, 20);
  EXPECT_FALSE(prompt.ServerCheckRunning());
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(prompt.eventFilter(&window, &move));
  // Ten more seconds make 30 since the second click. Had the mouse move ended the idle period,
  // only 10 would count.
  IdleFor(prompt, 10);
  ASSERT_TRUE(WaitForTheServerCheck(prompt));
  EXPECT_EQ(fShown.size(), 1u);
}

TEST_F(SurveyPromptTest, CtrlAltShiftCOpensTheSurveyAtOnceAndCtrlAltCStaysTheCopyKey) {
  // Neither the date nor the use count allows an idle offer, so the survey can come from the keys
  // alone.
  fOptions->SetNextCSATDisplay(fNow + 100);
  fOptions->SetUsageCount(0);
  TSurveyPrompt prompt(Hooks());
  QWidget window;
  QKeyEvent copyList(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(prompt.eventFilter(&window, &copyList));
  EXPECT_FALSE(prompt.ServerCheckRunning());
  QKeyEvent hidden(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(prompt.eventFilter(&window, &hidden));
  ASSERT_TRUE(WaitForTheServerCheck(prompt));
  EXPECT_EQ(fShown.size(), 1u);
  EXPECT_DOUBLE_EQ(fOptions->GetNextCSATDisplay(), fNow + 100);
}

}  // namespace
}  // namespace qel
