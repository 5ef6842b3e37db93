/*
 * Checks numeric and date-span column expressions through their public interface: matching and
 * folder pruning, text and JSON forms, negation, cloning, equality, cost and a round trip through
 * XML storage. Most tests walk a table whose rows pair a ready-built expression with the expected
 * outcome, and the trace names the row that failed. Matching runs against fake items that hold one
 * column value, so only that value, the folder flag and the expression decide the result. Tests
 * that turn local dates into file times or offset texts pin the time zone first, and the one that
 * matches a relative span pins the clock too, because its bounds are worked out at the first
 * match.
 */
#include "filters/NumericExpressions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ExpressionTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;
constexpr auto kNumMatch = TMatchResultValue::Match;
constexpr auto kNumNoMatch = TMatchResultValue::NoMatch;
// NoMatch rejects one item, while NeverMatch on a folder also rules out what lies below it. Mixing
// them up would either search needlessly or lose matches inside the folder.
constexpr auto kNumNever = TMatchResultValue::NeverMatch;
// Marks a column without a value. A numeric test still compares it as the smallest 64-bit number,
// so "Size < 0" matches it; a date test takes it as no date and fails, negated or not.
constexpr std::int64_t kNoPlainValue = std::numeric_limits<std::int64_t>::min();

TShellColumnId ViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// An item with one plain value in one column.
std::shared_ptr<TFakeFilterItem> NumericItem(const TShellColumnId& column, std::int64_t value, bool folder = false) {
  // The folder flag matters only to size and depth tests, which may prune; the path is the same
  // for all items made here.
  auto item = New<TFakeFilterItem>("/data/item", folder);
  item->PlainValues[column] = value;
  return item;
}

// One expression, one item and the verdict expected. The reason is the display text with the
// effective operator for a match, and "No match" for NoMatch and NeverMatch alike.
struct TNumericCase {
  const char* name;
  TExpressionPtr expression;
  std::shared_ptr<TFakeFilterItem> item;
  TMatchResultValue value;
  std::string reason;
};

