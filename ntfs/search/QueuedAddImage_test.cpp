// Locations added without the caller waiting: the root is made on a worker,
// a search started meanwhile waits for it, a removal or a cancel before the
// add ends leaves no root, and the caller hears of the root or the error on
// the main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "enumerators/EnumeratorFactory.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/NameSearchTesting.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/locator/ServiceLocator.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// A registry whose questions about a new place do not end until the test
// lets them, as a volume or a server that is slow to answer.
class TSlowPlaceRoots : public TMftRoots {
 public:
  std::shared_ptr<IHierarchicalRoot> CreateRoot(const std::string& pPath,
                                                const std::shared_ptr<IScanRoots>& pOwner) const override {
    std::unique_lock lock(fLock);
    ++fAsked;
    fChanged.notify_all();
    fChanged.wait(lock, [this] { return fAnswering; });
    lock.unlock();
    auto root = TMftRoots::CreateRoot(pPath, pOwner);
    lock.lock();
    fMade.push_back(root);
    return root;
  }
  // Questions from now on wait for Answer.
  void Hold() {
    const std::lock_guard lock(fLock);
    fAnswering = false;
  }
  void Answer() {
    const std::lock_guard lock(fLock);
    fAnswering = true;
    fChanged.notify_all();
  }
  // False when no question came within 30 s.
  bool WaitUntilAsked(int pCount) const {
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, 30s, [&] { return fAsked >= pCount; });
  }
  int Asked() const {
    const std::lock_guard lock(fLock);
    return fAsked;
  }
  std::vector<std::shared_ptr<IHierarchicalRoot>> Made() const {
    const std::lock_guard lock(fLock);
    return fMade;
  }

 private:
  mutable std::mutex fLock;
  mutable std::condition_variable fChanged;
  mutable int fAsked = 0;
  mutable std::vector<std::shared_ptr<IHierarchicalRoot>> fMade;
  bool fAnswering = false;
};

// What the caller heard, on the main thread.
struct TAddHeard {
  int Calls = 0;
  std::shared_ptr<IHierarchicalRoot> Root;
  std::exception_ptr Error;
  IMftSearch::TImageAdded Listener() {
    return [this](const std::shared_ptr<IHierarchicalRoot>& root, std::exception_ptr error) {
      EXPECT_TRUE(IsMainThread());
      ++Calls;
      Root = root;
      Error = std::move(error);
    };
  }
};

// Runs the main thread's queue until the condition holds (30 s at most).
template <class TCondition>
bool PumpUntil(TCondition pCondition) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!pCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpMainThreadQueue(5ms);
  }
  return true;
}

std::vector<std::string> QueuedAddHitNames() {
  std::vector<std::string> names;
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray()) names.push_back(hit->GetObjectName());
  std::sort(names.begin(), names.end());
  return names;
}

class QueuedAddImage : public ::testing::Test {
 protected:
  QueuedAddImage() {
    RegisterProgramEnumerators();
    RegisterMftServices();
    TQelGlobalContainer::Build();
    std::filesystem::create_directories(fTop + "/sub/report-folder");
    std::ofstream(fTop + "/sub/report.txt") << "report";
    std::ofstream(fTop + "/notes.txt") << "notes";
    TBaseSearchWorkItem::ResultList()->Clear();
  }
  ~QueuedAddImage() override {
    fRoots->Answer();
    if (fSearch) {
      fSearch->DiscardSearch();
      fSearch->Dispose();
    }
    // The workers that still hold the engine end before the registry goes.
    const std::weak_ptr<TMftSearch> engine = fSearch;
    fSearch.reset();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!engine.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    fRoots->Dispose();
    PumpMainThreadQueue();
  }

  testing::TScopedSizeArrayOptions fOptions;
  const testing::TTemporaryFolder fFolder;
  const std::string fTop = fFolder / "top";
  const std::shared_ptr<TSlowPlaceRoots> fRoots = New<TSlowPlaceRoots>();
  std::shared_ptr<TMftSearch> fSearch = New<TMftSearch>(fRoots);
};

// The window adds a location and the user searches at once (or the command
// line names both): the add returns while the place has not answered, and
// the search lists the location's files once it has.
TEST_F(QueuedAddImage, ASearchStartedWhileTheLocationIsAddedFindsItsFiles) {
  TAddHeard heard;
  const auto started = std::chrono::steady_clock::now();
  fSearch->QueueAddImage(fTop, heard.Listener());
  fSearch->StartSearch(testing::NameContainsRequest("report", fTop));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  ASSERT_TRUE(fRoots->WaitUntilAsked(1));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);
  EXPECT_EQ(fRoots->GetCount(), 0);

  fRoots->Answer();
  ASSERT_TRUE(PumpUntil([&] { return heard.Calls > 0; }));
  ASSERT_TRUE(testing::WaitForSearchFinished(*fSearch));
  EXPECT_EQ(QueuedAddHitNames(), (std::vector<std::string>{"report-folder", "report.txt"}));
  EXPECT_EQ(heard.Calls, 1);
  EXPECT_FALSE(heard.Error);
  ASSERT_NE(heard.Root, nullptr);
  EXPECT_EQ(heard.Root, fRoots->GetRootForPath(fTop));
}

