/*
 * Checks the switch lookups, the number and value tests and the shell quoting, mostly on literal
 * entry lists. Several cases reach the real file system through IsSwitchEntry: they need an
 * existing /tmp and no entry named /NOSPLASH or /X in the root folder. The known-switch test is
 * shared by the whole process, so the case that installs one also removes it. The last case reads
 * the test program's own arguments and depends on how it was started.
 */
#include "core/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace qel {
namespace {

using ::testing::ElementsAreArray;
using Entries = std::vector<std::string>;

// Restores the known-switch test that a case installs.
struct KnownSwitchGuard {
  // Runs on every way out of the case; a test left installed would make "/tmp" a switch for later
  // cases in the same process.
  ~KnownSwitchGuard() { SetKnownSwitchTest({}); }
};

TEST(CommandLine, FindsSwitchesWithEitherIndicatorIgnoringCase) {
  const Entries entries{"/tmp/search", "/INSTALL", "-nogui", "\"/QUOTED\""};
  EXPECT_TRUE(FindSwitch("install", entries));
  EXPECT_TRUE(FindSwitch("NOGUI", entries));
  EXPECT_TRUE(FindSwitch("/install", entries));
  EXPECT_FALSE(FindSwitch("/NOGUI", entries));  // with an indicator the entry must match whole
  EXPECT_FALSE(FindSwitch("QUOTED", entries));  // a quoted entry is a value
  EXPECT_FALSE(FindSwitch("tmp", entries));     // a path is no switch of its first segment
  EXPECT_FALSE(FindSwitch("INSTALL", Entries{}));
  for (const char* entry : {"/INSTALL", "-install", "/Install"}) EXPECT_TRUE(FindSwitch("INSTALL", Entries{entry}));
  EXPECT_TRUE(FindSwitch("/INSTALL", Entries{"/install"}));
  EXPECT_FALSE(FindSwitch("/INSTALL", Entries{"-INSTALL"}));
}

// "-inf" yields nothing because IsSwitchNumber wants a digit or a point after the sign, so the
// entry stays a switch. The two-character entry of bare quotes comes back unchanged, as unquoting
// needs at least three characters.
TEST(CommandLine, ValueAfterSwitchStopsAtSwitchesButNotAtNumbersOrPaths) {
  struct Case {
    std::string name;
    Entries entries;
    bool skipSwitches;
    std::string expected;
  } const cases[] = {
      {"LANGUAGE", {"/LANGUAGE", "\"de DE\""}, true, "de DE"},
      {"LANGUAGE", {"/LANGUAGE", "/NOSPLASH"}, true, ""},
      {"LANGUAGE", {"/LANGUAGE", "/NOSPLASH"}, false, "/NOSPLASH"},
      {"OFFSET", {"/OFFSET", "-5"}, true, "-5"},
      {"OFFSET", {"/OFFSET", "-1.5"}, true, "-1.5"},
      {"OFFSET", {"/OFFSET", "-1,5"}, true, "-1,5"},
      {"OFFSET", {"/OFFSET", "-inf"}, true, ""},
      {"DEBUGLOG", {"/DEBUGLOG", "/home/me/log.txt"}, true, "/home/me/log.txt"},
      {"DEBUGLOG", {"/DEBUGLOG", "/tmp"}, true, "/tmp"},  // an existing folder is a path
      {"DEBUGLOG", {"/DEBUGLOG", "/"}, true, "/"},
      {"DEBUGLOG", {"/DEBUGLOG"}, true, ""},
      {"X", {"/X", "1", "/X", "2"}, true, "1"},     // only the first occurrence counts
      {"LANGUAGE", {"xLANGUAGE", "de"}, true, ""},  // an entry without indicator is no switch
      {"language", {"-LANGUAGE", "\"\""}, true, "\"\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindParameterAfterSwitch(c.name, c.entries, 0, c.skipSwitches), c.expected) << c.entries.front();
  // Starting at index 1 passes over the first "/X"; the match is at index 2 and its value at index
  // 3.
  EXPECT_EQ(FindParameterAfterSwitch("X", Entries{"/X", "1", "/X", "2"}, 1, true), "2");
}

TEST(CommandLine, PathsAfterSwitchRunUpToTheNextSwitch) {
  const Entries entries{"/PATHS", "\"/home/a b\"", "", "/tmp", "/NEXT", "/srv"};
  // The empty entry is dropped without ending the list, "/tmp" counts as a path because it exists,
  // and "/NEXT" stops the run before "/srv".
  EXPECT_EQ(FindPathsAfterSwitch("PATHS", entries, 0), (Entries{"/home/a b", "/tmp"}));
  EXPECT_TRUE(FindPathsAfterSwitch("MISSING", entries, 0).empty());
}

TEST(CommandLine, KnownSwitchNamesWinOverThePathTest) {
  KnownSwitchGuard guard;
  EXPECT_FALSE(IsSwitchEntry("/tmp"));
  // Listed names are compared without regard to case, so "TMP" covers "/tmp".
  EXPECT_TRUE(IsSwitchEntry("/tmp", Entries{"TMP"}));
  // This test gets the name as written in the entry, without its indicator and with its case
  // unchanged, so it has to match "tmp" exactly.
  SetKnownSwitchTest([](std::string_view name) { return name == "tmp"; });
  EXPECT_TRUE(IsSwitchEntry("/tmp"));
  // With "tmp" known, the entry after "/DEBUGLOG" is a switch and no longer its value.
  EXPECT_EQ(FindParameterAfterSwitch("DEBUGLOG", Entries{"/DEBUGLOG", "/tmp"}, 0, true), "");
  EXPECT_FALSE(IsSwitchEntry("/home/x"));
  EXPECT_TRUE(IsSwitchEntry("-x"));
  EXPECT_FALSE(IsSwitchEntry("x"));
}

TEST(CommandLine, ValuesAreNonSwitchesOrIntegers) {
  EXPECT_FALSE(IsSwitchValue(""));
  EXPECT_TRUE(IsSwitchValue("abc"));
  EXPECT_TRUE(IsSwitchValue("-5"));
  EXPECT_TRUE(IsSwitchValue("/home/me"));
  EXPECT_FALSE(IsSwitchValue("/X"));
  EXPECT_FALSE(IsSwitchValue("-X"));
  EXPECT_FALSE(IsSwitchValue("-1.5"));
  int value = 7;
  // Too large for an int. Together with the empty text it shows that a failed parse leaves the 7
  // in place.
  EXPECT_FALSE(TryParseSwitchInteger("99999999999", value));
  EXPECT_FALSE(TryParseSwitchInteger("", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(TryParseSwitchInteger("+42", value));
  EXPECT_EQ(value, 42);
}

TEST(CommandLine, ShellQuotingKeepsEachArgumentWhole) {
  EXPECT_EQ(QuoteArgumentForShell("/LANGUAGE"), "'/LANGUAGE'");
  EXPECT_EQ(QuoteArgumentForShell(" /SWITCH"), "' /SWITCH'");
  EXPECT_EQ(QuoteArgumentForShell("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(QuoteArgumentForShell(""), "''");
}

// Arguments that a shell line would split, expand or run.
const std::vector<std::string> kShellHostileArguments = {
    "/SCAN", "/home/me/a b", "it's", "$HOME", "*", "x; rm -rf ~", "`id`", "", "-c", "\"quoted\"", "back\\slash"};

// The blank goes before every argument but the first; even an empty argument adds two quotes, so
// the text is empty only at the start.
std::string ShellQuoted(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& argument : arguments) text += (text.empty() ? "" : " ") + QuoteArgumentForShell(argument);
  return text;
}

// The first check is a round trip through both functions. The table then covers input that
// QuoteArgumentForShell would not write: a backslash before "d" stays inside double quotes,
// adjacent quoted and bare pieces join into "cde", and a lone pair of quotes is one empty word. In
// the last broken text the escaped quote does not close the string.
TEST(CommandLine, ShellWordsReadBackEveryQuotedArgumentUnchanged) {
  EXPECT_THAT(SplitShellWords(ShellQuoted(kShellHostileArguments)), ElementsAreArray(kShellHostileArguments));
  struct TCase {
    std::string Text;
    std::vector<std::string> Words;
  };
  const std::vector<TCase> cases = {
      {"", {}},
      {"  a \t b  ", {"a", "b"}},
      {R"("a b" "x\"y" "\$HOME" "c\d")", {"a b", "x\"y", "$HOME", "c\\d"}},
      {R"(a\ b 'c'"d"e)", {"a b", "cde"}},
      {"''", {""}},
  };
  for (const auto& test : cases) EXPECT_THAT(SplitShellWords(test.Text), ElementsAreArray(test.Words)) << test.Text;
  for (const char* broken : {"'open", "a \"open", "\"x\\\""})
    EXPECT_THROW((void)SplitShellWords(broken), EInvalidArgumentValue) << broken;
}

TEST(CommandLine, CoreLookupsFollowTheSameRules) {
  const Entries args{"/debuglog", "/tmp/log.txt", "-NOGUI", "/LANGUAGE", "/NOSPLASH"};
  EXPECT_TRUE(HasSwitch("DEBUGLOG", args));
  EXPECT_TRUE(HasSwitch("nogui", args));
  EXPECT_TRUE(IsSwitch("-NoGui", "NOGUI"));
  EXPECT_FALSE(IsSwitch("/tmp/log.txt", "tmp"));
  EXPECT_EQ(FindPathAfterSwitch("DEBUGLOG", args), "/tmp/log.txt");
  EXPECT_EQ(FindPathAfterSwitch("LANGUAGE", args), "");
  // The search starts behind "/debuglog" at index 0 and finds no second one.
  EXPECT_EQ(FindPathAfterSwitch("DEBUGLOG", args, 1), "");
}

TEST(CommandLine, ReadsTheProcessArgumentsWhenNoneAreSet) {
  // The test program runs without switches of ours.
  EXPECT_FALSE(HasSwitch("NOGUI"));
  // The flag was set during static initialisation, before any case ran.
  EXPECT_FALSE(IsNoGui());
  const auto parameters = ProcessParameters();
  ASSERT_FALSE(parameters.empty());
  EXPECT_EQ(parameters.front().front(), '/');
  // The program's path begins with "/", yet it is no switch, as it holds a further "/" or names an
  // existing file.
  EXPECT_FALSE(IsSwitchEntry(parameters.front()));
}

}  // namespace
}  // namespace qel
