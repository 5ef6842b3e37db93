#include "platform/GlobalHotkeyDoubleCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

// One key release: Ctrl at a tick, or another key.
struct TDoubleCtrlStep {
  bool ctrl;
  std::uint32_t tick;
};

struct TDoubleCtrlCase {
  std::string name;
  std::vector<TDoubleCtrlStep> steps;
  int expectedFires;
};

TEST(DoubleCtrlDetector, FiresOnceForTwoQuickCtrlReleasesOnly) {
  constexpr std::uint32_t kStart = 1'000'000;
  const std::vector<TDoubleCtrlCase> cases = {
      {"150 ms apart", {{true, kStart}, {true, kStart + 150}}, 1},
      {"350 ms apart", {{true, kStart}, {true, kStart + 350}}, 0},
      {"299 ms is still quick", {{true, kStart}, {true, kStart + 299}}, 1},
      {"300 ms is too slow", {{true, kStart}, {true, kStart + 300}}, 0},
      {"same tick starts again", {{true, kStart}, {true, kStart}}, 0},
      {"Ctrl, A, Ctrl within 200 ms", {{true, kStart}, {false, kStart + 50}, {true, kStart + 100}}, 0},
      {"three quick releases", {{true, kStart}, {true, kStart + 100}, {true, kStart + 200}}, 1},
      {"four quick releases", {{true, kStart}, {true, kStart + 100}, {true, kStart + 200}, {true, kStart + 300}}, 2},
      {"slow then quick", {{true, kStart}, {true, kStart + 400}, {true, kStart + 500}}, 1},
      {"across the 32-bit wrap", {{true, 0xFFFFFF00U}, {true, 0x00000010U}}, 1},
      {"first release right after start", {{true, 100}}, 0},
  };
  for (const auto& c : cases) {
    TDoubleCtrlDetector detector;
    int fires = 0;
    for (const auto& step : c.steps) {
      if (!step.ctrl) {
        detector.OtherKeyReleased();
      } else if (detector.CtrlReleased(step.tick)) {
        ++fires;
      }
    }
    EXPECT_EQ(fires, c.expectedFires) << c.name;
  }
}

}  // namespace
}  // namespace qel::platform
