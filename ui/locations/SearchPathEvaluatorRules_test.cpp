/*
 * Fixes the scoring, folding and selection rules with made-up paths, so no folder has to exist.
 * RulesTestTopPaths runs the three steps in their order under one shared context and serves the
 * tests that look at the end result. The other tests call a single step or helper directly, with a
 * pool or paths written out by hand, to see exact scores, limits and orderings.
 */
#include "ui/locations/SearchPathEvaluatorRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace qel {
namespace {

using TPaths = std::vector<std::string>;

// One home folder, its six user folders and a single volume at /mnt/usb. IncludeIndexServer stays
// false, so a test that wants index-server paths has to switch it on in its own copy.
TSearchPathContext RulesTestContext() {
  TSearchPathContext context;
  context.UserProfile = "/home/ann";
  context.UserFolders = {"/home/ann/Documents", "/home/ann/Desktop", "/home/ann/Downloads",
                         "/home/ann/Videos",    "/home/ann/Pictures", "/home/ann/Music"};
  context.IsVolumeRoot = [](const std::string& path) { return path == "/mnt/usb"; };
  return context;
}

// Score, fold and select, as an evaluator does with what it read.
TPaths RulesTestTopPaths(const TSearchPathCandidates& candidates, TSearchPathPool* poolOut = nullptr) {
  const TSearchPathContext context = RulesTestContext();
  TSearchPathPool pool = ComputeSearchPathScores(candidates, context);
  FoldSearchPaths(pool, context);
  // Copied after the folding and before the selection, so that a test sees the scores that decided
  // the result.
  if (poolOut) *poolOut = pool;
  return SelectTopSearchPaths(pool, context, {}, false);
}

TEST(SearchPathScores, AddUpBySourceAndUserFoldersScoreHundred) {
  TSearchPathCandidates candidates;
  candidates.QuickAccess = {"/srv/all", "/srv/qa-recent", "/opt/tool", "/home/ann/Music"};
  candidates.Recent = {"/srv/all", "/srv/qa-recent", "/usr/local/games"};
  candidates.Typed = {"/srv/all", "/srv/typed"};
  candidates.CloudRoots = {"/home/ann/Cloud"};
  const TSearchPathPool pool = ComputeSearchPathScores(candidates, RulesTestContext());
  // /srv/all gets 7 + 3 + 1 = 11 and /opt/tool 7 - 3 = 4. /usr/local/games gets 3 - 3 = 0 and is
  // still in the pool, since scoring drops nothing. For /home/ann/Music the 100 replaces the 7 of
  // quick access; /home/ann/Cloud gets it as a cloud root, although it is no user folder.
  const TSearchPathPool expected = {{"/srv/all", 11},        {"/srv/qa-recent", 10}, {"/srv/typed", 1},
                                    {"/opt/tool", 4},        {"/usr/local/games", 0}, {"/home/ann/Music", 100},
                                    {"/home/ann/Cloud", 100}};
  EXPECT_EQ(pool, expected);
}

TEST(SearchPathScores, IndexServerPathsCountOnlyWhenIncluded) {
  TSearchPathCandidates candidates;
  candidates.Recent = {"/srv/index"};
  TSearchPathContext context = RulesTestContext();
  context.IndexServerPaths = {"/srv/index", "smb://server/share"};
  // While not included, the index server's list has no effect: /srv/index keeps its 3 for recent
  // and the share stays out of the pool.
  EXPECT_EQ(ComputeSearchPathScores(candidates, context), (TSearchPathPool{{"/srv/index", 3}}));
  context.IncludeIndexServer = true;
  const TSearchPathPool pool = ComputeSearchPathScores(candidates, context);
  // The recent folder ends at 100 and not at 103, because the fixed score is assigned over the
  // sum.
  EXPECT_EQ(pool, (TSearchPathPool{{"/srv/index", 100}, {"smb://server/share", 100}}));
  // A share of the index server is proposed, unlike other shares.
  TSearchPathPool folded = pool;
  // The two paths have different roots, so they cannot fold into each other; what is tested is the
  // root check alone.
  FoldSearchPaths(folded, context);
  EXPECT_TRUE(folded.contains("smb://server/share"));
}

// One row of the table below. Candidates is filled by position: quick access, recent, typed, cloud
// roots. Expected is in the order of the result, best first and by path text among equal scores.
struct TTopPathsCase {
  const char* Name;
  TSearchPathCandidates Candidates;
  TPaths Expected;
};

TEST(SearchPathTopPaths, ScoreFoldAndExclude) {
  // A recent folder scores 3, exactly the minimum, and qualifies alone, while /opt/app ends at 3 -
  // 3 = 0. Rows that expect /home/ann without naming it are those where nothing qualifies and the
  // selection falls back to the profile.
  const std::vector<TTopPathsCase> cases = {
      {"typed only is never proposed; nothing left gives the home folder", {{}, {}, {"/srv/typed"}, {}}, {"/home/ann"}},
      {"recent and bookmarks together qualify", {{"/srv/proj"}, {"/srv/proj"}, {}, {}}, {"/srv/proj"}},
      {"a recent folder alone qualifies, a program folder from recent does not",
       {{}, {"/srv/recent", "/opt/app"}, {}, {}},
       {"/srv/recent"}},
      {"two recent folders fold into their common parent", {{}, {"/srv/a/x", "/srv/a/y"}, {}, {}}, {"/srv/a"}},
      {"a folder and its subfolder fold into the folder", {{"/srv/a"}, {"/srv/a/deep/er"}, {}, {}}, {"/srv/a"}},
      {"folders of the user profile are never folded",
       {{}, {"/home/ann/p/x", "/home/ann/p/y"}, {}, {}},
       {"/home/ann/p/x", "/home/ann/p/y"}},
      {"a user folder next to another user's folder is not folded into /home",
       {{"/home/ann/Documents"}, {"/home/ab/x"}, {}, {}},
       {"/home/ann/Documents", "/home/ab/x"}},
      {"the outer of nested profile folders stays", {{"/home/ann", "/home/ann/Documents"}, {}, {}, {}}, {"/home/ann"}},
      {"system folders, /home and roots are never proposed, also as the last entry",
       {{"/", "/home", "/var/log", "/mnt/usb", "/usr/share"}, {"/usr/share", "/boot"}, {}, {}},
       {"/home/ann"}},
      {"a root raises the folder below it", {{"/"}, {"/srv/recent"}, {}, {}}, {"/srv/recent"}},
      {"a share below a server is a root, a folder in it is not",
       {{"smb://server/share", "smb://server/share/team"}, {}, {}, {}},
       {"smb://server/share/team"}},
      {"folders on different volumes meet only at the root: no fold",
       {{"/srv/one", "/data/two"}, {}, {}, {}},
       {"/data/two", "/srv/one"}},
      {"folders meeting at a volume root are not folded", {{"/mnt/usb/a", "/mnt/usb/b"}, {}, {}, {}},
       {"/mnt/usb/a", "/mnt/usb/b"}},
      {"paths compare with case", {{"/Srv/a", "/srv/a"}, {}, {}, {}}, {"/Srv/a", "/srv/a"}},
  };
  // The order is compared too: /data/two comes before /srv/one because both score 7 and the pool
  // is sorted by path.
  for (const auto& testCase : cases)
    EXPECT_EQ(RulesTestTopPaths(testCase.Candidates), testCase.Expected) << testCase.Name;
}

TEST(SearchPathTopPaths, FoldedParentScoresTwoMoreThanItsBestFolder) {
  TSearchPathCandidates candidates;
  candidates.QuickAccess = {"/srv/a/x"};  // 7
  candidates.Recent = {"/srv/a/y"};       // 3
  TSearchPathPool pool;
  // The sorted order of the folders matters for the sum. With the two scores exchanged, x would
  // fold up at 3 + 2 = 5 and y then give max(5, 7) + 2 = 9.
  EXPECT_EQ(RulesTestTopPaths(candidates, &pool), TPaths{"/srv/a"});
  // x folds up at 7 + 2, then y into it: max(9, 3) + 2.
  EXPECT_EQ(pool, (TSearchPathPool{{"/srv/a", 11}}));
}

TEST(SearchPathSelection, LimitsAndSharedSitePlaces) {
  const TSearchPathContext context = RulesTestContext();
  const auto folders = [](int count) {
    TSearchPathPool pool;
    // Counting from 100 gives all names three digits, so they sort in the order of their numbers.
    // All score 10, so that only the limits decide how many come out.
    for (int i = 0; i < count; ++i) pool.emplace("/srv/f" + std::to_string(100 + i), 10);
    return pool;
  };
  TPaths sites;
  // More sites than the 16 reserved places, so that the rows can tell a reserved place from one
  // the folders left free.
  for (int i = 0; i < 20; ++i) sites.push_back("https://sites.example/doc" + std::to_string(i));
  struct TCase {
    const char* Name;
    int Folders;
    bool UseSharePoint;
    std::size_t ExpectedFolders;
    std::size_t ExpectedSites;
  };
  // In the first row folders stop at 50 - 16 = 34 and sites fill the rest; in the second all 20
  // sites fit behind 5 folders. The last row passes the sites as well, but with the switch off
  // they neither appear nor take places.
  for (const TCase& testCase : std::vector<TCase>{{"many folders leave 16 places for sites", 60, true, 34, 16},
                                                  {"few folders leave the rest to sites", 5, true, 5, 20},
                                                  {"without sites the limit is 50", 60, false, 50, 0}}) {
    const TPaths result = SelectTopSearchPaths(folders(testCase.Folders), context, sites, testCase.UseSharePoint);
    // The result is one flat list, so sites are told from folders by their scheme.
    const auto siteCount = static_cast<std::size_t>(std::count_if(
        result.begin(), result.end(), [](const std::string& path) { return path.starts_with("https:"); }));
    EXPECT_EQ(result.size() - siteCount, testCase.ExpectedFolders) << testCase.Name;
    EXPECT_EQ(siteCount, testCase.ExpectedSites) << testCase.Name;
  }
}

TEST(SearchPathSelection, BestFirstAndStopsBelowThree) {
  // The pool is passed unfolded, with scores on both sides of the limit: 3 is just enough, 2 is
  // not.
  const TSearchPathPool pool = {{"/srv/low", 2}, {"/srv/mid", 5}, {"/home/ann/Documents", 100}, {"/srv/three", 3}};
  EXPECT_EQ(SelectTopSearchPaths(pool, RulesTestContext(), {}, false),
            (TPaths{"/home/ann/Documents", "/srv/mid", "/srv/three"}));
  TSearchPathContext noProfile = RulesTestContext();
  noProfile.UserProfile.clear();
  // Without a profile the fallback is "/", a path that the folding itself would have dropped as a
  // root.
  EXPECT_EQ(SelectTopSearchPaths({{"/srv/low", 2}}, noProfile, {}, false), TPaths{"/"});
}

TEST(SearchPathHelpers, CommonParent) {
  struct TCase {
    const char* Left;
    const char* Right;
    const char* Expected;
  };
  // /srv/ab and /srv/a share only /srv, because components are compared whole and with case. Two
  // servers, or a local path and a URL, have different roots, and relative paths have none; these
  // rows expect an empty result.
  for (const TCase& testCase : std::vector<TCase>{{"/srv/a/x", "/srv/a/y", "/srv/a"},
                                                  {"/srv/a", "/srv/a/b", "/srv/a"},
                                                  {"/srv/x", "/data/y", "/"},
                                                  {"/srv/ab", "/srv/a", "/srv"},
                                                  {"/Srv/a", "/srv/a", "/"},
                                                  {"smb://h/s/a", "smb://h/s/b", "smb://h/s"},
                                                  {"smb://h/s", "smb://h/t", "smb://h"},
                                                  {"smb://h/s", "smb://g/s", ""},
                                                  {"/srv", "smb://h/s", ""},
                                                  {"relative/a", "relative/b", ""}})
    EXPECT_EQ(GetCommonParent(testCase.Left, testCase.Right), testCase.Expected)
        << testCase.Left << " | " << testCase.Right;
}

TEST(SearchPathHelpers, ExcludedAndProgramFolders) {
  // "/home/" shows that a trailing slash does not hide the folder from the comparison.
  for (const char* path : {"/home", "/home/", "/usr", "/usr/share/doc", "/etc", "/var/log", "/proc/1", "/sys",
                           "/dev/shm", "/run/user/1000", "/boot/efi"})
    EXPECT_TRUE(IsExcludedSearchPath(path)) << path;
  // Names that only begin like a system folder (/usrdata, /homework) pass, and so does a var
  // folder elsewhere. "/" passes here as well; it is the folding that drops it, as a root.
  for (const char* path : {"/", "/home/ann", "/usrdata", "/srv", "/opt", "/homework", "/mnt/var"})
    EXPECT_FALSE(IsExcludedSearchPath(path)) << path;
  // /usr/local is a program folder here and also excluded, as it lies inside /usr; the two
  // questions are answered independently.
  for (const char* path : {"/opt", "/opt/tool", "/usr/local", "/usr/local/bin"})
    EXPECT_TRUE(IsProgramFolderPath(path)) << path;
  for (const char* path : {"/optional", "/usr/localx", "/usr", "/srv/opt"})
    EXPECT_FALSE(IsProgramFolderPath(path)) << path;
}

TEST(SearchPathHelpers, SortPutsEveryFolderRightBeforeItsSubfolders) {
  // Chosen so that plain text order fails: a space and "-" both sort before "/", which would put
  // "/a b" and "/a-c" between /a and /a/x.
  TPaths paths = {"/a b/x", "/a/x", "/b", "/a", "/a b", "/a-c", "/a/x/y"};
  SortListByPaths(paths);
  EXPECT_EQ(paths, (TPaths{"/a", "/a/x", "/a/x/y", "/a b", "/a b/x", "/a-c", "/b"}));
}

}  // namespace
}  // namespace qel
