#include "core/system/WebLinks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(WebLinks, OnlyWebAndMailAddressesAreOpenable) {
  const struct {
    const char* address;
    bool openable;
  } cases[] = {
      {"https://kb.tolvane.com/index.php", true},
      {"HTTP://www.tolvane.com", true},
      {"mailto:support@tolvane.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << c.address;
  EXPECT_FALSE(OpenWebAddress("file:///bin/sh"));
}

// Without an opener on PATH nothing opens, and the user reads why (unless
// the caller asked for quiet); an opener that is there gets the target as
// one argument.
TEST(WebLinks, AMissingOpenerIsReportedAndAPresentOneGetsTheTarget) {
  const testing::TTemporaryFolder bin;
  const testing::TScopedEnvironment path("PATH", bin.Path());
  std::vector<std::string> dialogs;
  SetErrorDialogHandler([&dialogs](const std::exception& pError, std::string_view, bool) { dialogs.emplace_back(pError.what()); });

  EXPECT_FALSE(OpenWithDefaultProgram("/srv/a report.pdf"));
  EXPECT_FALSE(OpenWebAddress("https://kb.tolvane.com/"));
  EXPECT_FALSE(OpenWithDefaultProgram("/srv/quiet.pdf", TOpenFailure::Quiet));
  ASSERT_EQ(dialogs.size(), 2u);
  for (const char* const part : {"/srv/a report.pdf", "xdg-open", "xdg-utils"})
    EXPECT_NE(dialogs[0].find(part), std::string::npos) << dialogs[0];
  EXPECT_NE(dialogs[1].find("https://kb.tolvane.com/"), std::string::npos) << dialogs[1];

  const std::string arguments = bin / "arguments";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << arguments << ".part'\n"
                                  << "/bin/mv '" << arguments << ".part' '" << arguments << "'\n";
  ::chmod((bin / "xdg-open").c_str(), 0755);
  EXPECT_TRUE(OpenWithDefaultProgram("/srv/a report.pdf"));
  for (int i = 0; i < 100 && !std::filesystem::exists(arguments); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::stringstream text;
  text << std::ifstream(arguments).rdbuf();
  EXPECT_EQ(text.str(), "[/srv/a report.pdf]\n");
  EXPECT_EQ(dialogs.size(), 2u);
  SetErrorDialogHandler({});
}

// An opener that starts and then fails is reported once it ends, on the
// main thread, with the file and what its exit status means; one that
// succeeds is not. Each fake opener leaves a mark before it exits.
TEST(WebLinks, AnOpenerThatFailsAfterItStartedIsReportedWithTheMeaningOfItsStatus) {
  const struct {
    int ExitCode;
    const char* Meaning;  // empty: no dialog
  } cases[] = {{0, ""}, {3, "a program it needs could not be found"}, {4, "the action failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ExitCode);
    const testing::TTemporaryFolder bin;
    const testing::TScopedEnvironment path("PATH", bin.Path());
    std::vector<std::string> dialogs;
    SetErrorDialogHandler(
        [&dialogs](const std::exception& pError, std::string_view, bool) { dialogs.emplace_back(pError.what()); });
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\n: > \"$0.ran\"\nexit " << c.ExitCode << "\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);

    EXPECT_TRUE(OpenWithDefaultProgram("/srv/a report.pdf", TOpenFailure::Quiet));
    // The dialog comes through the main thread's queue, never at once.
    EXPECT_TRUE(dialogs.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(bin / "xdg-open.ran") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto enough = std::chrono::steady_clock::now() + (*c.Meaning ? std::chrono::seconds(20) : std::chrono::seconds(1));
    while (dialogs.empty() && std::chrono::steady_clock::now() < enough) PumpMainThreadQueue(std::chrono::milliseconds(50));
    SetErrorDialogHandler({});

    if (!*c.Meaning) {
      EXPECT_TRUE(dialogs.empty());
      continue;
    }
    ASSERT_EQ(dialogs.size(), 1u);
    for (const std::string& part : {std::string("/srv/a report.pdf"), std::string("xdg-open"),
                                   std::string("status ") + std::to_string(c.ExitCode), std::string(c.Meaning)})
      EXPECT_NE(dialogs[0].find(part), std::string::npos) << dialogs[0];
  }
}

}  // namespace
}  // namespace qel
