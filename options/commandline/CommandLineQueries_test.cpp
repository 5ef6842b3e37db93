/*
 * Checks the static look-ups that need no registered switches: splitting a text, finding switches
 * and their values, and filtering a command line for reuse. Most queries get an explicit text or
 * list; where the process's own arguments matter, a scoped object sets them for the length of the
 * test. The filtered result is compared as text and also read back through the system's shell word
 * expansion, which shows whether the quoting holds.
 */
#include <gtest/gtest.h>
#include <wordexp.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/LoggingTesting.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {
namespace {

using Parser = TQelCommandLineParser;
using Entries = std::vector<std::string>;

// The arguments a POSIX shell reads from the text, or nothing when it refuses it.
Entries ShellWords(const std::string& text) {
  wordexp_t words{};
  Entries result;
  // Command substitution and undefined variables are errors under these flags, so text that
  // escaped its quotes is likely to show up as a refusal. That gives a single marker entry, which
  // cannot equal the expected arguments.
  if (wordexp(text.c_str(), &words, WRDE_NOCMD | WRDE_UNDEF) != 0) return {"<refused>"};
  // The words are copied because wordfree releases them.
  for (std::size_t i = 0; i < words.we_wordc; ++i) result.emplace_back(words.we_wordv[i]);
  wordfree(&words);
  return result;
}

using testing::TScopedArguments;

TEST(CommandLineQueries, TextsAreSplitAtBlanksOutsideQuotes) {
  // The second blank after /A leaves an empty entry, and a closing quote ends its entry, so the d
  // right behind it stands alone.
  EXPECT_EQ(Parser::SplitCommandLine("/A  \"b c\"d /E", true), (Entries{"/A", "", "\"b c\"", "d", "/E"}));
  EXPECT_EQ(Parser::SplitCommandLine("/A  \"b c\"d /E", false), (Entries{"/A", "\"b c\"", "d", "/E"}));
  EXPECT_EQ(Parser::FindPathAfterSwitch("LANGUAGE", "/LANGUAGE \"de DE\""), "de DE");
  // The next entry is itself a switch, so LANGUAGE has no value.
  EXPECT_EQ(Parser::FindPathAfterSwitch("LANGUAGE", "/LANGUAGE /NOSPLASH"), "");
  EXPECT_EQ(Parser::FindPathAfterSwitch("OFFSET", "/OFFSET -5"), "-5");
  EXPECT_EQ(Parser::FindPathAfterSwitch("LOG", "/LOG   /home/me/log"), "/home/me/log");
  // Collecting stops at /NEXT, so /srv is left out; the root "/" on its own counts as a path.
  EXPECT_EQ(Parser::FindPathsAfterSwitch("PATHS", "/PATHS \"/home/a b\" / /NEXT /srv"), (Entries{"/home/a b", "/"}));
}

TEST(CommandLineQueries, AnExplicitEmptyTextHoldsNoSwitch) {
  TScopedArguments arguments({"/INSTALL"});
  EXPECT_TRUE(Parser::FindSwitch("INSTALL"));
  // The process does have /INSTALL, as the line before shows, so false here proves that an empty
  // text is not replaced by the process's arguments.
  EXPECT_FALSE(Parser::FindSwitch("INSTALL", std::string_view()));
  EXPECT_TRUE(Parser::FindSwitch("install", "x -Install"));
  EXPECT_TRUE(Parser::FindSwitches({"MISSING", "INSTALL"}));
  EXPECT_FALSE(Parser::FindSwitches({"MISSING", "INSTALL"}, "/OTHER"));
  EXPECT_FALSE(Parser::FindSwitch("QUOTED", "\"/QUOTED\""));
}

TEST(CommandLineQueries, EmptyTextMeansTheProcessCommandLine) {
  TScopedArguments arguments({"/LANGUAGE", "fr", "/home/me", "/N", "12"});
  EXPECT_EQ(Parser::FindPathAfterSwitch("LANGUAGE"), "fr");
  int number = 0;
  EXPECT_TRUE(Parser::FindIntegerValueAfterSwitch("N", number));
  EXPECT_EQ(number, 12);
  // /home/me is dropped as a path and /N with its value 12 by the drop list; the blank at the end
  // belongs to the result.
  EXPECT_EQ(Parser::GetFilteredCommandLineWithoutPaths("/N;"), "'/LANGUAGE' 'fr' ");
}

TEST(CommandLineQueries, BooleanAndIntegerValues) {
  struct Case {
    std::string commandLine;
    bool found;
    bool value;
  } const booleans[] = {
      {"/X maybe", false, true}, {"/X TRUE", true, true}, {"/X 1", true, true},   {"/X False", true, false},
      {"/X 0", true, false},     {"/X", false, true},     {"/X /Y", false, true},
  };
  for (const auto& c : booleans) {
    // Starts as true so that the rows without a usable value, such as "/X maybe", can show that it
    // is left untouched.
    bool value = true;
    EXPECT_EQ(Parser::FindBooleanValueAfterSwitch("X", value, c.commandLine), c.found) << c.commandLine;
    EXPECT_EQ(value, c.value) << c.commandLine;
  }
  bool value = false;
  EXPECT_TRUE(Parser::FindBooleanValueAfterSwitch("X", value, Entries{"/X", "1"}));
  EXPECT_TRUE(value);

  // The preset 7 must survive both failed look-ups, one with a value that is no number and one
  // with none.
  int number = 7;
  EXPECT_FALSE(Parser::FindIntegerValueAfterSwitch("N", number, "/N x"));
  EXPECT_FALSE(Parser::FindIntegerValueAfterSwitch("N", number, "/N"));
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(Parser::FindIntegerValueAfterSwitch("N", number, "/N -3"));
  EXPECT_EQ(number, -3);
}

// Each row fixes one rule of the filter. In the last but one, /B follows /A directly and is a
// switch, so /A simply stays without a value and b goes to /B.
TEST(CommandLineQueries, FilteredCommandLineKeepsSwitchesWithOneValueAndNoPaths) {
  struct Case {
    std::string namesToDrop;
    Entries parameters;
    std::string expected;
  } const cases[] = {
      // Paths: with a further "/", an existing entry, or the root.
      {"/TRAY;", {"/LANGUAGE", "de", "/home/x", "/TRAY", "y", "/tmp"}, "'/LANGUAGE' 'de' "},
      {"/TRAY;", {"/LANGUAGE", "de", "/home/x", "/TRAY", "y", "/"}, "'/LANGUAGE' 'de' "},
      // An unknown "/name" that names nothing is a switch.
      {"", {"/x", "v", "w"}, "'/x' 'v' "},
      // A name on the drop list is a switch even where such a path exists.
      {"/tmp;", {"/tmp", "v", "/A"}, "'/A' "},
      {"", {"/A", "/B", "b"}, "'/A' '/B' 'b' "},
      {"", {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parser::GetFilteredCommandLineWithoutPaths(c.namesToDrop, c.parameters), c.expected) << c.expected;
}

TEST(CommandLineQueries, FilteredCommandLineReadsBackAsTheSameArguments) {
  // A value with blanks, a folder named " /SWITCH", quotes and shell syntax
  // must each come back as one plain argument.
  const Entries parameters{"/FOLDER", " /SWITCH", "/NAME", "it's \"$HOME\" `id`", "/SEARCH", "a;b|c"};
  // " /SWITCH" begins with a blank and not with a slash, so the filter takes it as the value of
  // /FOLDER.
  const auto text = Parser::GetFilteredCommandLineWithoutPaths("", parameters);
  // The closing blank of the text adds no further word, so the two lists can be compared directly.
  EXPECT_EQ(ShellWords(text), parameters);
}

}  // namespace
}  // namespace qel