// Negation is resolved before comparing and before pruning, so a negated "larger" acts as "smaller
// or equal" and does not prune. Media values are scaled down with the fraction dropped: 95,000,000
// units of 100 ns are 9.5 seconds and equal 9, a bit rate of 128,999 equals 128, and a frame rate
// of 29,970 becomes 29, which is not larger than 29. Sizes are compared in bytes and only shown
// rounded: 1,000,000 / 1024 is about 976.6, hence "977 KB".
TEST(NumericExpressions, MatchesComparesAndPrunesFolders) {
  using enum TOperator;
  const auto size = ViewColumn(TViewType::vt_Size);
  const auto depth = ViewColumn(TViewType::vt_DirLevel);
  const TNumericCase cases[] = {
      {"size >= 1,000,000: large file", New<TSizeExpression>(size, LargerOrEqual, 1'000'000, false),
       NumericItem(size, 2'000'000), kNumMatch, "Size >= 977 KB"},
      {"size >= 1,000,000: small file", New<TSizeExpression>(size, LargerOrEqual, 1'000'000, false),
       NumericItem(size, 10), kNumNoMatch, "No match"},
      {"size >= 1,000,000: small folder holds nothing larger",
       New<TSizeExpression>(size, LargerOrEqual, 1'000'000, false), NumericItem(size, 10, true), kNumNever, "No match"},
      {"negated size > 1,000,000 is size <= 1,000,000", New<TSizeExpression>(size, Larger, 1'000'000, true),
       NumericItem(size, 1'000'000), kNumMatch, "Size <= 977 KB"},
      // A large folder fails "size <= 1,000,000", yet small files inside it pass.
      {"negated size > 1,000,000: large folder is searched", New<TSizeExpression>(size, Larger, 1'000'000, true),
       NumericItem(size, 10'000'000, true), kNumNoMatch, "No match"},
      {"negated size <= 10 is size > 10: a small folder holds nothing larger",
       New<TSizeExpression>(size, SmallerOrEqual, 10, true), NumericItem(size, 5, true), kNumNever, "No match"},
      {"depth <= 2: folder at depth 3 holds only deeper items",
       New<TRecursionLevelExpression>(depth, SmallerOrEqual, 2, false), NumericItem(depth, 3, true), kNumNever,
       "No match"},
      {"depth <= 2: file at depth 3", New<TRecursionLevelExpression>(depth, SmallerOrEqual, 2, false),
       NumericItem(depth, 3), kNumNoMatch, "No match"},
      {"depth <= 2: folder at depth 1", New<TRecursionLevelExpression>(depth, SmallerOrEqual, 2, false),
       NumericItem(depth, 1, true), kNumMatch, "Dir Level (Relative) <= 2"},
      // "depth >= 3" through negation: deeper items lie below a shallow folder.
      {"negated depth < 3: shallow folder is searched", New<TRecursionLevelExpression>(depth, Smaller, 3, true),
       NumericItem(depth, 1, true), kNumNoMatch, "No match"},
      {"plain numbers never prune", New<TNumericExpression>(size, LargerOrEqual, 100, false),
       NumericItem(size, 10, true), kNumNoMatch, "No match"},
      {"duration in 100 ns units compares in whole seconds",
       New<TNumericExpression>(TShellColumns::Media_Duration(), Equal, 9, false),
       NumericItem(TShellColumns::Media_Duration(), 95'000'000), kNumMatch, "Length = 9"},
      {"audio bit rate in thousands",
       New<TNumericExpression>(TShellColumns::Audio_EncodingBitrate(), Equal, 128, false),
       NumericItem(TShellColumns::Audio_EncodingBitrate(), 128'999), kNumMatch, "Bit rate = 128"},
      {"video frame rate in thousands",
       New<TNumericExpression>(TShellColumnId::FromString("System.Video.FrameRate"), Larger, 29, false),
       NumericItem(TShellColumnId::FromString("System.Video.FrameRate"), 29'970), kNumNoMatch, "No match"},
      {"not equal", New<TNumericExpression>(size, NotEqual, 5, false), NumericItem(size, 5), kNumNoMatch, "No match"},
      {"a missing value is a number like any other", New<TNumericExpression>(size, Smaller, 0, false),
       NumericItem(size, kNoPlainValue), kNumMatch, "Size < 0 Bytes"},
  };
  for (const TNumericCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMatchResultPtr result = c.expression->Matches(*c.item);
    // The verdict needs its own check: a pruned folder and a merely rejected one give the same
    // text.
    EXPECT_EQ(result->Value(), c.value);
    EXPECT_EQ(result->ToString(), c.reason);
  }
}

// One expression with its four written forms. The display text uses the column's display name
// ("Length"), the canonical text its stable name ("System.Media.Duration"), and the query a field
// name, which is "unknown" for the depth and duration columns here.
struct TNumericTextCase {
  const char* name;
  TExpressionPtr expression;
  std::string display;
  std::string canonical;
  std::string query;
  // The constant is expected as a JSON string, "5" and not 5; nlohmann::json treats the two as
  // unequal.
  nlohmann::json json;
};

// All forms show the effective operator: "larger than 1,048,576", negated, is written with "<="
// throughout. Display and canonical texts turn that size into 1 MB (1024 * 1024 bytes), while
// query and JSON keep the exact number. "Not equal" has no sign of its own in the query, so it
// becomes NOT around an equality.
TEST(NumericExpressions, TextForms) {
  using enum TOperator;
  const auto size = ViewColumn(TViewType::vt_Size);
  const TNumericTextCase cases[] = {
      {"size not equal 5",
       New<TSizeExpression>(size, NotEqual, 5, false),
       "Size \u2260 5 Bytes",
       "Size \u2260 5 Bytes",
       "NOT (size:\"5\")",
       {{"property", "Size"}, {"operator", "NotEqual"}, {"value", "5"}}},
      {"negated larger uses the <= template",
       New<TSizeExpression>(size, Larger, 1'048'576, true),
       "Size <= 1 MB",
       "Size <= 1 MB",
       "size:<=\"1048576\"",
       {{"property", "Size"}, {"operator", "LessThanOrEqual"}, {"value", "1048576"}}},
      {"depth in decimal",
       New<TRecursionLevelExpression>(ViewColumn(TViewType::vt_DirLevel), SmallerOrEqual, 2000, false),
       "Dir Level (Relative) <= 2000",
       "DirLevel <= 2000",
       "unknown:<=\"2000\"",
       {{"property", "DirLevel"}, {"operator", "LessThanOrEqual"}, {"value", "2000"}}},
      {"negative constant",
       New<TNumericExpression>(TShellColumns::Media_Duration(), Smaller, -3, false),
       "Length < -3",
       "System.Media.Duration < -3",
       "unknown:<\"-3\"",
       {{"property", "System.Media.Duration"}, {"operator", "LessThan"}, {"value", "-3"}}},
  };
  for (const TNumericTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ExpectExpressionTexts(*c.expression, c.display, c.canonical, c.query, c.json);
  }
}

// Equality compares how an expression is built, not what it accepts: "size <= 10" differs from a
// negated "size > 10", although both match the same items. Class and constant count as well.
TEST(NumericExpressions, NegateCloneEqualsAndCosts) {
  const auto size = ViewColumn(TViewType::vt_Size);
  const auto expression = New<TSizeExpression>(size, TOperator::Larger, 10, false);
  expression->Negate();
  EXPECT_EQ(expression->Operator(), TOperator::SmallerOrEqual) << "numbers negate their operator";
  EXPECT_FALSE(expression->Negated());
  EXPECT_TRUE(expression->Equals(New<TSizeExpression>(size, TOperator::SmallerOrEqual, 10, false).get()));
  EXPECT_FALSE(expression->Equals(New<TSizeExpression>(size, TOperator::Larger, 10, true).get()));
  // Same column, operator and constant, but the plain number class, which never prunes; treating
  // the two as equal would hide that difference.
  EXPECT_FALSE(expression->Equals(New<TNumericExpression>(size, TOperator::SmallerOrEqual, 10, false).get()));
  EXPECT_FALSE(expression->Equals(New<TSizeExpression>(size, TOperator::SmallerOrEqual, 11, false).get()));

  // Cloned while inactive, because the Active state is not a constructor argument and CloneAs has
  // to copy it in a separate step.
  expression->SetActive(false);
  const TExpressionPtr clone = expression->Clone();
  EXPECT_TRUE(clone->Equals(expression.get()));
  // Clone returns the general expression type, so the cast is what reveals the class. A size test
  // copied as a plain number would still compare correctly, yet it would stop pruning folders.
  EXPECT_NE(std::dynamic_pointer_cast<TSizeExpression>(clone), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TRecursionLevelExpression>(
                New<TRecursionLevelExpression>(size, TOperator::Equal, 1, true)->Clone()),
            nullptr);

  EXPECT_EQ(New<TNumericExpression>(size, TOperator::Equal, 1, false)->Cost(), 8);
  // The size test inherits the cost of a plain number; the depth test overrides it with a lower
  // one.
  EXPECT_EQ(expression->Cost(), 8);
  EXPECT_EQ(New<TRecursionLevelExpression>(size, TOperator::Equal, 1, false)->Cost(), 4);
  EXPECT_EQ(New<TTimespanExpression>(TTimespan::Unrestricted(), size, false)->Cost(), 14);
  EXPECT_TRUE(expression->RequiresFolderValues()) << "folder sizes are sums";
}

// --- Dates ---

// 2024-03-10 12:00 local time, as the file time that a date column holds.
std::int64_t LocalFileTime(int year, int month, int day, int hour = 12) {
  // Reads the date in the time zone in force at the call, so a test must set its zone before it
  // builds any item or case. The cast brings the file time to the signed type that plain column
  // values use.
  return static_cast<std::int64_t>(TQelFileTime::FromLocal(EncodeDateTime(year, month, day, hour, 0, 0, 0)).Date());
}

// An absolute span in local time that ends at the last millisecond of the month, so 1 April at
// 00:00 already lies outside. In the Berlin zone the clocks change on 31 March 2024, which gives
// the two ends different offsets, +01:00 and +02:00.
TTimespan March2024() {
  return TTimespan::Create(EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), EncodeDateTime(2024, 3, 31, 23, 59, 59, 999));
}

// A file time, or a marker for none, tested against March 2024. The verdict is written out for
// both settings of the flag because negation does not always flip it.
struct TDateCase {
  const char* name;
  bool negated;
  std::int64_t date;
  TMatchResultValue value;
};

// Negation swaps inside and outside only for items that have a date. The missing value and file
// time 0 both count as no date, and the negated rows show that such an item does not pass as
// "outside the span".
TEST(TimespanExpressions, MatchesInsideTheSpanAndNeverWithoutADate) {
  // Has to come before the table, whose rows convert local dates while it is being built.
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const auto modified = ViewColumn(TViewType::vt_LastChange);
  const TDateCase cases[] = {
      {"inside", false, LocalFileTime(2024, 3, 10), kNumMatch},
      {"inside, negated", true, LocalFileTime(2024, 3, 10), kNumNoMatch},
      {"after", false, LocalFileTime(2024, 4, 1, 0), kNumNoMatch},
      {"after, negated", true, LocalFileTime(2024, 4, 1, 0), kNumMatch},
      {"no date", false, kNoPlainValue, kNumNoMatch},
      {"no date, negated", true, kNoPlainValue, kNumNoMatch},
      {"file time 0, negated", true, 0, kNumNoMatch},
  };
  for (const TDateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expression = New<TTimespanExpression>(March2024(), modified, c.negated);
    const TMatchResultPtr result = expression->Matches(*NumericItem(modified, c.date));
    EXPECT_EQ(result->Value(), c.value);
    // Only a match carries the expression's own text as its reason, so rejected rows skip this
    // check.
    if (c.value == kNumMatch) {
      EXPECT_EQ(result->ToString(), expression->ToString());
    }
  }
}

TEST(TimespanExpressions, TextForms) {
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const auto modified = ViewColumn(TViewType::vt_LastChange);
  const auto plain = New<TTimespanExpression>(March2024(), modified, false);
  // Taken from the span itself, so the test pins what the expression puts around the span and not
  // the span's own wording.
  const std::string span = March2024().ToString();
  EXPECT_EQ(plain->ToString(), "Last Modified: " + span);
  EXPECT_EQ(plain->ToCanonicalString(), "LastChange: " + March2024().ToSerializableString());
  EXPECT_EQ(plain->ToSearchQuery(),
            "LastModifiedTime:\"2024-03-01T00:00:00.000+01:00..2024-03-31T23:59:59.999+02:00\"");
  // 2024-02-29 23:00 UTC and 2024-03-31 21:59:59.999 UTC.
  const nlohmann::json json = nlohmann::json::parse(plain->ToJSON());
  EXPECT_EQ(json["property"], "LastChange");
  EXPECT_EQ(json["operator"], "Between");
  const std::string range = json["value"];
  const auto dots = range.find("..");
  // Ends the test when the separator is missing, since both halves below are cut at its position.
  ASSERT_NE(dots, std::string::npos) << range;
  // The bounds are floating-point numbers that went through text, so they are compared with a
  // small tolerance. Local midnight on 1 March at +01:00 is 23:00 UTC on 29 February.
  EXPECT_NEAR(std::stod(range.substr(0, dots)), EncodeDateTime(2024, 2, 29, 23, 0, 0, 0), 1e-9);
  EXPECT_NEAR(std::stod(range.substr(dots + 2)), EncodeDateTime(2024, 3, 31, 21, 59, 59, 999), 1e-9);

  const auto negated = New<TTimespanExpression>(March2024(), modified, true);
  EXPECT_EQ(negated->ToString(), "Not changed: " + span);
  EXPECT_EQ(negated->ToCanonicalString(), "Not changed: " + March2024().ToSerializableString());
  EXPECT_EQ(negated->ToSearchQuery(), "NOT (" + plain->ToSearchQuery() + ")");
  EXPECT_EQ(nlohmann::json::parse(negated->ToJSON())["operator"], "NotBetween");
  EXPECT_EQ(New<TTimespanExpression>(March2024(), ViewColumn(TViewType::vt_CreationDate), true)->ToString(),
            "Not created: " + span);

  // The date taken is none of the creation, last-access and last-change dates, so there is no "Not
  // changed" kind of phrase for it: the display falls back to "is not", the canonical form raises,
  // and the query still works through NOT.
  const auto taken = New<TTimespanExpression>(March2024(), TShellColumns::Photo_DateTaken(), true);
  EXPECT_EQ(taken->ToString(), "Date taken is not: " + span);
  EXPECT_THROW((void)taken->ToCanonicalString(), EInvalidArgumentValue);
  // Searching backwards from position 0 can only find the text at the very start, which makes this
  // a prefix test.
  EXPECT_EQ(taken->ToSearchQuery().rfind("NOT (ImageDateCreated:\"2024-03-01T", 0), 0u) << taken->ToSearchQuery();
}

// Unlike numbers, a date span has no operator to complement, so Negate switches the flag. The two
// unequal partners differ in one point each: first the interval length with the same flag, then
// the flag with the same span.
TEST(TimespanExpressions, NegateCloneAndEquals) {
  const auto modified = ViewColumn(TViewType::vt_LastChange);
  const auto expression =
      New<TTimespanExpression>(TTimespan::Create(0, 2, TDateValue::dvWeeks, false), modified, false);
  expression->Negate();
  EXPECT_TRUE(expression->Negated()) << "dates negate their flag";
  EXPECT_TRUE(expression->Clone()->Equals(expression.get()));
  EXPECT_FALSE(expression->Equals(
      New<TTimespanExpression>(TTimespan::Create(0, 3, TDateValue::dvWeeks, false), modified, true).get()));
  EXPECT_FALSE(expression->Equals(
      New<TTimespanExpression>(TTimespan::Create(0, 2, TDateValue::dvWeeks, false), modified, false).get()));
}

// The span covers the current week. The clock stands at Wednesday, 20 March 2024, so Monday the
// 18th is inside and Sunday the 17th falls in the week before.
TEST(TimespanExpressions, RelativeSpanIsWorkedOutOnceUnderManyThreads) {
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 3, 20, 10, 0, 0, 0));
  const auto modified = ViewColumn(TViewType::vt_LastChange);
  // Not matched before the threads start, so the first working out of the bounds happens while
  // eight threads share this one object.
  const auto expression =
      New<TTimespanExpression>(TTimespan::Create(0, 1, TDateValue::dvWeeks, false), modified, false);
  const auto inside = NumericItem(modified, LocalFileTime(2024, 3, 18));
  const auto before = NumericItem(modified, LocalFileTime(2024, 3, 17));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        if (expression->Matches(*inside)->Value() != kNumMatch) ADD_FAILURE() << "this week";
        if (expression->Matches(*before)->Value() != kNumNoMatch) ADD_FAILURE() << "last week";
      }
    });
  }
  // Joining here keeps the captured locals, the pinned clock and the zone alive until the last
  // thread is done; destroying a thread that is still joinable would end the program.
  for (auto& thread : threads) thread.join();
}

