/*
 * Drives the history list together with a real stored list, so most tests end by comparing the
 * list's items with the stored texts. The fixture supplies the hooks from plain members that a
 * test flips between calls, and moves a fixed clock forward before a text is added, which gives
 * the store an unambiguous order of age. The special clear entry is checked separately, because it
 * lives in the list but must not reach the store.
 */
#include "ui/searchbox/SearchHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dates/DateTestSupport.h"
#include "core/xml/RecentlyUsedTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SearchHistory, InvalidPatterns) {
  struct Case {
    const char* Text;
    bool Invalid;
  };
  const Case cases[] = {
      {"", true},        {"   ", true},    {"\t", true},   {"\"", true},     {"/", true},
      {";", true},       {" \";/\" ", true}, {"a", false},   {"\"a\"", false}, {"*", false},
      {"/x;", false},    {"\" /", false},  // a blank inside is a character of the query
  };
  for (const Case& c : cases) EXPECT_EQ(TSearchHistory::IsInvalidPattern(c.Text), c.Invalid) << '"' << c.Text << '"';
}

// A history over a real stored list whose clock moves one second per entry,
// so that "oldest" and "newest" are well defined.
class SearchHistoryTest : public ::testing::Test {
 protected:
  static constexpr int kLimit = 15;
  static constexpr TDateTime kSecond = 1.0 / 86400;

  // The hooks read the fixture's members at each call, so changing fEnabled, fLimit or
  // fTerminating takes effect on the next history call. The history is built from fStore, which is
  // why fHistory has to be declared after it.
  SearchHistoryTest()
      : fHistory(fStore, TSearchHistoryHooks{
                             .IsEnabled = [this] { return fEnabled; },
                             .MaxEntries = [this] { return fLimit; },
                             .IsTerminating = [this] { return fTerminating; },
                         }) {}

  // The clock moves before the text is added; otherwise entries would share one time and the
  // store's oldest text would be undefined.
  void Add(const std::string& text) {
    fTime += kSecond;
    fNow.Set(TQelFileTime::FromLocal(fTime));
    fHistory.Add(text);
  }
  void AddNumbered(int count) {
    for (int i = 1; i <= count; ++i) Add("t" + std::to_string(i));
  }
  [[nodiscard]] std::vector<std::string> Stored() { return testing::Entries(*fStore); }

  TDateTime fTime = EncodeDate(2025, 6, 1) + EncodeTime(9, 0, 0, 0);
  testing::TScopedNow fNow = testing::TScopedNow::AtLocal(fTime);
  std::shared_ptr<TRecentlyUsedStrings> fStore = std::make_shared<TRecentlyUsedStrings>(kLimit);
  bool fEnabled = true;
  bool fTerminating = false;
  // The history's limit only; the store has its own, so a test that wants both lowered must also
  // call SetMaxEntries.
  int fLimit = kLimit;
  TSearchHistory fHistory;
};

TEST_F(SearchHistoryTest, FullListPushesTheOldestOutAndMovesKnownTextsUp) {
  AddNumbered(kLimit);
  ASSERT_EQ(fHistory.Items().size(), 15u);
  EXPECT_EQ(fHistory.Items().front(), "t15");
  EXPECT_EQ(fHistory.Items().back(), "t1");

  // The store is full with 15 texts, so its oldest, t1, leaves the list before the new text goes
  // on top, and t2 becomes the last.
  Add("new");
  EXPECT_EQ(fHistory.Items().size(), 15u);
  EXPECT_EQ(fHistory.Items().front(), "new");
  EXPECT_EQ(fHistory.Items().back(), "t2");
  EXPECT_EQ(fHistory.Items(), Stored()) << "list and store keep the same texts";

  Add("t5");
  EXPECT_EQ(fHistory.Items().size(), 15u);
  EXPECT_EQ(fHistory.Items().front(), "t5");
  EXPECT_EQ(fHistory.Items().back(), "t2") << "a known text pushes nothing out";
  EXPECT_EQ(fHistory.Items(), Stored());

  Add("  T7 ");  // trimmed, and the same entry ignoring case
  EXPECT_EQ(fHistory.Items().size(), 15u);
  // The existing item is moved up rather than replaced, so the list keeps the first spelling, t7.
  EXPECT_EQ(fHistory.Items().front(), "t7");
  EXPECT_EQ(fHistory.Items(), Stored());
}

