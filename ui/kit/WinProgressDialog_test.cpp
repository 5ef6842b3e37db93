/*
 * Checks when the progress window opens, closes, pauses and reports a cancel. Most tests move a
 * fake clock by hand and call ProcessTimerTick themselves, so delays of a second pass without
 * waiting and a result does not hang on the speed of the machine. The last test uses the real
 * clock and a worker thread, while the test thread plays the GUI thread and runs the queue.
 * Windows are deleted late, so the fixture flushes the queue and the pending deletions after each
 * test.
 */
#include "ui/kit/WinProgressDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ProgressWindow.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
class TProgressFakeClock {
 public:
  // The clock function shares the counter instead of pointing to this object, so it sees later
  // advances and stays valid even if the display outlives the fixture.
  [[nodiscard]] TProgressClock Clock() const {
    return [now = fNow] { return now->load(); };
  }
  void Advance(std::int64_t milliseconds) { fNow->fetch_add(milliseconds); }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> fNow = std::make_shared<std::atomic<std::int64_t>>(100'000);
};

class WinProgressDialog : public ::testing::Test {
 protected:
  void TearDown() override { FlushWindows(); }

  // Without a parent the display uses the window active at opening, if there is one. It has to be
  // shared, because hand-overs call shared_from_this.
  std::shared_ptr<TWinProgressDialog> Make(TProgressDialogOptions flags, std::uint32_t delay = 1000) {
    return New<TWinProgressDialog>(nullptr, flags, delay, "", fClock.Clock());
  }
  static bool IsOpen(const TWinProgressDialog& dialog) {
    return dialog.ProgressWindow() != nullptr && dialog.ProgressWindow()->isVisible();
  }
  // Windows closed by the displays are deleted once events are processed.
  static void FlushWindows() {
    // The queue runs first, since a close waiting in it may post the deletion that the next line
    // carries out.
    PumpMainThreadQueue(0ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TProgressFakeClock fClock;
};

TEST_F(WinProgressDialog, AShortOperationNeverOpensTheWindow) {
  const auto dialog = Make(0);
  dialog->SetMax(10);
  dialog->Show();
  bool everOpen = false;
  for (int step = 0; step < 10; ++step) {
    // Ten steps of 45 ms make 450 ms, well inside the delay of 1000 ms.
    fClock.Advance(45);
    dialog->StepIt(1, {}, {});
    dialog->ProcessTimerTick();
    everOpen = everOpen || IsOpen(*dialog);
  }
  dialog->Close();
  EXPECT_FALSE(everOpen);
  EXPECT_EQ(dialog->GetPosition(), 10);
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

TEST_F(WinProgressDialog, OpensAfterTheDelayUnlessAlmostDone) {
  const auto dialog = Make(0);
  dialog->SetMax(100);
  dialog->Show();
  // Set after Show, because the first Show resets the position to the paused one, here 0.
  dialog->SetPosition(90);
  // One millisecond past the delay, so that just the position can hold the window back.
  fClock.Advance(1001);
  dialog->ProcessTimerTick();
  dialog->StepIt(0, {}, {});
  EXPECT_FALSE(IsOpen(*dialog)) << "90 of 100 is almost done";
  // Set back to half way (a second pass), the window opens at the next tick.
  dialog->SetPosition(50);
  // The clock has not moved since: the delay counts from Show and is not started again by the
  // refusal.
  dialog->ProcessTimerTick();
  EXPECT_TRUE(IsOpen(*dialog));
  dialog->Close();
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

TEST_F(WinProgressDialog, NoDelayOpensAtTheFirstShowAndShowsTheTexts) {
  TProductInfoData product = TProductInfo::Data();
  const auto dialog = Make(pdoNoDelay);
  dialog->SetCaption("Copying files");
  dialog->SetMax(1500);
  dialog->SetTextFooter("/home/user/Documents/Reports/2023/annual-report-final.pdf");
  dialog->Show();
  ASSERT_TRUE(IsOpen(*dialog));
  dialog->StepIt(300, {}, {}, false);
  // More than the 200 ms between refreshes; an earlier tick would leave the bar at its old value.
  fClock.Advance(250);
  dialog->ProcessTimerTick();
  TProgressWindow& window = *dialog->ProgressWindow();
  EXPECT_EQ(window.windowTitle().toStdString(), "Copying files - " + TProductInfo::ProductName(TProductInfo::piEdition));
  EXPECT_TRUE(window.LineText(1).startsWith("Processing 1")) << window.LineText(1).toStdString();
  EXPECT_EQ(window.Bar()->value(), 300);
  EXPECT_EQ(window.Bar()->maximum(), 1500);
  EXPECT_TRUE(qel::testing::SaveScreenshot(window, "progress_window"));
  dialog->Close();
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

TEST_F(WinProgressDialog, NestedShowsKeepOneWindowUntilTheLastClose) {
  const auto dialog = Make(pdoNoDelay);
  dialog->Show();
  dialog->Show();
  // The count goes 1, 2, 1 and the window stays; the next Close brings it to 0.
  dialog->Close();
  EXPECT_TRUE(IsOpen(*dialog));
  dialog->Close();
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
  // An extra Close does not count below zero: the next Show opens again.
  dialog->Close();
  dialog->Show();
  EXPECT_TRUE(IsOpen(*dialog));
  dialog->Close();
}

TEST_F(WinProgressDialog, AUserCancelIsReportedAndClosesTheWindowWhenAsked) {
  for (const bool closeOnCancel : {false, true}) {
    SCOPED_TRACE(closeOnCancel);
    const auto dialog = Make(pdoNoDelay | (closeOnCancel ? pdoCloseOnCancel : 0));
    int cancels = 0;
    dialog->SetOnCancel([&](TObject*) { ++cancels; });
    dialog->Show();
    ASSERT_TRUE(IsOpen(*dialog));
    // click() emits its signal synchronously, so the cancel can be checked without pumping events.
    dialog->ProgressWindow()->CancelButton()->click();
    EXPECT_TRUE(dialog->IsCancellationRequested());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(IsOpen(*dialog), !closeOnCancel);
    // Steps after the cancel do not open it again.
    dialog->StepIt(1, {}, {});
    // Past both the delay and the refresh interval, so time is not what keeps the window closed.
    // The count is still 1, so the step did not call Show, which would have cleared the cancel.
    fClock.Advance(2000);
    dialog->ProcessTimerTick();
    EXPECT_EQ(IsOpen(*dialog), !closeOnCancel);
    dialog->Close();
    EXPECT_EQ(dialog->ProgressWindow(), nullptr);
    // The caller's Close after a cancel-close leaves the display reusable.
    dialog->Show();
    EXPECT_TRUE(IsOpen(*dialog));
    dialog->Close();
  }
}

TEST_F(WinProgressDialog, OtherWindowsWaitWhileTheWindowIsOpenButTheOperationsWindowStaysUsable) {
  QWidget form;
  QWidget other;
  QWidget alreadyDisabled;
  // Disabled before the display opens: closing must give back just the windows that the display
  // itself disabled.
  alreadyDisabled.setEnabled(false);
  // Shown because the display passes over invisible windows when it disables the others.
  for (QWidget* widget : {&form, &other, &alreadyDisabled}) widget->show();
  // Made with form as parent, which Make does not offer, so the window to be spared does not
  // depend on which one is active.
  const auto dialog = New<TWinProgressDialog>(&form, pdoNoDelay, 1000, "", fClock.Clock());
  dialog->Show();
  ASSERT_TRUE(IsOpen(*dialog));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_FALSE(other.isEnabled());
  dialog->Close();
  EXPECT_TRUE(other.isEnabled());
  EXPECT_FALSE(alreadyDisabled.isEnabled());
}

TEST_F(WinProgressDialog, AModalWindowStepsAsideForAnotherModalWindowAndComesBackWhereItWas) {
  const auto dialog = Make(pdoModal | pdoNoDelay);
  dialog->SetMax(100);
  dialog->Show();
  dialog->StepIt(40, {}, {});
  ASSERT_TRUE(IsOpen(*dialog));
  QDialog question;
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  // Real time, since the fake clock stands still and could not end the loop.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (dialog->ProgressWindow() != nullptr && std::chrono::steady_clock::now() < deadline) PumpMainThreadQueue(10ms);
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
  // A modal display does not open over another modal window, so the question has to go first.
  question.hide();
  // The count is 0 after the pause, so this step shows the display again: 40 restored plus 1 gives
  // 41.
  dialog->StepIt(1, {}, {});
  EXPECT_TRUE(IsOpen(*dialog));
  EXPECT_EQ(dialog->GetPosition(), 41);
  dialog->Close();
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

TEST_F(WinProgressDialog, AWorkerStepsWithoutWaitingForTheGuiThread) {
  // The real clock: the worker hands the opening over, never waits for it.
  const auto dialog = New<TWinProgressDialog>(nullptr, pdoNoDelay, 1000, "Files");
  // A large maximum keeps the position far from almost done, which would hold the window back.
  dialog->SetMax(1'000'000);
  std::atomic<bool> seenOpen{false};
  auto worker = std::async(std::launch::async, [&] {
    dialog->Show();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int steps = 0;
    // Goes on until the window was seen and 1000 steps are made; the deadline ends the loop if the
    // window does not open.
    while ((!seenOpen.load() || steps < 1000) && std::chrono::steady_clock::now() < deadline) {
      dialog->StepIt(1, {}, {});
      ++steps;
    }
    dialog->Close();
    return steps;
  });
  // Polls with a zero wait, because the opening runs in this thread's queue; blocking on the
  // worker here would leave both waiting until its deadline.
  while (worker.wait_for(0ms) != std::future_status::ready) {
    PumpMainThreadQueue(10ms);
    if (IsOpen(*dialog)) seenOpen = true;
  }
  const int steps = worker.get();
  EXPECT_TRUE(seenOpen);
  // Equal counts show that no step was lost, neither to the opening nor to a refresh.
  EXPECT_EQ(dialog->GetPosition(), steps);
  // The worker's Close only queued the closing, so the queue has to run once more.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (dialog->ProgressWindow() != nullptr && std::chrono::steady_clock::now() < deadline) PumpMainThreadQueue(10ms);
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

}  // namespace
}  // namespace qel
