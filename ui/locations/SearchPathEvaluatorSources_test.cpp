/*
 * Feeds the two parsers literal texts, good and damaged, and compares the exact lists they return.
 * The folder step runs on a real temporary folder, as its result depends on what exists on disk.
 */
#include "ui/locations/SearchPathEvaluatorSources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TPaths = std::vector<std::string>;

TEST(GtkBookmarks, LocalFoldersDecodedWithoutLabels) {
  const std::string longName(5000, 'x');
  const std::string text =
      "file:///home/ann/My%20Docs Docs\n"
      "file:///srv/data/\r\n"
      "\n"
      "sftp://host/remote Remote\n"
      "file://otherhost/srv/x\n"
      "file:///srv/broken%zz escape\n"  // a broken escape stays text
      "relative/path\n"
      "file:///home/ann/My%20Docs again\n"
      "file:///srv/\xff\xfe-bytes\n"
      "file:///srv/" + longName + "\n"
      "file:///srv/last";  // no final line break
  // The second "My%20Docs" line differs only in its label and decodes to the same folder, so it is
  // listed once; the "otherhost" URI names another machine and is left out.
  EXPECT_EQ(ParseGtkBookmarks(text), (TPaths{"/home/ann/My Docs", "/srv/data", "/srv/broken%zz", "/srv/\xff\xfe-bytes",
                                             "/srv/" + longName, "/srv/last"}));
  // The explicit length keeps the NUL bytes, at which a plain literal would end.
  EXPECT_TRUE(ParseGtkBookmarks(std::string("\0\0\n\x01", 4)).empty());
}

TEST(RecentlyUsedFiles, LocalBookmarksInFileOrder) {
  const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <bookmark href="file:///srv/docs/a%20b.txt" added="2026-01-01T00:00:00Z"/>
  <bookmark href="https://example.com/page"/>
  <bookmark href="file:///srv/music"/>
  <bookmark/>
  <bookmark href="file:///srv/docs/a%20b.txt"/>
</xbel>)";
  EXPECT_EQ(ParseRecentlyUsedFiles(text), (TPaths{"/srv/docs/a b.txt", "/srv/music"}));
}

TEST(RecentlyUsedFiles, DamagedFilesGiveNothing) {
  // An element left open spoils the whole text: even the bookmark read before the cut is not
  // returned.
  for (const char* text : {"", "<xbel><bookmark href=\"file:///srv/a\">",
                           "<other><bookmark href=\"file:///srv/a\"/></other>", "\xff\xfe<<<", "not xml at all"})
    EXPECT_FALSE(ParseRecentlyUsedFiles(text).has_value()) << text;
}

TEST(RecentlyUsedFiles, FoldersOfFilesAndFoldersOnce) {
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "docs/sub");
  const std::string file = root.WriteFile("docs/a.txt", "a");
  const std::string other = root.WriteFile("docs/b.txt", "b");
  // The two files share "docs", which appears once. "gone/c.txt" does not exist, so it counts as a
  // file and gives its parent, though that is missing too.
  EXPECT_EQ(FoldersOfRecentFiles({file, root / "docs/sub", other, root / "gone/c.txt", "/top.txt"}),
            (TPaths{root / "docs", root / "docs/sub", root / "gone", "/"}));
}

}  // namespace
}  // namespace qel
