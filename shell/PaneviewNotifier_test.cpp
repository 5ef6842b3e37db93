/*
 * Checks what a navigator hands to a change notifier through CopyTo, and whether Next with a
 * notifier lists at once or in the background. The first two tests use real temporary directories,
 * the last a fake desktop folder whose listing can be held back. The enumeration starter and the
 * desktop source are shared by the whole process, so a test that replaces one puts it back before
 * its final checks.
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
#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListTesting.h"
#include "shell/ShellFolderTesting.h"
#include "shell/ItemIdListCollection.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

// Owns a temporary directory holding "one" and "two" and removes it at the end. Copying is deleted
// because a copy's destructor would remove the tree while the other still uses it.
class TPaneviewNotifierFolder {
 public:
  TPaneviewNotifierFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable string; afterwards it
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "navnotify-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fPath = std::filesystem::canonical(pattern).string();
    for (const char* name : {"one", "two"}) std::filesystem::create_directory(fPath + "/" + name);
  }
  ~TPaneviewNotifierFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
  }
  TPaneviewNotifierFolder(const TPaneviewNotifierFolder&) = delete;
  TPaneviewNotifierFolder& operator=(const TPaneviewNotifierFolder&) = delete;
  [[nodiscard]] const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

std::unique_ptr<TQelShellChangeNotifier> PaneviewNotifierFake() {
  return std::make_unique<TQelShellChangeNotifier>(true, std::make_unique<TChangeSourceBase>());
}

// Covers the branches of CopyTo in turn: an object alone, a folder alone, then a filled
// collection, which is asked first and so hides the object.
TEST(PaneviewNotifier, CopyToWatchesWhatTheNavigatorStandsOn) {
  TPaneviewNotifierFolder folder;
  const std::string one = folder.Path() + "/one";
  const std::string two = folder.Path() + "/two";
  {  // the object
    TPaneview navigator(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(one)));
    auto notifier = PaneviewNotifierFake();
    navigator.CopyTo(*notifier);
    EXPECT_EQ(notifier->GetDirectories(), std::vector<std::string>{one});
  }
  {  // the folder, without an object
    TPaneview navigator;
    navigator.SetFolder(folder.Path());
    auto notifier = PaneviewNotifierFake();
    navigator.CopyTo(*notifier);
    EXPECT_EQ(notifier->GetDirectories(), std::vector<std::string>{folder.Path()});
  }
  {  // the several objects win over the object
    TPaneview navigator(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(one)));
    navigator.MultiObjects()->Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(two)));
    auto notifier = PaneviewNotifierFake();
    navigator.CopyTo(*notifier);
    EXPECT_EQ(notifier->GetDirectories(), std::vector<std::string>{two});
  }
  // The collection watches every item in order.
  TItemIdListCollection collection;
  // Added as two, then one, so a sorted result would not match.
  collection.Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(two)));
  collection.Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(one)));
  auto notifier = PaneviewNotifierFake();
  collection.CopyTo(*notifier);
  EXPECT_EQ(notifier->GetDirectories(), (std::vector<std::string>{two, one}));
}

TEST(PaneviewNotifier, NextWithANotifierListsALocalFolderAtOnce) {
  TPaneviewNotifierFolder folder;
  int started = 0;
  // Counts its calls and returns no work item. Were it called, Next would return sbnAsync, the
  // loop would end at once and names would stay empty.
  TPaneview::SetFolderEnumerationStarter([&](TQelShellChangeNotifier&, TPaneview&) {
    ++started;
    return std::shared_ptr<IWorkItem>();
  });
  TPaneview navigator;
  navigator.SetFolder(folder.Path());
  auto notifier = PaneviewNotifierFake();
  std::vector<std::string> names;
  while (navigator.Next(notifier.get()) == TEnumResult::sbnOK) names.push_back(navigator.GetObjectName());
  // An empty starter makes Next fall back to the built-in one, and drops the lambda that refers to
  // the local counter.
  TPaneview::SetFolderEnumerationStarter({});
  // Directory order is unspecified, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(started, 0);  // a local folder is not slow
}

// A folder whose first listing hangs is listed in the background: its items
// and the end of the listing reach the notifier's handler on the main thread.
TEST(PaneviewNotifier, ASlowFolderIsListedInTheBackgroundToTheNotifiersHandler) {
  const auto desktop = std::make_shared<testing::TFakeShellFolder>(
      std::vector<testing::TFakeShellFolder::TChild>{{"a", SFGAO_FOLDER}, {"b", 0}});
  SetDesktopFolderSource([desktop]() -> std::shared_ptr<IInterface> { return desktop; });
  ReleaseDesktopFolder();
  const auto trial = desktop->HoldNext(testing::TFakeFolderCall::Enumerate);

  // The desktop, as a folder slow to reach, so that a trial listing decides.
  const auto slow = std::make_shared<testing::TQueryTestItem>(TQelItemIdList::Create(TItemIdList{}));
  slow->Slow = true;
  TPaneview navigator;
  navigator.SetFolderIdList(slow);
  auto notifier = PaneviewNotifierFake();
  std::vector<std::string> events;
  // Must be set before Next: the built-in starter copies the handler when the work item is
  // created, and one set later would not be used.
  notifier->SetOnChangePIDL([&events](TQelShellChangeNotifier&, const TNotificationEvent event,
                                      const std::shared_ptr<IItemIdList>& item, const std::shared_ptr<IItemIdList>&) {
    EXPECT_TRUE(IsMainThread());
    // A child is one id below the desktop; the listing's end names the folder.
    events.push_back(EnumToString(event) + " " + std::to_string(item->Depth()));
  });
  EXPECT_EQ(navigator.Next(notifier.get()), TEnumResult::sbnAsync);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Events arrive only while this thread pumps its queue. The ten-second deadline turns a missing
  // nePopulated into a failed check instead of an endless wait.
  while ((events.empty() || !events.back().starts_with("nePopulated")) && std::chrono::steady_clock::now() < deadline)
    PumpMainThreadQueue(std::chrono::milliseconds(20));
  // Released only after the wait, so the events above did not depend on the held listing
  // finishing.
  trial->Release();
  SetDesktopFolderSource({});
  ReleaseDesktopFolder();
  ASSERT_EQ(events.size(), 3u);
  // Children "a" and "b" each give one event at depth 1, then the end of the listing names the
  // desktop itself at depth 0.
  EXPECT_EQ(events, (std::vector<std::string>{"neAsyncResult 1", "neAsyncResult 1", "nePopulated 0"}));
}

}  // namespace
}  // namespace qel
