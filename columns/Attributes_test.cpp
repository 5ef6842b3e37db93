/*
 * Checks the letter texts, the error messages, the unknown bit and the names of attributes through
 * tables of cases and single values.
 */
#include "columns/Attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"

namespace qel {
namespace {

// Each case goes from text to bits and back to text. The printed text has its own column since
// case, order and "N" are not kept: "IAR" sets bits 13, 5 and 0, which is 0x2021, and prints as
// "RAI".
TEST(AttributesTest, LettersParseAndPrintInTheirOrder) {
  const struct {
    const char* text;
    std::uint32_t bits;
    const char* printed;
  } cases[] = {
      {"", 0, ""},
      {"rhs", 0x7, "RHS"},
      {"IAR", 0x2021, "RAI"},
      {"N", 0x2000, "I"},
      {"QC", 0xA00, "CQ"},
      {"rhsdacqtouplezim", 0x58FF37, "RHSDACQTOUPLEZIM"},
      {"*", 0xDF37, "RHSDACQTOLEZ"},
  };
  for (const auto& testCase : cases) {
    // Names the failing case in the output, as all cases share the same checks.
    SCOPED_TRACE(testCase.text);
    const auto attributes = TAttributesHelper::FromString(testCase.text);
    EXPECT_EQ(attributes.Bits(), testCase.bits);
    EXPECT_EQ(TAttributesHelper::ToString(attributes), testCase.printed);
    EXPECT_EQ(TAttributesHelper::ToFileAttributes(attributes), testCase.bits);
  }
}

// The message must quote the letter as typed at the second place: "rR" reports 'R' and "IN"
// reports 'N', though the set already held that bit through another letter. The two-byte character
// must appear whole.
TEST(AttributesTest, UnknownAndRepeatedLettersAreRejected) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"RR", "File Attribute 'R' exists more then one time in string 'RR'"},
      {"rR", "File Attribute 'R' exists more then one time in string 'rR'"},
      {"IN", "File Attribute 'N' exists more then one time in string 'IN'"},
      {"RX", "Unknown File Attribute 'X' in string 'RX'"},
      {"R\xC3\x84", "Unknown File Attribute '\xC3\x84' in string 'R\xC3\x84'"},
      {"R*", "Unknown File Attribute '*' in string 'R*'"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    // Caught by hand so that the message can be compared, not only the type.
    try {
      (void)TAttributesHelper::FromString(testCase.text);
      // Doesn't stop the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), testCase.message);
    }
  }
}

// The invalid word must collapse to bit 31 alone, which has no letter and prints as nothing.
TEST(AttributesTest, UnknownAttributesAreBit31Only) {
  const auto unknown = TAttributesHelper::FromFileAttributes(0xFFFFFFFF);
  EXPECT_EQ(unknown.Bits(), 0x80000000u);
  EXPECT_EQ(TAttributesHelper::ToString(unknown), "");
  // An ordinary word passes unchanged, here bits 15, 5 and 0.
  EXPECT_EQ(TAttributesHelper::FromFileAttributes(0x8021).Bits(), 0x8021u);

  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::FromInt32(-1)), unknown);
  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::FromInt32(0x21)).Bits(), 0x21u);
  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::FromUInt64(0x10)).Bits(), 0x10u);
  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::FromString("ha")).Bits(), 0x22u);
  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::CreateNull()), unknown);
  // A boolean is neither a text nor a number here, so true must not turn into bit 0.
  EXPECT_EQ(TAttributesHelper::FromVariant(TShellPropertyValue::FromBoolean(true)), unknown);
}

TEST(AttributesTest, BitsHaveLettersAndDisplayNames) {
  EXPECT_EQ(TAttributesHelper::LetterToBit(U'z'), 15);
  EXPECT_EQ(TAttributesHelper::LetterToBit(U'M'), 22);
  // 31 is the answer for a character that is no attribute letter.
  EXPECT_EQ(TAttributesHelper::LetterToBit(U'V'), 31);
  EXPECT_EQ(TAttributesHelper::GetAttributeDisplayName(10), "Mount Point / Symbolic Link");
  EXPECT_EQ(TAttributesHelper::GetAttributeDisplayName(16), "Virtual");
  EXPECT_EQ(TAttributesHelper::GetAttributeDisplayName(18), "Recall on open");
  // Bit 3 has no name, and neither has the unknown bit.
  EXPECT_EQ(TAttributesHelper::GetAttributeDisplayName(3), "");
  EXPECT_EQ(TAttributesHelper::GetAttributeDisplayName(31), "");
}

}  // namespace
}  // namespace qel