// --- Storing ---

TEST(NumericExpressions, StoredAndReadBackEqual) {
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const auto size = ViewColumn(TViewType::vt_Size);
  const auto modified = ViewColumn(TViewType::vt_LastChange);
  auto inactive = New<TNumericExpression>(TShellColumns::Media_Duration(), TOperator::NotEqual, -7, true);
  inactive->SetActive(false);
  const TExpressionPtr expressions[] = {
      inactive,
      New<TSizeExpression>(size, TOperator::LargerOrEqual, std::numeric_limits<std::int64_t>::max(), false),
      New<TRecursionLevelExpression>(ViewColumn(TViewType::vt_DirLevel), TOperator::Smaller, 3, true),
      New<TTimespanExpression>(March2024(), modified, true),
      New<TTimespanExpression>(TTimespan::Create(1, 2, TDateValue::dvMonths, true),
                               ViewColumn(TViewType::vt_CreationDate), false),
  };
  for (const TExpressionPtr& expression : expressions) {
    SCOPED_TRACE(expression->ToString());
    // Inside an AND, so that the class is found by its stored name.
    const auto tree = TMultiExpression::Combine<TExpressionAnd>({expression});
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    WriteObjectToWriter(tree, *store, "Filter");
    // Must be the same class as the tree that was written, as reading fills this existing object;
    // the class of the inner expression comes from the store.
    const auto read = New<TExpressionAnd>();
    ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
    ASSERT_EQ(read->Count(), 1);
    EXPECT_TRUE(read->Equals(tree.get()));
    // The texts are compared besides Equals, so a field that equality might not cover still shows
    // up when it changes what is written.
    EXPECT_EQ(read->ToString(), tree->ToString());
    EXPECT_EQ(read->ToJSON(), tree->ToJSON());
    EXPECT_EQ(read->ToSearchQuery(), tree->ToSearchQuery());
  }
}

}  // namespace
}  // namespace qel
