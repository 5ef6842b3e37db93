/*
 * Sends a real test window to the tray and back, with callbacks in place of the tray host and the
 * balloon, so the results do not depend on the desktop. SetUp brings the options to a known state
 * and attaches a TWindowRestore to the window. The tests then act through that object or through
 * Qt alone and compare visibility, placement, options, balloons and the number of closes. Where a
 * state arrives with events, they wait for it with a time limit.
 */
#include "app/window/WindowRestore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>

namespace qel {
namespace {

using namespace std::chrono_literals;

// A top-level window that counts how often it really closed.
class TRestoreTestWindow final : public TQELForm<QWidget> {
 public:
  TRestoreTestWindow() {
    setObjectName(QStringLiteral("RestoreTestWindow"));
    SetPreserveFormSettings(false);
  }
  int Closed = 0;

 protected:
  void closeEvent(QCloseEvent* pEvent) override {
    TQELForm<QWidget>::closeEvent(pEvent);
    // Counted after the base class has had its say, so a refused close does not count. A close
    // that the event filter turns into a trip to the tray never gets here.
    if (pEvent->isAccepted()) ++Closed;
  }
};

class WindowRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
    fOptions->SetRunAsTrayIcon(true);
    fOptions->SetShowTrayIconOnMinimizeOnly(false);
    fOptions->SetStartMaximized(false);
    fOptions->SetEnableNotifications(true);
    fOptions->SetBalloonTipCount(0);
    // With 0 as the shortcut the balloon names only the tray icon as the way back, which is the
    // text the balloon test compares word for word.
    fOptions->SetActivateShortcut(0);
    // Not deleted here, because the window deletes its children.
    fRestore = new TWindowRestore(fWindow, fOptions, [this] { ++fFocused; });
    fRestore->SetTrayAvailable([this] { return fTrayAvailable; });
    fRestore->SetBalloonSender([this](const std::string& text) { fBalloons.push_back(text); });
  }

  void ShowActive() {
    fWindow.show();
    // ToggleVisibility hides only an active window; one that is visible but inactive would be
    // brought to the front instead.
    QApplication::setActiveWindow(&fWindow);
    // A fatal assertion in a helper leaves only the helper: the calling test is marked as failed
    // but goes on.
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fWindow.isActiveWindow(); }));
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  TRestoreTestWindow fWindow;
  TWindowRestore* fRestore = nullptr;  // a child of the window
  bool fTrayAvailable = true;
  int fFocused = 0;
  std::vector<std::string> fBalloons;
};

TEST_F(WindowRestoreTest, ToggleHidesTheWindowInFrontAndBringsItBackWhereItWas) {
  fWindow.setGeometry(140, 90, 520, 360);
  ShowActive();
  // Read after the window is shown, so any adjustment made while showing it is part of the
  // expected placement.
  const QRect before = fWindow.geometry();
  testing::SaveScreenshot(fWindow, "WindowRestoreShown");

  fRestore->ToggleVisibility();
  EXPECT_FALSE(fWindow.isVisible());
  EXPECT_TRUE(fRestore->IsInTray());
  EXPECT_TRUE(fBalloons.empty()) << "the hotkey's trip shows no balloon";
  EXPECT_EQ(fWindow.Closed, 0);

  // Something moves the hidden window meanwhile; it comes back where the user left it.
  fWindow.setGeometry(0, 0, 200, 150);
  fRestore->ToggleVisibility();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fWindow.isVisible(); }));
  EXPECT_FALSE(fRestore->IsInTray());
  EXPECT_EQ(fWindow.geometry(), before);
  EXPECT_FALSE(fWindow.isMinimized());
  // Only the way back focuses the search box; hiding must not.
  EXPECT_EQ(fFocused, 1);
}

TEST_F(WindowRestoreTest, AWindowThatWasMaximizedComesBackMaximized) {
  ShowActive();
  fWindow.showMaximized();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fWindow.isMaximized(); }));
  // Nothing in the test writes this option. The event filter sets it when the window becomes
  // maximised, and the restore below chooses the maximised state by it.
  EXPECT_TRUE(fOptions->GetStartMaximized());
  fRestore->MinimizeToTray(false);
  EXPECT_FALSE(fWindow.isVisible());
  fRestore->RestoreFromMinimization();
  EXPECT_TRUE(fWindow.isVisible());
  EXPECT_TRUE(fWindow.isMaximized());

  // Maximised, then back to normal: StartMaximized goes off.
  fWindow.showNormal();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !fWindow.isMaximized(); }));
  EXPECT_FALSE(fOptions->GetStartMaximized());
}

