/*
 * Checks property values from ownership to ordering and conversion. Most tests walk a table of
 * named cases and set SCOPED_TRACE so that a failure tells its row. Two tests on CompareTo work
 * together: one fixes the expected order of chosen pairs, the other proves over a mixed list that
 * these orders fit into one. Where a result depends on the locale or the time zone, the test sets
 * German settings or a named zone first, so that the machine's own settings do not decide it.
 */
#include "columns/PropertyValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/PropertyValueDates.h"
#include "core/dates/DateTestSupport.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::TScopedTimeZone;
using TTestedPropertyValue = TShellPropertyValue;

// Date-times count in days, so the difference is scaled to milliseconds and rounded: less than
// half a millisecond apart counts as the same. Exact equality would fail on the rounding of the
// conversions.
bool SamePropertyMillisecond(TDateTime a, TDateTime b) { return std::llround((a - b) * kMSecsPerDay) == 0; }

// The parts are taken as UTC directly, so the result does not depend on the zone a test has set.
TQelFileTime PropertyTestUtcFileTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return TQelFileTime::FromUTCDateTime(
      TUTCDateTime::FromRaw(EncodeDateTime(year, month, day, hour, minute, second, millisecond)));
}

// Values hold their text themselves: a copy, an assignment or a conversion
// result outlives the value it came from, and nothing is released twice.
TEST(TShellPropertyValueTest, CopiesMovesAndConversionResultsOwnTheirText) {
  const std::string text = std::string(64, 'x') + "ä";  // longer than any in-place buffer
  // Held by pointer so that the source can be destroyed in the middle of the test, before the
  // copies are read.
  auto original = std::make_unique<TTestedPropertyValue>(TTestedPropertyValue::FromString(text));

  TTestedPropertyValue copy = *original;
  TTestedPropertyValue assignedOverNumber = TTestedPropertyValue::FromUInt64(1);
  // Assigning over a number changes the kind held; the assignment to assignedOverText below
  // replaces a text that has to be released.
  assignedOverNumber = *original;
  TTestedPropertyValue assignedOverText = TTestedPropertyValue::FromString(std::string(40, 'y'));
  assignedOverText = copy;
  { const TTestedPropertyValue shortLived = *original; }
  std::vector<TTestedPropertyValue> many(50, *original);
  // Growing from 50 to 500 forces a new block of memory. The move constructor is noexcept, so the
  // vector moves the 50 texts instead of copying them; the added elements are empty.
  many.resize(500);  // moves the elements
  std::string converted = TTestedPropertyValue::FromString(text).ToString();
  const auto changed = TTestedPropertyValue::FromInt32(-12345).ChangeType(TVarType::VT_LPWSTR);

  // From here on, a copy that still shared the source's text would read freed memory, which the
  // checks below would bring to light, most surely under a memory checker.
  original.reset();

  // many[0] and many[49] are the first and the last element that hold the text; those after them
  // are empty and AsString would give nullptr.
  for (const TTestedPropertyValue* value : {&copy, &assignedOverNumber, &assignedOverText, &many[0], &many[49]}) {
    ASSERT_NE(value->AsString(), nullptr);
    EXPECT_EQ(*value->AsString(), text);
  }
  EXPECT_EQ(converted, text);
  ASSERT_TRUE(changed.has_value());
  // ToString on a value that is already text takes ChangeType's path for equal types and gives a
  // copy.
  EXPECT_EQ(changed->ToString(), "-12345");

  TTestedPropertyValue moved = std::move(copy);
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): moves leave an empty value
  EXPECT_EQ(*moved.AsString(), text);
  const TTestedPropertyValue& alias = moved;
  // The reference makes this an assignment of the value to itself without the compiler seeing it
  // as such; the text must survive.
  moved = alias;
  EXPECT_EQ(*moved.AsString(), text);
  // Moves over a value that already holds a text: the old text is replaced and the source ends up
  // empty.
  assignedOverNumber = std::move(moved);
  EXPECT_EQ(*assignedOverNumber.AsString(), text);
  EXPECT_TRUE(moved.IsEmpty());  // NOLINT(bugprone-use-after-move)
}

