/*
 * Checks the helper lookup and the start decision under environments set for one scope at a time.
 * Each test builds the three engine variables from a plain struct, holds them in a scoped object
 * and then calls the real functions. The start decision depends on the user, so its two tests
 * split by effective user id, and a single run skips one of them.
 */
#include "ui/web/WebEngineCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// The engine's environment as a test gives it; nothing of the machine's.
struct TEngineEnvironment {
  std::optional<std::string> DisableSandbox;
  std::optional<std::string> Flags;
  std::optional<std::string> ProcessPath;
};

class TScopedEngineEnvironment {
 public:
  // An empty optional is handed on as it is, so a test names only the variables it cares about.
  explicit TScopedEngineEnvironment(const TEngineEnvironment& values)
      : fDisable("QTWEBENGINE_DISABLE_SANDBOX", values.DisableSandbox),
        fFlags("QTWEBENGINE_CHROMIUM_FLAGS", values.Flags),
        fPath("QTWEBENGINE_PROCESS_PATH", values.ProcessPath) {}

 private:
  testing::TScopedEnvironment fDisable;
  testing::TScopedEnvironment fFlags;
  testing::TScopedEnvironment fPath;
};

TEST(WebEngineCheck, TheHelperProgramIsFoundOrTheOneTheEnvironmentNames) {
  {
    const TScopedEngineEnvironment environment({});
    // Needs a real helper in one of the searched directories of the machine that runs the test.
    EXPECT_NE(WebEngineHelperProgram(), "");
  }
  // One path for each way to fail: missing, a file without the execute bit, and a directory.
  for (const char* path : {"/nonexistent/QtWebEngineProcess", "/etc/passwd", "/usr/bin"}) {
    const TScopedEngineEnvironment environment({.ProcessPath = path});
    EXPECT_EQ(WebEngineHelperProgram(), "") << path;
  }
}

TEST(WebEngineCheck, RootStartsTheEngineOnlyWithItsSandboxSwitchedOffByTheEnvironment) {
  if (::geteuid() != 0) GTEST_SKIP() << "the engine's rule for root";
  struct TCase {
    const char* name;
    TEngineEnvironment environment;
    bool mayStart;
  };
  // The flag cases pin the word match: "--no-sandboxes" must not count, while the double space
  // before "--no-sandbox" must not hide it. The last case shows that a switched-off sandbox does
  // not make up for a missing helper.
  for (const TCase& c : std::vector<TCase>{
           {"sandbox on", {}, false},
           {"other flags", {.Flags = "--disable-gpu --no-sandboxes"}, false},
           {"the variable", {.DisableSandbox = "1"}, true},
           {"the flag among others", {.Flags = "--disable-gpu  --no-sandbox"}, true},
           {"no helper program", {.DisableSandbox = "1", .ProcessPath = "/nonexistent/QtWebEngineProcess"}, false},
       }) {
    // Lives for one pass of the loop, so no case sees the variables of the one before.
    const TScopedEngineEnvironment environment(c.environment);
    EXPECT_EQ(MayStartWebEngine(), c.mayStart) << c.name;
  }
}

TEST(WebEngineCheck, AnOrdinaryUserStartsTheEngineWithItsSandboxAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary user";
  const TScopedEngineEnvironment environment({});
  EXPECT_TRUE(MayStartWebEngine());
}

}  // namespace
}  // namespace qel
