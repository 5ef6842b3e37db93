/*
 * Checks who receives a notification, on which thread, and when a beep takes its place. The
 * fixture replaces the beep with a counter, and some tests replace the sender too, so results can
 * be read without a desktop. Both replacements are global to the program and are taken back after
 * each test.
 */
#include "ui/kit/Notification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <QtWidgets/QApplication>

#include "core/MainThreadQueue.h"
#include "options/global/GlobalOptionsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(Notification, OnlyInBackgroundIsSkippedWhileTheProgramIsActive) {
  struct Case {
    bool onlyInBackground;
    bool active;
    bool shown;
  };
  // All four combinations; only background-only together with an active program suppresses.
  for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, true},
                        Case{true, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.onlyInBackground << c.active);
    EXPECT_EQ(TQELNotification::ShouldShow(c.onlyInBackground, c.active), c.shown);
  }
}

class NotificationTest : public testing::GlobalOptionsTest {
 protected:
  void SetUp() override {
    GlobalOptionsTest::SetUp();
    TQELNotification::SetBeep([this] { ++fBeeps; });
  }
  void TearDown() override {
    // The counter's closure holds this fixture's address, so it must go before the fixture does.
    TQELNotification::SetBeep(nullptr);
    TQELNotification::SetSender(nullptr);
    GlobalOptionsTest::TearDown();
  }
  std::shared_ptr<testing::TSampleOptions> fOptions = MakeOptions();
  int fBeeps = 0;
};

TEST_F(NotificationTest, ANotificationFromAWorkerReachesTheSenderOnTheGuiThread) {
  std::vector<TNotificationRequest> sent;
  bool onMainThread = false;
  TQELNotification::SetSender([&](const TNotificationRequest& request) {
    sent.push_back(request);
    onMainThread = IsMainThread();
  });
  // A worker's request is shown only in the background; an active window would suppress it and the
  // wait below would fail.
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  std::thread worker([] { TQELNotification::Notify("Title", "3 objects", true, true); });
  worker.join();
  // The worker has ended but no event has been processed since, so the request can only be waiting
  // in the queue.
  EXPECT_TRUE(sent.empty()) << "the worker must not show it itself";
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !sent.empty(); }));
  // The sender refers to this test's local variables and must not outlive them.
  TQELNotification::SetSender(nullptr);

  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].Title, "Title");
  EXPECT_EQ(sent[0].Message, "3 objects");
  EXPECT_TRUE(sent[0].WithSound);
  EXPECT_TRUE(onMainThread);
}

// The tests run with DBUS_SESSION_BUS_ADDRESS=disabled: (as CTest's xvfb entries
// do) or without any session bus: the desktop service is unreachable.
TEST_F(NotificationTest, WithoutADesktopBusASoundedRequestBeepsAtOnceAndNothingBlocks) {
  ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1), 0);
  struct Case {
    bool enabled;
    bool sound;
    int beeps;
  };
  // The last case shows that forbidden notifications are silent too: sound is asked for, yet no
  // beep is expected.
  for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " sound " << c.sound);
    fOptions->SetEnableNotifications(c.enabled);
    fBeeps = 0;
    const auto start = std::chrono::steady_clock::now();
    TQELNotification::Notify("Search finished", "3 objects", c.sound, false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Notify ran on the main thread and found no bus, so the beep has already been counted when it
    // returns.
    EXPECT_EQ(fBeeps, c.beeps);
  }
}

TEST_F(NotificationTest, DisabledNotificationsReachNoSender) {
  int sent = 0;
  TQELNotification::SetSender([&](const TNotificationRequest&) { ++sent; });
  fOptions->SetEnableNotifications(false);
  TQELNotification::Notify("Title", "text", true, false);
  fOptions->SetEnableNotifications(true);
  TQELNotification::Notify("Title", "text", true, false);
  // Only the second call arrives. It asked for sound, but a sender that is set gets the flag and
  // no beep is made here.
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(fBeeps, 0);
}

}  // namespace
}  // namespace qel
