/*
 * Checks the texts and ratios made from byte counts: sizes in a fixed or automatic unit, whole
 * kilobytes, percentages, costs, growth, shares and rounding to a step. Expected texts come in
 * pairs, and one helper runs each check under dot-decimal and comma-decimal settings; results that
 * are plain numbers are compared once. Many tables end at the limits of 64-bit integers, where a
 * result must be empty, infinite or held at the limit instead of wrapping.
 */
#include "columns/SizeFormatting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using tolvane::testing::GermanFormatSettings;
using tolvane::testing::ScopedFormatSettings;

// The same number as kInfiniteGrowthPpm, so as a ratio it reads as infinite growth, while as a
// size it is an ordinary byte count.
constexpr std::int64_t kSizeTestMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSizeTestNoValue = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kSizeKB = 1024, kSizeMB = kSizeKB * 1024, kSizeGB = kSizeMB * 1024, kSizeTB = kSizeGB * 1024;

// One expected text per kind of format settings.
struct LocalisedSizeText {
  std::string dot;    // 1,234.5
  std::string comma;  // 1.234,5
};

// Runs check once under dot-decimal and once under comma-decimal settings,
// handing it the text expected there.
template <class Check>
void UnderBothSizeSettings(const LocalisedSizeText& expected, Check check) {
  {
    // Each settings object has its own block, so the first is destroyed before the second is made
    // and the two never overlap. The trace tells which of the two settings a failure belongs to.
    const ScopedFormatSettings dot(TFormatSettings::Invariant());
    SCOPED_TRACE("dot-decimal");
    check(expected.dot);
  }
  {
    const ScopedFormatSettings comma(GermanFormatSettings());
    SCOPED_TRACE("comma-decimal");
    check(expected.comma);
  }
}

TSizeFormat AutoSizeFormat(int decimals, TIncludeUnit include = TIncludeUnit::iuSizeValues) {
  return TSizeFormat::Create(TSizeUnit::suAuto, decimals, include);
}

struct SizeFormatCase {
  TSizeFormat format;
  std::int64_t size;
  LocalisedSizeText expected;
};

TEST(SizeFormatting, FormatSizes) {
  // The unit is chosen before rounding: 1,023,999 bytes are 999.999 KB, still below 1,000, and
  // only the rounding makes "1,000 KB" of them. One byte more is exactly 1,000 KB and moves on to
  // 0.98 MB, shown as "1 MB". A negative size picks its unit by magnitude. In the pair for 1.25 TB
  // the comma of "1,250 TB" is the decimal separator, not a thousands mark.
  const SizeFormatCase cases[] = {
      {TSizeFormat::Default(), 999, {"999 Bytes", "999 Bytes"}},
      // The automatic unit changes at 1,000, not at 1,024.
      {TSizeFormat::Default(), 1000, {"1 KB", "1 KB"}},
      {AutoSizeFormat(2), 1000, {"0.98 KB", "0,98 KB"}},
      {AutoSizeFormat(2), 999, {"999 Bytes", "999 Bytes"}},  // bytes never get decimals
      {AutoSizeFormat(1), 1536, {"1.5 KB", "1,5 KB"}},
      {TSizeFormat::Default(), 1023999, {"1,000 KB", "1.000 KB"}},  // 999.999 KB rounded
      {TSizeFormat::Default(), 1024000, {"1 MB", "1 MB"}},
      {AutoSizeFormat(2), 1000 * kSizeTB, {"1,000.00 TB", "1.000,00 TB"}},  // terabytes are the last unit
      {AutoSizeFormat(2), -1536, {"-1.50 KB", "-1,50 KB"}},
      {AutoSizeFormat(0, TIncludeUnit::iuNoUnit), 5 * kSizeMB, {"5", "5"}},
      {AutoSizeFormat(0, TIncludeUnit::iuAlways), 10 * kSizeMB, {"10 MB", "10 MB"}},
      {TSizeFormat::Plain(), 1234567, {"1234567", "1234567"}},
      {TSizeFormat::Create(TSizeUnit::suByte, 2, TIncludeUnit::iuSizeValues), 1234567,
       {"1,234,567 Bytes", "1.234.567 Bytes"}},
      {TSizeFormat::Create(TSizeUnit::suMega, 2, TIncludeUnit::iuNoUnit), 5 * kSizeMB + kSizeMB / 2, {"5.50", "5,50"}},
      {TSizeFormat::Create(TSizeUnit::suKilo, 0, TIncludeUnit::iuAlways), 1600, {"2 KB", "2 KB"}},
      {TSizeFormat::Create(TSizeUnit::suKilo, 2, TIncludeUnit::iuSizeValues), 999, {"0.98 KB", "0,98 KB"}},
      {TSizeFormat::Create(TSizeUnit::suKilo, 0, TIncludeUnit::iuSizeValues), 1234567 * kSizeKB,
       {"1,234,567 KB", "1.234.567 KB"}},
      {TSizeFormat::Create(TSizeUnit::suGiga, 1, TIncludeUnit::iuSizeValues), 3 * kSizeGB, {"3.0 GB", "3,0 GB"}},
      {TSizeFormat::Create(TSizeUnit::suTera, 3, TIncludeUnit::iuSizeValues), kSizeTB + kSizeTB / 4,
       {"1.250 TB", "1,250 TB"}},
  };
  for (const auto& c : cases) {
    // The comparison sits in a lambda shared by all cases, so only this trace tells which size
    // failed.
    SCOPED_TRACE(c.size);
    UnderBothSizeSettings(c.expected, [&](const std::string& expected) { EXPECT_EQ(Format(c.format, c.size), expected); });
  }
}

