// The global hotkey on a real X server: a grabbed combination typed with
// xdotool reaches the callback on the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// xdotool releases a modifier twice, and on a busy server the two releases
// carry different time stamps: Ctrl typed in a shortcut or on its own must
// still not count as a double press.
TEST(GlobalHotkeyOnX, CtrlInShortcutsAndSingleTapsDoesNotFire) {
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_SESSION_TYPE");
  TQelHotkeyEvent hotkey(nullptr);
  int fired = 0;
  ASSERT_TRUE(hotkey.Register(17, [&] { ++fired; })) << hotkey.UnavailableReason();
  PumpMainThreadQueue(std::chrono::milliseconds(500));
  fired = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(std::system("xdotool key Control_L key a key Control_L"), 0);
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+a BackSpace"), 0);
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+a ctrl+c"), 0);
    // A lone tap, then a key: two lone taps in a row would be a double press.
    ASSERT_EQ(std::system("xdotool key Control_R key BackSpace"), 0);
  }
  PumpMainThreadQueue(std::chrono::milliseconds(500));
  EXPECT_EQ(fired, 0);

  // The listener still watches: a double press fires.
  ASSERT_EQ(std::system("xdotool key Control_L key Control_L"), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fired == 1; }));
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
