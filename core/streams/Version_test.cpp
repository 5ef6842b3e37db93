/*
 * Checks version values and the version facts of files. The first three tests work on values
 * alone: parsing and printing, comparison, and the conversions to and from floating point. The
 * last two go through the file functions and use the process-wide cache, so entries made in one
 * test remain for those that run later in the same process. They rely on temporary files having no
 * facts of their own, which makes any non-empty version for such a file proof that the cache
 * answered.
 */
#include "core/streams/Version.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ProductInfo.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

TEST(Version, ParseAndPrint) {
  struct TCase {
    const char* Text;
    int Numbers[4];
    const char* Extra;
    const char* Printed;
  };
  // Each row gives the input, the four numbers, the label and the printed form. The rows cover a
  // surplus fifth number, surrounding blanks, a label with a dot in it, a non-numeric part read as
  // 0, and a revision of 0 that must be printed because a bugfix follows.
  const TCase cases[] = {
      {"", {0, 0, 0, 0}, "", "0.0"},
      {"1.2.3.4.5", {1, 2, 3, 4}, "", "1.2.3.4"},
      {"  2.1 beta  ", {2, 1, 0, 0}, "beta", "2.1 beta"},
      {"1.2.3 rc 1.x", {1, 2, 3, 0}, "rc 1.x", "1.2.3 rc 1.x"},
      {"1.2.0.0", {1, 2, 0, 0}, "", "1.2"},
      {"1.2.3.0", {1, 2, 3, 0}, "", "1.2.3"},
      {"1.2.0.4", {1, 2, 0, 4}, "", "1.2.0.4"},
      {"7.x.3", {7, 0, 3, 0}, "", "7.0.3"},
      {"-1.5", {-1, 5, 0, 0}, "", "-1.5"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    const TVersion version(test.Text);
    EXPECT_EQ(version.Major(), test.Numbers[0]);
    EXPECT_EQ(version.Minor(), test.Numbers[1]);
    EXPECT_EQ(version.Revision(), test.Numbers[2]);
    EXPECT_EQ(version.Bugfix(), test.Numbers[3]);
    EXPECT_EQ(version.ExtraInfo(), test.Extra);
    EXPECT_EQ(version.ToString(), test.Printed);
    // Printing must be stable: reading the printed form and printing it again gives the same text,
    // even where the first reading dropped something, as with "1.2.3.4.5".
    EXPECT_EQ(TVersion(version.ToString()).ToString(), test.Printed);
  }
  // The minus sign belongs to the major number, and IsValid looks at nothing else.
  EXPECT_FALSE(TVersion("-1.5").IsValid());
  EXPECT_FALSE(TVersion::Invalid().IsValid());
}

TEST(Version, CompareWithABugfixOfZeroMatchingAny) {
  struct TCase {
    const char* Left;
    const char* Right;
    bool IgnoreBugfix;
    int Expected;
  };
  // The row 2.0 against 10.0 fails if numbers are compared as text, where "2" sorts behind "10".
  // The last row shows that ignoring the bugfix moves the decision to the labels, so 5 against 7
  // is passed over and alpha comes before beta.
  const TCase cases[] = {
      {"1.2.3.0", "1.2.3.7", false, 0},
      {"1.2.3.7", "1.2.3.0", false, 0},
      {"1.2.3.5", "1.2.3.7", false, -1},
      {"1.2.3.7", "1.2.3.5", false, 1},
      {"1.2.3.5", "1.2.3.7", true, 0},
      {"1.3", "1.2.9.9", false, 1},
      {"2.0", "10.0", false, -1},
      {"1.2.3.4 BETA", "1.2.3.4 beta", false, 0},
      {"1.2.3.4 alpha", "1.2.3.4 beta", false, -1},
      {"1.2.3.5 alpha", "1.2.3.7 beta", true, -1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Left) + " vs " + test.Right);
    const TVersion left(test.Left);
    const TVersion right(test.Right);
    EXPECT_EQ(left.CompareTo(right, test.IgnoreBugfix), test.Expected);
    EXPECT_EQ(left.Equal(right, test.IgnoreBugfix), test.Expected == 0);
    // The operators and Greater always compare the bugfix, so rows that ignore it have no matching
    // expectation for them.
    if (!test.IgnoreBugfix) {
      EXPECT_EQ(left == right, test.Expected == 0);
      EXPECT_EQ(left < right, test.Expected < 0);
      EXPECT_EQ(left >= right, test.Expected >= 0);
      EXPECT_EQ(left.Greater(right), test.Expected > 0);
    }
  }
}

