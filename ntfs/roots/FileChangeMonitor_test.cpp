/*
 * Runs a real folder monitor against temporary folders and compares the changes it reports with
 * the file operations the tests made. A test sets up the monitor, enables it and waits until its
 * work item holds a watch. It then touches the disk and waits while the main-thread queue is
 * pumped, because synchronized callbacks arrive through that queue. Callbacks may come from a pool
 * thread, so what they record is kept behind a lock or in atomics. Further tests cover how
 * watching ends, by disabling, refused watches or a missing folder, and the buffer size chosen for
 * a path.
 */
#include "ntfs/roots/FileChangeMonitor.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerPool.h"
#include "ntfs/roots/FileChangeMonitorPathData.h"
#include "tests/PathsTesting.h"

namespace qel {

// Stays outside the unnamed namespace, beside the type it prints: gtest finds it by
// argument-dependent lookup and uses it to show changes when a comparison fails.
inline void PrintTo(const TFileChangeMonitorData& change, std::ostream* out) {
  *out << EnumToString(change.Event) << ' ' << change.Newpath;
  if (!change.OldPath.empty()) *out << " from " << change.OldPath;
}

namespace {

namespace fs = std::filesystem;
using enum TDirectoryChangeAction;
using enum TPathChangeAction;
using testing::WaitUntil;

// Appends, so a missing file is created and an existing one grows instead of being truncated. The
// stream is a temporary, so the file is closed when the statement ends.
void WriteMonitoredFile(const std::string& path, const std::string& text = "x") {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// Whether the debug log holds a message with that text in it.
bool DebugLogHolds(const testing::TCapturedDebugLog& debugLog, const std::string& part) {
  const auto messages = debugLog.Messages();
  return std::any_of(messages.begin(), messages.end(),
                     [&](const std::string& message) { return message.find(part) != std::string::npos; });
}

// The changes a monitor reported, and on which threads.
class TReportedChanges {
 public:
  // The handler keeps a bare pointer to this object, which must outlive each monitor that holds a
  // copy. Copies of the handler all record into the same list.
  [[nodiscard]] TDirectoryChangeEvent Handler() {
    return [this](TDirectoryChangeAction action, const std::string& newPath, const std::string& oldPath) {
      // A monitor without synchronization calls this on a pool thread while the test thread polls
      // Count().
      std::lock_guard lock(fLock);
      fChanges.push_back({newPath, oldPath, action});
      // Stays set once a single change came from another thread, so one stray callback is enough
      // to fail a main-thread expectation.
      if (!IsMainThread()) fOffMainThread = true;
    };
  }
  [[nodiscard]] std::vector<TFileChangeMonitorData> Changes() const {
    std::lock_guard lock(fLock);
    return fChanges;
  }
  [[nodiscard]] std::size_t Count() const {
    std::lock_guard lock(fLock);
    return fChanges.size();
  }
  [[nodiscard]] bool AnyOffMainThread() const {
    std::lock_guard lock(fLock);
    return fOffMainThread;
  }

 private:
  mutable std::mutex fLock;
  std::vector<TFileChangeMonitorData> fChanges;
  bool fOffMainThread = false;
};

// Waits (pumping the main-thread queue) until the count is reached, then a
// little longer so that changes beyond it show.
std::vector<TFileChangeMonitorData> WaitForChanges(const TReportedChanges& changes, std::size_t count) {
  // The result is not checked: after a timeout the caller compares the shorter list and the
  // failure shows what did arrive.
  WaitUntil([&] { return changes.Count() >= count; });
  // The condition is never true, so the full 150 ms pass, about three wake-ups of a work item that
  // wakes every 50 ms. With a count of 0 this is the whole wait.
  WaitUntil([] { return false; }, std::chrono::milliseconds(150));
  return changes.Changes();
}

// Whether the global pool still holds or runs the work item.
bool PoolHolds(const std::shared_ptr<TQelFileChangeMonitorWorkItem>& item) {
  // Compares by identity, so another item watching the same folder does not count.
  return TWorkerPool::GlobalInstance()->ContainsWorkItem(
      [&](const std::shared_ptr<IWorkItem>& candidate) { return candidate == item; });
}

// Holds two separate folders, so that a test can move things out of the watched tree or move the
// watch itself, and one recorder for the monitor's callback.
class FileChangeMonitorTest : public ::testing::Test {
 protected:
  // A monitor of the tree, enabled, whose watch is set.
  void Enable(TPathChangeActions filter = AllPathChangeActions(), bool synchronized = true) {
    fMonitor.SetDirectory(fTree.Path());
    fMonitor.SetEventFilter(filter);
    fMonitor.SetRaiseEventsSynchronized(synchronized);
    fMonitor.SetOnChange(fChanges.Handler());
    fMonitor.SetEnabled(true);
    // The work item exists as soon as the monitor is enabled, but its path data appears only when
    // a pool thread runs DoWork. A file written before that could go unreported.
    const auto item = fMonitor.GetWorkItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return item->GetPathData() != nullptr; }));
  }
  [[nodiscard]] TFileChangeMonitorData Change(TDirectoryChangeAction action, const std::string& path,
                                              const std::string& oldPath = {}) const {
    // The order is new path, old path, kind, unlike the callback, which takes the kind first. An
    // empty old path must stay empty rather than become the tree's own path, or changes that are
    // no renames would not compare equal.
    return {fTree / path, oldPath.empty() ? std::string() : fTree / oldPath, action};
  }

