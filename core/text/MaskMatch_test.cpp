#include "core/text/MaskMatch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qel {
namespace {

struct TMaskCase {
  const char* Name;
  const char* Masks;
  bool Expected;
};

// Every case runs through both the one-off test and the compiled list, which
// takes short paths for "*", "*.*", "*." and "*.ext".
void ExpectMaskCases(const std::vector<TMaskCase>& cases) {
  for (const TMaskCase& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.Name + "\" masks \"" + c.Masks + "\"");
    EXPECT_EQ(MatchesMask(c.Name, c.Masks), c.Expected);
    EXPECT_EQ(TMaskList(c.Masks).Matches(c.Name), c.Expected);
  }
}

TEST(MaskMatch, WildcardsAndLiterals) {
  ExpectMaskCases({
      {"a.txt", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {".txt", "*.txt", true},
      {"txt", "*.txt", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},        // "?" is exactly one character
      {"abbc", "a?c", false},
      {"abc", "abc*", true},       // "*" may take nothing
      {"xaxbx", "*a*b*", true},
      {"xbxax", "*a*b*", false},
      {"aaab", "*aab", true},      // the star has to give back what it took
      {"mississippi", "*sip*i", true},
      {"mississippi", "*sip*x", false},
      {"a", "", false},            // no mask: nothing matches
      {"", "", false},
      {"", "*", true},
  });
}

TEST(MaskMatch, StarsCrossFolderDelimiters) {
  ExpectMaskCases({
      {"/home/x/notes.txt", "*.txt", true},
      {"/home/x.d/notes", "*.d*", true},
      {"/home/x/Temp/a.txt", "*/temp/*", true},
      // "Temp" as a name and as a folder anywhere in a path
      {"Temp", "Temp;*/Temp/*;*/Temp", true},
      {"/home/x/Temp/a.txt", "Temp;*/Temp/*;*/Temp", true},
      {"/Temp", "Temp;*/Temp/*;*/Temp", true},
      {"Temporary", "Temp;*/Temp/*;*/Temp", false},
      {"/home/Temporary/a", "Temp;*/Temp/*;*/Temp", false},
      {"a/b", "a?b", true},        // "?" takes a "/" as well
  });
}

TEST(MaskMatch, DotRules) {
  ExpectMaskCases({
      {"README", "*.*", true},
      {"a.b.c", "*.*", true},
      {"", "*.*", true},
      {"/home/x/README", "*.*", true},
      {"readme", "readme.*", true},   // "." with only "*" behind it may meet the end
      {"readme.md", "readme.*", true},
      {"readmex", "readme.*", false},
      {"README", "*.", true},
      {"/home/x.d/README", "*.", true},  // only the last component counts
      {"a.txt", "*.", false},
      {"/home/x/a.txt", "*.", false},
      {"trailing.", "*.", true},
      {"README", "*.txt;*.", true},
      {"README", "a*.", false},        // only the whole mask "*." has the rule
      {"a.", "a*.", true},
  });
}

TEST(MaskMatch, CaseIsIgnoredBeyondAscii) {
  ExpectMaskCases({
      {"README.TXT", "*.txt", true},
      {"readme.txt", "*.TXT", true},
      {"\xC3\x84RGER.TXT", "*\xC3\xA4rger*", true},            // ÄRGER.TXT, *ärger*
      {"\xC3\xA4rger.txt", "\xC3\x84RGER.*", true},
      {"\xD0\x96\xD0\xA3\xD0\x9A.doc", "\xD0\xB6\xD1\x83\xD0\xBA.DOC", true},  // ЖУК.doc, жук.DOC
      {"\xCE\xA3.txt", "?.TXT", true},                           // Σ is one character
      {"\xCE\xA3\xCE\xA3.txt", "?.txt", false},
      {"a.\xE2\x84\xAA", "*.k", true},                           // KELVIN SIGN folds to k
      {"a.k", "*.\xE2\x84\xAA", true},
      {"\xC3\xA4.txt", "a.txt", false},                          // accents are not case
      {"x\xFF.txt", "x?.TXT", true},                             // an undecodable byte is one character
      {"x\xFF", "x\xFF", true},
  });
}

TEST(MaskMatch, SpacesCountAndSemicolonsSeparate) {
  ExpectMaskCases({
      {"a.txt", " *.txt", false},
      {" a.txt", " *.txt", true},
      {"a.txt", "*.txt ", false},
      {"my file.doc", "my *.doc", true},
      {"a.png", "*.jpg;*.png", true},
      {"a.gif", "*.jpg;*.png", false},
      {"a.png", ";;*.png;", true},
      {"", ";;", false},
      {"a.txt", "*.doc;*.txt", true},
      {"x", "*.doc;*", true},
  });
}

TEST(MaskMatch, CompiledListSaysWhenItMatchesEverything) {
  EXPECT_TRUE(TMaskList("*").MatchesAll());
  EXPECT_TRUE(TMaskList("*.jpg;*.*").MatchesAll());
  EXPECT_FALSE(TMaskList("*.jpg;.*").MatchesAll());
  EXPECT_FALSE(TMaskList(".*").Matches("abc"));
  EXPECT_FALSE(TMaskList("*").Empty());
  EXPECT_FALSE(TMaskList("*.jpg").Empty());
  EXPECT_TRUE(TMaskList(";;").Empty());
  EXPECT_TRUE(TMaskList().Empty());
  EXPECT_FALSE(TMaskList().Matches("a"));
}

// A plain recursive reading of the rules, for ASCII, to hold the matcher to.
bool ReferenceMaskMatch(std::string_view name, std::string_view mask) {
  if (mask.empty()) return name.empty();
  if (name.empty()) {
    if (mask[0] == '*') return ReferenceMaskMatch(name, mask.substr(1));
    return mask.size() >= 2 && mask[0] == '.' && mask[1] == '*' && ReferenceMaskMatch(name, mask.substr(1));
  }
  if (mask[0] == '*') return ReferenceMaskMatch(name, mask.substr(1)) || ReferenceMaskMatch(name.substr(1), mask);
  const bool same = mask[0] == '?' || std::tolower(static_cast<unsigned char>(mask[0])) ==
                                          std::tolower(static_cast<unsigned char>(name[0]));
  return same && ReferenceMaskMatch(name.substr(1), mask.substr(1));
}

TEST(MaskMatch, AgreesWithAPlainRecursiveReading) {
  std::mt19937 random(17);
  const std::string nameChars = "aAb./";
  const std::string maskChars = "aBb.*?";
  const auto make = [&](const std::string& chars, std::size_t maxLength) {
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text) c = chars[random() % chars.size()];
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string name = make(nameChars, 8);
    const std::string mask = make(maskChars, 6);
    if (mask.empty() || mask == "*.") continue;  // rules of their own, tested above
    const bool expected = ReferenceMaskMatch(name, mask);
    ASSERT_EQ(MatchesMask(name, mask), expected) << "name \"" << name << "\" mask \"" << mask << "\"";
    ASSERT_EQ(TMaskList(mask).Matches(name), expected) << "name \"" << name << "\" mask \"" << mask << "\"";
  }
}

TEST(MaskMatch, OneCompiledListServesManyThreads) {
  const TMaskList list("*.jpg;*.png;*\xC3\xA4*");
  std::vector<std::thread> threads;
  std::vector<int> hits(4, 0);
  for (std::size_t t = 0; t < hits.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i)
        hits[t] += static_cast<int>(list.Matches("A.PNG")) + static_cast<int>(list.Matches("\xC3\x84.txt")) +
                   static_cast<int>(list.Matches("a.gif"));
    });
  for (std::thread& thread : threads) thread.join();
  for (const int count : hits) EXPECT_EQ(count, 4000);
}

}  // namespace
}  // namespace qel
