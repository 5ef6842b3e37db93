/*
 * Feeds the double-Ctrl detector with scripted key events and counts how often it fires. Each
 * table row names a sequence and the expected number of fires, and DoubleCtrlFires plays it into a
 * new detector, so no row affects the next. The three tests cover the timing limits, sequences
 * that must not fire, and double taps that must fire despite extra events.
 */
#include "platform/GlobalHotkeyDoubleCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

// Two distinct keycodes are all the detector needs, as it keeps a held flag per keycode; some rows
// below write 37 and 105 directly.
constexpr std::uint8_t kDoubleCtrlLeft = 37;
constexpr std::uint8_t kDoubleCtrlRight = 105;

// One raw key event: a Ctrl key down, a Ctrl key up at a tick, or any other
// key going down or up.
enum class EDoubleCtrlKind { CtrlDown, CtrlUp, Other };

// The defaults allow a bare {Other}. The tick matters for CtrlUp only: the detector takes no time
// for a press or for another key.
struct TDoubleCtrlEvent {
  EDoubleCtrlKind kind;
  std::uint8_t keycode = kDoubleCtrlLeft;
  std::uint32_t tick = 0;
};

struct TDoubleCtrlCase {
  std::string name;
  std::vector<TDoubleCtrlEvent> events;
  int expectedFires;
};

int DoubleCtrlFires(const std::vector<TDoubleCtrlEvent>& events) {
  TDoubleCtrlDetector detector;
  int fires = 0;
  for (const auto& event : events) {
    switch (event.kind) {
      case EDoubleCtrlKind::CtrlDown:
        detector.CtrlPressed(event.keycode);
        break;
      case EDoubleCtrlKind::CtrlUp:
        fires += detector.CtrlReleased(event.keycode, event.tick) ? 1 : 0;
        break;
      case EDoubleCtrlKind::Other:
        detector.OtherKey();
        break;
    }
  }
  return fires;
}

// A tap of the left Ctrl released at pTick.
std::vector<TDoubleCtrlEvent> DoubleCtrlTaps(const std::vector<std::uint32_t>& ticks) {
  std::vector<TDoubleCtrlEvent> events;
  // Press and release share a tick, because the interval is measured from release to release.
  for (const std::uint32_t tick : ticks) {
    events.push_back({EDoubleCtrlKind::CtrlDown, kDoubleCtrlLeft, tick});
    events.push_back({EDoubleCtrlKind::CtrlUp, kDoubleCtrlLeft, tick});
  }
  return events;
}

TEST(DoubleCtrlDetector, FiresOnceForTwoQuickCtrlTapsOnly) {
  constexpr std::uint32_t kStart = 1'000'000;
  // A fire resets the count, so with taps at 0, 100 and 200 the second fires and the third only
  // starts anew; a fourth at 300 fires again. After 400 ms the late tap counts as a first one, so
  // the tap 100 ms later fires. Across the wrap, 0x10 - 0xFFFFFF00 is 0x110 in 32 bits, or 272 ms,
  // still below 300.
  const std::vector<TDoubleCtrlCase> cases = {
      {"150 ms apart", DoubleCtrlTaps({kStart, kStart + 150}), 1},
      {"350 ms apart", DoubleCtrlTaps({kStart, kStart + 350}), 0},
      {"299 ms is still quick", DoubleCtrlTaps({kStart, kStart + 299}), 1},
      {"300 ms is too slow", DoubleCtrlTaps({kStart, kStart + 300}), 0},
      {"same tick starts again", DoubleCtrlTaps({kStart, kStart}), 0},
      {"three quick taps", DoubleCtrlTaps({kStart, kStart + 100, kStart + 200}), 1},
      {"four quick taps", DoubleCtrlTaps({kStart, kStart + 100, kStart + 200, kStart + 300}), 2},
      {"slow then quick", DoubleCtrlTaps({kStart, kStart + 400, kStart + 500}), 1},
      {"across the 32-bit wrap", DoubleCtrlTaps({0xFFFFFF00U, 0x00000010U}), 1},
      {"first release right after start", DoubleCtrlTaps({100}), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleCtrlFires(c.events), c.expectedFires) << c.name;
  }
}

