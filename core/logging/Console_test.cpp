/*
 * Runs TConsole against substituted standard streams and compares the exact bytes that reach
 * output and error. The cases cover colour and redirection, the layout and masking of error lines,
 * the queueing of writes from other threads, and failed writes. Arguments, secrets and the debug
 * log are state outside the console, so the tests that change them also put them back.
 */
#include "core/logging/Console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/Debug.h"
#include "core/logging/LoggingTesting.h"
#include "core/logging/SecretMask.h"

namespace qel {
namespace {

// The UTF-8 byte-order mark, used only to show that it is absent.
constexpr std::string_view kMark = "\xEF\xBB\xBF";
constexpr std::string_view kRed = "\x1B[91m";
constexpr std::string_view kReset = "\x1B[0m";

// No byte-order mark in front of the text, wherever it goes: a Linux
// terminal would show it and a pipe would pass it on.
TEST(TConsole, ColourFollowsTheRedirectionAndNoMarkIsWritten) {
  struct Case {
    const char* name;
    bool outputIsTerminal;
    bool errorIsTerminal;
    std::vector<std::string> arguments;
    std::string expectedOutput;
    std::string expectedError;
  };
  // The non-ASCII letters take two bytes each in UTF-8, so a conversion to another encoding on the
  // way would show up in the comparison.
  const std::string text = "Größe";
  const Case cases[] = {
      {"both on the terminal", true, true, {}, text, "failed\r\n"},
      {"output into a file", false, true, {}, text, std::string(kRed) + "failed\r\n" + std::string(kReset)},
      {"both into files", false, false, {}, text, "failed\r\n"},
      {"the old switch against the mark", false, false, {"/noutf8bom"}, text, "failed\r\n"},
      {"only errors into a file", true, false, {}, text, "failed\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TScopedArguments arguments(c.arguments);
    testing::TScopedConsole console(c.outputIsTerminal, c.errorIsTerminal);
    // Either stream being redirected is enough. With only errors going into a file this expects
    // true, although the error text stays uncoloured, because colour needs a redirected output and
    // an error stream that is not.
    EXPECT_EQ(TConsole::IsOutputRedirected(), !c.outputIsTerminal || !c.errorIsTerminal);
    TConsole::Write(text);
    TConsole::WriteError("failed");
    EXPECT_EQ(console.Streams().Output(), c.expectedOutput);
    EXPECT_EQ(console.Streams().Error(), c.expectedError);
    EXPECT_EQ(console.Streams().Output().find(kMark), std::string::npos);
    EXPECT_EQ(console.Streams().Error().find(kMark), std::string::npos);
  }
}

TEST(TConsole, WriteErrorWithCodeNamesTheErrorThePathAndTheCode) {
  testing::TScopedConsole console;
  TConsole::WriteError(5, "/data/report.txt");
  // The system's text is asked for rather than spelled out, so the test does not depend on its
  // wording.
  EXPECT_EQ(console.Streams().Error(),
            SysErrorMessage(5) + ". Path: \"/data/report.txt\"  (Error Code 5)\r\n");
}

TEST(TConsole, ErrorTextsMaskSecrets) {
  testing::TScopedConsole console;
  RegisterSecret("Pa55wort");
  TConsole::WriteError("Unsupported quotation marks: Pa55wort");
  // The secret sits in the path here: the overload with a code builds its whole line first and
  // hands it to the masking one.
  TConsole::WriteError(5, "/data/Pa55wort.txt");
  // Both lines are already in the stream, so removing the secret now leaves the checks below
  // unaffected.
  UnregisterSecret("Pa55wort");
  EXPECT_EQ(console.Streams().Error().find("Pa55wort"), std::string::npos) << console.Streams().Error();
  EXPECT_NE(console.Streams().Error().find("Unsupported quotation marks: ********\r\n"), std::string::npos);
}

TEST(TConsole, WritesFromOtherThreadsWaitForTheMainThread) {
  testing::TScopedConsole console;
  // After the join the write is certain to have been queued, so the empty output below is no
  // matter of timing.
  std::thread([] { TConsole::Write("from a worker"); }).join();
  EXPECT_EQ(console.Streams().Output(), "");
  PumpMainThreadQueue();
  EXPECT_EQ(console.Streams().Output(), "from a worker");
}

TEST(TConsole, FailedRedirectedWritesRaiseOnlyWhileTheDebugLogIsOn) {
  testing::TScopedConsole console(false, false);
  ASSERT_TRUE(TConsole::IsOutputRedirected());
  console.Streams().FailWrites();
  EXPECT_NO_THROW(TConsole::Write("ignored"));
  // While no debug handler exists this only changes the flag, which is all that the console asks
  // about.
  TDebug::SetDebugLogActive(true);
  EXPECT_THROW(TConsole::Write("raised"), EOSError);
  // Switches the debug log off again and forgets the flag, so the next query reads the command
  // line afresh.
  TDebug::Restart();
}

}  // namespace
}  // namespace qel