  testing::TTemporaryFolder fTree;
  testing::TTemporaryFolder fOutside;
  TReportedChanges fChanges;
  // Last, so that it stops before what its callback uses goes.
  TQelFileChangeMonitor fMonitor;
};

// One file operation with the filter it is watched under and the exact changes it must produce, in
// order.
struct TMonitorCase {
  const char* Name;
  TPathChangeActions Filter;
  // Made before the monitor starts; a name ending in '/' is a folder.
  std::vector<std::string> Before;
  // Gets both folders as plain strings; the second one serves moves that leave the tree.
  std::function<void(const std::string& tree, const std::string& outside)> Change;
  // Relative to the tree: kind, new path, old path.
  std::vector<std::tuple<TDirectoryChangeAction, std::string, std::string>> Expected;
};

void PrintTo(const TMonitorCase& change, std::ostream* out) { *out << change.Name; }

class FileChangeMonitorKindsTest : public FileChangeMonitorTest, public ::testing::WithParamInterface<TMonitorCase> {};

TEST_P(FileChangeMonitorKindsTest, ReportsEachChangeWithItsKindOnTheMainThread) {
  const auto& change = GetParam();
  for (const auto& entry : change.Before) {
    const fs::path path = fTree / entry;
    // "d/" makes the folder d; "x/a" makes its parent x here and the file a on the next line.
    fs::create_directories(entry.ends_with('/') ? path : path.parent_path());
    if (!entry.ends_with('/')) WriteMonitoredFile(path);
  }
  // Enabled only after the entries above exist, so that making them is not reported as changes.
  Enable(change.Filter);
  change.Change(fTree.Path(), fOutside.Path());
  std::vector<TFileChangeMonitorData> expected;
  for (const auto& [action, path, oldPath] : change.Expected) expected.push_back(Change(action, path, oldPath));
  auto reported = WaitForChanges(fChanges, expected.size());
  // A write is told as the write and as the close after it; when the watch
  // reads in between, both arrive.
  reported.erase(std::unique(reported.begin(), reported.end(),
                             [](const TFileChangeMonitorData& first, const TFileChangeMonitorData& second) {
                               // Only neighbouring, equal file changes are merged: two reports of
                               // "a" written become one, while a create or delete reported twice
                               // still fails the comparison.
                               return first == second && first.Event == dcFileChange;
                             }),
                 reported.end());
  EXPECT_EQ(reported, expected);
  EXPECT_FALSE(fChanges.AnyOffMainThread());
}

