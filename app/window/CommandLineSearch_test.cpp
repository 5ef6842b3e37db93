#include "app/window/CommandLineSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(CommandLineSearchTest, SortsTheWordsIntoSearchPathsAndPatterns) {
  // The places that exist in this table.
  const std::set<std::string> places = {"/home/ann/Documents", "/srv/My Share", "https://example.org/files",
                                        "file:///srv/My%20Share", "file://localhost/home/ann/Documents",
                                        "file://server/share", "file:///srv/nowhere"};
  const auto isPlace = [&places](const std::string& word) { return places.count(word) > 0; };
  struct TSplitCase {
    std::string commandLine;
    std::vector<std::string> paths;
    std::vector<std::string> patterns;
  };
  const TSplitCase cases[] = {
      {"/home/ann/Documents report", {"/home/ann/Documents"}, {"report"}},
      {"alpha beta", {}, {"alpha", "beta"}},
      {"\"/srv/My Share\" 'exact'", {"/srv/My Share"}, {"\"exact\""}},
      // A switch that takes a value hides its value, even a place.
      {"/IndexServerName /home/ann/Documents tune", {}, {"tune"}},
      {"-indexservername server tune", {}, {"tune"}},
      // A service address given as policy value is no location.
      {"/MicrosoftGraphRoot https://example.org/files tune", {}, {"tune"}},
      // Other switches take no value: the next word is a pattern.
      {"/LANGUAGE de", {}, {"de"}},
      {"/TRAY /MINIMIZED", {}, {}},
      {"-x /nowhere report", {}, {"report"}},
      // The same word once, however it is padded.
      {"report \" report \" report", {}, {"report"}},
      {"https://example.org/files", {"https://example.org/files"}, {}},
      // A file URL of this machine is its decoded path, once beside the path;
      // another host's stays a URL; a URL naming nothing is still a path.
      {"file:///srv/My%20Share \"/srv/My Share\"", {"/srv/My Share"}, {}},
      {"file://localhost/home/ann/Documents x", {"/home/ann/Documents"}, {"x"}},
      {"file://server/share", {"file://server/share"}, {}},
      {"file:///srv/nowhere", {"/srv/nowhere"}, {}},
      {"", {}, {}},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const TCommandLineSearch search = SplitCommandLineSearch(c.commandLine, isPlace);
    EXPECT_EQ(search.SearchPaths, c.paths);
    EXPECT_EQ(search.Patterns, c.patterns);
    EXPECT_EQ(search.Found(), !c.paths.empty() || !c.patterns.empty());
  }
}

TEST(CommandLineSearchTest, ExistingFoldersAreSearchPaths) {
  EXPECT_TRUE(IsCommandLineSearchPath("/"));
  EXPECT_TRUE(IsCommandLineSearchPath("/tmp"));
  EXPECT_FALSE(IsCommandLineSearchPath("/no/such/folder/here"));
  EXPECT_FALSE(IsCommandLineSearchPath("report"));
}

// A query word looks like a URL ("content:x"): only the schemes that the
// enumerators read make a location of a word.
TEST(CommandLineSearchTest, OnlyUrlsOfReadableSchemesAreSearchPathsNotQueryWords) {
  const struct {
    const char* word;
    bool isPath;
  } cases[] = {
      {"content:x", false},         {"CONTENT:invoice", false},         {"size:>1mb", false},
      {"path:/tmp", false},         {"filetype:document", false},       {"modified:today", false},
      {"mailto:ann@example.org", false},
      {"https://example.org/files", true}, {"HTTP://127.0.0.1:8080/", true}, {"smb://server/share", true},
      {"file://server/share", true},       {"shell:Downloads", true},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.word);
    EXPECT_EQ(IsCommandLineSearchPath(testCase.word), testCase.isPath);
  }

  const TCommandLineSearch search = SplitCommandLineSearch("/tmp content:x size:>1mb", &IsCommandLineSearchPath);
  EXPECT_EQ(search.SearchPaths, std::vector<std::string>{"/tmp"});
  EXPECT_EQ(search.Patterns, (std::vector<std::string>{"content:x", "size:>1mb"}));
}

// A file that starts with an NTFS boot sector names the volume it holds; a
// file that only looks like one names no place, and a word starting with "/"
// that names no place is taken for a switch.
TEST(CommandLineSearchTest, AnNtfsImageFileIsASearchPath) {
  const testing::TTemporaryFolder folder;
  std::string boot(512, '\0');
  std::memcpy(boot.data() + 3, "NTFS    ", 8);
  boot[510] = '\x55';
  boot[511] = '\xAA';
  const std::string image = folder.Path() + "/win.img";
  std::ofstream(image, std::ios::binary) << boot;
  const std::string unsignedImage = folder.Path() + "/broken.img";
  std::ofstream(unsignedImage, std::ios::binary) << boot.substr(0, 510);

  const TCommandLineSearch search =
      SplitCommandLineSearch(image + " report " + unsignedImage, &IsCommandLineSearchPath);
  EXPECT_EQ(search.SearchPaths, std::vector<std::string>{image});
  EXPECT_EQ(search.Patterns, std::vector<std::string>{"report"});
}

}  // namespace
}  // namespace qel
