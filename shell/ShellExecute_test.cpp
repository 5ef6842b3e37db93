/*
 * Starts a real shell script through ShellExecuteHidden and reads back the arguments it received
 * from a file in a temporary folder. The script is written anew for each test, and its output file
 * is the only channel between the program and the test. Waiting calls can read that file at once,
 * while the call without waiting has to poll for it.
 */
#include "shell/ShellExecute.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TTemporaryFolder;

// A program that writes each argument it gets, NUL-terminated, to a file.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // The redirection empties the file on each run, so a run without arguments leaves none from the
  // case before. The space in the script's name checks that the path stays in one piece, and the
  // execute bit makes the file count as a program.
  void SetUp() override {
    fScript = fFolder.WriteFile("print args.sh",
                                "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > '" + fFolder / "out" + "'\n");
    ::chmod(fScript.c_str(), 0755);
  }

  // Cuts the text at each NUL, so empty arguments survive: "a", NUL, NUL gives "a" and "". A
  // missing file gives no arguments, and a last piece without its NUL is left out.
  [[nodiscard]] std::vector<std::string> ReceivedArguments() const {
    std::ifstream file(fFolder / "out", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(text.substr(start, end - start));
    return arguments;
  }

  TTemporaryFolder fFolder;
  std::string fScript;
};

TEST_F(ShellExecuteTest, TheProgramGetsExactlyTheSplitArgumentsAndNoShellReadsThem) {
  struct TCase {
    const char* Parameters;
    std::vector<std::string> Expected;
  };
  // In the third row the two backslashes before the closing quote give one and end the quoted
  // part; the three before the next quote give one backslash and a literal quote.
  const TCase cases[] = {
      {"", {}},
      {R"(one "two words" "" three\"quoted\")", {"one", "two words", "", R"(three"quoted")"}},
      {R"("C:\dir\\" a\\\"b)", {R"(C:\dir\)", R"(a\"b)"}},
      // What a shell would expand or run reaches the program as text.
      {"$HOME `touch pwned` ;rm *|x >y", {"$HOME", "`touch", "pwned`", ";rm", "*|x", ">y"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Parameters);
    ASSERT_TRUE(ShellExecuteHidden(fScript, test.Parameters, true));
    EXPECT_EQ(ReceivedArguments(), test.Expected);
  }
  EXPECT_FALSE(std::filesystem::exists(fFolder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(fFolder / "y"));
}

TEST_F(ShellExecuteTest, AProgramThatCannotStartIsReportedAsNotStarted) {
  // Has a "/" but does not exist, so it is neither a program nor a document to open.
  EXPECT_FALSE(ShellExecuteHidden(fFolder / "missing", "a", true));
  EXPECT_FALSE(ShellExecuteHidden("tolvane-no-such-program-in-path", "a", false));
  // Called below by its bare name, since a path with "/" to an existing file would be opened with
  // its default program.
  const std::string notExecutable = fFolder.WriteFile("plain", "#!/bin/sh\n");
  ::chmod(notExecutable.c_str(), 0644);
  EXPECT_FALSE(ShellExecuteHidden("plain", "", true));  // not looked for in the working folder
}

TEST_F(ShellExecuteTest, WithoutWaitingTheProgramRunsOnItsOwnAndProgramsAreFoundInPath) {
  ASSERT_TRUE(ShellExecuteHidden(fScript, R"("not waited for")", false));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A file not yet written reads as no arguments and keeps the loop going; the deadline ends it if
  // the program never writes.
  while (ReceivedArguments().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReceivedArguments(), std::vector<std::string>{"not waited for"});
  EXPECT_TRUE(ShellExecuteHidden("sh", R"(-c "exit 0")", true));
}

}  // namespace
}  // namespace qel