// Creations, deletions and renames of files and folders, without writes or attribute changes, so
// writing text into a new file adds no second change.
const TPathChangeActions kNameChanges{pcChangeFileName, pcChangeDirName};

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileChangeMonitorKindsTest,
    ::testing::Values(
        TMonitorCase{"FileCreated", kNameChanges, {},
                     [](const std::string& tree, const std::string&) { WriteMonitoredFile(tree + "/a"); },
                     {{dcFileCreate, "a", ""}}},
        TMonitorCase{"FolderCreated", kNameChanges, {},
                     [](const std::string& tree, const std::string&) { fs::create_directory(tree + "/d"); },
                     {{dcFolderCreate, "d", ""}}},
        TMonitorCase{"FileWritten", {pcChangeSize, pcChangeLastWrite}, {"a"},
                     [](const std::string& tree, const std::string&) { WriteMonitoredFile(tree + "/a", "more"); },
                     {{dcFileChange, "a", ""}}},
        TMonitorCase{"FolderAttributesChanged", {pcChangeAttributes}, {"d/"},
                     [](const std::string& tree, const std::string&) {
                       // Changes only the folder's mode; nothing is made, renamed or written, so
                       // the attribute class alone must bring the report.
                       fs::permissions(tree + "/d", fs::perms::owner_all);
                     },
                     {{dcFolderModified, "d", ""}}},
        TMonitorCase{"FileRenamed", kNameChanges, {"a"},
                     [](const std::string& tree, const std::string&) { fs::rename(tree + "/a", tree + "/b"); },
                     {{dcFileRename, "b", "a"}}},
        TMonitorCase{"FileMovedToAnotherFolder", kNameChanges, {"x/a", "y/"},
                     [](const std::string& tree, const std::string&) { fs::rename(tree + "/x/a", tree + "/y/a"); },
                     {{dcFileRename, "y/a", "x/a"}}},
        TMonitorCase{"FolderRenamed", kNameChanges, {"d/"},
                     [](const std::string& tree, const std::string&) { fs::rename(tree + "/d", tree + "/e"); },
                     {{dcFolderRename, "e", "d"}}},
        TMonitorCase{"FileAndFolderDeleted", kNameChanges, {"a", "d/"},
                     [](const std::string& tree, const std::string&) {
                       // Both removals are expected as dcDelete, as the entry is gone and can no
                       // longer be tested for being a folder. Their order must be kept.
                       fs::remove(tree + "/a");
                       fs::remove(tree + "/d");
                     },
                     {{dcDelete, "a", ""}, {dcDelete, "d", ""}}},
        TMonitorCase{"FolderMovedOutOfTheTree", kNameChanges, {"d/f"},
                     [](const std::string& tree, const std::string& outside) {
                       // No new name turns up inside the tree, so the move counts as a deletion of
                       // d. The file d/f gets no report of its own.
                       fs::rename(tree + "/d", outside + "/d");
                     },
                     {{dcDelete, "d", ""}}}),
    [](const ::testing::TestParamInfo<TMonitorCase>& info) { return std::string(info.param.Name); });

TEST_F(FileChangeMonitorTest, WithoutSynchronizationChangesArriveOnThePoolThread) {
  Enable(kNameChanges, false);
  WriteMonitoredFile(fTree / "a");
  EXPECT_EQ(WaitForChanges(fChanges, 1), std::vector{Change(dcFileCreate, "a")});
  EXPECT_TRUE(fChanges.AnyOffMainThread());
}

TEST_F(FileChangeMonitorTest, DisablingEndsTheWorkItemAndLogsFinished) {
  const testing::TCapturedDebugLog log;
  Enable(kNameChanges);
  // Kept here because the monitor lets go of the item when it is disabled, and the checks below
  // still need it.
  const auto item = fMonitor.GetWorkItem();
  EXPECT_TRUE(DebugLogHolds(log, "TQelFileChangeMonitorWorkItem started. Path: " + fTree.Path()));

  fMonitor.SetEnabled(false);
  EXPECT_EQ(fMonitor.GetWorkItem(), nullptr);
  // The item ends on its pool thread some time after SetEnabled returns. By the time the pool
  // drops it, DoWork has logged its end and released the slot, which the next two checks rely on.
  EXPECT_TRUE(WaitUntil([&] { return !PoolHolds(item); }));
  EXPECT_TRUE(DebugLogHolds(log, "TQelFileChangeMonitorWorkItem finished. Path: " + fTree.Path()));
  EXPECT_EQ(item->GetPathData(), nullptr);
  WriteMonitoredFile(fTree / "a");
  EXPECT_TRUE(WaitForChanges(fChanges, 0).empty());
}

