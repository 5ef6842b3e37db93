#include "app/window/CommandLineSearch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace qel
