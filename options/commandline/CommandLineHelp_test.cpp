#include "options/commandline/CommandLineHelp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qel {
namespace {

TEST(CommandLineHelpTest, HelpIsAskedForInEveryFormButNotByAWordOrAFolder) {
  struct TCase {
    std::vector<std::string> Arguments;
    bool Help;
  };
  const TCase cases[] = {
      {{"--help"}, true},          {{"-h"}, true},         {{"/?"}, true},           {{"/HELP"}, true},
      {{"-Help"}, true},           {{"-?"}, true},         {{"report", "--help"}, true},
      {{}, false},                 {{"help"}, false},      {{"/home"}, false},       {{"-helper"}, false},
      {{"/h/x"}, false},           {{"?"}, false},         {{"---help"}, false},     {{"/TRAY", "report"}, false},
  };
  for (const TCase& c : cases) {
    std::string joined;
    for (const auto& argument : c.Arguments) joined += argument + " ";
    EXPECT_EQ(IsHelpRequest(c.Arguments), c.Help) << joined;
  }
}

// One line per switch, the descriptions in one column, so that the list reads
// as a table on a console; only a switch too long for the column pushes its
// own description further.
TEST(CommandLineHelpTest, EverySwitchHasOneLineWithItsDescriptionInOneColumn) {
  const std::string text = CommandLineHelpText("Tolvane V1.2");
  EXPECT_EQ(text.rfind("Tolvane V1.2\n", 0), 0u) << text;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> switchLines;
  while (std::getline(lines, line))
    if (line.starts_with("  ")) switchLines.push_back(line);
  ASSERT_EQ(switchLines.size(), ProgramSwitches().size()) << text;

  std::size_t column = std::string::npos;
  for (std::size_t i = 0; i < switchLines.size(); ++i) {
    const TSwitchHelp& item = ProgramSwitches()[i];
    const std::string& row = switchLines[i];
    std::string expected = "  " + std::string(item.Name);
    if (!item.Value.empty()) expected += " " + std::string(item.Value);
    EXPECT_EQ(row.rfind(expected, 0), 0u) << row;
    const std::size_t description = row.find(std::string(item.Description));
    ASSERT_NE(description, std::string::npos) << row;
    EXPECT_GE(description, expected.size() + 2) << row;
    if (column == std::string::npos) column = description;
    EXPECT_EQ(description, std::max(column, expected.size() + 2)) << row;
  }
  EXPECT_LE(column, 30u) << text;
  for (const char* name : {"/TRAY", "/MINIMIZED", "/MAXIMIZED", "/clipboard", "/close", "/DEBUGLOG <file>"})
    EXPECT_NE(text.find(std::string("  ") + name + " "), std::string::npos) << name;
}

}  // namespace
}  // namespace qel
