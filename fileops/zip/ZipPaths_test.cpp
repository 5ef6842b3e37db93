/*
 * Checks the path functions with tables of names and expected results, one table per test. The
 * first test needs an archive on disk, because GetPathInZipArchive has to find the archive part of
 * a path; the others pass text only. Each check prints its input, so a failure shows which row it
 * belongs to.
 */
#include "fileops/zip/ZipPaths.h"

#include <gtest/gtest.h>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

// The explicit length keeps the zero bytes; built from the bare literal, the view would end after
// four bytes.
constexpr std::string_view kEmptyZipArchive{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

TEST(ZipPaths, PathInsideTheArchive) {
  const testing::TTemporaryFolder folder;
  const std::string archive = folder.WriteFile("x.zip", kEmptyZipArchive);
  // The archive itself and the archive with a lone "/" both give an empty path, as does a file
  // that lies under no archive.
  const struct {
    std::string Path;
    std::string Expected;
  } cases[] = {
      {archive + "/docs/a.txt", "docs/a.txt"},
      {archive + "/docs/", "docs/"},
      {archive, ""},
      {archive + "/", ""},
      {folder / "plain/a.txt", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPathInZipArchive(c.Path), c.Expected) << c.Path;
}

TEST(ZipPaths, NamesAndDelimiters) {
  // The two name functions read "\" as "/", while IncludeTrailingZipDelimiter leaves it as it
  // stands and accepts it as an ending. For empty text the names stay empty, but the delimiter is
  // still added.
  const struct {
    std::string_view Path;
    std::string_view Folder;
    std::string_view Item;
    std::string_view WithDelimiter;
  } cases[] = {
      {"docs/sub/", "sub/", "sub", "docs/sub/"},
      {"docs/sub", "sub/", "sub", "docs/sub/"},
      {"docs\\a.txt", "a.txt/", "a.txt", "docs\\a.txt/"},
      {"docs\\sub\\", "sub/", "sub", "docs\\sub\\"},
      {"a.txt", "a.txt/", "a.txt", "a.txt/"},
      {"", "", "", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractZipFolderName(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(ExtractZipItemName(c.Path), c.Item) << c.Path;
    EXPECT_EQ(IncludeTrailingZipDelimiter(c.Path), c.WithDelimiter) << c.Path;
  }
}

// Entry names come from the archive: none may place a file outside the folder.
TEST(ZipPaths, ExtractionStaysInsideTheFolder) {
  // "docs/../a.txt" passes because its ".." only undoes docs. "docs/.." is refused though it does
  // not climb out, as it names the folder itself.
  const struct {
    std::string_view Name;
    std::optional<std::string> Expected;
  } cases[] = {
      {"docs/a.txt", "/dest/docs/a.txt"},
      {"docs/../a.txt", "/dest/a.txt"},
      {"./docs//a.txt", "/dest/docs/a.txt"},
      {"docs/", "/dest/docs"},
      {"../a.txt", std::nullopt},
      {"docs/../../a.txt", std::nullopt},
      {"..\\..\\a.txt", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\\\server\\share\\a.txt", std::nullopt},
      {"C:\\Windows\\a.txt", std::nullopt},
      {"docs/..", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveZipExtractionPath("/dest", c.Name), c.Expected) << c.Name;
}

// The place of an entry below the archive's top, as listings show it.
TEST(ZipPaths, EntryNamesNormaliseBelowTheTop) {
  // Expected tells two cases apart: an empty string is the top itself, nullopt a name that climbs
  // above it. Absolute is independent of that: "/../etc/passwd" is absolute and has no normal
  // form. "1:a.txt" keeps its start because a digit is no drive letter.
  const struct {
    std::string_view Name;
    std::optional<std::string> Expected;
    bool Absolute;
  } cases[] = {
      {"docs/a.txt", "docs/a.txt", false},
      {"docs/", "docs/", false},
      {"./a.txt", "a.txt", false},
      {"./docs//sub/./", "docs/sub/", false},
      {"docs/../a.txt", "a.txt", false},
      {"docs\\a.txt", "docs/a.txt", false},
      {"/etc/passwd", "etc/passwd", true},
      {"//server/share/a.txt", "server/share/a.txt", true},
      {"\\\\server\\a.txt", "server/a.txt", true},
      {"C:\\Windows\\a.txt", "Windows/a.txt", true},
      {"c:a.txt", "a.txt", true},
      {"1:a.txt", "1:a.txt", false},
      {"./", "", false},
      {".", "", false},
      {"docs/..", "", false},
      {"/", "", true},
      {"../a.txt", std::nullopt, false},
      {"..", std::nullopt, false},
      {"docs/../../a.txt", std::nullopt, false},
      {"/../etc/passwd", std::nullopt, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeZipEntryName(c.Name), c.Expected) << c.Name;
    EXPECT_EQ(IsAbsoluteZipName(c.Name), c.Absolute) << c.Name;
  }
}

}  // namespace
}  // namespace qel