TEST(SizeFormatting, NoValueGivesAnEmptyTextForEveryFormat) {
  // The empty text takes precedence over the check of the unit: the last format has suDefault,
  // with which any real size raises.
  for (const TSizeFormat& format :
       {TSizeFormat::Default(), TSizeFormat::Plain(), AutoSizeFormat(2, TIncludeUnit::iuNoUnit),
        TSizeFormat::Create(TSizeUnit::suByte, 0, TIncludeUnit::iuAlways), TSizeFormat::Implicit(TSizeUnit::suTera),
        TSizeFormat::Implicit(TSizeUnit::suDefault)})
    EXPECT_EQ(Format(format, kSizeTestNoValue), "");
}

TEST(SizeFormatting, FormatValueReportsTheUnitItReached) {
  struct Case {
    TSizeUnit unit;
    std::int64_t size;
    double value;
    TSizeUnit used;
  };
  // 1,000 bytes are not below 1,000, so they become 1,000 / 1,024 = 0.9765625 KB. The same step
  // turns 1,000 MB into gigabytes, while 1,024,000 TB stay as they are because no larger unit
  // follows.
  const Case cases[] = {
      {TSizeUnit::suAuto, 999, 999.0, TSizeUnit::suByte},
      {TSizeUnit::suAuto, 1000, 0.9765625, TSizeUnit::suKilo},
      {TSizeUnit::suAuto, -1000, -0.9765625, TSizeUnit::suKilo},
      {TSizeUnit::suAuto, 1000 * kSizeMB, 1000.0 / 1024.0, TSizeUnit::suGiga},
      {TSizeUnit::suAuto, 1024000 * kSizeTB, 1024000.0, TSizeUnit::suTera},
      {TSizeUnit::suByte, 5000, 5000.0, TSizeUnit::suByte},
      {TSizeUnit::suGiga, 3 * kSizeGB, 3.0, TSizeUnit::suGiga},
      {TSizeUnit::suTera, kSizeGB, 1.0 / 1024.0, TSizeUnit::suTera},
  };
  for (const auto& c : cases) {
    // Starts as suDefault, which no case expects, so a call that left the unit unset would fail.
    TSizeUnit used = TSizeUnit::suDefault;
    EXPECT_DOUBLE_EQ(FormatValue(TSizeFormat::Implicit(c.unit), c.size, used), c.value) << c.size;
    EXPECT_EQ(used, c.used) << c.size;
  }
  // Without the unit reached, the automatic unit counts in megabytes.
  EXPECT_DOUBLE_EQ(FormatValue(TSizeFormat::Default(), 3 * kSizeMB + kSizeMB / 2), 3.5);
  // The overload above would leave 100 bytes in bytes; this one divides them by 1,048,576 too, as
  // its caller is not told of any other unit.
  EXPECT_DOUBLE_EQ(FormatValue(TSizeFormat::Default(), 100), 100.0 / kSizeMB);
  EXPECT_DOUBLE_EQ(FormatValue(TSizeFormat::Implicit(TSizeUnit::suKilo), 2048), 2.0);
}

