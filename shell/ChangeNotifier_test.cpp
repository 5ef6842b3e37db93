/*
 * Exercises the code table and the change notifier, from raw record to reported event. Most tests
 * use a fixture that puts a notifier over a fake source: a raised record goes into the main-thread
 * queue, the pump delivers it to the notifier, and what the notifier reports is collected for
 * checking. Time comes from a counter the test advances, and watches are counted in an object
 * shared with the source, so the count can still be read after the notifier is destroyed. Nothing
 * is delivered until the queue is pumped, so each check of an event follows a pump.
 */
#include "shell/ChangeNotifier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/files/File.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

struct TNotifierTestEvent {
  TNotificationEvent Event;
  std::string Path1;
  std::string Path2;
};

// A temporary folder removed with everything in it.
class TNotifierTestFolder {
 public:
  TNotifierTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "notifier-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer rather than
    // a constant.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // Resolves symbolic links in the temporary path, so that the tests can compare paths as plain
    // strings.
    fPath = std::filesystem::canonical(pattern).string();
  }
  ~TNotifierTestFolder() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
  }
  // A copy would delete the folder while the other object still uses it.
  TNotifierTestFolder(const TNotifierTestFolder&) = delete;
  TNotifierTestFolder& operator=(const TNotifierTestFolder&) = delete;
  [[nodiscard]] const std::string& Path() const { return fPath; }
  [[nodiscard]] std::string operator/(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

// Counts the watches in force across every source it made.
struct TNotifierTestWatches {
  int Live = 0;
};

// A source without any system watch: it only counts starts and stops. Its destructor disconnects
// but stops nothing, so Live falls back to 0 only when each registration has been deregistered.
class TNotifierTestSource final : public TChangeSourceBase {
 public:
  explicit TNotifierTestSource(std::shared_ptr<TNotifierTestWatches> watches) : fWatches(std::move(watches)) {}
  ~TNotifierTestSource() override { Disconnect(); }
  TNotifierTestSource(const TNotifierTestSource&) = delete;
  TNotifierTestSource& operator=(const TNotifierTestSource&) = delete;

 protected:
  bool StartWatch(std::uint64_t, const TRegistration&) override {
    ++fWatches->Live;
    return true;
  }
  void StopWatch(std::uint64_t) override { --fWatches->Live; }

 private:
  std::shared_ptr<TNotifierTestWatches> fWatches;
};

// A notifier over a fake source whose records the test raises, with the
// events it reports and a clock the test sets.
struct TNotifierFixture {
  std::shared_ptr<TNotifierTestWatches> Watches = std::make_shared<TNotifierTestWatches>();
  // Owned by Notifier, and valid only as long as it is.
  TNotifierTestSource* Source = nullptr;
  std::unique_ptr<TQelShellChangeNotifier> Notifier;
  std::vector<TNotifierTestEvent> Events;
  // Read afresh through the tick source at each request, so adding to it moves the notifier's
  // clock.
  std::uint64_t Ticks = 100000;

  TNotifierFixture() {
    auto source = std::make_unique<TNotifierTestSource>(Watches);
    // The pointer is taken before ownership moves into the notifier.
    Source = source.get();
    Notifier = std::make_unique<TQelShellChangeNotifier>(true, std::move(source));
    Notifier->SetTickSource([this] { return Ticks; });
    Notifier->SetOnChange([this](TQelShellChangeNotifier&, TNotificationEvent event, const std::string& path1,
                                 const std::string& path2) { Events.push_back({event, path1, path2}); });
  }

  // Posts one record and pumps the queue, so the resulting events are in Events on return. An
  // empty path2 leaves Item2 null, as for a change that is not a rename.
  void Raise(std::uint32_t code, const std::string& path1, const std::string& path2 = {}) {
    TShellChangeRecord record;
    record.EventCode = code;
    record.Item1 = TQelItemIdList::CreateSimpleIdList(path1);
    if (!path2.empty()) record.Item2 = TQelItemIdList::CreateSimpleIdList(path2);
    Source->Raise(std::move(record));
    PumpMainThreadQueue();
  }
};

// Covers single codes, both share codes, and values that must stay neUnknown: a code with the
// interrupt bit, two codes joined, 0 and the all-events mask.
TEST(ChangeNotifierCodes, RawCodesDecodeOnlyWhenTheyMatchExactly) {
  struct TCase {
    std::uint32_t Code;
    TNotificationEvent Expected;
  };
  const TCase cases[] = {
      {shcne::kCreate, TNotificationEvent::neFileCreate},
      {shcne::kRenameFolder, TNotificationEvent::neFolderRename},
      {shcne::kFreeSpace, TNotificationEvent::neDriveSpaceChange},
      {shcne::kNetShare, TNotificationEvent::neNetShare},
      {shcne::kNetUnshare, TNotificationEvent::neNetShare},
      {shcne::kAssocChanged, TNotificationEvent::neAssociationChange},
      {shcne::kCreate | shcne::kInterrupt, TNotificationEvent::neUnknown},
      {shcne::kCreate | shcne::kDelete, TNotificationEvent::neUnknown},
      {0, TNotificationEvent::neUnknown},
      {shcne::kAllEvents, TNotificationEvent::neUnknown},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(DecodeShellEvent(test.Code), test.Expected) << std::hex << test.Code;
  }
  // Every event with a code of its own decodes back from it.
  for (int ordinal = 0; ordinal <= static_cast<int>(TNotificationEvent::neImageListChange); ++ordinal) {
    const auto event = static_cast<TNotificationEvent>(ordinal);
    // Shares register two codes at once, 0x600, and that combination decodes to neUnknown, so the
    // round trip cannot hold for them.
    if (event == TNotificationEvent::neNetShare) continue;
    EXPECT_EQ(DecodeShellEvent(ShellEventCodeOf(event)), event) << ordinal;
  }
  // 0x2 for the creation and 0x200 | 0x400 for the shares make 0x602.
  EXPECT_EQ(ShellEventCodesOf({TNotificationEvent::neFileCreate, TNotificationEvent::neNetShare}), 0x602u);
  EXPECT_EQ(ShellEventCodesOf(kDefaultNotificationEvents) & shcne::kInterrupt, 0u);
}

// With no path added, Loaded leaves one registration, the computer folder, whose path is "". The
// first real folder takes its place.
TEST(ChangeNotifier, ComputerFolderWatchLastsUntilTheFirstRealFolder) {
  TNotifierTestFolder folder;
  TNotifierFixture fixture;
  fixture.Notifier->Loaded();
  ASSERT_EQ(fixture.Notifier->Count(), 1);
  EXPECT_EQ(fixture.Source->WatchedPaths(), std::vector<std::string>{""});
  EXPECT_TRUE(fixture.Notifier->Started());

  fixture.Notifier->AddPath(folder.Path());
  fixture.Notifier->AddPath(folder.Path());  // duplicates are left as they are
  EXPECT_EQ(fixture.Notifier->Count(), 1);
  EXPECT_EQ(fixture.Source->WatchedPaths(), std::vector<std::string>{folder.Path()});
  // One live watch shows both that the computer folder's watch was stopped and that the second
  // AddPath started none.
  EXPECT_EQ(fixture.Watches->Live, 1);
}

TEST(ChangeNotifier, AddFromAWorkerRegistersOnTheMainThreadUnlessTheNotifierEnded) {
  TNotifierTestFolder folder;
  const std::shared_ptr<IItemIdList> item = TQelItemIdList::CreateFromPath(folder.Path());
  {
    TNotifierFixture fixture;
    // The thread is joined before the count is read, so a count of 0 means the add is waiting in
    // the queue and not that the worker is still running.
    std::thread([&] { fixture.Notifier->AddItemIdList(item, TNotificationEvents{}); }).join();
    EXPECT_EQ(fixture.Notifier->Count(), 0);
    PumpMainThreadQueue();
    EXPECT_EQ(fixture.Notifier->Count(), 1);
    EXPECT_EQ(fixture.Watches->Live, 1);
  }
  auto watches = std::make_shared<TNotifierTestWatches>();
  {
    TQelShellChangeNotifier notifier(true, std::make_unique<TNotifierTestSource>(watches));
    // The add is queued here, and the notifier is destroyed at the end of the block before any
    // pump runs it.
    std::thread([&] { notifier.AddItemIdList(item, TNotificationEvents{}); }).join();
  }
  PumpMainThreadQueue();  // the queued add finds the notifier gone
  EXPECT_EQ(watches->Live, 0);
}

// The counter outlives the notifier and its source, which lets the test read it after both are
// gone.
TEST(ChangeNotifier, DestructionRemovesEveryWatch) {
  TNotifierTestFolder folder;
  std::filesystem::create_directory(folder / "a");
  auto watches = std::make_shared<TNotifierTestWatches>();
  {
    TQelShellChangeNotifier notifier(true, std::make_unique<TNotifierTestSource>(watches));
    notifier.AddPath(folder.Path());
    notifier.AddPath(folder / "a");
    EXPECT_EQ(watches->Live, 2);
  }
  EXPECT_EQ(watches->Live, 0);
}

TEST(ChangeNotifier, CombinedCodesAreDroppedAndPlainOnesPassed) {
  TNotifierFixture fixture;
  // 0x80000002 matches no single code and decodes to neUnknown, which the notifier does not
  // report.
  fixture.Raise(shcne::kCreate | shcne::kInterrupt, "/data/new.txt");
  EXPECT_TRUE(fixture.Events.empty());
  fixture.Raise(shcne::kCreate, "/data/new.txt");
  // Asserted rather than expected, because the next lines index the first element.
  ASSERT_EQ(fixture.Events.size(), 1u);
  EXPECT_EQ(fixture.Events[0].Event, TNotificationEvent::neFileCreate);
  EXPECT_EQ(fixture.Events[0].Path1, "/data/new.txt");

  // A disabled notifier ignores what arrives; association changes raise no
  // path event.
  fixture.Notifier->SetEnabled(false);
  // Raise pumps before it returns, so this record reaches the notifier while it is still disabled;
  // enabling it afterwards does not bring the record back.
  fixture.Raise(shcne::kCreate, "/data/other.txt");
  fixture.Notifier->SetEnabled(true);
  fixture.Raise(shcne::kAssocChanged, "/data/x");
  EXPECT_EQ(fixture.Events.size(), 1u);
}

// The window is open at its end: a gap of 2999 gives one event, a gap of 3000 gives two. A
// deletion of the same path right after the drive's removal also counts as a duplicate, while a
// media removal does not.
TEST(ChangeNotifier, DuplicateDriveEventsWithinTheWindowGiveOne) {
  struct TCase {
    const char* Name;
    std::uint32_t SecondCode;
    const char* SecondPath;
    std::uint64_t Gap;
    std::size_t Expected;
  };
  const TCase cases[] = {
      {"same mount at once", shcne::kDriveRemoved, "/media/usb", 0, 1},
      {"same mount just inside", shcne::kDriveRemoved, "/media/usb", 2999, 1},
      {"same mount 3,000 ms apart", shcne::kDriveRemoved, "/media/usb", 3000, 2},
      {"another mount", shcne::kDriveRemoved, "/media/disk", 10, 2},
      {"deletion of the same item", shcne::kDelete, "/media/usb", 10, 1},
      {"not duplicate-prone", shcne::kMediaRemoved, "/media/usb", 10, 2},
  };
  for (const TCase& test : cases) {
    // A new fixture for each case, so that no earlier event takes part in the duplicate check.
    TNotifierFixture fixture;
    fixture.Raise(shcne::kDriveRemoved, "/media/usb");
    fixture.Ticks += test.Gap;
    fixture.Raise(test.SecondCode, test.SecondPath);
    EXPECT_EQ(fixture.Events.size(), test.Expected) << test.Name;
  }
  // Another kind of event in between ends the run of duplicates.
  TNotifierFixture fixture;
  fixture.Raise(shcne::kDriveRemoved, "/media/usb");
  fixture.Raise(shcne::kCreate, "/media/usb/a");
  // The clock has not moved since the first removal, so only the creation in between explains why
  // this one is reported too.
  fixture.Raise(shcne::kDriveRemoved, "/media/usb");
  EXPECT_EQ(fixture.Events.size(), 3u);
}

// An update of an existing folder is reported as neFolderUpdate; a path that does not exist stays
// neFileChange.
TEST(ChangeNotifier, FileChangeOfAFolderIsAFolderUpdate) {
  TNotifierTestFolder folder;
  std::filesystem::create_directory(folder / "sub");
  {
    TNotifierFixture fixture;
    fixture.Raise(shcne::kUpdateItem, folder / "sub");
    fixture.Raise(shcne::kUpdateItem, folder.Path() + "/missing.txt");
    ASSERT_EQ(fixture.Events.size(), 2u);
    EXPECT_EQ(fixture.Events[0].Event, TNotificationEvent::neFolderUpdate);
    EXPECT_EQ(fixture.Events[1].Event, TNotificationEvent::neFileChange);
  }
  TNotifierFixture fixture;
  TNotificationEvents filter = kDefaultNotificationEvents;
  // neFileChange stays in the filter, so the silence below shows that the filter is applied to the
  // converted event and not to the raw one.
  filter.Exclude(TNotificationEvent::neFolderUpdate);
  fixture.Notifier->SetEventFilter(filter);
  fixture.Raise(shcne::kUpdateItem, folder / "sub");
  EXPECT_TRUE(fixture.Events.empty());
}

TEST(ChangeNotifier, FreeSpaceIsDecidedByTheFirstMountNamed) {
  TNotifierTestFolder folder;
  std::filesystem::create_directory(folder / "b");
  TNotifierFixture fixture;
  fixture.Notifier->AddPath(folder.Path());
  // Built by hand because the fixture's Raise fills in items and no mount points.
  const auto raise = [&](std::vector<std::string> mounts) {
    TShellChangeRecord record;
    record.EventCode = shcne::kFreeSpace;
    record.MountPoints = std::move(mounts);
    fixture.Source->Raise(std::move(record));
    PumpMainThreadQueue();
  };
  // The watched folder is named second here and first in the last call; only the latter gives an
  // event. An empty list gives none.
  raise({folder / "b", folder.Path()});
  raise({});
  EXPECT_TRUE(fixture.Events.empty());
  raise({folder.Path(), folder / "b"});
  ASSERT_EQ(fixture.Events.size(), 1u);
  EXPECT_EQ(fixture.Events[0].Event, TNotificationEvent::neDriveSpaceChange);
  EXPECT_EQ(fixture.Events[0].Path1, folder.Path());
}

// Follows a file touch through TFile's slot and the broadcast to the fake source, which posts it
// like any other record.
TEST(ChangeNotifier, TheProgramsOwnTouchReachesTheNotifierThroughItsSlot) {
  TNotifierTestFolder folder;
  InstallShellChangeNotifier();
  TNotifierFixture fixture;  // the fake source sees no system change
  fixture.Notifier->AddPath(folder.Path());
  TFile::Touch(folder / "touched.txt", false);
  // Emptied so that file work in later tests does not broadcast. Records already queued are
  // unaffected and arrive with the pump below.
  TFile::SetShellChangeNotifier({});
  PumpMainThreadQueue();
  ASSERT_FALSE(fixture.Events.empty());
  // The folder update is broadcast before the free-space record, so it comes first; whether a
  // second event follows is left open.
  EXPECT_EQ(fixture.Events[0].Event, TNotificationEvent::neFolderUpdate);
  EXPECT_EQ(fixture.Events[0].Path1, folder.Path());
}

}  // namespace
}  // namespace qel
