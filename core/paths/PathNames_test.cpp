/*
 * Checks the cleaning, numbering and dating of file names through the static methods of TPath. The
 * cleaning tests only compare text, while the numbering and dating tests work in a temporary
 * folder of their own. The numbering test fills its folder step by step, so each expectation
 * depends on the files written above it. Dated names are matched against a pattern, because the
 * time comes from the real clock.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "tests/PathsTesting.h"
#include "core/text/RegExUtils.h"

namespace qel {
namespace {

TEST(TPathNames, ValidFileNames) {
  struct Case {
    const char* Name;
    bool Dos8_3;
    const char* Additional;
    const char* Expected;
  };
  // A control character is replaced unless it is the very last one: "x.txt\x02" is trimmed, but in
  // "x\x02 " the space is last, so the control character turns into "_" before the space goes.
  const Case cases[] = {
      {"a:b", false, "", "a_b"},
      {"long.name.txt", true, "", "long_nam"},
      {"a/b\\c*d?e<f>g|h\"i\x7Fj\tk", false, "", "a_b_c_d_e_f_g_h_i_j_k"},
      {"  x\x01y.txt\x02", false, "", "x_y.txt"},
      {"x\x02 ", false, "", "x_"},
      {"Data#1", false, "#d", "_ata_1"},
      {"\xC3\xA4rger:x", false, "", "\xC3\xA4rger_x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPath::GetValidFileName(c.Name, U'_', c.Dos8_3, c.Additional), c.Expected) << c.Name;
  EXPECT_EQ(TPath::GetValidFileName("a:b", U'\0'), "ab");
  // The replacement may take several bytes in UTF-8.
  EXPECT_EQ(TPath::GetValidFileName("a:b", U'\u2013'), "a\u2013b");
}

TEST(TPathNames, ValidFolderAndFilePaths) {
  EXPECT_EQ(TPath::GetValidDirectoryPath("/a//b  /  c"), "/a/b/c");
  EXPECT_EQ(TPath::GetValidDirectoryPath("/x:y/a*b\x01"), "/x_y/a_b_");
  EXPECT_EQ(TPath::GetValidDirectoryPath("/x:y", U'\0'), "/xy");
  EXPECT_EQ(TPath::GetValidDirectoryPath(" /a/ "), "/a/");
  EXPECT_EQ(TPath::GetValidFilePath("/a//b:c/d?e.txt"), "/a/b_c/d_e.txt");
  EXPECT_EQ(TPath::GetValidFilePath("name?.txt"), "name_.txt");
  EXPECT_EQ(TPath::GetValidFilePath("/"), "/");
  EXPECT_EQ(TPath::GetValidFilePath(""), "");
}

TEST(TPathNames, UniqueFileNames) {
  testing::TTemporaryFolder folder;
  EXPECT_EQ(TPath::GetUniqueFileName("x.txt", folder.Path()), folder / "x.txt");
  folder.WriteFile("x.txt", "");
  EXPECT_EQ(TPath::GetUniqueFileName("x.txt", folder.Path() + "/"), folder / "x (1).txt");
  folder.WriteFile("x (1).txt", "");
  // A folder blocks the number 2 just as a file would, so the next free name has 3.
  std::filesystem::create_directory(folder / "x (2).txt");
  EXPECT_EQ(TPath::GetUniqueFileName(folder / "x.txt"), folder / "x (3).txt");
  std::filesystem::create_directory(folder / "dir");
  EXPECT_EQ(TPath::GetUniqueFileName("dir", folder.Path()), folder / "dir (1)");
}

TEST(TPathNames, DatedFileNames) {
  testing::TTemporaryFolder folder;
  constexpr std::string_view kDate = "[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}";
  // The slash operator binds tighter than the plus, so the anchor below lands in front of the
  // whole path.
  const std::string dated = TPath::FileNameWithDate(folder / "sub/report.tar.gz");
  EXPECT_TRUE(IsRegExMatch("^" + folder / "sub/report_" + std::string(kDate) + "\\.tar\\.gz$", dated)) << dated;
  // No test code makes "sub"; FileNameWithDate must have done it.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
  // The inner extension moves behind the date only at the end of the name.
  const std::string kept = TPath::FileNameWithDate(folder / "x.old/db.old.bak");
  EXPECT_TRUE(IsRegExMatch("^" + folder / "x\\.old/db_" + std::string(kDate) + "\\.old\\.bak$", kept)) << kept;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "x.old"));
  const std::string plain = TPath::FileNameWithDate(folder / "log");
  EXPECT_TRUE(IsRegExMatch("^" + folder / "log_" + std::string(kDate) + "$", plain)) << plain;
}

}  // namespace
}  // namespace qel