TEST(SizeFormatting, DefaultUnitMustBeReplacedBeforeFormatting) {
  // Building a format with such a unit must succeed, since this happens outside the checks for
  // exceptions; the error is due only when a size is formatted.
  const TSizeFormat format = TSizeFormat::Implicit(TSizeUnit::suDefault);
  TSizeUnit used{};
  try {
    (void)FormatValue(format, 1, used);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "TSizeUnit.suDefault cannot be used to actually format a size value.");
  }
  EXPECT_THROW((void)FormatValue(format, 1), EInvalidArgumentValue);
  EXPECT_THROW((void)Format(format, 1), EInvalidArgumentValue);
  // A value outside the enumeration raises another type of exception than suDefault does.
  const TSizeFormat unknown = TSizeFormat::Implicit(static_cast<TSizeUnit>(9));
  EXPECT_THROW((void)FormatValue(unknown, 1, used), EUnknownEnumException);
  EXPECT_THROW((void)Format(unknown, 1), EUnknownEnumException);
}

TEST(SizeFormatting, NumbersPercentagesAndCosts) {
  // Takes a function instead of a finished text, because the text must be built anew while each of
  // the two settings is in force.
  const auto check = [](auto make, const LocalisedSizeText& expected) {
    UnderBothSizeSettings(expected, [&](const std::string& text) { EXPECT_EQ(make(), text); });
  };
  // A unit with its own leading blank and one without both end up one blank behind the number.
  check([] { return FormatNumber(1234567, " Bytes"); }, {"1,234,567 Bytes", "1.234.567 Bytes"});
  check([] { return FormatNumber(1234, "KB"); }, {"1,234 KB", "1.234 KB"});
  check([] { return FormatNumber(1234.6, ""); }, {"1,235", "1.235"});
  // With two arguments the value is in parts per million, 10,000 to the percent: 125,000 gives
  // 12.50 %. With three, as in the calls with 33.333 and 1234.5, it is the percentage itself.
  check([] { return FormatPercent(std::int64_t{125000}, 2); }, {"12.50 %", "12,50 %"});
  check([] { return FormatPercent(std::int64_t{123456789}, 1); }, {"12,345.7 %", "12.345,7 %"});
  check([] { return FormatPercent(std::int64_t{-500000}, 0); }, {"-50 %", "-50 %"});
  check([] { return FormatPercent(kInfiniteGrowthPpm, 2); }, {"+\xE2\x88\x9E", "+\xE2\x88\x9E"});
  check([] { return FormatPercent(33.333, 1, true); }, {"33.3 %", "33,3 %"});
  check([] { return FormatPercent(1234.5, 2, false); }, {"1,234.50", "1.234,50"});
  check([] { return FormatCost(1234.5, 2, true, "EUR"); }, {"1,234.50 EUR", "1.234,50 EUR"});
  // Without its unit a cost loses the thousands separators; a percentage without its sign, two
  // lines up, keeps them.
  check([] { return FormatCost(1234.5, 2, false, "EUR"); }, {"1234.50", "1234,50"});
}

TEST(SizeFormatting, KilobyteTextsRoundUpToWholeKilobytes) {
  const struct {
    std::int64_t size;
    LocalisedSizeText expected;
  } cases[] = {
      {0, {"0 KB", "0 KB"}},
      {1, {"1 KB", "1 KB"}},
      {kSizeKB, {"1 KB", "1 KB"}},
      {kSizeKB + 1, {"2 KB", "2 KB"}},
      {1234 * kSizeKB - 1, {"1,234 KB", "1.234 KB"}},
      {kSizeGB, {"1,048,576 KB", "1.048.576 KB"}},
      {kSizeTestMax, {"9,007,199,254,740,992 KB", "9.007.199.254.740.992 KB"}},
      {-1, {"", ""}},
      {kSizeTestNoValue, {"", ""}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.size);
    UnderBothSizeSettings(test.expected, [&](const std::string& text) { EXPECT_EQ(FormatKBSize(test.size), text); });
  }
}