TEST(Version, FloatConversionsAreLossy) {
  // 1 + 12 / 10 + 0 / 100 is 2.2, the same number that version 2.2 gives, so the way back cannot
  // restore 1.12.
  EXPECT_DOUBLE_EQ(TVersion(1, 12, 0, 0).ToFloat(), 2.2);
  EXPECT_EQ(TVersion::FromFloat(2.2).ToString(), "2.2");
  // 2.3 has no exact binary form and comes out just below, so this row needs the carry from
  // revision into minor.
  EXPECT_EQ(TVersion::FromFloat(2.3).ToString(), "2.3");
  EXPECT_EQ(TVersion::FromFloat(5.23).ToString(), "5.2.3");
  EXPECT_EQ(TVersion::FromFloat(5.0).ToString(), "5.0");
  // The bugfix of 9 has no place in the number and is lost.
  EXPECT_DOUBLE_EQ(TVersion(5, 2, 3, 9).ToFloat(), 5.23);
}

TEST(Version, TheRunningProgramDescribesItselfAndOtherFilesAreEmpty) {
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiProductName, "", false, true), TProductInfo::ProductName());
  // Names the program by its full path and bypasses the cache, so the answer is worked out afresh
  // and must match the one for the empty path.
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiProductName, TSystem::GetExecutingFile(), true, false),
            TProductInfo::ProductName());
  EXPECT_EQ(TVersion::GetFileVersion("", false).ToString(), TVersion(TProductInfo::Version()).ToString());
  // The file version replaces ", " by "." while the product version does not, so this holds only
  // while the product version contains no ", ".
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiVersionAll, "", false, false),
            TProductInfo::Version() + " (" + TProductInfo::Version() + ")");

  const std::string all = TVersion::GetFileInfo(TFileInfoKey::fiAll, "", false, false);
  const std::vector<std::string> lines = SplitAndTrim(all, "\r\n", false);
  // 13 texts and 6 flags make 19 lines. The assertion ends the test on a mismatch, because the
  // indexes below would otherwise reach wrong or absent lines.
  ASSERT_EQ(lines.size(), 19u) << all;
  // The formatted line ends in a blank after the equals sign, which the trimming split has
  // removed.
  EXPECT_EQ(lines.front(), "CompanyName=");
  EXPECT_EQ(lines[7], "ProductName= " + TProductInfo::ProductName());
  EXPECT_EQ(lines[12], "FileFunction= Application");
  EXPECT_EQ(lines.back(), "InfoInferred= 0");

  testing::TTemporaryFolder folder;
  const std::string other = folder.WriteFile("other", "no version here");
  for (const TFileInfoKey key : {TFileInfoKey::fiFileVersion, TFileInfoKey::fiProductVersion,
                                 TFileInfoKey::fiInternalName, TFileInfoKey::fiProductName}) {
    EXPECT_EQ(TVersion::GetFileInfo(key, other, true, true), "") << EnumToString(key);
  }
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiVersionAll, other, false, true), " ()");
  EXPECT_EQ(TVersion::GetFileVersionFloat(other, false), -1);
  EXPECT_FALSE(TVersion::GetFileVersion(other, false).Greater(TVersion()));
  // The cast makes a value that no case of the switch handles, which is the only way to reach the
  // throw.
  EXPECT_THROW((void)TVersion::GetFileInfo(static_cast<TFileInfoKey>(42), other, false, false),
               EUnknownEnumException);
}

TEST(Version, CachedAnswersStayAsTheyWere) {
  testing::TTemporaryFolder folder;
  const std::string path = folder.WriteFile("cached", "x");
  const TVersion::TVersionCacheKey key{TFileInfoKey::fiFileVersion, path};
  // Plants a version that the file itself does not have. The entry never expires, so the path must
  // be one that no other test expects to be empty.
  TVersion::GetProductVersionCache()->Add(key, "5.2.3.0", kCacheNeverExpires);
  EXPECT_EQ(TVersion::GetFileVersion(path, false).ToString(), "5.2.3");
  // Without the cache the file is asked directly and has no version, which shows that the planted
  // entry gave the answer above.
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, path, false, false), "");
  {
    tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
    EXPECT_DOUBLE_EQ(TVersion::GetFileVersionFloat(path, false), 5.23);
  }
  EXPECT_DOUBLE_EQ(TVersion::GetFileVersionFloat(path, false), 5.23);
  // Keys differ by the case of the path: Linux paths are case-sensitive.
  TVersion::GetProductVersionCache()->Add({TFileInfoKey::fiFileVersion, path + "X"}, "5.2", kCacheNeverExpires);
  // "5.2" has only one dot, so the result is -1 although the entry was found.
  EXPECT_DOUBLE_EQ(TVersion::GetFileVersionFloat(path + "X", false), -1);
  // Only the entry ending in "X" was planted. A comparison that ignored case would return "5.2"
  // here.
  EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, path + "x", false, true), "");
}

}  // namespace
}  // namespace qel
