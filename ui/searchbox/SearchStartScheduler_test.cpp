#include "ui/searchbox/SearchStartScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/text/StringUtils.h"

namespace qel {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

TEST(SearchStartScheduler, SearchAsYouTypeDelays) {
  struct Case {
    const char* Query;
    const char* Content;
    std::optional<int> Delay;
  };
  const Case cases[] = {
      {"", "", 1},
      {"a", "", std::nullopt},
      {"ab", "", std::nullopt},
      {"abc", "", 500},
      {"*", "", 500},
      {"**", "", std::nullopt},
      {"*", "abc", 500},
      {"a", "abc", 3500},
      {"", "abc", 3500},
      {"ab", "ab", std::nullopt},
      {"abc", "abcd", 500},
      // Lengths are untrimmed.
      {"  ", "", std::nullopt},
      {"   ", "", 500},
      {"", " ", std::nullopt},
      // Lengths count UTF-16 code units, not bytes.
      {"\xC3\xA4\xC3\xB6", "", std::nullopt},              // two umlauts, four bytes
      {"\xC3\xA4\xC3\xB6\xC3\xBC", "", 500},               // three umlauts
      {"\xF0\x9F\x98\x80", "", std::nullopt},              // one emoji, two units
      {"\xF0\x9F\x98\x80" "a", "", 500},                   // three units
      {"a", "\xE2\x82\xAC\xE2\x82\xAC", std::nullopt},     // two euro signs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchAsYouTypeDelay(c.Query, c.Content), c.Delay) << '"' << c.Query << "\" / \"" << c.Content << '"';
  }
}

TEST(SearchStartScheduler, KeyUpRules) {
  using K = TSearchBoxKey;
  using A = TSearchKeyAction;
  struct Case {
    K Key;
    bool Modifier;
    const char* Text;
    const char* Remembered;
    A Action;
  };
  const Case cases[] = {
      {K::F3, false, "abcd", "abc", A::None},
      {K::Enter, false, "abc", "abc", A::AddToHistory},
      {K::Enter, true, "abc", "abc", A::StartNow},
      {K::Backspace, false, "abc", "abc", A::ScheduleAsYouType},
      {K::Backspace, false, "", "", A::ScheduleAsYouType},
      {K::Other, false, "abcd", "abc", A::ScheduleAsYouType},
      {K::Other, false, "abc ", "abc", A::None},   // a trailing blank
      {K::Other, false, " abc", "abc", A::None},   // a leading blank
      {K::Other, false, "abc", "abc", A::None},    // a cursor key
      {K::Other, false, "ABC", "abc", A::ScheduleAsYouType},  // case counts
      {K::Other, true, "abcd", "abc", A::ScheduleAsYouType},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifySearchKey(c.Key, c.Modifier, c.Text, c.Remembered), c.Action)
        << static_cast<int>(c.Key) << " \"" << c.Text << "\" after \"" << c.Remembered << '"';
  }
}

// A single-shot timer over a clock the test moves by hand.
class TSchedTestTimer : public ISearchStartTimer {
 public:
  void Arm(int delayMs) override { fDue = fNow + milliseconds(delayMs); }
  void Disarm() override { fDue.reset(); }

  void Connect(TSearchStartScheduler& owner) { fOwner = &owner; }
  [[nodiscard]] milliseconds Now() const { return fNow; }
  [[nodiscard]] bool IsArmed() const { return fDue.has_value(); }
  // Moves the clock, firing every shot that falls due on the way.
  void Advance(milliseconds by) {
    const milliseconds end = fNow + by;
    while (fDue && *fDue <= end) {
      fNow = *fDue;
      fDue.reset();
      fOwner->OnTimer();
    }
    fNow = end;
  }

 private:
  milliseconds fNow{0};
  std::optional<milliseconds> fDue;
  TSearchStartScheduler* fOwner = nullptr;
};

class SearchStartSchedulerTest : public ::testing::Test {
 protected:
  SearchStartSchedulerTest()
      : fScheduler(fTimer, TSearchStartHooks{
                               .StopSearch = [this] { ++fStops; },
                               .RefreshState = [this] { ++fRefreshes; },
                               .BuildAndStartSearch = [this] { fStarts.push_back(fTimer.Now()); },
                               .ShowStartButton = [this] { return fShowStartButton; },
                               .IsTerminating = [this] { return fTerminating; },
                           }) {
    fTimer.Connect(fScheduler);
  }

  // A key released in the query field, the way the presenter will pass it on.
  void Key(const std::string& queryText, TSearchBoxKey key = TSearchBoxKey::Other) {
    if (ClassifySearchKey(key, false, queryText, fRemembered) != TSearchKeyAction::ScheduleAsYouType) return;
    fRemembered = Trim(queryText);
    fScheduler.ScheduleSearchAsYouType(queryText, fContent);
  }

  TSchedTestTimer fTimer;
  TSearchStartScheduler fScheduler;
  std::vector<milliseconds> fStarts;
  int fStops = 0;
  int fRefreshes = 0;
  bool fShowStartButton = false;
  bool fTerminating = false;
  std::string fRemembered;
  std::string fContent;
};