TEST(TShellPropertyValueTest, NullAndEmptyAreDistinctAndSortFirst) {
  EXPECT_TRUE(TTestedPropertyValue::CreateNull().IsNull());
  EXPECT_FALSE(TTestedPropertyValue::CreateNull().IsEmpty());
  EXPECT_TRUE(TTestedPropertyValue::CreateEmpty().IsEmpty());
  EXPECT_FALSE(TTestedPropertyValue::CreateEmpty().IsNull());
  EXPECT_TRUE(TTestedPropertyValue().IsEmpty());
  EXPECT_EQ(TTestedPropertyValue::CreateNull().Vt(), TVarType::VT_NULL);
  EXPECT_EQ(TTestedPropertyValue::CreateEmpty().Vt(), TVarType::VT_EMPTY);
  // Equality goes through CompareTo, which returns 0 for two values without content.
  EXPECT_TRUE(TTestedPropertyValue::CreateEmpty() == TTestedPropertyValue::CreateEmpty());
  // Null does not convert to text and Empty converts to an empty one; ToString makes both look the
  // same, so only Vt tells them apart.
  EXPECT_EQ(TTestedPropertyValue::CreateNull().ToString(), "");
  EXPECT_EQ(TTestedPropertyValue::CreateEmpty().ToString(), "");
}

