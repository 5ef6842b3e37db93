/*
 * Checks the rules of the progress window without a window or a real clock: times, counts and
 * flags go in as plain values, and the answers are compared as booleans or strings. Tables cover
 * the decision to open and the caption, with one row per case. The text lines depend on the
 * current format settings as well, so their fixture sets known separators before a test and puts
 * the old ones back afterwards.
 */
#include "ui/kit/ProgressRules.h"

#include <gtest/gtest.h>

#include "core/text/FormatSettings.h"

namespace qel {
namespace {

TEST(ProgressRules, TheWindowOpensOnlyForLongOperationsThatAreNotAlmostDone) {
  struct TCase {
    const char* name;
    TProgressOpenState state;
    std::int64_t now;
    bool due;
  };
  // With StartTick 5000 and Delay 1000 the window falls due at 6000; the first two rows sit on
  // either side of that moment.
  const TProgressOpenState base{.ShowCount = 1, .StartTick = 5000, .Delay = 1000};
  // Changes a copy of the base state, so a row differs from it only in the fields its lambda sets
  // and no row affects the next.
  auto with = [&](auto change) {
    TProgressOpenState state = base;
    change(state);
    return state;
  };
  // At 9000 the delay is long over (4000 of 1000 ms), so in those rows the changed field alone
  // decides. The limit of 80 per cent is itself still open-able: 80 of 100 opens and 90 of 100
  // does not, while 100 of 100 opens again.
  const TCase cases[] = {
      {"within the delay", base, 5999, false},
      {"delay reached exactly", base, 6000, true},
      {"no delay", with([](auto& s) { s.Flags = pdoNoDelay; }), 5000, true},
      {"not shown", with([](auto& s) { s.ShowCount = 0; }), 9000, false},
      {"already open", with([](auto& s) { s.Executed = true; }), 9000, false},
      {"cancelled", with([](auto& s) { s.Cancelled = true; }), 9000, false},
      {"90 of 100", with([](auto& s) { s.Max = 100, s.Position = 90; }), 9000, false},
      {"80 of 100 is not yet almost done", with([](auto& s) { s.Max = 100, s.Position = 80; }), 9000, true},
      {"finished total counts as open-able", with([](auto& s) { s.Max = 100, s.Position = 100; }), 9000, true},
      {"no total", with([](auto& s) { s.Max = 0, s.Position = 95; }), 9000, true},
      {"almost done even without delay",
       with([](auto& s) { s.Flags = pdoNoDelay, s.Max = 10, s.Position = 9; }), 5000, false},
  };
  // EXPECT_EQ lets the loop go on after a failure; the streamed name tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(ProgressWindowOpenDue(c.state, c.now), c.due) << c.name;
}

class ProgressTextLines : public ::testing::Test {
 protected:
  // The settings must be saved before they are replaced, or TearDown would restore the test's own.
  void SetUp() override {
    fSaved = TFormatSettings::Current();
    TFormatSettings english;
    english.ThousandSeparator = ',';
    english.DecimalSeparator = '.';
    TFormatSettings::SetCurrent(english);
  }
  void TearDown() override { TFormatSettings::SetCurrent(fSaved); }

  // Takes the lines by value because ComputeAutoTextLines fills them in place; the pair holds them
  // as they are after the call.
  static std::pair<std::string, std::string> Lines(const TProgressTextState& state, std::string line1 = {},
                                                   std::string line2 = {}) {
    ComputeAutoTextLines(state, line1, line2);
    return {line1, line2};
  }

 private:
  TFormatSettings fSaved;
};

TEST_F(ProgressTextLines, CountsWithTheUsersThousandsSeparators) {
  using TLines = std::pair<std::string, std::string>;
  // Caption pattern and unit stay empty here, so the default wording applies unless a case sets
  // its own.
  const TProgressTextState open{.Opened = true, .Max = 1500};
  auto at = [&](std::int64_t position, auto change) {
    TProgressTextState state = open;
    state.Position = position;
    change(state);
    return state;
  };
  const auto same = [](auto&) {};
  EXPECT_EQ(Lines(at(300, same)), TLines("Processing 1,500 Items", "Items left: 1,200"));
  EXPECT_EQ(Lines(at(1600, same)), TLines("Processing", "Items done: 1,600"));
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.ItemUnit = "Folders"; })), TLines("Processing 1,500 Folders", "Folders left: 1,200"));
  // Marquee makes the total unusable for the default texts although Max is still 1,500.
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.Marquee = true; })), TLines("Processing", "Items done: 300"));
  // A pattern of its own is used also for an indeterminate display.
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.Marquee = true, s.StatusCaption = "%pos% of %max% %unit%"; })),
            TLines("300 of 1,500 Items", "Items done: 300"));
  // A replacement that looks like a placeholder stays as it is.
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.ItemUnit = "%pos%"; })).first, "Processing 1,500 %pos%");
  // Given lines stay; nothing before the window opened or without automatic texts.
  EXPECT_EQ(Lines(at(300, same), "Copying", {}), TLines("Copying", "Items left: 1,200"));
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.Opened = false; })), TLines());
  EXPECT_EQ(Lines(at(300, [](auto& s) { s.Flags = pdoNoAutoText; })), TLines());

  // Changed in the middle of the test to show that the separators are read at each call; TearDown
  // undoes this too.
  TFormatSettings german = TFormatSettings::Current();
  german.ThousandSeparator = '.';
  german.DecimalSeparator = ',';
  TFormatSettings::SetCurrent(german);
  EXPECT_EQ(Lines(at(300, same)), TLines("Processing 1.500 Items", "Items left: 1.200"));
}

TEST(ProgressRules, TheCaptionNamesTheProductOnce) {
  struct TCase {
    const char* caption;
    const char* expected;
  };
  // The shorter name is what the caption is searched for, at its start or its end; the longer one
  // is what gets appended.
  const TCase cases[] = {
      {"Copying files", "Copying files - Tolvane Pro"},
      {"Tolvane: exporting", "Tolvane: exporting"},
      {"Export - Tolvane", "Export - Tolvane"},
      {"", "Tolvane Pro"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressCaptionWithProductName(c.caption, "Tolvane", "Tolvane Pro"), c.expected) << c.caption;
}

}  // namespace
}  // namespace qel
