#include "filters/NameLiteralTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/text/TextCompare.h"
#include "core/text/TextFinder.h"

namespace qel {
namespace {

// The byte-wise shortcuts of the name tests rest on this: outside ASCII only
// dotless i and long s upper-case into ASCII, and ASCII stays ASCII.
TEST(NameLiteralTestTest, OnlyDotlessIAndLongSUpperCaseIntoAscii) {
  std::vector<char32_t> intoAscii;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const char32_t upper = UpperCaseChar(c);
    if (c < 0x80) {
      ASSERT_LT(upper, 0x80U) << static_cast<unsigned>(c);
    } else if (upper < 0x80) {
      intoAscii.push_back(c);
    }
  }
  EXPECT_EQ(intoAscii, (std::vector<char32_t>{U'\u0131', U'\u017F'}));
}

// Hits at every position of names of every length around the step width,
// against the upper-case finder the name tests stand in for.
TEST(NameLiteralTestTest, FindsLiteralsWhereverTheyStandInTheName) {
  for (const std::string literal : {"a", "Ph", "phOTo", "photo.jpg", "ı", "björk", "0123456789abcdefghij"}) {
    for (std::size_t length = 0; length <= 70; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string name(length, 'x');
        name.replace(at, std::min(literal.size(), length - at), literal.substr(0, length - at));
        const TUpperCaseFinder finder(literal);
        for (const auto mode : {TNameLiteralMode::lmContains, TNameLiteralMode::lmStartsWith,
                                TNameLiteralMode::lmEndsWith}) {
          const bool expected = mode == TNameLiteralMode::lmContains     ? finder.Find(name) != std::string::npos
                                : mode == TNameLiteralMode::lmStartsWith ? finder.StartsWith(name)
                                                                         : finder.EndsWith(name);
          ASSERT_EQ(TNameLiteralTest(literal, mode).Matches(name), expected)
              << literal << " in \"" << name << "\", mode " << static_cast<int>(mode);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qel
