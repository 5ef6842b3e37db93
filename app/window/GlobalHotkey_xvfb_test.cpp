// The global hotkey on a real X server: a grabbed combination typed with
// xdotool reaches the callback on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "app/window/HotkeyEvent.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(GlobalHotkeyOnX, AGrabbedShortcutFiresOnTheMainThreadUntilUnregistered) {
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_SESSION_TYPE");
  TQelHotkeyEvent hotkey(nullptr);
  int fired = 0;
  bool onMainThread = false;
  ASSERT_TRUE(hotkey.Register(0x4000 | 0x2000 | 'J', [&] {  // Ctrl+Shift+J
    ++fired;
    onMainThread = IsMainThread();
  })) << hotkey.UnavailableReason();
  ASSERT_EQ(std::system("xdotool key ctrl+shift+j"), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fired == 1; }));
  EXPECT_TRUE(onMainThread);

  // With CapsLock on the grab still holds.
  ASSERT_EQ(std::system("xdotool key Caps_Lock key ctrl+shift+j key Caps_Lock"), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fired == 2; }));

  hotkey.Unregister();
  ASSERT_EQ(std::system("xdotool key ctrl+shift+j"), 0);
  PumpMainThreadQueue(std::chrono::milliseconds(300));
  EXPECT_EQ(fired, 2);
}

TEST(GlobalHotkeyOnX, DoubleCtrlFiresOnce) {
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_SESSION_TYPE");
  TQelHotkeyEvent hotkey(nullptr);
  int fired = 0;
  ASSERT_TRUE(hotkey.Register(17, [&] { ++fired; })) << hotkey.UnavailableReason();
  // The Ctrl releases of the tests before (ctrl+shift+j) may still reach the
  // new listener on a busy server; let them age beyond the double-Ctrl interval.
  PumpMainThreadQueue(std::chrono::milliseconds(500));
  fired = 0;
  ASSERT_EQ(std::system("xdotool key Control_L key Control_L"), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fired == 1; }));
  PumpMainThreadQueue(std::chrono::milliseconds(300));
  EXPECT_EQ(fired, 1);
}

TEST(GlobalHotkeyOnX, WithoutADisplayThereIsNoHotkeyAndAReason) {
  const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  TQelHotkeyEvent hotkey(nullptr);
  EXPECT_FALSE(hotkey.Register(0x4000 | 'U', [] {}));
  EXPECT_NE(hotkey.UnavailableReason().find("DISPLAY"), std::string::npos);
  ::setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace qel
