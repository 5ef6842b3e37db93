/*
 * Runs the raising and the non-raising reader of typed sizes over the same tables of texts, so
 * that both must accept the same sizes and refuse the same texts. The suite with a parameter
 * repeats each of its tests under dot-decimal and comma-decimal settings with one expected result,
 * since a typed size must not depend on them. Output variables start at -1, which no accepted text
 * yields, so an untouched result can be told from a written one. The unit spellings and the list
 * of units are checked once, outside that suite.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using tolvane::testing::GermanFormatSettings;
using tolvane::testing::ScopedFormatSettings;

constexpr std::int64_t kParserKB = 1024, kParserMB = kParserKB * 1024, kParserGB = kParserMB * 1024,
                       kParserTB = kParserGB * 1024;
// Each unit text brings its own leading blank and the joint is ", ", hence two blanks after a
// comma and one at the very start.
const std::string kValidUnits = " Bytes,  KB,  MB,  GB,  TB";

// Typed sizes are read alike whatever separators the format settings use.
class ParseSizeWithUnitTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter true selects the comma-decimal settings. They are held by a member because gtest
  // builds a new fixture for each test, so they are set before the body starts and last until it
  // has ended.
  ParseSizeWithUnitTest()
      : fSettings(GetParam() ? GermanFormatSettings() : TFormatSettings::Invariant()) {}

 private:
  ScopedFormatSettings fSettings;
};

// Bool() yields false and true; gtest needs the returned names to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Settings, ParseSizeWithUnitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CommaDecimal" : "DotDecimal"; });

TEST_P(ParseSizeWithUnitTest, ReadsSizes) {
  struct Case {
    const char* text;
    bool unitRequired;
    std::int64_t expected;
  };
  // The text is split after its last digit: "  7kb " is trimmed, then gives the number "7" and the
  // unit "kb", 7 x 1,024 = 7,168 bytes. Three digits after a single kind of separator count as a
  // group, so "1.024 KB" is 1,024 x 1,024 bytes. Leading zeros do not make a number octal.
  const Case cases[] = {
      {"10 MB", true, 10 * kParserMB},
      {"1.024 KB", true, 1024 * kParserKB},  // the point groups thousands
      {"1,024 KB", true, 1024 * kParserKB},
      {"1 024 KB", true, 1024 * kParserKB},
      {"1.000.000 B", true, 1000000},
      {"12", false, 12 * kParserMB},  // a bare number means megabytes
      {"  7kb ", true, 7 * kParserKB},
      {"0 KB", true, 0},
      {"007 bytes", true, 7},
      {"3 Byte", true, 3},
      {"2 KiB", true, 2 * kParserKB},
      {"2 kibibyte", true, 2 * kParserKB},
      {"2 KILOBYTE", true, 2 * kParserKB},
      {"1 MiB", true, kParserMB},
      {"1 Megabyte", true, kParserMB},
      {"1 mebibyte", true, kParserMB},
      {"1 GB", true, kParserGB},
      {"1 GiB", true, kParserGB},
      {"1 gibibyte", true, kParserGB},
      {"1 Gigabyte", true, kParserGB},
      {"1 TB", true, kParserTB},
      {"1 tib", true, kParserTB},
      {"1 Tebibyte", true, kParserTB},
      {"1 terabyte", true, kParserTB},
      {"8388607 TB", true, 8388607 * kParserTB},  // the largest whole number of terabytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSizeWithUnit(c.text, c.unitRequired), c.expected) << c.text;
    std::int64_t bytes = -1;
    EXPECT_TRUE(TryParseSizeWithUnit(c.text, c.unitRequired, bytes)) << c.text;
    EXPECT_EQ(bytes, c.expected) << c.text;
  }
}

TEST_P(ParseSizeWithUnitTest, RefusesWithATextForTheUser) {
  struct Case {
    const char* text;
    bool unitRequired;
    std::string message;
  };
  // Both shared endings start with the closing quote, so a case only puts the opening quote and
  // the refused part in front.
  const std::string decimal =
      "\" is a decimal value and not supported. Please use a smaller size unit and provide the number as an integer.";
  const std::string noNumber =
      "\" is no valid number. Valid numbers may only consist of digits (0-9) and a thousands separator (\".\" or \",\")";
  // The message depends on the order of the checks: unit first, then an empty number, a decimal
  // look and the grouping. An empty text therefore lacks a unit when one is required, and
  // otherwise a number. "1234.567" ends in three digits, so it passes as no decimal value and
  // fails because four digits precede the first separator. "-5" fails the grouping check since it
  // does not start with a digit.
  const Case cases[] = {
      {"1.5 GB", true, "\"1.5" + decimal},
      {"1,25 MB", true, "\"1,25" + decimal},
      {"1,00 KB", true, "\"1,00" + decimal},
      {"1.0000 KB", true, "\"1.0000" + decimal},
      {"1.024,5 KB", true, "\"1.024,5" + decimal},  // two kinds of separator
      {"1 000.000 KB", true, "\"1 000.000" + decimal},
      {"12", true, "\"12\" is expected to contain a unit, but none was found. Valid units are: " + kValidUnits},
      {"", true, "\"\" is expected to contain a unit, but none was found. Valid units are: " + kValidUnits},
      {"10 XB", true, "\"XB\" is no valid unit. Valid units are: " + kValidUnits},
      {"10 K B", false, "\"K B\" is no valid unit. Valid units are: " + kValidUnits},
      {"KB", true, "\"" + noNumber},
      {"", false, "\"" + noNumber},
      {"12.34.567 KB", true,
       "The thousands marks for \"12.34.567\" are invalid. Please assure each separated block represents a "
       "multiple of thousands."},
      {"1234.567 KB", true,
       "The thousands marks for \"1234.567\" are invalid. Please assure each separated block represents a "
       "multiple of thousands."},
      {"-5 KB", true,
       "The thousands marks for \"-5\" are invalid. Please assure each separated block represents a multiple of "
       "thousands."},
  };
  for (const auto& c : cases) {
    try {
      // A text that is wrongly accepted is reported with its value, and the loop goes on to the
      // remaining cases.
      const std::int64_t value = ParseSizeWithUnit(c.text, c.unitRequired);
      ADD_FAILURE() << "\"" << c.text << "\" gave " << value;
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), c.message) << c.text;
    }
    // The reader that does not raise refuses the same texts and leaves its result alone.
    std::int64_t bytes = -1;
    EXPECT_FALSE(TryParseSizeWithUnit(c.text, c.unitRequired, bytes)) << c.text;
    EXPECT_EQ(bytes, -1) << c.text;
  }
}

// A number whose bytes do not fit 64 bits raises the conversion error of a
// too long digit string; it never wraps to another size.
TEST_P(ParseSizeWithUnitTest, SizesBeyond64BitsRaise) {
  struct Case {
    const char* text;
    const char* digits;
  };
  // The first number already fails as an integer; the others fit and overflow only when multiplied
  // by the unit. 8,388,608 x 2^40 is 2^63, one more than the largest 64-bit integer. The message
  // names the digits without their separators.
  const Case cases[] = {
      {"99999999999999999999 B", "99999999999999999999"},
      {"8388608 TB", "8388608"},          // exactly 2^63 bytes
      {"16.777.216 TB", "16777216"},      // 2^64 bytes, which wraps to 0
      {"9223372036854775807", "9223372036854775807"},  // megabytes
  };
  for (const auto& c : cases) {
    try {
      const std::int64_t value = ParseSizeWithUnit(c.text, false);
      ADD_FAILURE() << "\"" << c.text << "\" gave " << value;
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), std::string("'") + c.digits + "' is not a valid integer value") << c.text;
    }
    std::int64_t bytes = -1;
    EXPECT_FALSE(TryParseSizeWithUnit(c.text, false, bytes)) << c.text;
    EXPECT_EQ(bytes, -1) << c.text;
  }
}

// Long pasted texts (a query value, say) are read in one pass: they are no
// size, or a size, but never a failure of the reader itself.
TEST_P(ParseSizeWithUnitTest, LongTextsAreReadLikeShortOnes) {
  const auto repeated = [](std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  struct Case {
    std::string text;
    bool unitRequired;
    bool isSize;
    std::int64_t expected;
  };
  // Each text reaches a different end of the reader. "1.1.1…" has one final digit after a point
  // and looks decimal; with blanks instead it fails the grouping. Points followed by commas are
  // two kinds of separator. "12.12.…345" ends in three digits, so only the check of the blocks
  // refuses it. The leading zeros add nothing to the value, which stays 1.
  const Case cases[] = {
      {repeated("1.", 3250) + "1 MB", true, false, 0},
      {repeated("1,", 3250) + "1 KB", true, false, 0},
      {repeated("1 ", 3250) + "1", false, false, 0},
      {repeated("1.", 2000) + repeated("1,", 2000) + "1 GB", true, false, 0},
      {repeated("12.", 2200) + "345 B", true, false, 0},
      {"1" + repeated(".000", 1600) + " B", true, false, 0},  // grouped well, but beyond 64 bits
      {repeated("0", 6500) + "1 KB", true, true, kParserKB},
  };
  for (const Case& c : cases) {
    // A failure shows the first twelve characters and the length, not thousands of digits.
    const std::string shown = c.text.substr(0, 12) + "… (" + std::to_string(c.text.size()) + " characters)";
    std::int64_t bytes = -1;
    EXPECT_EQ(TryParseSizeWithUnit(c.text, c.unitRequired, bytes), c.isSize) << shown;
    EXPECT_EQ(bytes, c.isSize ? c.expected : -1) << shown;
    if (c.isSize)
      EXPECT_EQ(ParseSizeWithUnit(c.text, c.unitRequired), c.expected) << shown;
    else
      EXPECT_THROW((void)ParseSizeWithUnit(c.text, c.unitRequired), EConvertError) << shown;
  }
}

TEST(SizeUnitFactor, KnownSpellingsOnly) {
  std::int64_t factor = -1;
  EXPECT_TRUE(TryGetSizeUnitFactor("  gib ", factor));
  EXPECT_EQ(factor, kParserGB);
  EXPECT_TRUE(TryGetSizeUnitFactor("bytes", factor));
  EXPECT_EQ(factor, 1);
  // Spellings are compared as a whole: "kilobytes" is refused although "bytes" is known, and a
  // blank inside "M B" is not trimmed away.
  for (const char* unknown : {"", "K", "KBS", "PB", "kilobytes", "M B"}) {
    // Reset on each turn, because the successful calls above have left a factor in it.
    factor = -1;
    EXPECT_FALSE(TryGetSizeUnitFactor(unknown, factor)) << unknown;
    EXPECT_EQ(factor, -1) << unknown;
  }
}

TEST(SizeUnitFactor, ValidUnitsListTheUnitTextsInOrder) { EXPECT_EQ(GetValidSizeUnitsText(), kValidUnits); }

}  // namespace
}  // namespace qel
