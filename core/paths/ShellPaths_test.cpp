/*
 * Checks the path questions and the placeholder expansion with tables of accepted and refused
 * texts. Failing checks in the tables print the text concerned. The expansion test passes a fixed
 * local time and sets its own environment variables, so its results do not depend on the clock.
 */
#include "core/paths/ShellPaths.h"

#include <gtest/gtest.h>

#include "tests/PathsTesting.h"
#include "core/paths/KnownFolders.h"

namespace qel {
namespace {

TEST(ShellPaths, RootsAndIdentity) {
  for (const char* root : {"/", "smb://srv/share", "smb://srv/share/", "SMB://srv/share"})
    EXPECT_TRUE(IsRootPath(root)) << root;
  for (const char* noRoot : {"", "/data", "/data/", "smb://srv/share/dir", "smb://srv", "smb://srv/", "https://h/x"})
    EXPECT_FALSE(IsRootPath(noRoot)) << noRoot;

  EXPECT_TRUE(IsSamePath("/data/", "/data"));
  EXPECT_FALSE(IsSamePath("/Data", "/data"));
  EXPECT_FALSE(IsSamePath("/data", "/data2"));
  // Only one trailing "/" is removed, so "/data//" becomes "/data/" and differs from "/data".
  EXPECT_FALSE(IsSamePath("/data//", "/data"));
}

TEST(ShellPaths, TypedUNCNames) {
  for (const char* unc : {"\\\\srv\\share", "\\\\srv\\", "\\\\?\\UNC\\srv\\x", "\\\\?\\unc\\srv\\x"})
    EXPECT_TRUE(IsUNCPath(unc)) << unc;
  // Refused here are a server without a delimiter behind it, a long local name, an empty server
  // name, a local path, a URL and empty text.
  for (const char* text : {"\\\\srv", "\\\\?\\C:\\x", "\\\\\\x", "/x", "smb://srv/x", ""})
    EXPECT_FALSE(IsUNCPath(text)) << text;
  for (const char* server : {"\\\\srv", "\\\\srv\\", "\\\\srv/"}) EXPECT_TRUE(IsUncServer(server)) << server;
  // A share behind the server, a wildcard and a missing server name each rule out a bare server.
  for (const char* text : {"\\\\srv\\share", "\\\\sr*", "\\\\", "/srv"}) EXPECT_FALSE(IsUncServer(text)) << text;
}

TEST(ShellPaths, ExpandPathVariables) {
  testing::TScopedEnvironment variable("TOLVANE_PATHS_TEST", "/x");
  testing::TScopedEnvironment unset("TOLVANE_PATHS_UNSET", std::nullopt);
  // Zeroed first, since only the six fields that the expansion reads are set below.
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 9;
  struct Case {
    const char* Text;
    const char* Expected;
  };
  // In "%TOLVANE_PATHS_UNSET%DATE%" the environment step copies the unset name with both percent
  // signs. The date step then takes the second one as the start of %DATE%. "/data/100%" has no
  // closing sign and stays.
  const Case cases[] = {
      {"/logs/%date%_%TIME%.txt", "/logs/2024-03-05_14-07-09.txt"},
      {"%TOLVANE_PATHS_TEST%/a", "/x/a"},
      {"${TOLVANE_PATHS_TEST}/a", "/x/a"},
      {"%TOLVANE_PATHS_UNSET%/a", "%TOLVANE_PATHS_UNSET%/a"},
      {"${TOLVANE_PATHS_UNSET}/a", "${TOLVANE_PATHS_UNSET}/a"},
      {"%TOLVANE_PATHS_UNSET%DATE%", "%TOLVANE_PATHS_UNSET2024-03-05"},
      {"/data/100%", "/data/100%"},
      {"$TOLVANE_PATHS_TEST/a", "$TOLVANE_PATHS_TEST/a"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathVariables(c.Text, when), c.Expected) << c.Text;
  EXPECT_EQ(ExpandPathVariables("%MYDOCUMENTS%/x", when), GetSpecialFolderPath(TQelShellFolder::SF_PERSONAL) + "/x");
  // An environment variable of that name comes first.
  testing::TScopedEnvironment date("DATE", "today");
  // The environment step has already produced "/today" when the date step runs, so the time passed
  // in has no effect.
  EXPECT_EQ(ExpandPathVariables("/%DATE%", when), "/today");
}

TEST(ShellPaths, PathKindsByText) {
  struct Case {
    const char* Text;
    bool DriveOrUNC;
    bool ProtocolPrefix;
    bool SearchMs;
  };
  // The kinds overlap: an smb share is both a path to check and a text with a protocol, and a
  // search location has a protocol prefix too. An unpaired quote in front ends the search match
  // but not the protocol one.
  const Case cases[] = {
      {"/data/x", true, false, false},
      {"C:\\x", true, false, false},
      {"c:", true, false, false},
      {"\\\\srv\\share\\x", true, false, false},
      {"\\\\srv", true, false, false},
      {"\\\\?\\C:\\x", false, false, false},
      {"smb://srv/share", true, true, false},
      {"smb:///x", false, true, false},
      {"ab:x", false, false, false},
      {"ftp:x", false, true, false},
      {"\"ftp\":x", false, true, false},
      {"\"ab\":x", false, false, false},
      {"https://host/a:b", false, true, false},
      {"relative/dir", false, false, false},
      {"", false, false, false},
      {"search-ms:query=x", false, true, true},
      {"SEARCH-MS:query=x", false, true, true},
      {"'search-ms:query=x'", false, true, true},
      {"' \t search-ms:x'", false, true, true},
      {"  search-ms:x", false, true, true},
      {"'search-ms:x", false, true, false},
      {"search-m:x", false, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDriveOrUNCPath(c.Text), c.DriveOrUNC) << c.Text;
    EXPECT_EQ(HasProtocolPrefix(c.Text), c.ProtocolPrefix) << c.Text;
    EXPECT_EQ(IsSearchMsPath(c.Text), c.SearchMs) << c.Text;
  }
}

TEST(ShellPaths, HasFileExtension) {
  EXPECT_TRUE(HasFileExtension("report.TXT", "txt"));
  EXPECT_TRUE(HasFileExtension("report.TXT", ".txt"));
  EXPECT_TRUE(HasFileExtension("folder.d/", "d"));
  EXPECT_TRUE(HasFileExtension("readme", ""));
  EXPECT_FALSE(HasFileExtension("readme.md", ""));
  EXPECT_FALSE(HasFileExtension("a.txt", "doc"));
  // The extension is that of the last name; the one of the folder "a.d" does not count.
  EXPECT_FALSE(HasFileExtension("a.d/readme", "d"));
}

}  // namespace
}  // namespace qel