TEST(SizeFormatting, GrowthTexts) {
  struct Case {
    std::int64_t current, change;
    int decimals;
    LocalisedSizeText expected;
  };
  // The earlier size is current minus change: 200 and 100 mean a growth from 100 to 200, 50 and
  // -50 a fall from 100 to 50. An unchanged size gets no plus sign, and the infinite text, which
  // brings its own, gets no second one.
  const Case cases[] = {
      {200, 100, 2, {"+100.00 %", "+100,00 %"}},  // doubled
      {1500, 500, 1, {"+50.0 %", "+50,0 %"}},
      {50, -50, 2, {"-50.00 %", "-50,00 %"}},     // shrunk: no plus sign
      {50, 50, 2, {"+\xE2\x88\x9E", "+\xE2\x88\x9E"}},  // grown from nothing
      {0, 0, 2, {"0.00 %", "0,00 %"}},
      {100, 0, 2, {"0.00 %", "0,00 %"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " / " + std::to_string(c.change));
    UnderBothSizeSettings(c.expected, [&](const std::string& expected) {
      EXPECT_EQ(GetFormattedSizeGrowthPercentString(c.current, c.change, c.decimals), expected);
    });
  }
}

TEST(SizeFormatting, SizeChangeInPartsPerMillion) {
  struct Case {
    std::int64_t current, change, expected;
  };
  // From 3 bytes down to 1 is a change of -2/3, rounded to -666,667 and not cut to -666,666. In
  // the last two cases the earlier size lies just outside the 64-bit range, so computing it as a
  // 64-bit integer would overflow; against so large a size the change rounds to 0.
  const Case cases[] = {
      {0, 0, 0},
      {50, 50, kInfiniteGrowthPpm},
      {200, 100, 1000000},
      {50, -50, -500000},
      {0, -100, -1000000},
      {1, -2, -666667},
      // Beyond 64 bits the growth is infinite, never a wrapped number.
      {kSizeTestMax, kSizeTestMax - 1, kInfiniteGrowthPpm},
      // The earlier size (current - change) does not fit 64 bits.
      {kSizeTestMax, -1, 0},
      {kSizeTestNoValue + 1, 2, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPlainSizeChangePercentValue(c.current, c.change), c.expected) << c.current << " / " << c.change;
}

// A zero parent makes the share huge; it must stay inside the 64-bit range
// instead of leaving it (where a conversion gives an arbitrary number).
TEST(SizeFormatting, PercentOfParentStaysInside64Bits) {
  struct Case {
    std::int64_t value, parent, expected;
  };
  // With a zero parent a value of 1 gives 10^14, so 1,000,000 would give 10^20, beyond the limit
  // of about 9.22 x 10^18, and stops there. On the negative side the stop is one above the lowest
  // integer, which is kept for no value.
  const Case cases[] = {
      {50, 200, 250000},
      {1, 3, 333333},
      {5, -10, -500000},
      {0, 0, 0},
      {1, 0, 100000000000000},
      {1000000, 0, kSizeTestMax},
      {kSizeTestMax, 0, kSizeTestMax},
      {-1000000, 0, -kSizeTestMax},
      {kSizeTestMax, 1, kSizeTestMax},
      {kSizeTestNoValue, 1, -kSizeTestMax},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPercentOfParentInPPM(c.value, c.parent), c.expected) << c.value << " / " << c.parent;
}

TEST(SizeFormatting, RoundUpToMultiple) {
  struct Case {
    std::int64_t value, step, expected;
  };
  // 4,097 / 4,096 is 1, so the result is 2 x 4,096 = 8,192. For -5 and 4 the division truncates to
  // -1, which gives 4 x 0 = 0. A step of 0 must return before any division. The lowest integer
  // divided by -1 overflows in C++, so that pair needs its own way out; as a multiple of -1 the
  // value comes back unchanged.
  const Case cases[] = {
      {0, 4096, 0},
      {1, 4096, 4096},
      {4096, 4096, 4096},
      {4097, 4096, 8192},
      {5, 0, 5},
      {-5, 4, 0},
      {kSizeTestNoValue, -1, kSizeTestNoValue},
      {kSizeTestMax, 4096, kSizeTestMax},  // the next multiple lies beyond 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundUpToMultiple(c.value, c.step), c.expected) << c.value << " / " << c.step;
}

}  // namespace
}  // namespace qel
