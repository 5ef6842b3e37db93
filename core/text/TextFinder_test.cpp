/*
 * Checks the prepared finder against FindTextUpper, which serves as the reference for hit
 * positions and byte lengths, and checks the prefix and suffix tests against a table. The texts
 * and literals are combined so that both the byte path and the code point path run, on short and
 * on long texts.
 */
#include "core/text/TextFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Texts with ASCII, Latin, Turkish dotless i, long s and invalid bytes.
constexpr std::string_view kFinderTexts[] = {
    "/home/alice/.Trash-1000/files/report.txt",
    "/media/usb/System Volume Information/IndexerVolumeGuid",
    "/data/SYSTEM VOLUME INFORMATION",
    "/data/Sy\xC5\xBFtem Volume Informat\xC4\xB1on",  // long s, dotless i
    "Gr\xC3\xB6\xC3\x9F" "e und Gewicht.xlsx",
    "\xC3\x84rger \xC3\xA4rger",
    "broken \xFF\xFE bytes report",
    "",
    "aaaaab",
    // Longer than a name: searched sixteen positions at a time.
    "/home/alice/projects/2024/quarterly/Report.Final/archive/aab/report.txt.bak/sss/Stra\xC3\x9F" "e/b/x/end",
    "/srv/share/SYSTEM VOLUME INFORMATION/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/report",
};

// These reach the different searches: "/.Trash-" has a rare anchor, "report" has none, "b" and "/"
// are single bytes, and "ss" falls back to code points in texts with long s or dotless i.
constexpr std::string_view kFinderLiterals[] = {
    "/.Trash-", "/System Volume Information", "report", "REPORT.TXT", "gr\xC3\xB6\xC3\x9F" "e", "\xC3\xA4RGER",
    "aab", "b", "x", "ss", "/",
};

TEST(UpperCaseFinder, FindsWhatFindTextUpperFinds) {
  for (const std::string_view literal : kFinderLiterals) {
    const TUpperCaseFinder finder(literal);
    for (const std::string_view text : kFinderTexts) {
      // Each byte offset is tried, including those inside a multi-byte character and text.size()
      // itself, where both searches must still agree.
      for (std::size_t from = 0; from <= text.size(); ++from) {
        std::size_t expectedLength = 0;
        std::size_t length = 0;
        const std::size_t expected = FindTextUpper(text, literal, from, &expectedLength);
        const std::size_t found = finder.Find(text, from, &length);
        ASSERT_EQ(found, expected) << literal << " in " << text << " from " << from;
        // Lengths are compared on hits only, since Find leaves length alone on a miss.
        if (found != std::string_view::npos) {
          EXPECT_EQ(length, expectedLength);
        }
      }
    }
  }
}

// The long s case matches its whole text, 5 bytes for a 3-byte literal, so it must both start and
// end it. The empty literal must do neither.
TEST(UpperCaseFinder, StartsAndEnds) {
  const struct {
    std::string_view literal;
    std::string_view text;
    bool starts;
    bool ends;
  } cases[] = {
      {"/home", "/HOME/a", true, false},
      {".txt", "a.TXT", false, true},
      {"sie", "\xC5\xBF\xC4\xB1" "E", true, true},  // long s and dotless i upper-case to S and I
      {"\xC3\xA4rger", "\xC3\x84RGER", true, true},
      {"abc", "ab", false, false},
      {"", "abc", false, false},
  };
  for (const auto& c : cases) {
    const TUpperCaseFinder finder(c.literal);
    EXPECT_EQ(finder.StartsWith(c.text), c.starts) << c.literal << " / " << c.text;
    EXPECT_EQ(finder.EndsWith(c.text), c.ends) << c.literal << " / " << c.text;
  }
}

}  // namespace
}  // namespace qel
