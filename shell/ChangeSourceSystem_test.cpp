/*
 * Tests the change source with real folders and the mount comparison with made-up tables. The
 * folder tests run shell commands in temporary folders, then pump the main-thread queue until the
 * notifier's handlers have collected the expected event or five seconds have passed. One uses the
 * notifier's default source, the other hands in a source whose watch adder refuses the folders
 * below. The mount test calls ShellRecordsOfMountChange directly, so it needs neither threads nor
 * mounts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MainThreadQueue.h"
#include "shell/ChangeNotifier.h"
#include "shell/ChangeSource.h"

namespace qel {
namespace {

// The defaulted comparison lets std::find match the event and both paths at once. Path2 is empty
// for events that concern a single path.
struct TSystemSourceEvent {
  TNotificationEvent Event;
  std::string Path1;
  std::string Path2;
  friend bool operator==(const TSystemSourceEvent&, const TSystemSourceEvent&) = default;
};

// A temporary folder that lives as long as the object. Copying is forbidden because two owners
// would both remove the same tree.
class TSystemSourceFolder {
 public:
  TSystemSourceFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "watched-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // The temporary directory may be reached through a symbolic link. The tests compare paths as
    // text, so the resolved form is kept.
    fPath = std::filesystem::canonical(pattern).string();
  }
  ~TSystemSourceFolder() {
    // The overload with an error code does not throw for a file system error, which matters inside
    // a destructor.
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
  }
  TSystemSourceFolder(const TSystemSourceFolder&) = delete;
  TSystemSourceFolder& operator=(const TSystemSourceFolder&) = delete;
  [[nodiscard]] const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

// ASSERT_EQ needs a function that returns void. On failure it leaves this helper only; the calling
// test goes on.
void SystemSourceRun(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

TEST(ChangeSourceSystem, ShellCommandsInAWatchedFolderRaiseBothEvents) {
  TSystemSourceFolder outside;
  TSystemSourceFolder folder;
  const std::string& root = folder.Path();
  TQelShellChangeNotifier notifier;
  std::vector<TSystemSourceEvent> events;
  std::vector<TSystemSourceEvent> itemEvents;
  notifier.SetOnChange([&](TQelShellChangeNotifier&, TNotificationEvent event, const std::string& path1,
                           const std::string& path2) { events.push_back({event, path1, path2}); });
  notifier.SetOnChangePIDL([&](TQelShellChangeNotifier&, TNotificationEvent event,
                               const std::shared_ptr<IItemIdList>& pidl1, const std::shared_ptr<IItemIdList>& pidl2) {
    // Both item lists are dereferenced for every event, so the notifier must supply a second one
    // with an empty path even where only one item is concerned.
    itemEvents.push_back({event, pidl1->Path(), pidl2->Path()});
  });
  notifier.AddPath(root);
  ASSERT_EQ(notifier.RegisteredCount(), 1u);

  // Searches everything collected so far, not just the latest entry, so additional events from the
  // same command do no harm. The step passes only when the path handler and the item handler have
  // both seen the event.
  const auto expectEvent = [&](const TSystemSourceEvent& expected, const std::string& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto seen = [&](const std::vector<TSystemSourceEvent>& list) {
      return std::find(list.begin(), list.end(), expected) != list.end();
    };
    while (!(seen(events) && seen(itemEvents)) && std::chrono::steady_clock::now() < deadline) {
      // The pump waits in slices of 20 ms, so the loop notices an arrived event soon and still
      // keeps to its deadline.
      PumpMainThreadQueue(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen(events)) << step << ": no path event " << expected.Path1;
    EXPECT_TRUE(seen(itemEvents)) << step << ": no item event " << expected.Path1;
  };

  SystemSourceRun("touch '" + root + "/a.txt'");
  expectEvent({TNotificationEvent::neFileCreate, root + "/a.txt", ""}, "touch");
  SystemSourceRun("mkdir '" + root + "/sub'");
  expectEvent({TNotificationEvent::neFolderCreate, root + "/sub", ""}, "mkdir");
  // The folder sub was created after the watch began, so this event shows that new folders below
  // are watched too. Waiting for the mkdir event first keeps the two steps apart.
  SystemSourceRun("touch '" + root + "/sub/deep.txt'");
  expectEvent({TNotificationEvent::neFileCreate, root + "/sub/deep.txt", ""}, "touch below");
  SystemSourceRun("sh -c 'echo x >> \"" + root + "/a.txt\"'");
  expectEvent({TNotificationEvent::neFileChange, root + "/a.txt", ""}, "write");
  SystemSourceRun("chmod 600 '" + root + "/a.txt'");
  expectEvent({TNotificationEvent::neAttributesChange, root + "/a.txt", ""}, "chmod");
  // A move with both ends inside the tree must arrive as one rename that carries the old and the
  // new path.
  SystemSourceRun("mv '" + root + "/a.txt' '" + root + "/sub/b.txt'");
  expectEvent({TNotificationEvent::neFileRename, root + "/a.txt", root + "/sub/b.txt"}, "mv inside");
  // With only one end inside the tree there is no pair to report: moving out counts as a deletion,
  // and moving back in as a creation.
  SystemSourceRun("mv '" + root + "/sub/b.txt' '" + outside.Path() + "/b.txt'");
  expectEvent({TNotificationEvent::neFileDelete, root + "/sub/b.txt", ""}, "mv out");
  SystemSourceRun("mv '" + outside.Path() + "/b.txt' '" + root + "/back.txt'");
  expectEvent({TNotificationEvent::neFileCreate, root + "/back.txt", ""}, "mv in");
  SystemSourceRun("rm '" + root + "/back.txt'");
  expectEvent({TNotificationEvent::neFileDelete, root + "/back.txt", ""}, "rm");
}

TEST(ChangeSourceSystem, ARefusedWatchBelowKeepsTheTopFolder) {
  TSystemSourceFolder folder;
  // The subfolders must exist before AddPath, so that the recursive start has folders to be
  // refused for.
  std::filesystem::create_directories(folder.Path() + "/a/b");
  // The kernel's limit: one watch per process, so the folders below are refused.
  const std::string top = folder.Path();
  // Only the top path gets a real watch. The recursive try fails at a folder below, and the second
  // try, which is not recursive, asks for the top alone and succeeds.
  auto source = CreateSystemChangeSource([top](int handle, const std::string& path, std::uint32_t mask) {
    return path == top ? platform::AddInotifyWatch(handle, path, mask) : -28;  // ENOSPC
  });
  // Taken before the move, since the notifier owns the source afterwards. The reference is valid
  // while the notifier lives.
  TChangeSourceBase& sourceRef = *source;
  TQelShellChangeNotifier notifier(true, std::move(source));
  std::vector<std::string> created;
  notifier.SetOnChange([&](TQelShellChangeNotifier&, TNotificationEvent event, const std::string& path1,
                           const std::string&) {
    if (event == TNotificationEvent::neFileCreate) created.push_back(path1);
  });
  notifier.AddPath(folder.Path());
  // The reduced watch still counts as a registration; a failed start would make the wait below
  // pointless.
  ASSERT_EQ(sourceRef.RegistrationCount(), 1u);
  SystemSourceRun("touch '" + folder.Path() + "/top.txt'");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (created.empty() && std::chrono::steady_clock::now() < deadline) {
    PumpMainThreadQueue(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(created, std::vector<std::string>{folder.Path() + "/top.txt"});
}

// The root is in both tables and gives nothing. /media/old is gone and removable, so media is
// removed; /media/stick is new and removable, so media is inserted; /mnt/disk is new and not
// removable, so a drive is added. /proc disappears without a record. The removal comes before the
// additions.
TEST(ChangeSourceSystem, MountChangesBecomeDriveAndMediaRecords) {
  const auto mount = [](const char* point, unsigned minor, const char* type = "ext4") {
    platform::TMountEntry entry;
    entry.Major = 8;
    entry.Minor = minor;
    entry.MountPoint = point;
    entry.FileSystemType = type;
    entry.Source = "/dev/sdx";
    return entry;
  };
  const std::vector<platform::TMountEntry> before{mount("/", 1), mount("/media/old", 2), mount("/proc", 0, "proc")};
  const std::vector<platform::TMountEntry> after{mount("/", 1), mount("/media/stick", 3), mount("/mnt/disk", 4)};
  // The predicate judges by mount point, so no real device is looked up for the invented numbers.
  const auto records = ShellRecordsOfMountChange(
      before, after, [](const platform::TMountEntry& entry) { return entry.MountPoint.starts_with("/media/"); });
  std::vector<std::pair<std::uint32_t, std::string>> seen;
  for (const TShellChangeRecord& record : records) seen.emplace_back(record.EventCode, record.Item1->Path());
  const std::vector<std::pair<std::uint32_t, std::string>> expected{
      {shcne::kMediaRemoved, "/media/old"}, {shcne::kMediaInserted, "/media/stick"}, {shcne::kDriveAdd, "/mnt/disk"}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace qel
