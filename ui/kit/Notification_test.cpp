#include "ui/kit/Notification.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QtWidgets/QApplication>

#include "core/MainThreadQueue.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(Notification, OnlyInBackgroundIsSkippedWhileTheProgramIsActive) {
  struct Case {
    bool onlyInBackground;
    bool active;
    bool shown;
  };
  for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, true},
                        Case{true, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.onlyInBackground << c.active);
    EXPECT_EQ(TQELNotification::ShouldShow(c.onlyInBackground, c.active), c.shown);
  }
}

TEST(Notification, ANotificationFromAWorkerReachesTheSenderOnTheGuiThread) {
  std::vector<TNotificationRequest> sent;
  bool onMainThread = false;
  TQELNotification::SetSender([&](const TNotificationRequest& request) {
    sent.push_back(request);
    onMainThread = IsMainThread();
  });
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  std::thread worker([] { TQELNotification::Notify("Title", "3 objects", true, true); });
  worker.join();
  EXPECT_TRUE(sent.empty()) << "the worker must not show it itself";
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !sent.empty(); }));
  TQELNotification::SetSender(nullptr);

  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].Title, "Title");
  EXPECT_EQ(sent[0].Message, "3 objects");
  EXPECT_TRUE(sent[0].WithSound);
  EXPECT_TRUE(onMainThread);
}

}  // namespace
}  // namespace qel
