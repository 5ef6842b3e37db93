#include "filters/NameLiteralTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/TextCompare.h"
#include "core/text/TextFinder.h"
#include "core/text/UpperCaseVariants.h"
#include "core/text/Utf8.h"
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

// --- needles beyond ASCII --------------------------------------------------------------

struct TModelNeedle {
  std::string Needle;
  std::vector<std::vector<std::uint32_t>> Hits;  // by mode: contains, starts with, ends with
};

struct TCaselessModel {
  std::vector<std::string> Names;
  std::vector<TModelNeedle> Needles;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

std::vector<std::uint32_t> ParseHits(const std::string& list) {
  std::vector<std::uint32_t> hits;
  std::istringstream in(list);
  for (std::string number; std::getline(in, number, ',');)
    hits.push_back(static_cast<std::uint32_t>(std::stoul(number)));
  return hits;
}

// The names and the hits a Python model of the name test finds for them
// (testdata/caseless_needles.py writes the file).
TCaselessModel LoadCaselessModel() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "testdata" / "caseless_needles.txt");
  TCaselessModel model;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() == 2 && fields[0] == "name") model.Names.push_back(fields[1]);
    if (fields.size() == 5 && fields[0] == "needle")
      model.Needles.push_back({fields[1], {ParseHits(fields[2]), ParseHits(fields[3]), ParseHits(fields[4])}});
  }
  return model;
}

constexpr TNameLiteralMode kNameLiteralModes[] = {TNameLiteralMode::lmContains, TNameLiteralMode::lmStartsWith,
                                                  TNameLiteralMode::lmEndsWith};

// Needles in Latin with accents, Greek with final sigma, Cyrillic, CJK,
// Devanagari and emoji, and letters whose case forms differ in byte length
// (long s, Kelvin sign), each found in the names the model finds, name by
// name and by the byte search over a run of them, whatever lies between
// the names.
TEST(NameLiteralTestTest, NeedlesInAnyScriptFindWhatTheModelFinds) {
  const TCaselessModel model = LoadCaselessModel();
  ASSERT_GE(model.Names.size(), 50U);
  ASSERT_GE(model.Needles.size(), 30U);
  for (const TModelNeedle& needle : model.Needles) {
    for (std::size_t mode = 0; mode < std::size(kNameLiteralModes); ++mode) {
      const TNameLiteralTest test(needle.Needle, kNameLiteralModes[mode]);
      std::vector<std::uint32_t> hits;
      for (std::uint32_t i = 0; i < model.Names.size(); ++i)
        if (test.Matches(model.Names[i])) hits.push_back(i);
      EXPECT_EQ(hits, needle.Hits[mode]) << needle.Needle << ", mode " << mode;
    }
    const TNameLiteralTest test(needle.Needle, TNameLiteralMode::lmContains);
    for (const std::string gap : {"", "/", "\xE5\xA0", "\xCF"}) {
      const testing::TNameRunBuilder names(model.Names, gap);
      std::vector<std::uint32_t> hits;
      ASSERT_TRUE(test.MatchesRun(names.Run(), hits)) << needle.Needle;
      EXPECT_EQ(hits, needle.Hits[0]) << needle.Needle << " in a run, gap \"" << gap << "\"";
    }
  }
}

// Every spelling of a needle (each character as any code point that
// upper-cases to the same, in any byte length), at every offset of names
// around the step width, is found, by name and in a run; so are the
// undecodable bytes a needle may hold. The upper-case finder is the judge.
TEST(NameLiteralTestTest, EverySpellingOfANeedleIsFound) {
  for (const std::string needle : {"ſtraße", "ΣΟΦΊΑ", "οδυσσευς", "ОТЧЁТ", "µικρ", "報告書", "ｔｏｋｙｏ", "नमस्",
                                   "🎉 party", "kǅ", "Kelvin \xE2\x84\xAA", "sié", "ȿÉ", "\xFF報", "a\xC3"}) {
    // The needle's spellings: every choice of a code point per character.
    std::vector<std::string> spellings{""};
    for (std::size_t pos = 0; pos < needle.size();) {
      const std::u32string variants = UpperCaseVariants(UpperCaseChar(Utf8Next(needle, pos)));
      ASSERT_FALSE(variants.empty()) << needle;
      std::vector<std::string> longer;
      for (const std::string& prefix : spellings) {
        for (const char32_t variant : variants) longer.push_back(prefix + Utf8Encode(variant));
      }
      spellings = std::move(longer);
    }
    const TUpperCaseFinder finder(needle);
    const TNameLiteralTest test(needle, TNameLiteralMode::lmContains);
    testing::TNameRunBuilder names("\xC3");
    std::vector<std::uint32_t> expected;
    for (std::size_t s = 0; s < spellings.size(); s += 1 + spellings.size() / 64) {
      for (const std::size_t before : {0, 1, 7, 15, 16, 17, 30}) {
        for (const std::string_view around : {"x", "\xCE"}) {
          std::string name;
          for (std::size_t i = 0; i < before; ++i) name += around;
          name += spellings[s] + std::string(around);
          ASSERT_NE(finder.Find(name), std::string::npos) << needle << " in \"" << name << "\"";
          ASSERT_TRUE(test.Matches(name)) << needle << " in \"" << name << "\"";
          expected.push_back(static_cast<std::uint32_t>(names.Count()));
          names.Add(name);
          // The spelling cut short by its last byte is no hit, unless the
          // finder says otherwise.
          std::string cut = name.substr(0, before * around.size() + spellings[s].size() - 1);
          const bool cutHit = finder.Find(cut) != std::string::npos;
          ASSERT_EQ(test.Matches(cut), cutHit) << needle << " in \"" << cut << "\"";
          if (cutHit) expected.push_back(static_cast<std::uint32_t>(names.Count()));
          names.Add(cut);
        }
      }
    }
    std::vector<std::uint32_t> hits;
    ASSERT_TRUE(test.MatchesRun(names.Run(), hits)) << needle;
    EXPECT_EQ(hits, expected) << needle;
  }
}

}  // namespace
}  // namespace qel
