#include "fileops/zip/ZipPaths.h"

#include <gtest/gtest.h>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

constexpr std::string_view kEmptyZipArchive{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

TEST(ZipPaths, PathInsideTheArchive) {
  const testing::TTemporaryFolder folder;
  const std::string archive = folder.WriteFile("x.zip", kEmptyZipArchive);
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

}  // namespace
}  // namespace qel