// What xdotool and a user typing shortcuts send: none of it is a double
// press, however the server's time stamps fall.
TEST(DoubleCtrlDetector, CombinationsAndRepeatedReleasesAreNoDoublePress) {
  using enum EDoubleCtrlKind;
  constexpr std::uint32_t kT = 5'000;
  // A repeated release is ignored because its key is no longer marked as held; otherwise 5006 and
  // 5007 would look like two taps 1 ms apart. With both Ctrl keys down, the release of 37 leaves
  // one key held and only that of 105 ends the tap. For a Ctrl held before watching began, the
  // first release is unknown and the later tap is only the first.
  const std::vector<TDoubleCtrlCase> cases = {
      {"one tap whose release comes twice, 1 ms apart", {{CtrlDown, 37, kT}, {CtrlUp, 37, kT + 6}, {CtrlUp, 37, kT + 7}}, 0},
      {"one tap whose release comes twice, 5 ms apart", {{CtrlDown, 37, kT}, {CtrlUp, 37, kT + 6}, {CtrlUp, 37, kT + 11}}, 0},
      {"Ctrl, A, Ctrl with every release twice",
       {{CtrlDown, 37, kT}, {CtrlUp, 37, kT + 6}, {CtrlUp, 37, kT + 7}, {Other}, {Other},
        {CtrlDown, 37, kT + 18}, {CtrlUp, 37, kT + 24}, {CtrlUp, 37, kT + 25}},
       0},
      {"Ctrl, A, Ctrl", {{CtrlDown, 37, kT}, {CtrlUp, 37, kT}, {Other}, {CtrlDown, 37, kT + 50}, {CtrlUp, 37, kT + 100}}, 0},
      {"Ctrl+A released A first, then a Ctrl tap",
       {{CtrlDown, 37, kT}, {Other}, {Other}, {CtrlUp, 37, kT + 20}, {CtrlDown, 37, kT + 60}, {CtrlUp, 37, kT + 90}},
       0},
      {"Ctrl+A then Ctrl+C, Ctrl released before the letters",
       {{CtrlDown, 37, kT}, {Other}, {CtrlUp, 37, kT + 12}, {CtrlUp, 37, kT + 13}, {Other},
        {CtrlDown, 37, kT + 25}, {Other}, {CtrlUp, 37, kT + 37}, {CtrlUp, 37, kT + 38}, {Other}},
       0},
      {"a key pressed between two taps",
       {{CtrlDown, 37, kT}, {CtrlUp, 37, kT + 10}, {Other}, {CtrlDown, 37, kT + 50}, {CtrlUp, 37, kT + 100}},
       0},
      {"both Ctrl keys held together are one tap",
       {{CtrlDown, 37, kT}, {CtrlDown, 105, kT}, {CtrlUp, 37, kT + 6}, {CtrlUp, 105, kT + 7}}, 0},
      {"a Ctrl held before watching began", {{CtrlUp, 37, kT}, {CtrlDown, 37, kT + 50}, {CtrlUp, 37, kT + 100}}, 0},
      {"a repeating Ctrl is one tap",
       {{CtrlDown, 37, kT}, {CtrlDown, 37, kT + 600}, {CtrlDown, 37, kT + 640}, {CtrlUp, 37, kT + 650}}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleCtrlFires(c.events), c.expectedFires) << c.name;
  }
}

TEST(DoubleCtrlDetector, DoubleTapsFireWhateverElseTheKeysSend) {
  using enum EDoubleCtrlKind;
  constexpr std::uint32_t kT = 5'000;
  // In the first row the releases that count are 5006 and 5018, 12 ms apart. In the second, the
  // taps may come from different Ctrl keys: 5050 and 5150. In the last, the release at 5020 ends a
  // combination and counts for nothing, so 5650 is the first tap and 5750 fires.
  const std::vector<TDoubleCtrlCase> cases = {
      {"two taps with every release twice",
       {{CtrlDown, 37, kT}, {CtrlUp, 37, kT + 6}, {CtrlUp, 37, kT + 7}, {CtrlDown, 37, kT + 12},
        {CtrlUp, 37, kT + 18}, {CtrlUp, 37, kT + 19}},
       1},
      {"left tap then right tap",
       {{CtrlDown, kDoubleCtrlLeft, kT}, {CtrlUp, kDoubleCtrlLeft, kT + 50}, {CtrlDown, kDoubleCtrlRight, kT + 100},
        {CtrlUp, kDoubleCtrlRight, kT + 150}},
       1},
      {"Ctrl+A, pause, then a double tap",
       {{CtrlDown, 37, kT}, {Other}, {Other}, {CtrlUp, 37, kT + 20}, {CtrlDown, 37, kT + 600}, {CtrlUp, 37, kT + 650},
        {CtrlDown, 37, kT + 700}, {CtrlUp, 37, kT + 750}},
       1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleCtrlFires(c.events), c.expectedFires) << c.name;
  }
}

}  // namespace
}  // namespace qel::platform