TEST(TShellPropertyValueTest, CompareToOrdersAsTheShellSorts) {
  // Shared by the rows on moments: once beside a file time one tick (100 ns) later, once beside
  // the VT_DATE of the same moment.
  const TQelFileTime noon = PropertyTestUtcFileTime(2024, 1, 15, 12, 0, 0, 0);
  struct Case {
    const char* Name;
    TTestedPropertyValue Left;
    TTestedPropertyValue Right;
    int Sign;
  };
  // Sign is the expected direction of Left against Right. Rows with 0 also state which differences
  // do not count, such as case and leading zeros.
  const Case cases[] = {
      {"numbers", TTestedPropertyValue::FromInt32(1), TTestedPropertyValue::FromInt32(2), -1},
      {"large numbers", TTestedPropertyValue::FromUInt64(10'000'000'000ULL), TTestedPropertyValue::FromUInt64(9), 1},
      {"digit runs by number", TTestedPropertyValue::FromString("file2"), TTestedPropertyValue::FromString("file10"),
       -1},
      {"leading zeros", TTestedPropertyValue::FromString("file007"), TTestedPropertyValue::FromString("file7"), 0},
      {"case ignored", TTestedPropertyValue::FromString("Report"), TTestedPropertyValue::FromString("rEPORT"), 0},
      {"letters", TTestedPropertyValue::FromString("apple"), TTestedPropertyValue::FromString("Banana"), -1},
      {"digits before letters", TTestedPropertyValue::FromString("1a"), TTestedPropertyValue::FromString("a1"), -1},
      // Text and numbers do not convert: "5" beside " 5 " and 5 would be
      // equal to 5 and unequal to each other.
      {"text after numbers", TTestedPropertyValue::FromString("5"), TTestedPropertyValue::FromInt32(5), 1},
      {"numbers before text", TTestedPropertyValue::FromInt32(5), TTestedPropertyValue::FromString(" 5 "), -1},
      {"numbers of both kinds", TTestedPropertyValue::FromInt32(5), TTestedPropertyValue::FromUInt64(5), 0},
      {"negative number and large number", TTestedPropertyValue::FromInt32(-1),
       TTestedPropertyValue::FromUInt64(~0ULL), -1},
      {"booleans", TTestedPropertyValue::FromBoolean(false), TTestedPropertyValue::FromBoolean(true), -1},
      {"file times", TTestedPropertyValue::FromFileTime(noon),
       TTestedPropertyValue::FromFileTime(TQelFileTime(noon.Date() + 1)), -1},
      {"file time read as UTC date", TTestedPropertyValue::FromDate(EncodeDateTime(2024, 1, 15, 12, 0, 0, 0)),
       TTestedPropertyValue::FromFileTime(noon), 0},
      {"empty first", TTestedPropertyValue::CreateEmpty(), TTestedPropertyValue::FromInt32(-5), -1},
      {"null first", TTestedPropertyValue::FromString(""), TTestedPropertyValue::CreateNull(), 1},
      {"null and empty", TTestedPropertyValue::CreateNull(), TTestedPropertyValue::CreateEmpty(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int order = c.Left.CompareTo(c.Right);
    // CompareTo promises only a sign, so the result is reduced to -1, 0 or 1 before it is
    // compared.
    EXPECT_EQ((order > 0) - (order < 0), c.Sign);
    EXPECT_EQ(c.Left == c.Right, c.Sign == 0);
    // The class defines only operator==; C++20 derives != from it, and this line keeps the two in
    // step.
    EXPECT_EQ(c.Left != c.Right, c.Sign != 0);
  }
  // Text that reads as no number: ordered the same way from either side.
  const TTestedPropertyValue number = TTestedPropertyValue::FromInt32(5);
  const TTestedPropertyValue letters = TTestedPropertyValue::FromString("x");
  // A number has rank 3 and a text rank 31, so the two are never equal, whatever the text says.
  EXPECT_NE(number.CompareTo(letters), 0);
  EXPECT_EQ(number.CompareTo(letters) < 0, letters.CompareTo(number) > 0);
}

// Values of every type, sorted: any two compare alike from either side, and
// the order is transitive, so that a column of mixed types sorts soundly.
TEST(TShellPropertyValueTest, CompareToIsAnOrderOverValuesOfEveryType) {
  const TQelFileTime noon = PropertyTestUtcFileTime(2024, 1, 15, 12, 0, 0, 0);
  const TDateTime noonDate = EncodeDateTime(2024, 1, 15, 12, 0, 0, 0);
  // Covers each type, with values chosen to clash if types were converted to one another: 5 as two
  // kinds of number and as two texts, -1 beside true, and moments equal, one tick apart or without
  // a counterpart in the other type. New kinds of value belong in this list.
  const std::vector<TTestedPropertyValue> values{
      TTestedPropertyValue::CreateEmpty(),
      TTestedPropertyValue::CreateNull(),
      TTestedPropertyValue::FromInt32(-1),
      TTestedPropertyValue::FromInt32(0),
      TTestedPropertyValue::FromInt32(1),
      TTestedPropertyValue::FromInt32(5),
      TTestedPropertyValue::FromUInt64(0),
      TTestedPropertyValue::FromUInt64(5),
      TTestedPropertyValue::FromUInt64(~0ULL),
      TTestedPropertyValue::FromDate(0),
      TTestedPropertyValue::FromDate(noonDate),
      TTestedPropertyValue::FromDate(noonDate + 1),
      TTestedPropertyValue::FromDate(-700000),  // before 1601: no file time
      TTestedPropertyValue::FromBoolean(false),
      TTestedPropertyValue::FromBoolean(true),
      TTestedPropertyValue::FromString(""),
      TTestedPropertyValue::FromString("5"),
      TTestedPropertyValue::FromString(" 5 "),
      TTestedPropertyValue::FromString("-1"),
      TTestedPropertyValue::FromString("True"),
      TTestedPropertyValue::FromString("2024-01-15 12:00"),
      TTestedPropertyValue::FromString("x"),
      TTestedPropertyValue::FromFileTime(noon),
      TTestedPropertyValue::FromFileTime(TQelFileTime(noon.Date() + 1)),  // 100 ns later
      TTestedPropertyValue::FromFileTime(TQelFileTime(1)),
      TTestedPropertyValue::FromFileTime(TQelFileTime(~0ULL)),  // beyond 9999
  };
  const auto sign = [](int order) { return (order > 0) - (order < 0); };
  for (std::size_t a = 0; a < values.size(); ++a) {
    for (std::size_t b = 0; b < values.size(); ++b) {
      const int ab = sign(values[a].CompareTo(values[b]));
      // Swapping the sides must flip the sign. ASSERT stops at the first bad pair, because the
      // transitivity check below means little without it.
      ASSERT_EQ(ab, -sign(values[b].CompareTo(values[a]))) << a << " and " << b;
      if (a == b) {
        EXPECT_EQ(ab, 0) << a;
      }
      for (std::size_t c = 0; c < values.size(); ++c) {
        const int bc = sign(values[b].CompareTo(values[c]));
        // Only chains with a <= b <= c say anything about a and c. The others are skipped, and
        // nothing is lost, as the loops also meet the same three values in their sorted order.
        if (ab > 0 || bc > 0) continue;
        // a <= b <= c: a <= c, and a < c unless both are equalities.
        const int ac = sign(values[a].CompareTo(values[c]));
        // The sum is 0 only when both steps are equalities, and then a must equal c. With Empty,
        // Null and -1 the steps are 0 and -1, the sum is -1, and Empty must be less than -1.
        EXPECT_EQ(ac, ab + bc < 0 ? -1 : 0) << a << " <= " << b << " <= " << c;
      }
    }
  }
  // The case that showed the fault: a number and a truth value.
  const auto five = TTestedPropertyValue::FromInt32(5);
  const auto truth = TTestedPropertyValue::FromBoolean(true);
  // The two are ranked as number (3) and boolean (11), so 5 comes first from either side and is
  // never read as a truth value.
  EXPECT_EQ(sign(five.CompareTo(truth)), -sign(truth.CompareTo(five)));
  EXPECT_NE(five.CompareTo(truth), 0);
}

TEST(TShellPropertyValueTest, ToStringWritesEveryType) {
  // Of the rows below only the VT_DATE one takes its form from these settings; the others must
  // come out the same despite them.
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  struct Case {
    const char* Name;
    TTestedPropertyValue Value;
    const char* Text;
  };
  // The rows with an empty text cover both ways to it: Empty converts to an empty text, while Null
  // and the moments beyond the calendar do not convert and ToString falls back to one.
  const Case cases[] = {
      {"UI8", TTestedPropertyValue::FromUInt64(1024), "1024"},
      {"I4", TTestedPropertyValue::FromInt32(-5), "-5"},
      {"BOOL", TTestedPropertyValue::FromBoolean(true), "True"},
      {"LPWSTR", TTestedPropertyValue::FromString("Größe"), "Größe"},
      {"FILETIME in UTC", TTestedPropertyValue::FromFileTime(PropertyTestUtcFileTime(2024, 1, 15, 12, 0, 0, 250)),
       "2024/01/15:12:00:00.250"},
      {"DATE in the user's form", TTestedPropertyValue::FromDate(EncodeDateTime(2024, 1, 15, 13, 5, 0, 0)),
       "15.01.2024 13:05:00"},
      {"DATE beyond the calendar", TTestedPropertyValue::FromDate(1e9), ""},
      {"FILETIME beyond the calendar", TTestedPropertyValue::FromFileTime(TQelFileTime(~0ULL >> 1)), ""},
      {"EMPTY", TTestedPropertyValue::CreateEmpty(), ""},
      {"NULL", TTestedPropertyValue::CreateNull(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.ToString(), c.Text);
  }
}

// A file time is UTC: its local date-time is shifted by the zone's offset of
// that date, once.
TEST(TShellPropertyValueTest, FileTimesConvertToLocalTimeOnceAndLocalDatesToUtc) {
  struct Case {
    const char* Zone;
    int Month;
    int LocalHourOfNoonUtc;
  };
  // Each row gives the local hour of 12:00 UTC. Berlin appears twice because its offset is one
  // hour in January and two in July, so using one fixed offset for the whole year would fail; New
  // York covers an offset behind UTC.
  const Case cases[] = {
      {"UTC", 1, 12},
      {"Europe/Berlin", 1, 13},
      {"Europe/Berlin", 7, 14},
      {"America/New_York", 7, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Zone) + " month " + std::to_string(c.Month));
    // Set anew for each row and before any conversion, since the conversions use the zone of the
    // process.
    const TScopedTimeZone zone(c.Zone);
    const TTestedPropertyValue fileTime =
        TTestedPropertyValue::FromFileTime(PropertyTestUtcFileTime(2024, c.Month, 15, 12, 0, 0, 250));
    // local and utc are the same moment in two notations; every check in the loop goes from one to
    // the other or expects no change.
    const TDateTime local = EncodeDateTime(2024, c.Month, 15, c.LocalHourOfNoonUtc, 0, 0, 250);
    const TDateTime utc = EncodeDateTime(2024, c.Month, 15, 12, 0, 0, 250);

    EXPECT_TRUE(SamePropertyMillisecond(fileTime.ToDateTime(), local));
    EXPECT_TRUE(SamePropertyMillisecond(fileTime.ToLocalDateTime(), local));
    // Unlike a VT_DATE, a file time also comes out of ToFileDateTime in local time, so the
    // expected value here is local and not utc.
    EXPECT_TRUE(SamePropertyMillisecond(fileTime.ToFileDateTime(), local));
    ASSERT_EQ(fileTime.ToVariant().Vt(), TVarType::VT_DATE);
    // The automation form stays in UTC; only ToDateTime applies the zone.
    EXPECT_TRUE(SamePropertyMillisecond(*fileTime.ToVariant().AsDate(), utc));

    const TTestedPropertyValue date = TTestedPropertyValue::FromDate(local);
    // A VT_DATE is already local, so nothing is calculated and exact equality can be asked for.
    EXPECT_EQ(date.ToDateTime(), local);
    EXPECT_EQ(date.ToLocalDateTime(), local);
    EXPECT_TRUE(SamePropertyMillisecond(date.ToFileDateTime(), utc));

    // The two free functions undo each other, and the file-time form must agree with them to the
    // tick.
    EXPECT_TRUE(SamePropertyMillisecond(LocalDateTimeToUtcDateTime(local), utc));
    EXPECT_TRUE(SamePropertyMillisecond(UtcToLocalDateTime(utc), local));
    EXPECT_EQ(TQelFileTime(LocalDateTimeToUtcFileTime(local)),
              PropertyTestUtcFileTime(2024, c.Month, 15, 12, 0, 0, 250));
  }
  // What cannot be converted comes back unchanged.
  const TScopedTimeZone berlin("Europe/Berlin");
  // One date before 1601, where file times begin, and one number far off the calendar on either
  // side. Berlin is set so that a shift by mistake would show, and the comparison is exact because
  // the input itself must come back.
  for (const TDateTime outside : {EncodeDate(1500, 6, 1), 1e9, -1e9}) {
    EXPECT_EQ(UtcToLocalDateTime(outside), outside);
    EXPECT_EQ(LocalDateTimeToUtcDateTime(outside), outside);
  }
  // A file time beyond the calendar has no date-time to return unchanged, so here the failure is
  // Null.
  EXPECT_EQ(TTestedPropertyValue::FromFileTime(TQelFileTime(~0ULL >> 1)).ToVariant().Vt(), TVarType::VT_NULL);
}

TEST(TShellPropertyValueTest, OtherTypesAsDateTimeAreTheirNumbers) {
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  // A zone with an offset makes the test notice if a plain number were treated as a moment and
  // shifted.
  const TScopedTimeZone berlin("Europe/Berlin");
  struct Case {
    const char* Name;
    TTestedPropertyValue Value;
    TDateTime Number;
  };
  // "abc", Null and Empty give 0 for different reasons: the first two have no number, while Empty
  // counts as 0.
  const Case cases[] = {
      {"I4", TTestedPropertyValue::FromInt32(5), 5.0},
      {"UI8", TTestedPropertyValue::FromUInt64(7), 7.0},
      {"BOOL true is -1", TTestedPropertyValue::FromBoolean(true), -1.0},
      {"letters", TTestedPropertyValue::FromString("abc"), 0.0},
      {"number in the user's form", TTestedPropertyValue::FromString("2,5"), 2.5},
      {"NULL", TTestedPropertyValue::CreateNull(), 0.0},
      {"EMPTY", TTestedPropertyValue::CreateEmpty(), 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.ToDateTime(), c.Number);
    EXPECT_EQ(c.Value.ToLocalDateTime(), c.Number);
    // ToFileDateTime converts only a VT_DATE to UTC, so for these types all three methods must
    // give the same number.
    EXPECT_EQ(c.Value.ToFileDateTime(), c.Number);
  }
}

}  // namespace
}  // namespace qel