TEST_F(FileChangeMonitorTest, ACallbackThatDisablesItsMonitorEndsTheWatchWithoutFurtherChanges) {
  fMonitor.SetDirectory(fTree.Path());
  fMonitor.SetEventFilter(kNameChanges);
  fMonitor.SetRaiseEventsSynchronized(false);
  std::atomic<int> calls{0};
  fMonitor.SetOnChange([&](TDirectoryChangeAction, const std::string&, const std::string&) {
    calls.fetch_add(1);
    // Disables the monitor from inside the delivery, on the pool thread that runs the work item.
    // This must not block, and the change for "b" must not follow even if it was read together
    // with "a".
    fMonitor.SetEnabled(false);
  });
  fMonitor.SetEnabled(true);
  const auto item = fMonitor.GetWorkItem();
  ASSERT_TRUE(WaitUntil([&] { return item->GetPathData() != nullptr; }));
  WriteMonitoredFile(fTree / "a");
  WriteMonitoredFile(fTree / "b");
  EXPECT_TRUE(WaitUntil([&] { return !PoolHolds(item); }));
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(FileChangeMonitorTest, AFailingCallbackLosesThatChangeOnlyAndIsLogged) {
  const testing::TCapturedDebugLog log;
  fMonitor.SetDirectory(fTree.Path());
  fMonitor.SetEventFilter(kNameChanges);
  auto record = fChanges.Handler();
  fMonitor.SetOnChange([record](TDirectoryChangeAction action, const std::string& newPath, const std::string& oldPath) {
    // Thrown before the change is recorded, so "bad" is missing from the list while "good",
    // delivered afterwards, must still arrive.
    if (newPath.ends_with("/bad")) throw std::runtime_error("refused");
    record(action, newPath, oldPath);
  });
  fMonitor.SetEnabled(true);
  const auto item = fMonitor.GetWorkItem();
  ASSERT_TRUE(WaitUntil([&] { return item->GetPathData() != nullptr; }));
  WriteMonitoredFile(fTree / "bad");
  WriteMonitoredFile(fTree / "good");
  EXPECT_EQ(WaitForChanges(fChanges, 1), std::vector{Change(dcFileCreate, "good")});
  EXPECT_TRUE(DebugLogHolds(log, "Unexpected exception in FileIOCompletion."));
  // The log must carry the exception's own text besides the fixed message.
  EXPECT_TRUE(DebugLogHolds(log, "refused"));
}

TEST_F(FileChangeMonitorTest, AFilterWithoutMembersWatchesNothing) {
  // The braces pass an empty set, not the default of all classes. NotifyMask gives 0 for it, and
  // the work item still holds its path data and idles until it is cancelled.
  Enable({});
  const auto pathData = fMonitor.GetWorkItem()->GetPathData();
  EXPECT_FALSE(pathData->IsValid());
  EXPECT_EQ(pathData->GetWatchState(), platform::TChangeWatchState::NothingToWatch);
  WriteMonitoredFile(fTree / "a");
  EXPECT_TRUE(WaitForChanges(fChanges, 0).empty());
}

TEST_F(FileChangeMonitorTest, AnEmptyFolderStartsNothing) {
  fMonitor.SetEnabled(true);
  // The monitor stays enabled although no folder was set and no work item was made.
  EXPECT_TRUE(fMonitor.GetEnabled());
  EXPECT_EQ(fMonitor.GetWorkItem(), nullptr);
}

TEST_F(FileChangeMonitorTest, AnotherFolderWhileEnabledMovesTheWatch) {
  Enable(kNameChanges);
  const auto first = fMonitor.GetWorkItem();
  fMonitor.SetDirectory(fOutside.Path());
  const auto second = fMonitor.GetWorkItem();
  ASSERT_NE(second, first);
  // Waits for both halves of the switch: the new item holds its watch and the old one has left the
  // pool. Otherwise the old watch might still report "old".
  ASSERT_TRUE(WaitUntil([&] { return second->GetPathData() != nullptr && !PoolHolds(first); }));
  WriteMonitoredFile(fTree / "old");
  WriteMonitoredFile(fOutside / "new");
  // The extra parentheses are needed because the macro would split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(WaitForChanges(fChanges, 1), (std::vector<TFileChangeMonitorData>{{fOutside / "new", "", dcFileCreate}}));
}

TEST_F(FileChangeMonitorTest, RefusedWatchesEndWatchingAndAreReported) {
  const testing::TCapturedDebugLog log;
  fs::create_directories(fTree / "a/b");
  std::atomic<bool> limitReported{false};
  std::atomic<bool> reportedOnMainThread{false};
  fMonitor.SetOnWatchLimit([&](TObject*) {
    reportedOnMainThread = IsMainThread();
    limitReported = true;
  });
  // Room for the tree, not for a folder made later.
  auto left = std::make_shared<int>(3);
  // The three watches go to the tree, a and a/b, so the folder "new" asks for a fourth and gets
  // -ENOSPC, a negative errno value. The count sits behind a shared pointer so that copies of this
  // function draw on the same number.
  fMonitor.SetWatchAdder([left](int handle, const std::string& path, std::uint32_t mask) {
    if (*left == 0) return -ENOSPC;
    --*left;
    return platform::AddInotifyWatch(handle, path, mask);
  });
  Enable(kNameChanges);
  fs::create_directories(fTree / "new");
  EXPECT_TRUE(WaitUntil([&] { return limitReported.load(); }));
  EXPECT_TRUE(reportedOnMainThread.load());
  EXPECT_TRUE(DebugLogHolds(log, "TQelFileChangeMonitorWorkItem: the system allows no further folder watches"));
  EXPECT_EQ(fMonitor.GetWorkItem()->GetPathData()->GetWatchState(), platform::TChangeWatchState::LimitReached);
}

// One way for the watched folder to be missing. Each case sets one of the two steps and leaves the
// other null, which the test skips.
struct TGoneCase {
  const char* Name;
  // Takes tree/watched away, before or after the watch started.
  std::function<void(const fs::path& tree)> BeforeStart;
  std::function<void(const fs::path& tree)> AfterStart;
};

void PrintTo(const TGoneCase& gone, std::ostream* out) { *out << gone.Name; }

class FileChangeMonitorGoneTest : public FileChangeMonitorTest, public ::testing::WithParamInterface<TGoneCase> {};

// The owner learns once that watching has ended because the folder is gone,
// so that it stops claiming live updates.
TEST_P(FileChangeMonitorGoneTest, AGoneFolderEndsWatchingAndIsReportedOnce) {
  const testing::TCapturedDebugLog log;
  fs::create_directories(fTree / "watched");
  if (GetParam().BeforeStart) GetParam().BeforeStart(fTree.Path());
  std::atomic<int> reports{0};
  std::atomic<bool> reportedOnMainThread{false};
  fMonitor.SetOnFolderGone([&](TObject*) {
    // Set before the counter, so that the flag is already valid when the waiting test sees a
    // report. Synchronization is not switched on here, so the monitor's default must bring this to
    // the main thread.
    reportedOnMainThread = IsMainThread();
    ++reports;
  });
  fMonitor.SetDirectory(fTree / "watched");
  fMonitor.SetEventFilter(kNameChanges);
  fMonitor.SetEnabled(true);
  const auto item = fMonitor.GetWorkItem();
  ASSERT_TRUE(WaitUntil([&] { return item->GetPathData() != nullptr; }));
  if (GetParam().AfterStart) GetParam().AfterStart(fTree.Path());
  EXPECT_TRUE(WaitUntil([&] { return reports.load() > 0; }));
  // Four more wake-ups of 50 ms, in which the item looks at the ended watch again; a second report
  // would show here.
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(reports.load(), 1);
  EXPECT_TRUE(reportedOnMainThread.load());
  EXPECT_TRUE(DebugLogHolds(log, "TQelFileChangeMonitorWorkItem: the watched folder is gone"));
  // The item still holds its path data at this point, as it waits to be cancelled after the
  // report, but the watch is no longer valid.
  EXPECT_FALSE(item->GetPathData()->IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    Gone, FileChangeMonitorGoneTest,
    ::testing::Values(TGoneCase{"Deleted", nullptr, [](const fs::path& tree) { fs::remove(tree / "watched"); }},
                      TGoneCase{"Renamed", nullptr,
                                [](const fs::path& tree) { fs::rename(tree / "watched", tree / "renamed"); }},
                      TGoneCase{"MissingWhenWatchingStarts", [](const fs::path& tree) { fs::remove(tree / "watched"); },
                                nullptr},
                      TGoneCase{"AFileInItsPlaceWhenWatchingStarts",
                                [](const fs::path& tree) {
                                  // Something does exist under the path in this case, but it is no
                                  // folder, and IsMissingFolder counts that as missing too.
                                  fs::remove(tree / "watched");
                                  WriteMonitoredFile(tree / "watched");
                                },
                                nullptr}),
    [](const ::testing::TestParamInfo<TGoneCase>& info) { return std::string(info.param.Name); });

// A folder that is there but cannot be watched for another reason is no
// folder that went away.
TEST_F(FileChangeMonitorTest, AFolderThatCannotBeWatchedIsNotReportedGone) {
  std::atomic<int> reports{0};
  fMonitor.SetOnFolderGone([&](TObject*) { ++reports; });
  // Refuses each watch with an error other than the limit. The state becomes CannotOpen, and as
  // the folder is still found on disk, ReportFolderGone settles the matter without calling the
  // handler.
  fMonitor.SetWatchAdder([](int, const std::string&, std::uint32_t) { return -EACCES; });
  Enable(kNameChanges);
  const auto item = fMonitor.GetWorkItem();
  ASSERT_TRUE(WaitUntil([&] { return item->GetPathData()->GetWatchState() != platform::TChangeWatchState::NotStarted; }));
  // About six wake-ups, enough for a wrong report to arrive before the count is checked.
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(item->GetPathData()->GetWatchState(), platform::TChangeWatchState::CannotOpen);
  EXPECT_EQ(reports.load(), 0);
}

struct TBufferCase {
  const char* Name;
  // Empty stands for a temporary folder, which is made only while the test runs and so cannot be
  // named in the parameter list.
  std::string Path;
  int Bytes;
};

void PrintTo(const TBufferCase& buffer, std::ostream* out) { *out << buffer.Name; }

class PathDataBufferTest : public ::testing::TestWithParam<TBufferCase> {};

TEST_P(PathDataBufferTest, AMountRootReadsLargerBuffers) {
  const testing::TTemporaryFolder folder;
  const std::string path = GetParam().Path.empty() ? folder.Path() : GetParam().Path;
  // Built directly, without a monitor or work item: the buffer size is asked for without listening
  // for changes.
  const auto pathData = New<TPathData>(path, NotifyMask({pcChangeFileName}), false, false);
  EXPECT_EQ(pathData->GetBufferSize(), GetParam().Bytes);
}

// 0x40000 is 262144 bytes (256 KiB) for the mount root, four times the 0x10000, 65536 bytes (64
// KiB), of an ordinary folder.
INSTANTIATE_TEST_SUITE_P(Buffers, PathDataBufferTest,
                         ::testing::Values(TBufferCase{"MountRoot", "/", 0x40000},
                                           TBufferCase{"Folder", "", 0x10000}),
                         [](const ::testing::TestParamInfo<TBufferCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace qel
