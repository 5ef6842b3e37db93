/*
 * Checks the report decision, the report text and the path of the bug report file. The switches
 * behind the decision are process-wide, so the fixture resets them after each test through
 * Configure. Times are passed in as arguments, which lets the age limit be tested without touching
 * the clock.
 */
#include "core/logging/ExceptionLogUtils.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

using TDecision = TExceptionLogUtils::TReportDecision;

class ExceptionLogUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { TExceptionLogUtils::Configure(false, false); }
};

// All ages are counted from one build time, ten days before the test runs, so the rows using now
// lie well inside the limit.
TEST_F(ExceptionLogUtilsTest, ReportsAreDecidedByMaskLogSwitchAndAge) {
  const auto built = std::chrono::system_clock::now() - std::chrono::days(10);
  const auto now = std::chrono::system_clock::now();
  const auto aYearOn = built + std::chrono::days(366);
  struct TCase {
    const char* Name;
    bool Debugger;
    bool IgnoreDebugger;
    bool LogOff;
    bool Freeze;
    std::chrono::system_clock::time_point Now;
    TDecision Expected;
  };
  // The row with both the mask and the log switch set fixes the order of the checks: the mask
  // wins. The last two rows hold the age limit from both sides, 366 days and exactly 365.
  const TCase cases[] = {
      {"an error", false, false, false, false, now, TDecision::Report},
      {"a freeze", false, false, false, true, now, TDecision::Report},
      {"a freeze under a debugger", true, false, false, true, now, TDecision::FreezeMasked},
      {"an error under a debugger", true, false, false, false, now, TDecision::Report},
      {"a freeze under a debugger told to ignore it", true, true, false, true, now, TDecision::Report},
      {"log off", false, false, true, false, now, TDecision::ExceptionLogOff},
      {"a masked freeze with the log off", true, false, true, true, now, TDecision::FreezeMasked},
      {"366 days after the build", false, false, false, false, aYearOn, TDecision::OutdatedBuild},
      {"365 days after the build", false, false, false, false, built + std::chrono::days(365), TDecision::Report},
  };
  for (const auto& test : cases) {
    // Configure also turns the log back on, so a row with LogOff does not affect the next; it must
    // come before DisableExceptionLog.
    TExceptionLogUtils::Configure(test.Debugger, test.IgnoreDebugger);
    if (test.LogOff) TExceptionLogUtils::DisableExceptionLog();
    EXPECT_EQ(TExceptionLogUtils::DecideReport(test.Freeze, test.Now, built), test.Expected) << test.Name;
  }
  // The mask is a plain switch around blocking calls.
  TExceptionLogUtils::Configure(false, false);
  TExceptionLogUtils::MaskFreezeReports();
  TExceptionLogUtils::MaskFreezeReports();
  // One unmask undoes two masks, because the calls are not counted. Nested users would therefore
  // end each other's mask.
  TExceptionLogUtils::UnmaskFreezeReports();
  EXPECT_EQ(TExceptionLogUtils::DecideReport(true, now, built), TDecision::Report);
}

TEST_F(ExceptionLogUtilsTest, TheReportTextNamesClassAndMessage) {
  const EOSError error("Access denied", 5);
  // The class appears without "qel::", and a line count of 0 leaves out the stack and the line
  // break before it.
  EXPECT_EQ(TExceptionLogUtils::GetExceptionReportText(&error, 0),
            "Exception Class : EOSError\r\nException Message : Access denied");
  EXPECT_EQ(TExceptionLogUtils::GetExceptionReportText(nullptr, 0), "Unknown last exception class name!");
  const std::string withStack = TExceptionLogUtils::GetExceptionReportText(&error, 3);
  EXPECT_TRUE(withStack.starts_with("Exception Class : EOSError\r\nException Message : Access denied\r\n"));
  EXPECT_GT(withStack.size(), 60u);
}

TEST_F(ExceptionLogUtilsTest, TheBugReportLiesInTheFolderGiven) {
  TExceptionLogUtils::SetBugReportFolder("/home/u/.config/tolvane/");
  EXPECT_EQ(TExceptionLogUtils::GetBugReportFile(), "/home/u/.config/tolvane/bugreport.qer");
  // An empty folder selects the current one again and also leaves the shared setting clean for
  // later tests.
  TExceptionLogUtils::SetBugReportFolder("");
  EXPECT_EQ(TExceptionLogUtils::GetBugReportFile(), "bugreport.qer");
}

}  // namespace
}  // namespace qel
