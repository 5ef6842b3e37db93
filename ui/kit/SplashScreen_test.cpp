#include "ui/kit/SplashScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "core/CommandLine.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

std::vector<TSplashAboutForm*> SplashWindows() {
  std::vector<TSplashAboutForm*> found;
  for (QWidget* const window : QApplication::topLevelWidgets())
    if (auto* const splash = dynamic_cast<TSplashAboutForm*>(window)) found.push_back(splash);
  return found;
}

// Processes events until the condition holds or the time is up; true when it held.
template <class TCondition>
bool PumpUntil(TCondition condition, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class SplashScreen : public ::testing::Test {
 protected:
  SplashScreen() { SetProcessArguments({}); }
  ~SplashScreen() override {
    TSplashScreen::Hide(0);
    SetProcessArguments({});
  }
};

TEST_F(SplashScreen, TheCutDownFormShowsLoadingUnderTheVersionAndNoLinks) {
  TSplashAboutForm form;
  const auto scaled = [&form](int value) { return ScaleValue(form, value); };
  EXPECT_EQ(form.height(), scaled(350));
  for (const QWidget* hidden : {static_cast<QWidget*>(&form.AboutLabel()), &form.CloseImage(),
                                static_cast<QWidget*>(&form.ProductHomeLink()), static_cast<QWidget*>(&form.Support()),
                                static_cast<QWidget*>(&form.Contact()), &form.ClosePanel()})
    EXPECT_TRUE(hidden->isHidden());
  EXPECT_EQ(form.Logo().y(), scaled(30));
  const QLabel& loading = form.BitnessLabel();
  EXPECT_FALSE(loading.isHidden());
  EXPECT_EQ(loading.text().toStdString(), "Loading...");
  EXPECT_EQ(loading.y(), form.VersionLabel().y() + form.VersionLabel().height() + scaled(10));
  // The web address stays, anchored to the bottom edge.
  EXPECT_FALSE(form.WWW().isHidden());
  EXPECT_EQ(form.WWW().y(), form.height() - scaled(102));
  form.show();
  EXPECT_TRUE(testing::SaveScreenshot(form, "splash_screen"));
}

TEST_F(SplashScreen, SwitchesForNoInterfaceOrNoSplashShowNoWindow) {
  for (const char* const switchText : {"/NOSPLASH", "-nosplash", "/NOGUI", "-InstallCertificate"}) {
    SCOPED_TRACE(switchText);
    SetProcessArguments({switchText});
    TSplashScreen::InitSplashScreen();
    TSplashScreen::Show();
    EXPECT_TRUE(SplashWindows().empty());
    TSplashScreen::Hide(0);
    TSplashScreen::Hide(150);
    EXPECT_TRUE(SplashWindows().empty());
  }
}

TEST_F(SplashScreen, ThereIsAtMostOneSplashWindow) {
  TSplashScreen::InitSplashScreen();
  ASSERT_EQ(SplashWindows().size(), 1U);
  EXPECT_FALSE(SplashWindows().front()->isVisible());
  TSplashScreen::Show();
  TSplashScreen::Show();
  ASSERT_EQ(SplashWindows().size(), 1U);
  EXPECT_TRUE(SplashWindows().front()->isVisible());
  TSplashScreen::Hide(0);
  EXPECT_TRUE(SplashWindows().empty());
}

TEST_F(SplashScreen, ADelayedHideClosesAfterItsTimeAndOnlyOnce) {
  TSplashScreen::Show();
  ASSERT_EQ(SplashWindows().size(), 1U);
  QPointer<TSplashAboutForm> splash = SplashWindows().front();
  int destroyed = 0;
  QObject::connect(splash, &QObject::destroyed, [&destroyed] { ++destroyed; });

  QElapsedTimer clock;
  clock.start();
  TSplashScreen::Hide(150);
  TSplashScreen::Hide(150);
  // Shortly before its time it is still open.
  PumpUntil([&clock] { return clock.elapsed() >= 60; }, std::chrono::seconds(5));
  EXPECT_FALSE(splash.isNull());
  EXPECT_TRUE(PumpUntil([&splash] { return splash.isNull(); }, std::chrono::seconds(10)));
  EXPECT_GE(clock.elapsed(), 145);
  EXPECT_TRUE(SplashWindows().empty());
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SplashScreen, AnEarlierDelayedHideLeavesALaterSplashOpen) {
  TSplashScreen::Show();
  TSplashScreen::Hide(150);
  TSplashScreen::Hide(0);
  TSplashScreen::Show();
  ASSERT_EQ(SplashWindows().size(), 1U);
  QPointer<TSplashAboutForm> later = SplashWindows().front();
  PumpUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_FALSE(later.isNull());
  TSplashScreen::Hide(-5);
  EXPECT_TRUE(later.isNull());
}

}  // namespace
}  // namespace qel
