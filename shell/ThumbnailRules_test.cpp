/*
 * Pins the size rules and the parsing of thumbnailer entries with literal inputs and results, so
 * no picture or installed thumbnailer is needed. The first three tests go from the tolerance
 * checks through scaling to the choice of cache folder. The last two feed strings to
 * ThumbnailerArguments and ParseThumbnailer. The looped cases print their input on failure, since
 * they share their assertion lines.
 */
#include "shell/ThumbnailRules.h"

#include <gtest/gtest.h>

#include "shell/ThumbnailerEntry.h"

namespace qel {
namespace {

TEST(ThumbnailRulesTest, SizeRulesKeepTheirOnePerCentBothWays) {
  struct TCase {
    QSize Requested;
    QSize Actual;
    bool TooSmall;
    bool TooLarge;
  };
  // The 1 per cent rows sit on the boundary: 101 is not greater than 100 * 1.01, so they hold only
  // while the comparisons stay strict. In the last row the width alone decides, 256 against a
  // limit of 202.
  const TCase cases[] = {
      {{102, 102}, {100, 100}, true, false},   // short by 2 per cent both ways
      {{101, 101}, {100, 100}, false, false},  // exactly 1 per cent: still fits
      {{102, 100}, {100, 100}, false, false},  // short in one direction only
      {{100, 102}, {100, 100}, false, false},
      {{100, 100}, {101, 101}, false, false},  // exactly 1 per cent larger: used unchanged
      {{100, 100}, {102, 100}, false, true},   // larger in either direction
      {{100, 100}, {100, 102}, false, true},
      {{200, 200}, {256, 192}, false, true},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(IsThumbnailTooSmall(test.Requested, test.Actual), test.TooSmall)
        << test.Requested.width() << "x" << test.Requested.height() << " of " << test.Actual.width() << "x"
        << test.Actual.height();
    EXPECT_EQ(IsThumbnailTooLarge(test.Requested, test.Actual), test.TooLarge)
        << test.Requested.width() << "x" << test.Requested.height() << " of " << test.Actual.width() << "x"
        << test.Actual.height();
  }
}

TEST(ThumbnailRulesTest, TooLargeThumbnailsScaleByTheSmallerRatioRoundingHalvesToEven) {
  struct TCase {
    QSize Requested;
    QSize Actual;
    QSize Expected;
  };
  // The ratios 0.5 and 1.5 are exact in single precision, so 5 * 0.5 and 5 * 1.5 reach the
  // rounding as true halves. The 1.5 row also shows that this function enlarges when both ratios
  // exceed 1. In the last row 10 * 0.001 rounds to 0 and is raised to 1.
  const TCase cases[] = {
      {{200, 200}, {256, 192}, {200, 150}},  // 0.78125 by width
      {{100, 50}, {200, 200}, {50, 50}},     // the height's ratio is the smaller
      {{5, 100}, {10, 5}, {5, 2}},           // 2.5 rounds to 2
      {{15, 100}, {10, 5}, {15, 8}},         // 7.5 rounds to 8
      {{1, 1}, {1000, 10}, {1, 1}},          // never below one pixel
  };
  for (const TCase& test : cases)
    EXPECT_EQ(RescaledThumbnailSize(test.Requested, test.Actual), test.Expected)
        << test.Actual.width() << "x" << test.Actual.height();
  EXPECT_EQ(ThumbnailRequestSize({0, 0}), QSize(200, 200));
  // One side below 1 replaces the whole request: 0 by 50 becomes 200 by 200, not 200 by 50.
  EXPECT_EQ(ThumbnailRequestSize({0, 50}), QSize(200, 200));
  EXPECT_EQ(ThumbnailRequestSize({-3, 50}), QSize(200, 200));
  EXPECT_EQ(ThumbnailRequestSize({1, 1}), QSize(1, 1));
}

TEST(ThumbnailRulesTest, FittingKeepsProportionsNeverEnlargesAndSurvivesHugeHeaders) {
  EXPECT_EQ(FitThumbnailInside({800, 600}, {256, 256}), QSize(256, 192));
  EXPECT_EQ(FitThumbnailInside({600, 800}, {256, 256}), QSize(192, 256));
  EXPECT_EQ(FitThumbnailInside({100, 50}, {256, 256}), QSize(100, 50));
  EXPECT_EQ(FitThumbnailInside({30000, 30000}, {128, 128}), QSize(128, 128));
  // The height comes to (1 * 128 + 32,767) / 65,535, which is 0 in integers, and is raised to 1 so
  // that the result is not empty.
  EXPECT_EQ(FitThumbnailInside({65535, 1}, {128, 128}), QSize(128, 1));
  EXPECT_TRUE(FitThumbnailInside({0, 10}, {128, 128}).isEmpty());
  // The cache's folders by the request's longer side.
  EXPECT_EQ(kThumbnailCacheFolders[ThumbnailCacheFolderFor({128, 10})].Name, "normal");
  // One pixel past 128 already moves to the next folder, and the longer side counts even when it
  // is the height. The 4000 below exceeds every folder and falls back to the last.
  EXPECT_EQ(kThumbnailCacheFolders[ThumbnailCacheFolderFor({10, 129})].Name, "large");
  EXPECT_EQ(kThumbnailCacheFolders[ThumbnailCacheFolderFor({512, 512})].Name, "x-large");
  EXPECT_EQ(kThumbnailCacheFolders[ThumbnailCacheFolderFor({4000, 10})].Name, "xx-large");
}

TEST(ThumbnailRulesTest, ExecLinesBecomeArgumentsWithoutAShell) {
  // The path holds a space, a semicolon and a command substitution on purpose. Each value must
  // arrive as part of a single argument, neither split at its spaces nor expanded.
  const TThumbnailerFields fields{"/tmp/a b;$(touch x).png", "file:///tmp/a%20b", "/tmp/out dir/o.png", 256};
  struct TCase {
    const char* Exec;
    std::vector<std::string> Expected;
  };
  // Quotes group words and a backslash keeps a quote inside them, while %% gives a plain per cent
  // sign. A code may also be part of a longer argument, as in --size=%s. A quote left open yields
  // no arguments at all, the same result as an empty line.
  const TCase cases[] = {
      {"thumb -s %s %i %o", {"thumb", "-s", "256", "/tmp/a b;$(touch x).png", "/tmp/out dir/o.png"}},
      {"thumb --size=%s %u", {"thumb", "--size=256", "file:///tmp/a%20b"}},
      {"  thumb   \"quoted arg\" \"with \\\"escape\\\"\" 100%%", {"thumb", "quoted arg", "with \"escape\"", "100%"}},
      {"thumb \"%i\" -x%z", {"thumb", "/tmp/a b;$(touch x).png", "-x"}},  // unknown codes vanish
      {"thumb \"open", {}},
      {"", {}},
  };
  for (const TCase& test : cases) EXPECT_EQ(ThumbnailerArguments(test.Exec, fields), test.Expected) << test.Exec;
}

TEST(ThumbnailRulesTest, ThumbnailerFilesAreReadFromTheirEntryGroup) {
  // The Exec under [Other] comes first, so a parser that ignored groups could pick it up. The MIME
  // list has a space after one semicolon and empty items at its end; the space must be trimmed and
  // the empty items dropped.
  const std::optional<TThumbnailer> parsed = ParseThumbnailer(
      "# comment\n[Other]\nExec=wrong\n[Thumbnailer Entry]\nTryExec=thumb\nExec=thumb %i %o\n"
      "MimeType=image/x-one; image/x-two;;\n");
  // The assertion ends the test here when nothing was parsed, before the optional is dereferenced
  // below.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Exec, "thumb %i %o");
  EXPECT_EQ(parsed->TryExec, "thumb");
  EXPECT_EQ(parsed->MimeTypes, (std::vector<std::string>{"image/x-one", "image/x-two"}));
  // Exec and MimeType are both required, and they count only inside the entry group; TryExec is
  // absent from all three inputs.
  EXPECT_FALSE(ParseThumbnailer("[Thumbnailer Entry]\nMimeType=image/x-one\n"));
  EXPECT_FALSE(ParseThumbnailer("[Thumbnailer Entry]\nExec=thumb\n"));
  EXPECT_FALSE(ParseThumbnailer("[Other]\nExec=thumb\nMimeType=image/x-one\n"));
}

}  // namespace
}  // namespace qel
