#include "filters/NameLiteralTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/TextCompare.h"
#include "core/text/TextFinder.h"
#include "filters/NameRunTesting.h"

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

// Positions where all but one of the literal's bytes fit are no hits,
// wherever the literal stands, in a name alone and in a run of names; the
// run's one real hit, at its end and in other case, is still found.
TEST(NameLiteralTestTest, NearMissesAreNoHits) {
  for (const std::string literal : {"nomatchatall", "zqxv", "Invoice", "photo.jpg", "a1"}) {
    const TNameLiteralTest test(literal, TNameLiteralMode::lmContains);
    testing::TNameRunBuilder names("/");
    for (std::size_t changed = 0; changed < literal.size(); ++changed) {
      std::string miss = literal;
      miss[changed] = '#';
      for (std::size_t length = miss.size(); length <= 40; ++length) {
        for (std::size_t at = 0; at + miss.size() <= length; ++at) {
          std::string name(length, '_');
          name.replace(at, miss.size(), miss);
          ASSERT_FALSE(test.Matches(name)) << literal << " in \"" << name << "\"";
          names.Add(name);
        }
      }
    }
    std::string upper = literal;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; });
    names.Add("_" + upper);
    std::vector<std::uint32_t> hits;
    ASSERT_TRUE(test.MatchesRun(names.Run(), hits)) << literal;
    EXPECT_EQ(hits, std::vector<std::uint32_t>{static_cast<std::uint32_t>(names.Count() - 1)}) << literal;
  }
}

// A run's hits come back as the names holding the literal, however close or
// far apart they stand: every name, every other one, up to one in a thousand.
TEST(NameLiteralTestTest, RunHitsAtAnySpacingAreFound) {
  const TNameLiteralTest test("Invoice", TNameLiteralMode::lmContains);
  for (const std::size_t spacing : {1, 2, 3, 5, 17, 100, 1000}) {
    testing::TNameRunBuilder names;
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < 3000; ++i) {
      // Names of 1 to 13 bytes, so that the names a step spans vary.
      std::string name(1 + i % 13, 'v');
      if (i % spacing == spacing / 2) {
        name += i % 2 == 0 ? "INVOICE" : "invoice";
        expected.push_back(i);
      }
      names.Add(name);
    }
    std::vector<std::uint32_t> hits;
    ASSERT_TRUE(test.MatchesRun(names.Run(), hits));
    EXPECT_EQ(hits, expected) << "one hit in " << spacing;
  }
}

}  // namespace
}  // namespace qel