// The close button's trip (the window system's close; the real one is in
// TrayIcon_xvfb_test.cpp) shows at most five balloons in the program's life.
TEST_F(WindowRestoreTest, TheTripToTheTrayShowsAtMostFiveBalloons) {
  ShowActive();
  // Seven rounds go two past the limit: rounds 0 to 4 show a balloon, rounds 5 and 6 hide the
  // window silently.
  for (int round = 0; round < 7; ++round) {
    fRestore->MinimizeToTray(true);
    EXPECT_FALSE(fWindow.isVisible()) << round;
    fRestore->RestoreFromMinimization();
    EXPECT_TRUE(fWindow.isVisible()) << round;
  }
  EXPECT_EQ(fWindow.Closed, 0);
  EXPECT_EQ(fBalloons.size(), 5U);
  // Silent trips are not counted, so the number stays at 5 instead of reaching 7.
  EXPECT_EQ(fOptions->GetBalloonTipCount(), 5);
  EXPECT_EQ(fBalloons.front(),
            "Tolvane has been minimized to the tray.\nClick on the tray icon to bring it back to front.");
  // With the count back at 0 the limit no longer applies, so only the notification option can hold
  // the balloon back.
  fOptions->SetBalloonTipCount(0);
  fOptions->SetEnableNotifications(false);
  fRestore->MinimizeToTray(true);
  EXPECT_EQ(fBalloons.size(), 5U);
}

TEST_F(WindowRestoreTest, ACloseOfTheProgramsOwnClosesEvenWithRunAsTrayIcon) {
  // Exit, the "close" switch after a search, quitting: the window closes.
  ShowActive();
  // RunAsTrayIcon is on and a tray host is reported, so only the origin of the close decides here.
  EXPECT_TRUE(fWindow.close());
  EXPECT_EQ(fWindow.Closed, 1);
  ShowActive();
  fRestore->Exit();
  EXPECT_EQ(fWindow.Closed, 2);
  EXPECT_FALSE(fWindow.isVisible());
  EXPECT_TRUE(fBalloons.empty());
}

TEST_F(WindowRestoreTest, WithoutATrayHostTheHotkeyMinimizesInsteadOfHiding) {
  fTrayAvailable = false;
  ShowActive();
  fRestore->ToggleVisibility();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fWindow.isMinimized(); }));
  EXPECT_FALSE(fRestore->IsInTray());
  // The second toggle finds a minimised window and comes back through the first branch of
  // HideOrMinimize.
  fRestore->ToggleVisibility();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !fWindow.isMinimized() && fWindow.isVisible(); }));
  // The restore can be reached from the toggle and from a window state event, so the test asks for
  // at least one call rather than exactly one.
  EXPECT_GE(fFocused, 1);
}

// The window switches of a start or a hand-over, on a window not shown yet:
// "/TRAY" hides it to the tray only where the icon can bring it back.
TEST_F(WindowRestoreTest, TheCommandLineDecidesHowTheWindowFirstShows) {
  struct TCase {
    TStartWindowShow Show;
    bool TrayAvailable;
    bool Visible;
    bool Minimized;
    bool Maximized;
    bool InTray;
  };
  using S = TStartWindowShow;
  // Each row lists the request and the tray host, then the expected visible, minimised, maximised
  // and in-tray states. Tray without a host falls through to Minimized, and Qt still reports a
  // minimised window as visible, hence true for both.
  const TCase cases[] = {
      {S::Tray, true, false, false, false, true},     {S::Tray, false, true, true, false, false},
      {S::Minimized, true, true, true, false, false}, {S::Maximized, true, true, false, true, false},
      {S::Restore, true, true, false, false, false},  {S::None, true, false, false, false, false},
  };
  for (const TCase& c : cases) {
    // Gives each row its own number: Tray is 1 in the enum, so it shows as 3 with a host and as 2
    // without.
    SCOPED_TRACE(static_cast<int>(c.Show) * 2 + (c.TrayAvailable ? 1 : 0));
    TRestoreTestWindow window;
    // The cases share one options object, so what an earlier one left is undone: the Tray case
    // turns RunAsTrayIcon on and counts a balloon, and the Maximized case turns StartMaximized on,
    // which would make the Restore case come up maximised.
    fOptions->SetRunAsTrayIcon(false);
    fOptions->SetStartMaximized(false);
    fOptions->SetBalloonTipCount(0);
    TWindowRestore* const restore = new TWindowRestore(window, fOptions, [] {});
    restore->SetTrayAvailable([&c] { return c.TrayAvailable; });
    std::vector<std::string> balloons;
    restore->SetBalloonSender([&balloons](const std::string& text) { balloons.push_back(text); });

    restore->ShowAsAsked(c.Show);
    (void)testing::ProcessEventsUntil([&] { return window.isVisible() == c.Visible; }, 2s);
    EXPECT_EQ(window.isVisible(), c.Visible);
    EXPECT_EQ(window.isMinimized(), c.Minimized);
    EXPECT_EQ(window.isMaximized(), c.Maximized);
    EXPECT_EQ(restore->IsInTray(), c.InTray);
    // The trip to the tray keeps the window there from now on and says how to come back.
    EXPECT_EQ(fOptions->GetRunAsTrayIcon(), c.InTray);
    EXPECT_EQ(balloons.size(), c.InTray ? 1U : 0U);
    EXPECT_EQ(window.Closed, 0);
  }
}

}  // namespace
}  // namespace qel
