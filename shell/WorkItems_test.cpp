/*
 * Checks the work items from thread to viewer: the work runs on another thread, and its result has
 * to reach a recording viewer on the main thread. RunOnWorker finishes the work first, and
 * delivery then waits until the test thread pumps its queue through WaitUntil or
 * PumpMainThreadQueue. In that gap a test can terminate an item or drop its viewer. Icon indexes
 * come from a fake image list that the fixture holds for the length of a test. The last test asks
 * the navigator for icons directly, without a work item.
 */
#include "shell/WorkItems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "columns/SystemImageList.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::WaitUntil;

// Records what reached it, and whether on the main thread.
class TRecordingViewer final : public IIconViewer, public IItemIdListViewer, public IDiskSpaceViewer {
 public:
  struct TIcon {
    int Index;
    TQelIconType Type;
    std::int64_t Tag;
    // Lets a whole vector of calls be compared at once, so order, type and tag are checked along
    // with the index.
    bool operator==(const TIcon&) const = default;
  };
  void SetIconIndex(const int index, const TQelIconType iconType, const std::int64_t tag) override {
    Note();
    Icons.push_back({index, iconType, tag});
  }
  void SetResolvedItemIdList(const std::shared_ptr<IItemIdListWorkItem>& workItem) override {
    Note();
    Resolved.push_back(workItem);
  }
  void SetDiskSpace(const std::string& path, const std::int64_t totalBytes, const std::int64_t freeBytes) override {
    Note();
    SpacePath = path;
    Total = totalBytes;
    Free = freeBytes;
  }
  [[nodiscard]] int Calls() const { return fCalls; }

  std::vector<TIcon> Icons;
  std::vector<std::shared_ptr<IItemIdListWorkItem>> Resolved;
  std::string SpacePath;
  std::int64_t Total = 0;
  std::int64_t Free = 0;
  bool AllOnMainThread = true;

 private:
  // One call off the main thread leaves AllOnMainThread false for good. It is also true before the
  // first call, so a test waits for a call before reading it.
  void Note() {
    ++fCalls;
    AllOnMainThread = AllOnMainThread && IsMainThread();
  }
  int fCalls = 0;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// viewer class; a failed comparison then prints values instead of raw bytes.
void PrintTo(const TRecordingViewer::TIcon& icon, std::ostream* out) {
  *out << "{" << icon.Index << ", " << EnumToString(icon.Type) << ", " << icon.Tag << "}";
}

// Fixed answers of the system image list while a test runs.
class TFakeImageList {
 public:
  static constexpr int kFile = 7;
  static constexpr int kFolder = 11;
  static constexpr int kOpenFolder = 12;
  TFakeImageList() {
    TSystemImageListServices services;
    services.IndexFromPath = [](std::string_view, TQelImageListSize) { return kFile; };
    services.FolderIconNumber = [](const bool opened) { return opened ? kOpenFolder : kFolder; };
    SetSystemImageListServices(std::move(services));
  }
  ~TFakeImageList() { SetSystemImageListServices({}); }
  // The services are global and the destructor resets them, so a destroyed copy would take the
  // fixed answers away while the first object is still in use.
  TFakeImageList(const TFakeImageList&) = delete;
  TFakeImageList& operator=(const TFakeImageList&) = delete;
};

const TQelIconTypes kAllIcons{TQelIconType::itNormal, TQelIconType::itSelected, TQelIconType::itOverlay};

// Runs the item's work and its completion the way a pool thread does.
void RunOnWorker(const std::shared_ptr<IWorkItem>& item) {
  // The join blocks the main thread until Finished has returned, so afterwards the work is done
  // but its result still waits for a pump.
  std::thread worker([item] {
    item->SetStatus(TTaskStatus::Running);
    item->DoWork();
    item->SetStatus(TTaskStatus::Completed);
    item->Finished();
  });
  worker.join();
}

class ShellWorkItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(fFolder / "folder");
    fFile = fFolder.WriteFile("file.txt", "text");
    std::filesystem::create_symlink(fFile, fFolder / "link");
  }
  testing::TTemporaryFolder fFolder;
  std::string fFile;
  TFakeImageList fImageList;
};

