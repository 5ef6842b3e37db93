#include "platform/ChangeNotification.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel::platform {

// Readable records in test failures.
inline void PrintTo(const TChangeRecord& record, std::ostream* out) {
  static const char* const kKinds[] = {"Added", "Removed", "Modified", "Renamed", "Overflow"};
  *out << kKinds[static_cast<int>(record.Kind)] << (record.Folder ? " folder " : " ") << record.Path;
  if (!record.OldPath.empty()) *out << " from " << record.OldPath;
}

namespace {

namespace fs = std::filesystem;
using namespace notify_filter;
using namespace std::chrono_literals;

constexpr std::uint32_t kNames = kFileName | kFolderName;

// Wakes the watch until the condition holds; false after 20 s.
template <class Condition>
bool WakeUntil(TChangeWatch& watch, std::vector<TChangeRecord>& records, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    watch.Wait(50ms, records);
  }
  return true;
}

// Wakes the watch until it has reported the expected number of records,
// then a few times more so that records beyond them show.
std::vector<TChangeRecord> CollectChanges(TChangeWatch& watch, std::size_t expected) {
  std::vector<TChangeRecord> records;
  WakeUntil(watch, records, [&] { return records.size() >= expected; });
  for (int extra = 0; extra < 3; ++extra) watch.Wait(20ms, records);
  return records;
}

