#include "shell/ShellUiSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/Core.h"

namespace qel {
namespace {

TEST(ShellUiSlots, TheBusyCursorShowsOnlyOnTheMainThreadForTheScopesLife) {
  SetMainThread();
  int shown = 0;
  int restored = 0;
  SetBusyCursorHandler([&]() -> std::shared_ptr<void> {
    ++shown;
    return std::shared_ptr<void>(nullptr, [&restored](void*) { ++restored; });
  });
  {
    TBusyCursorScope busy;
    EXPECT_EQ(shown, 1);
    busy.Restore();
    EXPECT_EQ(restored, 1);
  }
  { const TBusyCursorScope busy; }
  EXPECT_EQ(restored, 2);
  std::thread([] { const TBusyCursorScope busy; }).join();
  EXPECT_EQ(shown, 2);
  SetBusyCursorHandler({});
  { const TBusyCursorScope busy; }
  EXPECT_EQ(shown, 2);

  EXPECT_FALSE(IsShiftPressed());
  SetShiftKeyQuery([] { return true; });
  EXPECT_TRUE(IsShiftPressed());
  SetShiftKeyQuery({});
}

}  // namespace
}  // namespace qel