// An item without a path still answers for the three requested types, with -1 each. The link
// shares the file's index 7 and differs in the overlay alone, 1 against -1.
TEST_F(ShellWorkItemsTest, IconItemsDeliverEachRequestedIndexInOrder) {
  struct Case {
    const char* name;
    std::string path;
    std::vector<TRecordingViewer::TIcon> expected;
  };
  const Case cases[] = {
      {"no path",
       "",
       {{-1, TQelIconType::itNormal, 5}, {-1, TQelIconType::itSelected, 5}, {-1, TQelIconType::itOverlay, 5}}},
      {"file",
       fFile,
       {{TFakeImageList::kFile, TQelIconType::itNormal, 5},
        {TFakeImageList::kFile, TQelIconType::itSelected, 5},
        {-1, TQelIconType::itOverlay, 5}}},
      {"folder",
       fFolder / "folder",
       {{TFakeImageList::kFolder, TQelIconType::itNormal, 5},
        {TFakeImageList::kOpenFolder, TQelIconType::itSelected, 5},
        {-1, TQelIconType::itOverlay, 5}}},
      {"link",
       fFolder / "link",
       {{TFakeImageList::kFile, TQelIconType::itNormal, 5},
        {TFakeImageList::kFile, TQelIconType::itSelected, 5},
        {1, TQelIconType::itOverlay, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto viewer = std::make_shared<TRecordingViewer>();
    const auto item = New<TIconWorkItem>(c.path, kAllIcons, viewer, 5, nullptr);
    RunOnWorker(item->AsWorkItem());
    // The main thread was blocked in the join until now, so an icon recorded here would mean that
    // the worker called the viewer itself.
    EXPECT_TRUE(viewer->Icons.empty()) << "delivered before the main thread ran";
    ASSERT_TRUE(WaitUntil([&] { return viewer->Icons.size() == c.expected.size(); }));
    EXPECT_EQ(viewer->Icons, c.expected);
    EXPECT_TRUE(viewer->AllOnMainThread);
  }
}

TEST_F(ShellWorkItemsTest, AnIconItemAsksOnlyForTheRequestedTypesAndPassesTheResolvedItemOn) {
  const auto viewer = std::make_shared<TRecordingViewer>();
  const auto item = New<TIconWorkItem>(TQelItemIdList::Parse(fFile), TQelIconTypes{TQelIconType::itSelected}, viewer, 9,
                                       nullptr, viewer);
  RunOnWorker(item->AsWorkItem());
  // Two calls: the resolved item and one index, since the same object is passed as both viewers
  // and itSelected is the only type in the set.
  ASSERT_TRUE(WaitUntil([&] { return viewer->Calls() == 2; }));
  ASSERT_EQ(viewer->Resolved.size(), 1U);
  EXPECT_EQ(viewer->Resolved[0]->ItemIdList()->Path(), fFile);
  EXPECT_EQ(viewer->Resolved[0]->GetTag(), 9);
  EXPECT_EQ(viewer->Icons,
            (std::vector<TRecordingViewer::TIcon>{{TFakeImageList::kFile, TQelIconType::itSelected, 9}}));
}

TEST_F(ShellWorkItemsTest, ItemsDeliverOnThePumpedMainThreadAndNothingAfterTerminate) {
  struct Case {
    const char* name;
    // A function per case hides the concrete item type, so the same three scenes run for icon,
    // item and space work. The viewer is an argument because each scene needs a fresh one.
    std::function<std::shared_ptr<IWorkItem>(const std::shared_ptr<TRecordingViewer>&)> make;
  };
  const Case cases[] = {
      {"icon",
       [&](const std::shared_ptr<TRecordingViewer>& viewer) {
         return New<TIconWorkItem>(fFile, kAllIcons, viewer, 1, nullptr)->AsWorkItem();
       }},
      {"item",
       [&](const std::shared_ptr<TRecordingViewer>& viewer) {
         return New<TQelItemIdListWorkItem>(fFile, viewer, 1, nullptr)->AsWorkItem();
       }},
      {"space",
       [&](const std::shared_ptr<TRecordingViewer>& viewer) {
         return New<TCalculateSpaceWorkItem>(fFolder.Path(), viewer, 1, nullptr)->AsWorkItem();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Through the global pool, delivered when the main thread pumps.
      const auto viewer = std::make_shared<TRecordingViewer>();
      const auto item = c.make(viewer);
      TWorkerThreadPool::Instance()->AddWorkItem(item, TPriority::Normal);
      ASSERT_TRUE(WaitUntil([&] { return viewer->Calls() > 0; }));
      EXPECT_TRUE(viewer->AllOnMainThread);
    }
    {
      // Terminated after the work, before the main thread took the result.
      const auto viewer = std::make_shared<TRecordingViewer>();
      const auto item = c.make(viewer);
      RunOnWorker(item);
      // The work has finished and its result is pending, so this checks that Terminate holds back
      // a late delivery, not just work that has yet to start.
      item->Terminate();
      // There is no condition to wait for when nothing should happen, so the queue is pumped for a
      // fixed 50 ms to give a stray delivery its chance.
      PumpMainThreadQueue(std::chrono::milliseconds(50));
      EXPECT_EQ(viewer->Calls(), 0);
    }
    {
      // The viewer went away: nothing is delivered, nothing breaks.
      auto viewer = std::make_shared<TRecordingViewer>();
      const auto item = c.make(viewer);
      RunOnWorker(item);
      // Drops the last strong reference, as the item keeps its viewers as weak pointers. With no
      // viewer left to ask, the check is that the pump gets through without a crash.
      viewer.reset();
      PumpMainThreadQueue(std::chrono::milliseconds(50));
    }
  }
}

TEST_F(ShellWorkItemsTest, AnItemWorkItemResolvesItsPathAndDropsOneThatDoesNotExist) {
  struct Case {
    const char* name;
    std::string path;
    bool checkIfExists;
    std::string expectedPath;
  };
  const Case cases[] = {
      {"existing", fFile, true, fFile},
      {"missing, checked", fFolder / "gone.txt", true, ""},
      {"missing, not checked", fFolder / "gone.txt", false, fFolder / "gone.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto viewer = std::make_shared<TRecordingViewer>();
    RunOnWorker(New<TQelItemIdListWorkItem>(c.path, viewer, 3, nullptr, c.checkIfExists)->AsWorkItem());
    ASSERT_TRUE(WaitUntil([&] { return viewer->Resolved.size() == 1; }));
    // The work item keeps the path it was given even when its item became the null one: for the
    // checked gone.txt, Path() still names the file while the item's own path is empty.
    EXPECT_EQ(viewer->Resolved[0]->Path(), c.path);
    ASSERT_NE(viewer->Resolved[0]->ItemIdList(), nullptr);
    EXPECT_EQ(viewer->Resolved[0]->ItemIdList()->Path(), c.expectedPath);
  }
  // An item handed in is never replaced, even when it is gone.
  const auto viewer = std::make_shared<TRecordingViewer>();
  const auto gone = TQelItemIdList::Parse(fFolder / "gone.txt");
  RunOnWorker(New<TQelItemIdListWorkItem>(gone, viewer, 3, nullptr, true)->AsWorkItem());
  ASSERT_TRUE(WaitUntil([&] { return viewer->Resolved.size() == 1; }));
  // Compares pointers: the viewer gets the very object that was handed in, although checkIfExists
  // is true and the file is missing.
  EXPECT_EQ(viewer->Resolved[0]->ItemIdList(), gone);
}

TEST_F(ShellWorkItemsTest, ASpaceItemGivesTheVolumesFiguresOrMinusOne) {
  const auto viewer = std::make_shared<TRecordingViewer>();
  RunOnWorker(New<TCalculateSpaceWorkItem>(fFolder.Path(), viewer, 2, nullptr)->AsWorkItem());
  ASSERT_TRUE(WaitUntil([&] { return viewer->Calls() == 1; }));
  EXPECT_EQ(viewer->SpacePath, fFolder.Path());
  EXPECT_GT(viewer->Total, 0);
  EXPECT_GE(viewer->Free, 0);
  EXPECT_LE(viewer->Free, viewer->Total);

  // Both start at 0, so the -1 below has to be written by the call. The existing parent folder
  // must not be answered for in place of the missing path.
  std::int64_t total = 0;
  std::int64_t free = 0;
  TCalculateSpaceWorkItem::CalculateDriveSpace(fFolder / "no/such/folder", total, free);
  EXPECT_EQ(total, -1);
  EXPECT_EQ(free, -1);
}

TEST_F(ShellWorkItemsTest, TheNavigatorTellsIconsAndOverlaysOfItsObject) {
  struct Case {
    const char* name;
    std::string path;
    int icon;
    int selected;
    int overlay;
  };
  const Case cases[] = {
      {"file", fFile, TFakeImageList::kFile, TFakeImageList::kFile, -1},
      {"folder", fFolder / "folder", TFakeImageList::kFolder, TFakeImageList::kOpenFolder, -1},
      {"link", fFolder / "link", TFakeImageList::kFile, TFakeImageList::kFile, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaneview paneview(c.path);
    EXPECT_EQ(paneview.GetIconNumber(), c.icon);
    EXPECT_EQ(paneview.GetSelectedIconNumber(), c.selected);
    EXPECT_EQ(paneview.GetOverlayIndex(), c.overlay);
  }
  // Without an object there is no overlay, while the desktop icon needs none and takes the closed
  // folder's number, 11.
  TPaneview empty;
  EXPECT_EQ(empty.GetOverlayIndex(), -1);
  EXPECT_EQ(empty.GetDesktopIconIndex(), TFakeImageList::kFolder);
}

}  // namespace
}  // namespace qel
