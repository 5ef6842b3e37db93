#include "shell/NavigationHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Visits of the folders a ... d of a temporary folder.
class NavigationHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"a", "b", "c", "d"}) std::filesystem::create_directories(fRoot / folder);
  }

  // Runs a script: "+x" visits x, "<n" and ">n" move back and forward,
  // "-x" removes folder x from the disk.
  void Run(const std::vector<std::string>& script) {
    for (const std::string& step : script) {
      const std::string argument = step.substr(1);
      switch (step[0]) {
        case '+': fHistory.Add(TQelItemIdList::CreateFromPath(fRoot / argument)); break;
        case '<': fHistory.MoveBack(static_cast<std::uint8_t>(std::stoi(argument))); break;
        case '>': fHistory.MoveForward(static_cast<std::uint8_t>(std::stoi(argument))); break;
        case '-': std::filesystem::remove_all(fRoot / argument); break;
        default: FAIL() << step;
      }
    }
  }

  // The entries' names, the current one in brackets.
  std::string Entries() {
    std::string text;
    for (std::int32_t index = 0; index < fHistory.GetCount(); ++index) {
      const std::string name = std::filesystem::path(fHistory.GetPaths(index)).filename().string();
      if (!text.empty()) text += ' ';
      text += index == fHistory.GetPosition() ? "[" + name + "]" : name;
    }
    return text;
  }

  testing::TTemporaryFolder fRoot;
  TPidlHistory fHistory;
};

TEST_F(NavigationHistoryTest, VisitsAndMovesKeepTheirOrder) {
  struct TCase {
    std::vector<std::string> Script;
    const char* Entries;
  };
  const std::vector<TCase> cases = {
      {{"+a", "+b", "+c"}, "a b [c]"},
      {{"+a", "+b", "+c", "<5"}, "[a] b c"},
      {{"+a", "+b", "+c", "<1", ">9"}, "a b [c]"},
      // A visit after moving back drops what lay ahead.
      {{"+a", "+b", "+c", "<2", "+d"}, "a [d]"},
      // Visiting the current item again moves it to the end.
      {{"+a", "+b", "+c", "<1", "+b"}, "a c [b]"},
      {{"+a", "+a"}, "[a]"},
      // A current entry that no longer exists is dropped.
      {{"+a", "+b", "-b", "+c"}, "a [c]"},
      // Invalid items are no visits.
      {{"+a", "+gone"}, "[a]"},
  };
  for (const TCase& historyCase : cases) {
    SetUp();
    fHistory.Clear();
    Run(historyCase.Script);
    EXPECT_EQ(Entries(), historyCase.Entries) << ::testing::PrintToString(historyCase.Script);
  }
}

TEST_F(NavigationHistoryTest, MovesArePossibleWithinTheEntries) {
  // Empty: nothing is possible, there is no position and no current entry.
  EXPECT_EQ(fHistory.GetPosition(), -1);
  EXPECT_EQ(fHistory.GetCurrentItemIDList(), nullptr);
  for (const int delta : {-1, 0, 1}) EXPECT_FALSE(fHistory.IsMovePossible(delta)) << delta;
  fHistory.Add(nullptr);
  EXPECT_EQ(fHistory.GetCount(), 0);

  Run({"+a", "+b", "+c", "<1"});
  const std::vector<std::pair<int, bool>> cases = {{-2, false}, {-1, true}, {0, true}, {1, true}, {2, false}};
  for (const auto& [delta, possible] : cases) EXPECT_EQ(fHistory.IsMovePossible(delta), possible) << delta;
  EXPECT_EQ(fHistory.GetCurrentItemIDList()->Path(), fRoot / "b");

  // A position set outside the entries names no entry.
  fHistory.SetPosition(7);
  EXPECT_EQ(fHistory.GetCurrentItemIDList(), nullptr);
  EXPECT_THROW((void)fHistory.GetPaths(3), EArgumentOutOfRangeException);
  fHistory.Clear();
  EXPECT_EQ(fHistory.GetPosition(), -1);
  EXPECT_EQ(fHistory.GetCount(), 0);
}

}  // namespace
}  // namespace qel
