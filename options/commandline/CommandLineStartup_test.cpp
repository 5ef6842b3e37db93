/*
 * Tests start-up's use of the shared parser from the outside: which message is reported, which
 * exit code the process is left with, and whether start-up may continue. The fixture installs the
 * error handler before each test and collects its reports. Because parser, exit code and
 * terminating flag are shared by the whole process, they are reset around every test and partly
 * between cases. A second test checks that secrets registered from the raw arguments are masked in
 * an ordinary log line.
 */
#include "options/commandline/CommandLineStartup.h"

#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/threading/ThreadUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/CommandLineTesting.h"

namespace qel {
namespace {

using testing::ParamsOf;
using enum TTimeMoment;
using Entries = std::vector<std::string>;

class CommandLineStartupTest : public testing::CommandLineLogTest {
 protected:
  void SetUp() override {
    testing::CommandLineLogTest::SetUp();
    SetProcessExitCode(0);
    // The report writes into this fixture, so the handler must not outlive it; TearDown therefore
    // discards the shared parser that holds it.
    InstallCommandLineErrorHandler([this](const std::string& message, int exitCode) {
      fReports.push_back(message + " (" + std::to_string(exitCode) + ")");
    });
  }
  void TearDown() override {
    TQelCommandLineParser::FinalizeSharedInstance();
    SetApplicationTerminating(false);
    SetProcessExitCode(0);
    testing::CommandLineLogTest::TearDown();
  }
  Entries fReports;
};

// A row with an empty report stands for a command line that passes. /PLAIN throws without a code,
// which has to end as 1 and not as the 0 of a success.
TEST_F(CommandLineStartupTest, ACriticalErrorEndsTheRunWithItsMessageAndExitCode) {
  struct Case {
    Entries arguments;
    TTimeMoment moment;
    std::string report;
    int exitCode;
  } const cases[] = {
      {{"/LANGUAGE", "de"}, tmCreate, "", 0},
      {{"/LANGUAGE", "de", "/USERNAME"}, tmInitialize, "Mandatory value missing (160)", 160},
      // A switch of a later moment misses its value at the first one.
      {{"/LATER"}, tmInitialize, "Mandatory value missing (160)", 160},
      {{"/PASSWORD", "pw-long"},
       tmInitialize,
       "You must not call command line parameter /PASSWORD without defining a user name via /USERNAME parameter "
       "before (160)",
       160},
      // A critical error that carries no code must not end as a success.
      {{"/PLAIN"}, tmCreate, "refused (1)", 1},
  };
  for (const auto& c : cases) {
    fReports.clear();
    // The previous case may have asked for termination and set a code; without this reset its
    // result would carry over into the next one.
    SetApplicationTerminating(false);
    SetProcessExitCode(0);
    // The same shared instance serves all cases. LATER and PLAIN are added here, while /USERNAME
    // and /PASSWORD are known to it without being registered by the test.
    const auto parser = TQelCommandLineParser::GetInstance();
    parser->RegisterCmdLineSwitch("LATER", {}, {tmShow}, TValueExpected::veYes);
    parser->RegisterCmdLineSwitch("PLAIN", [](const auto&) { throw ECommandLineParserCriticalException("refused"); },
                                  {tmCreate});
    parser->SetParams(ParamsOf(c.arguments));
    // Going on and having reported an error exclude each other, so the expected result follows
    // from the empty report.
    EXPECT_EQ(FireCommandLineMoment(c.moment), c.report.empty()) << c.arguments.back();
    EXPECT_EQ(fReports, c.report.empty() ? Entries{} : Entries{c.report}) << c.arguments.back();
    EXPECT_EQ(ProcessExitCode(), c.exitCode) << c.arguments.back();
  }
  // The password given in one of the cases was registered as a secret, which outlasts the parser.
  UnregisterSecret("pw-long");
}

TEST_F(CommandLineStartupTest, SecretsOfTheCommandLineAreMaskedFromTheFirstLine) {
  const Entries arguments{"/USERNAME", "me", "/PASSWORD", "\"hunter2x\"", "/NOTE", "\u201Epasted1\u201C", "/x"};
  // No parser takes part in this test: the raw arguments are enough to find the secrets.
  ProtectCommandLineSecrets(arguments);
  std::string line;
  for (const auto& argument : arguments) line += argument + " ";
  TCommonMessageManager::WriteInformation(line);
  const auto log = LogText();
  EXPECT_EQ(log.find("hunter2x"), std::string::npos) << log;
  EXPECT_EQ(log.find("pasted1"), std::string::npos) << log;
  // Ordinary values stay readable, so the masking has not simply blanked the whole line.
  EXPECT_NE(log.find("/USERNAME me"), std::string::npos) << log;
  // Four entries, since each of the two secrets was registered both with and without its quotation
  // marks.
  for (const auto* secret : {"\"hunter2x\"", "hunter2x", "\u201Epasted1\u201C", "pasted1"}) UnregisterSecret(secret);
}

}  // namespace
}  // namespace qel
