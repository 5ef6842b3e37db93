/*
 * Tests the single-instance decision first as a pure function of three flags and then with the
 * switch and no-GUI state of the process.
 */
#include "product/SingleInstance.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CommandLine.h"
#include "core/logging/LoggingTesting.h"

namespace tolvane {
namespace {

struct TSingleInstanceCase {
  bool MultipleInstances;
  bool MultiInstanceSwitch;
  bool NoUserInterface;
  bool Expected;
};

// The first row is the only one expecting true; the next three set one flag each, so each is shown
// to be enough alone.
TEST(SingleInstanceTest, AnyOfTheThreeInputsAllowsAnotherInstance) {
  const std::vector<TSingleInstanceCase> cases = {
      {false, false, false, true}, {true, false, false, false}, {false, true, false, false},
      {false, false, true, false}, {true, true, true, false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(UseSingleInstance(test.MultipleInstances, test.MultiInstanceSwitch, test.NoUserInterface), test.Expected)
        << test.MultipleInstances << test.MultiInstanceSwitch << test.NoUserInterface;
}

TEST(SingleInstanceTest, TheProcessesSwitchAndNoGuiStateCount) {
  {
    // An unrelated switch leaves the decision to the setting.
    const qel::testing::TScopedArguments arguments({"/TRAY"});
    EXPECT_TRUE(UseSingleInstance(false));
    EXPECT_FALSE(UseSingleInstance(true));
  }
  {
    // The switch is also found with "-" and in lower case.
    const qel::testing::TScopedArguments arguments({"-multi_instance"});
    EXPECT_FALSE(UseSingleInstance(false));
  }
  const qel::testing::TScopedArguments arguments({});
  // This state outlives the test, so it is set back below.
  qel::SetNoGui(true);
  EXPECT_FALSE(UseSingleInstance(false));
  qel::SetNoGui(false);
  EXPECT_TRUE(UseSingleInstance(false));
}

}  // namespace
}  // namespace tolvane