void WriteTextFile(const std::string& path, const std::string& text = "x") {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// A change of one case; paths below the watched tree and below a folder
// outside it on the same file system.
using TChangeAction = std::function<void(const std::string& tree, const std::string& outside)>;

struct TChangeCase {
  const char* Name;
  std::uint32_t Mask;
  // Made before the watch starts; a name ending in '/' is a folder.
  std::vector<std::string> Before;
  TChangeAction Change;
  // Paths relative to the tree.
  std::vector<TChangeRecord> Expected;
};

void PrintTo(const TChangeCase& change, std::ostream* out) { *out << change.Name; }

TChangeRecord Record(TChangeKind kind, std::string path, bool folder = false, std::string oldPath = {}) {
  return {kind, std::move(path), std::move(oldPath), folder};
}

class ChangeNotificationTest : public ::testing::TestWithParam<TChangeCase> {
 protected:
  std::string Tree(const std::string& relative) const { return fTree / relative; }
  void Make(const std::string& base, const std::vector<std::string>& entries) const {
    for (const auto& entry : entries) {
      const fs::path path = base + "/" + entry;
      fs::create_directories(entry.ends_with('/') ? path : path.parent_path());
      if (!entry.ends_with('/')) WriteTextFile(path);
    }
  }
  std::vector<TChangeRecord> InTree(std::vector<TChangeRecord> records) const {
    for (auto& record : records) {
      record.Path = Tree(record.Path);
      if (!record.OldPath.empty()) record.OldPath = Tree(record.OldPath);
    }
    return records;
  }

  testing::TTemporaryFolder fTree;
  testing::TTemporaryFolder fOutside;
};

TEST_P(ChangeNotificationTest, ReportsTheChangesOfTheTree) {
  const auto& change = GetParam();
  Make(fTree.Path(), change.Before);
  TChangeWatch watch(fTree.Path(), change.Mask, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  change.Change(fTree.Path(), fOutside.Path());
  EXPECT_EQ(CollectChanges(watch, change.Expected.size()), InTree(change.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeNotificationTest,
    ::testing::Values(
        TChangeCase{"FileCreated", kNames, {},
                    [](const std::string& tree, const std::string&) { WriteTextFile(tree + "/a"); },
                    {Record(TChangeKind::Added, "a")}},
        TChangeCase{"FileWrittenTwiceInOneGo", kSize | kLastWrite, {"a"},
                    [](const std::string& tree, const std::string&) { WriteTextFile(tree + "/a", "more"); },
                    {Record(TChangeKind::Modified, "a")}},
        TChangeCase{"AttributesChanged", kAttributes, {"a"},
                    [](const std::string& tree, const std::string&) {
                      fs::permissions(tree + "/a", fs::perms::owner_read);
                    },
                    {Record(TChangeKind::AttributesChanged, "a")}},
        TChangeCase{"FileRenamedInItsFolder", kNames, {"a"},
                    [](const std::string& tree, const std::string&) { fs::rename(tree + "/a", tree + "/b"); },
                    {Record(TChangeKind::Renamed, "b", false, "a")}},
        TChangeCase{"FileMovedToAnotherFolder", kNames, {"x/", "y/", "x/a"},
                    [](const std::string& tree, const std::string&) { fs::rename(tree + "/x/a", tree + "/y/a"); },
                    {Record(TChangeKind::Renamed, "y/a", false, "x/a")}},
        TChangeCase{"FolderRenamedThenAFileMadeBelowIt", kNames, {"p/q/"},
                    [](const std::string& tree, const std::string&) {
                      fs::rename(tree + "/p", tree + "/r");
                      WriteTextFile(tree + "/r/q/f");
                    },
                    {Record(TChangeKind::Renamed, "r", true, "p"), Record(TChangeKind::Added, "r/q/f")}},
        TChangeCase{"FileDeleted", kNames, {"a"},
                    [](const std::string& tree, const std::string&) { fs::remove(tree + "/a"); },
                    {Record(TChangeKind::Removed, "a")}},
        TChangeCase{"FolderDeletedWithItsFile", kNames, {"d/f"},
                    [](const std::string& tree, const std::string&) { fs::remove_all(tree + "/d"); },
                    {Record(TChangeKind::Removed, "d/f"), Record(TChangeKind::Removed, "d", true)}},
        TChangeCase{"FileMovedOutOfTheTree", kNames, {"a"},
                    [](const std::string& tree, const std::string& outside) {
                      fs::rename(tree + "/a", outside + "/a");
                    },
                    {Record(TChangeKind::Removed, "a")}},
        TChangeCase{"FolderMovedOutThenAFileMadeWhereItWas", kNames, {"d/e/"},
                    [](const std::string& tree, const std::string& outside) {
                      fs::rename(tree + "/d", outside + "/d");
                      WriteTextFile(outside + "/d/e/f");
                      WriteTextFile(tree + "/d");
                    },
                    {Record(TChangeKind::Removed, "d", true), Record(TChangeKind::Added, "d")}},
        TChangeCase{"FileMovedIntoTheTree", kNames, {},
                    [](const std::string& tree, const std::string& outside) {
                      WriteTextFile(outside + "/a");
                      fs::rename(outside + "/a", tree + "/a");
                    },
                    {Record(TChangeKind::Added, "a")}},
        TChangeCase{"FolderMovedIntoTheTreeWithWhatItHolds", kNames, {},
                    [](const std::string& tree, const std::string& outside) {
                      fs::create_directories(outside + "/m/n");
                      WriteTextFile(outside + "/m/n/g");
                      fs::rename(outside + "/m", tree + "/m");
                    },
                    {Record(TChangeKind::Added, "m", true), Record(TChangeKind::Added, "m/n", true),
                     Record(TChangeKind::Added, "m/n/g")}},
        // Everything below the new folder is made before its watch can exist.
        TChangeCase{"NewFolderWithEntriesMadeBeforeItsWatch", kNames, {},
                    [](const std::string& tree, const std::string&) {
                      fs::create_directories(tree + "/d/e");
                      WriteTextFile(tree + "/d/e/f");
                    },
                    {Record(TChangeKind::Added, "d", true), Record(TChangeKind::Added, "d/e", true),
                     Record(TChangeKind::Added, "d/e/f")}},
        TChangeCase{"FileNamesOnlyStillFollowNewFolders", kFileName, {},
                    [](const std::string& tree, const std::string&) {
                      fs::create_directories(tree + "/d");
                      WriteTextFile(tree + "/d/f");
                    },
                    {Record(TChangeKind::Added, "d/f")}},
        TChangeCase{"FolderNamesOnly", kFolderName, {},
                    [](const std::string& tree, const std::string&) {
                      fs::create_directories(tree + "/d");
                      WriteTextFile(tree + "/d/f");
                      fs::rename(tree + "/d/f", tree + "/d/g");
                    },
                    {Record(TChangeKind::Added, "d", true)}}),
    [](const ::testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

class ChangeWatchTest : public ::testing::Test {
 protected:
  testing::TTemporaryFolder fTree;
};

TEST_F(ChangeWatchTest, ARenameSplitAcrossTwoReadsIsOneRename) {
  // Each event carries a long name, so that a buffer of the least size
  // holds one event per read.
  const std::string oldName(200, 'o');
  const std::string newName(200, 'n');
  WriteTextFile(fTree / oldName);
  TChangeWatch watch(fTree.Path(), kNames, true);
  watch.SetBufferSize(TChangeWatch::kMinimumBufferBytes);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  fs::rename(fTree / oldName, fTree / newName);

  std::vector<TChangeRecord> records;
  watch.Wait(5s, records);
  EXPECT_TRUE(records.empty()) << "the first read holds only the old name";
  EXPECT_EQ(CollectChanges(watch, 1),
            std::vector<TChangeRecord>{Record(TChangeKind::Renamed, fTree / newName, false, fTree / oldName)});
}

TEST_F(ChangeWatchTest, FoldersThatAppearAreWatchedFromThen) {
  testing::TTemporaryFolder outside;
  fs::create_directories(outside / "moved");
  TChangeWatch watch(fTree.Path(), kNames, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  fs::create_directories(fTree / "made");
  fs::rename(outside / "moved", fTree / "moved");
  ASSERT_EQ(CollectChanges(watch, 2).size(), 2u);

  WriteTextFile(fTree / "made/a");
  WriteTextFile(fTree / "moved/b");
  EXPECT_EQ(CollectChanges(watch, 2), (std::vector<TChangeRecord>{Record(TChangeKind::Added, fTree / "made/a"),
                                                                  Record(TChangeKind::Added, fTree / "moved/b")}));
}

TEST_F(ChangeWatchTest, AFilterWithoutMembersWatchesNothing) {
  TChangeWatch watch(fTree.Path(), 0, true);
  EXPECT_EQ(watch.Start(), TChangeWatchState::NothingToWatch);
  EXPECT_EQ(watch.WatchCount(), 0u);
  WriteTextFile(fTree / "a");
  EXPECT_TRUE(CollectChanges(watch, 0).empty());
}

TEST_F(ChangeWatchTest, AMissingFolderCannotBeWatched) {
  TChangeWatch watch(fTree / "missing", kNames, true);
  EXPECT_EQ(watch.Start(), TChangeWatchState::CannotOpen);
}

TEST_F(ChangeWatchTest, TheWatchEndsWhenItsFolderGoes) {
  fs::create_directories(fTree / "watched");
  TChangeWatch watch(fTree / "watched", kNames, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  fs::remove(fTree / "watched");
  std::vector<TChangeRecord> records;
  EXPECT_TRUE(WakeUntil(watch, records, [&] { return watch.State() != TChangeWatchState::Watching; }));
  EXPECT_EQ(watch.State(), TChangeWatchState::Ended);
}

// The paths a consumer of the records holds, relative to the tree, after
// applying them in order: a removal takes what lies below, a rename carries
// it along and replaces what the new name held.
class TAppliedTree {
 public:
  explicit TAppliedTree(fs::path tree) : fTree(std::move(tree)) {
    for (const auto& item : fs::recursive_directory_iterator(fTree)) fPaths.insert(Relative(item.path()));
  }
  void Apply(const std::vector<TChangeRecord>& records) {
    for (const auto& record : records) {
      const std::string path = Relative(record.Path);
      if (record.Kind == TChangeKind::Added) fPaths.insert(path);
      if (record.Kind == TChangeKind::Removed) TakeSubtree(path);
      if (record.Kind == TChangeKind::Renamed) {
        TakeSubtree(path);
        const std::string oldPath = Relative(record.OldPath);
        for (const auto& moved : TakeSubtree(oldPath)) fPaths.insert(path + moved.substr(oldPath.size()));
      }
    }
  }
  [[nodiscard]] const std::set<std::string>& Paths() const { return fPaths; }

 private:
  std::string Relative(const fs::path& path) const { return fs::relative(path, fTree).string(); }
  std::vector<std::string> TakeSubtree(const std::string& path) {
    std::vector<std::string> taken;
    for (auto it = fPaths.begin(); it != fPaths.end();) {
      if (*it == path || it->starts_with(path + "/")) {
        taken.push_back(*it);
        it = fPaths.erase(it);
      } else {
        ++it;
      }
    }
    return taken;
  }

  fs::path fTree;
  std::set<std::string> fPaths;
};

std::set<std::string> DiskTree(const fs::path& tree) {
  std::set<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(tree)) paths.insert(fs::relative(item.path(), tree).string());
  return paths;
}

// Wakes the watch until it has reported nothing for a few wake-ups.
std::vector<TChangeRecord> CollectUntilQuiet(TChangeWatch& watch) {
  std::vector<TChangeRecord> records;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (int quiet = 0; quiet < 4 && std::chrono::steady_clock::now() < deadline;) {
    const std::size_t before = records.size();
    watch.Wait(50ms, records);
    quiet = records.size() == before ? quiet + 1 : 0;
  }
  return records;
}

struct TRaceCase {
  const char* Name;
  // Made before the watch starts; a name ending in '/' is a folder.
  std::vector<std::string> Before;
  // All done before the watch reads the first of its events.
  std::function<void(const fs::path& tree)> Change;
};

void PrintTo(const TRaceCase& race, std::ostream* out) { *out << race.Name; }

void WriteFiles(const fs::path& folder, int count) {
  for (int file = 0; file < count; ++file) WriteTextFile(folder / ("f" + std::to_string(file)));
}

class ChangeWatchRaceTest : public ::testing::TestWithParam<TRaceCase> {
 protected:
  testing::TTemporaryFolder fTree;
};

// Folders that are renamed, or whose name is taken again, before the watch
// reads their creation: what the records tell is what the disk holds, and
// every folder is watched under the name it has, so that a file written in
// it later is reported there.
TEST_P(ChangeWatchRaceTest, EveryFolderEndsUpWatchedUnderItsName) {
  for (const auto& entry : GetParam().Before) {
    const fs::path path = fTree / entry;
    fs::create_directories(entry.ends_with('/') ? path : path.parent_path());
    if (!entry.ends_with('/')) WriteTextFile(path);
  }
  TChangeWatch watch(fTree.Path(), kNames, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  TAppliedTree applied(fTree.Path());
  GetParam().Change(fTree.Path());
  applied.Apply(CollectUntilQuiet(watch));
  EXPECT_EQ(applied.Paths(), DiskTree(fTree.Path())) << "after the changes";

  for (const auto& item : fs::recursive_directory_iterator(fTree.Path()))
    if (item.is_directory()) WriteTextFile(item.path() / "later");
  applied.Apply(CollectUntilQuiet(watch));
  EXPECT_EQ(applied.Paths(), DiskTree(fTree.Path())) << "after a file was written in every folder";
  EXPECT_EQ(watch.State(), TChangeWatchState::Watching);
}

INSTANTIATE_TEST_SUITE_P(
    Races, ChangeWatchRaceTest,
    ::testing::Values(
        TRaceCase{"FolderRenamedRightAfterItsFiles", {},
                  [](const fs::path& tree) {
                    fs::create_directory(tree / "d");
                    WriteFiles(tree / "d", 5);
                    fs::rename(tree / "d", tree / "e");
                  }},
        TRaceCase{"NestedFoldersRenamedRightAfterTheirCreation", {},
                  [](const fs::path& tree) {
                    fs::create_directories(tree / "d/s/t");
                    WriteFiles(tree / "d/s/t", 2);
                    WriteFiles(tree / "d/s", 2);
                    fs::rename(tree / "d", tree / "e");
                  }},
        TRaceCase{"FolderRenamedTwice", {},
                  [](const fs::path& tree) {
                    fs::create_directory(tree / "d");
                    WriteFiles(tree / "d", 2);
                    fs::rename(tree / "d", tree / "e");
                    fs::rename(tree / "e", tree / "g");
                  }},
        TRaceCase{"FolderRenamedThenTheFolderAboveIt", {"p/"},
                  [](const fs::path& tree) {
                    fs::create_directory(tree / "p/d");
                    WriteFiles(tree / "p/d", 2);
                    fs::rename(tree / "p/d", tree / "p/e");
                    fs::rename(tree / "p", tree / "q");
                  }},
        TRaceCase{"NameTakenAgainRightAfterTheRename", {},
                  [](const fs::path& tree) {
                    fs::create_directory(tree / "d");
                    WriteTextFile(tree / "d/first");
                    fs::rename(tree / "d", tree / "e");
                    fs::create_directory(tree / "d");
                    WriteTextFile(tree / "d/second");
                  }},
        TRaceCase{"FolderMovedIntoAFolderMadeAfterIt", {},
                  [](const fs::path& tree) {
                    fs::create_directory(tree / "d");
                    WriteFiles(tree / "d", 2);
                    fs::create_directory(tree / "x");
                    fs::rename(tree / "d", tree / "x/d");
                  }}),
    [](const ::testing::TestParamInfo<TRaceCase>& info) { return std::string(info.param.Name); });

struct TGoneCase {
  const char* Name;
  // Takes the watched folder tree/a/watched away; answers where a file
  // written into that folder now lands, or nothing.
  std::function<std::optional<fs::path>(const fs::path& tree)> Change;
};

void PrintTo(const TGoneCase& gone, std::ostream* out) { *out << gone.Name; }

class ChangeWatchGoneTest : public ::testing::TestWithParam<TGoneCase> {
 protected:
  testing::TTemporaryFolder fTree;
};

// The path no longer names the watched folder: the watch ends, and nothing
// written into the folder under its new name is told under the old one.
TEST_P(ChangeWatchGoneTest, TheWatchEndsWhenItsPathNoLongerNamesIt) {
  fs::create_directories(fTree / "a/watched");
  TChangeWatch watch(fTree / "a/watched", kNames, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  if (const auto moved = GetParam().Change(fTree.Path())) WriteTextFile(*moved / "after");
  std::vector<TChangeRecord> records;
  EXPECT_TRUE(WakeUntil(watch, records, [&] { return watch.State() != TChangeWatchState::Watching; }));
  EXPECT_EQ(watch.State(), TChangeWatchState::Ended);
  EXPECT_EQ(watch.Error(), winerror::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(records, std::vector<TChangeRecord>{});
}

INSTANTIATE_TEST_SUITE_P(
    Gone, ChangeWatchGoneTest,
    ::testing::Values(TGoneCase{"Renamed",
                                [](const fs::path& tree) -> std::optional<fs::path> {
                                  fs::rename(tree / "a/watched", tree / "a/renamed");
                                  return tree / "a/renamed";
                                }},
                      TGoneCase{"MovedAway",
                                [](const fs::path& tree) -> std::optional<fs::path> {
                                  fs::rename(tree / "a/watched", tree / "moved");
                                  return tree / "moved";
                                }},
                      TGoneCase{"FolderAboveRenamed",
                                [](const fs::path& tree) -> std::optional<fs::path> {
                                  fs::rename(tree / "a", tree / "b");
                                  return std::nullopt;
                                }},
                      TGoneCase{"DeletedAndMadeAgain",
                                [](const fs::path& tree) -> std::optional<fs::path> {
                                  fs::remove(tree / "a/watched");
                                  fs::create_directory(tree / "a/watched");
                                  return tree / "a/watched";
                                }}),
    [](const ::testing::TestParamInfo<TGoneCase>& info) { return std::string(info.param.Name); });

// A folder renamed between its watch and its listing: the watch follows it,
// so the rename says nothing new, and what it held before the watch must
// still be reported, under the new name. The adder renames "d" to "e" right
// after the kernel set d's watch.
TEST(ChangeWatchRenamedBeforeListed, WhatTheFolderHeldIsReportedUnderItsNewName) {
  testing::TTemporaryFolder tree;
  auto renamed = std::make_shared<bool>(false);
  const fs::path top = tree.Path();
  TChangeWatch watch(top, kNames, true, [renamed, top](int handle, const std::string& path, std::uint32_t mask) {
    const int descriptor = AddInotifyWatch(handle, path, mask);
    if (!*renamed && fs::path(path) == top / "d") {
      *renamed = true;
      fs::rename(top / "d", top / "e");
    }
    return descriptor;
  });
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  TAppliedTree applied(top);
  fs::create_directories(top / "d/s");
  WriteFiles(top / "d", 3);
  WriteFiles(top / "d/s", 2);
  applied.Apply(CollectUntilQuiet(watch));
  ASSERT_TRUE(*renamed);
  EXPECT_EQ(applied.Paths(), DiskTree(top)) << "after the rename";
  WriteTextFile(top / "e/s/later");
  applied.Apply(CollectUntilQuiet(watch));
  EXPECT_EQ(applied.Paths(), DiskTree(top)) << "after a file was written below it";
}

// An adder that lets the kernel set only so many watches, then answers as
// the kernel does at max_user_watches.
TWatchAdder AdderWithLimit(int watches) {
  auto left = std::make_shared<int>(watches);
  return [left](int handle, const std::string& path, std::uint32_t mask) {
    if (*left == 0) return -ENOSPC;
    --*left;
    return AddInotifyWatch(handle, path, mask);
  };
}

struct TLimitCase {
  const char* Name;
  int Limit;
  // The state after Start, and the state once a new folder asked for its watch.
  TChangeWatchState AfterStart;
  TChangeWatchState AfterNewFolder;
};

void PrintTo(const TLimitCase& limit, std::ostream* out) { *out << limit.Name; }

class ChangeWatchLimitTest : public ::testing::TestWithParam<TLimitCase> {
 protected:
  testing::TTemporaryFolder fTree;
};

TEST_P(ChangeWatchLimitTest, ARefusedWatchEndsTheWatch) {
  const auto& limit = GetParam();
  fs::create_directories(fTree / "a/b");
  TChangeWatch watch(fTree.Path(), kNames, true, AdderWithLimit(limit.Limit));
  EXPECT_EQ(watch.Start(), limit.AfterStart);
  fs::create_directories(fTree / "new");
  std::vector<TChangeRecord> records;
  WakeUntil(watch, records, [&] { return !records.empty() || watch.State() != TChangeWatchState::Watching; });
  EXPECT_EQ(watch.State(), limit.AfterNewFolder);
  if (limit.AfterNewFolder == TChangeWatchState::LimitReached) {
    EXPECT_EQ(watch.WatchCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ChangeWatchLimitTest,
    ::testing::Values(TLimitCase{"NoWatchAtAll", 0, TChangeWatchState::LimitReached, TChangeWatchState::LimitReached},
                      TLimitCase{"TooFewForTheTree", 2, TChangeWatchState::LimitReached,
                                 TChangeWatchState::LimitReached},
                      TLimitCase{"TooFewForANewFolder", 3, TChangeWatchState::Watching,
                                 TChangeWatchState::LimitReached},
                      TLimitCase{"Enough", 4, TChangeWatchState::Watching, TChangeWatchState::Watching}),
    [](const ::testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.Name); });

int MaxQueuedEvents() {
  int events = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> events;
  return events;
}

TEST_F(ChangeWatchTest, AnOverflowIsReportedAndFoldersMadeMeanwhileAreWatchedAfterwards) {
  const int queued = MaxQueuedEvents();
  if (queued <= 0 || queued > 200000) GTEST_SKIP() << "inotify queue of " << queued << " events";
  TChangeWatch watch(fTree.Path(), kNames, true);
  ASSERT_EQ(watch.Start(), TChangeWatchState::Watching);
  // One event per file, more than the queue holds; the folder made last is
  // lost with the rest.
  for (int file = 0; file <= queued; ++file) WriteTextFile(fTree / ("f" + std::to_string(file)));
  fs::create_directories(fTree / "late");

  std::vector<TChangeRecord> records;
  const auto overflowed = [&] {
    return !records.empty() && records.back().Kind == TChangeKind::Overflow;
  };
  ASSERT_TRUE(WakeUntil(watch, records, overflowed));
  EXPECT_EQ(records.back(), Record(TChangeKind::Overflow, fTree.Path(), true));

  WriteTextFile(fTree / "late/after");
  EXPECT_EQ(CollectChanges(watch, 1),
            std::vector<TChangeRecord>{Record(TChangeKind::Added, fTree / "late/after")});
}

}  // namespace
}  // namespace qel::platform