// One location asked for twice before the first answer is one root, and both
// callers hear of it; so is one added again after a removal that came first.
TEST_F(QueuedAddImage, OneLocationAskedForTwiceIsOneRoot) {
  for (const bool removedBetween : {false, true}) {
    SCOPED_TRACE(removedBetween ? "removed between the adds" : "added twice");
    TAddHeard first, second;
    fRoots->Hold();
    fSearch->QueueAddImage(fTop, first.Listener());
    if (removedBetween) fSearch->RemoveImage(fTop, true);
    fSearch->QueueAddImage(fTop + "/", second.Listener());
    fRoots->Answer();
    ASSERT_TRUE(PumpUntil([&] { return second.Calls > 0; }));
    PumpMainThreadQueue(50ms);
    EXPECT_EQ(first.Calls, removedBetween ? 0 : 1);
    EXPECT_EQ(second.Calls, 1);
    EXPECT_EQ(fRoots->GetCount(), 1);
    EXPECT_EQ(second.Root, fRoots->GetRootForPath(fTop));
    if (!removedBetween) {
      EXPECT_EQ(first.Root, second.Root);
    }
    fSearch->RemoveImage(fTop, true);
    EXPECT_EQ(fRoots->GetCount(), 0);
  }
}

// The user unticks the location before its place answered: no root stays,
// the caller hears nothing, and a search that waited for it does not wait on.
TEST_F(QueuedAddImage, ALocationRemovedBeforeItsAddEndedIsNotAdded) {
  TAddHeard heard;
  fSearch->QueueAddImage(fTop, heard.Listener());
  fSearch->StartSearch(testing::NameContainsRequest("report", fTop));
  ASSERT_TRUE(fRoots->WaitUntilAsked(1));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);

  fSearch->RemoveImage(fTop, false);
  EXPECT_NE(fSearch->GetState(), TSearchState::ssInitializing);
  fRoots->Answer();
  // The worker makes the root (the registry has it for a moment) and takes it out.
  ASSERT_TRUE(PumpUntil([&] {
    const auto made = fRoots->Made();
    return made.size() == 1 && HasState(made.front()->GetState(), rsDisposed);
  }));
  PumpMainThreadQueue(100ms);
  EXPECT_EQ(fRoots->GetCount(), 0);
  EXPECT_EQ(heard.Calls, 0);
  EXPECT_EQ(fRoots->Asked(), 1);
}

// A place no root class serves: the caller hears the error, and a search over
// it ends instead of waiting.
TEST_F(QueuedAddImage, AnErrorOfTheAddReachesTheCaller) {
  fRoots->Answer();
  TAddHeard heard;
  const std::string unsupported = "nosuchscheme://server/share";
  fSearch->QueueAddImage(unsupported, heard.Listener());
  fSearch->StartSearch(testing::NameContainsRequest("report", unsupported));
  ASSERT_TRUE(PumpUntil([&] { return heard.Calls > 0; }));
  EXPECT_EQ(heard.Root, nullptr);
  ASSERT_TRUE(heard.Error);
  EXPECT_THROW(std::rethrow_exception(heard.Error), ENotSupportedException);
  EXPECT_EQ(fRoots->GetCount(), 0);
  EXPECT_NE(fSearch->GetState(), TSearchState::ssInitializing);
}

// The window closes while a place has not answered: the add is given up, the
// root made afterwards is taken out and disposed, and nothing is left behind
// (the sanitizer build checks for leaks when the program ends).
TEST_F(QueuedAddImage, AnAddCancelledAtExitLeavesNoRoot) {
  TAddHeard heard;
  fSearch->QueueAddImage(fTop, heard.Listener());
  ASSERT_TRUE(fRoots->WaitUntilAsked(1));
  fSearch->CancelImageAdds();
  fSearch->Dispose();
  const std::weak_ptr<TMftSearch> engine = fSearch;
  fSearch.reset();

  fRoots->Answer();
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!engine.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(engine.expired());
  PumpMainThreadQueue(50ms);
  EXPECT_EQ(heard.Calls, 0);
  EXPECT_EQ(fRoots->GetCount(), 0);
  ASSERT_EQ(fRoots->Made().size(), 1U);
  EXPECT_TRUE(HasState(fRoots->Made().front()->GetState(), rsDisposed));
}

}  // namespace
}  // namespace qel