TEST_F(SearchHistoryTest, TextsThatNeverEnter) {
  Add("kept");
  for (const char* text : {"", "   ", "\"", "/;", " \" "}) Add(text);
  // Each switch is tried alone: terminating is reset before the history is turned off, so neither
  // can hide the other's effect.
  fTerminating = true;
  Add("while terminating");
  fTerminating = false;
  fEnabled = false;
  Add("while off");
  EXPECT_THAT(fHistory.Items(), ElementsAre("kept"));
  EXPECT_THAT(Stored(), ElementsAre("kept"));
}

TEST_F(SearchHistoryTest, FillTakesTheStoreNewestFirst) {
  for (const char* text : {"a", "b", "c"}) {
    fTime += kSecond;
    fNow.Set(TQelFileTime::FromLocal(fTime));
    // Goes straight to the store, so the list can only get these texts through Fill.
    fStore->Add(text);
  }
  fHistory.Fill();
  EXPECT_THAT(fHistory.Items(), ElementsAre("c", "b", "a"));
  // The store still holds three texts; the cut to two comes from the history's own trimming.
  fLimit = 2;
  fHistory.Fill();
  EXPECT_THAT(fHistory.Items(), ElementsAre("c", "b"));
  fEnabled = false;
  fHistory.Fill();
  EXPECT_THAT(fHistory.Items(), IsEmpty());
}

TEST_F(SearchHistoryTest, ALoweredLimitKeepsTheListBounded) {
  AddNumbered(kLimit);
  fLimit = 5;
  fStore->SetMaxEntries(5);
  // The list still has 15 items here. Adding drops one and puts the new one on top, which leaves
  // 15 again, and only the trimming afterwards brings it down to 5.
  Add("new");
  EXPECT_THAT(fHistory.Items(), ElementsAre("new", "t15", "t14", "t13", "t12"));
  EXPECT_EQ(fHistory.Items(), Stored());
}

TEST_F(SearchHistoryTest, ClearEntryAppearsOnceAtTheEndAndLeavesOnAKey) {
  Add("a");
  Add("b");
  fHistory.AppendClearEntry();
  fHistory.AppendClearEntry();
  EXPECT_THAT(fHistory.Items(), ElementsAre("b", "a", "**CLEAR HISTORY**"));
  Add("c");
  EXPECT_THAT(fHistory.Items(), ElementsAre("c", "b", "a", "**CLEAR HISTORY**"));
  EXPECT_THAT(Stored(), ElementsAre("c", "b", "a"));
  fHistory.RemoveClearEntry();
  EXPECT_THAT(fHistory.Items(), ElementsAre("c", "b", "a"));

  fEnabled = false;
  fHistory.AppendClearEntry();
  EXPECT_THAT(fHistory.Items(), ElementsAre("c", "b", "a"));
}

TEST_F(SearchHistoryTest, ClearEntryIsNeverStoredAndDoesNotCountAgainstTheLimit) {
  AddNumbered(kLimit);
  fHistory.AppendClearEntry();
  // Matches the special entry ignoring case, so that entry moves to the top instead of a second
  // one appearing, and the store is not touched. The trimming skips it: 15 texts plus the entry
  // make 16.
  Add("**clear history**");
  EXPECT_EQ(Stored().size(), 15u);
  EXPECT_EQ(std::count_if(fHistory.Items().begin(), fHistory.Items().end(),
                          [](const std::string& item) { return TSearchHistory::IsClearEntry(item); }),
            1);
  EXPECT_EQ(fHistory.Items().size(), 16u);
}

TEST_F(SearchHistoryTest, ChoosingClearEmptiesListAndStoreAndRestoresTheText) {
  struct Case {
    const char* Name;
    bool Enabled;
    const char* FieldText;
    const char* Shown;
  };
  const Case cases[] = {
      {"clear entry chosen", true, "**CLEAR HISTORY**", "before"},
      {"clear entry in another case", true, "**Clear History**", "before"},
      {"other text", true, "typed", "typed"},
      {"history off", false, "**CLEAR HISTORY**", "**CLEAR HISTORY**"},
  };
  for (const Case& c : cases) {
    // The last case turns the history off, and Add and AppendClearEntry do nothing while it is
    // off, so it is turned on for the setup and the case's value is set only afterwards.
    fEnabled = true;
    Add("a");
    Add("b");
    fHistory.AppendClearEntry();
    fEnabled = c.Enabled;
    EXPECT_EQ(fHistory.Clear(c.FieldText, "before"), c.Shown) << c.Name;
    EXPECT_THAT(fHistory.Items(), IsEmpty()) << c.Name;
    EXPECT_EQ(fStore->Count(), 0) << c.Name;
  }
}

}  // namespace
}  // namespace qel