TEST_F(SearchStartSchedulerTest, TypingStartsOnceAfterTheThirdCharacter) {
  fStops = 0;
  Key("a");
  fTimer.Advance(100ms);
  Key("ab");
  fTimer.Advance(100ms);
  EXPECT_EQ(fStops, 2) << "each change stops the running search at once";
  EXPECT_FALSE(fTimer.IsArmed()) << "one or two characters schedule nothing";
  Key("abc");
  fTimer.Advance(100ms);
  Key("abc ");  // a trailing blank changes nothing
  EXPECT_EQ(fStops, 3);
  fTimer.Advance(399ms);
  EXPECT_TRUE(fStarts.empty());
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{700ms});
  fTimer.Advance(5s);
  EXPECT_EQ(fStarts.size(), 1u);
}

TEST_F(SearchStartSchedulerTest, BackspaceToEmptyFieldsStartsAfterOneMillisecond) {
  Key("ab");
  fTimer.Advance(1s);
  Key("a", TSearchBoxKey::Backspace);
  EXPECT_FALSE(fTimer.IsArmed());
  Key("", TSearchBoxKey::Backspace);
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{1001ms});
  // Backspace in an empty field still reschedules.
  Key("", TSearchBoxKey::Backspace);
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts.size(), 2u);
}

TEST_F(SearchStartSchedulerTest, ContentOnlyWaitsLonger) {
  fContent = "abc";
  Key("a");
  fTimer.Advance(3499ms);
  EXPECT_TRUE(fStarts.empty());
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{3500ms});
}

TEST_F(SearchStartSchedulerTest, BurstOfRequestsStartsOnceAfterTheLast) {
  for (int i = 0; i < 3; ++i) {
    fScheduler.StartSearch(500, false);
    fTimer.Advance(100ms);
  }
  fTimer.Advance(399ms);
  EXPECT_TRUE(fStarts.empty());
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{700ms});
  // A shorter request replaces a longer pending one.
  fScheduler.StartSearch(3500, false);
  fScheduler.StartSearch(1, false);
  fTimer.Advance(1ms);
  EXPECT_EQ(fStarts.size(), 2u);
  fTimer.Advance(10s);
  EXPECT_EQ(fStarts.size(), 2u);
}

TEST_F(SearchStartSchedulerTest, NegativeDelayStartsInsideTheCallAndDropsThePendingStart) {
  fScheduler.StartSearch(500, false);
  fScheduler.StartSearch(-1, false);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{0ms});
  EXPECT_FALSE(fTimer.IsArmed());
  fTimer.Advance(1s);
  EXPECT_EQ(fStarts.size(), 1u);
}

TEST_F(SearchStartSchedulerTest, StartButtonGate) {
  struct Case {
    bool ShowStartButton;
    bool Force;
    bool Starts;
  };
  const Case cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    fStarts.clear();
    fRefreshes = 0;
    fShowStartButton = c.ShowStartButton;
    fScheduler.StartSearch(-1, c.Force);
    EXPECT_EQ(fStarts.size(), c.Starts ? 1u : 0u) << c.ShowStartButton << c.Force;
    EXPECT_EQ(fRefreshes, 1) << "the labels are refreshed on every start";
    EXPECT_FALSE(fScheduler.IsForcePending());
  }
}

TEST_F(SearchStartSchedulerTest, TypingNeverStartsWhileTheStartButtonShows) {
  fShowStartButton = true;
  Key("abc");
  fTimer.Advance(1s);
  Key("", TSearchBoxKey::Backspace);
  fTimer.Advance(1s);
  EXPECT_TRUE(fStarts.empty());
  EXPECT_EQ(fRefreshes, 2);
}

TEST_F(SearchStartSchedulerTest, ForcedStartSurvivesLaterUnforcedRequests) {
  fShowStartButton = true;
  fScheduler.StartSearch(1, true);
  fScheduler.StartSearch(500, false);
  EXPECT_TRUE(fScheduler.IsForcePending());
  fTimer.Advance(500ms);
  EXPECT_EQ(fStarts, std::vector<milliseconds>{500ms});
  EXPECT_FALSE(fScheduler.IsForcePending()) << "building the request uses the force up";
  fScheduler.StartSearch(500, false);
  fTimer.Advance(1s);
  EXPECT_EQ(fStarts.size(), 1u);
}

TEST_F(SearchStartSchedulerTest, NothingIsScheduledWhileTerminating) {
  fTerminating = true;
  fScheduler.StartSearch(500, true);
  fScheduler.StartSearch(-1, true);
  EXPECT_FALSE(fTimer.IsArmed());
  EXPECT_FALSE(fScheduler.IsForcePending());
  fTimer.Advance(1s);
  EXPECT_TRUE(fStarts.empty());
  EXPECT_EQ(fRefreshes, 0);
}

TEST_F(SearchStartSchedulerTest, DisposeDropsThePendingStart) {
  fScheduler.StartSearch(500, false);
  fScheduler.Dispose();
  EXPECT_FALSE(fTimer.IsArmed());
}

}  // namespace
}  // namespace qel
