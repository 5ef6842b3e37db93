#include "core/text/UpperCaseVariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

// Each code point is among the variants of its upper-case form, and every
// variant upper-cases to that form.
TEST(UpperCaseVariantsTest, InvertsUpperCaseForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF && !IsUtf8Escape(c)) continue;
    const char32_t upper = UpperCaseChar(c);
    const std::u32string variants = UpperCaseVariants(upper);
    ASSERT_NE(variants.find(c), std::u32string::npos) << std::hex << static_cast<unsigned>(c);
    if (c == upper) {
      for (const char32_t variant : variants)
        ASSERT_EQ(UpperCaseChar(variant), upper) << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(UpperCaseVariantsTest, ListsTheSpellingsOfOneCharacter) {
  const struct {
    char32_t Upper;
    std::u32string Variants;
  } cases[] = {
      {U'S', U"Ssſ"},
      {U'K', U"Kk"},  // the Kelvin sign stays itself when upper-cased
      {U'\u212A', U"\u212A"},
      {U'\u03A3', U"\u03A3\u03C2\u03C3"},  // sigma, final sigma
      {U'\u039C', U"\u00B5\u039C\u03BC"},  // micro sign, mu
      {U'\u00DF', U"\u00DF"},              // sharp s has no one-letter upper case
      {U'\u5831', U"\u5831"},
      {U'ａ', U""},  // itself upper-cases to Ａ
      {kUtf8EscapeBase + 0xFF, std::u32string(1, kUtf8EscapeBase + 0xFF)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpperCaseVariants(c.Upper), c.Variants) << std::hex << static_cast<unsigned>(c.Upper);
}

}  // namespace
}  // namespace qel
