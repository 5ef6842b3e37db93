/*
 * Checks how a presenter filters element notifications and gathers them into delayed status
 * updates. Showing an object with Update subscribes the presenter to that object's root; a Notify
 * on the root then passes the filters, reaches DoUpdateElement and schedules one UpdateStatus for
 * the interval. TPresenterCounting counts at both ends of this path. Tests that expect an update
 * process events until it arrives, and tests that expect none sleep for longer than
 * kPresenterUpdateInterval.
 */
#include "ui/views/Presenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/ConcurrentTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/PresenterTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TObservedRoot;
using enum TElementOperation;

// Counts the status updates and the notifications that reach DoUpdateElement.
class TPresenterCounting final : public TDiskSpaceManagementPresenter<IHierarchicalObject> {
 public:
  TPresenterCounting() : TDiskSpaceManagementPresenter(nullptr, presenter_ids::Results) {}

  // Only records the call. The level is stored before the count goes up, so a waiting test that
  // sees the new count also sees its level.
  void UpdateStatus(TUpdateLevel pUpdateLevel) override {
    LastLevel = pUpdateLevel;
    ++StatusUpdates;
  }
  // Counts before it forwards, so Reached tells what passed the filters in front of this method,
  // whether or not the base then schedules a run.
  void DoUpdateElement(const std::shared_ptr<IHierarchicalObject>& pObject, TElementOperation pOperation) override {
    ++Reached;
    TDiskSpaceManagementPresenter::DoUpdateElement(pObject, pOperation);
  }
  // Keeps the shown object when Dispose drops it, so that only the
  // cancellation stands between a pending run and UpdateStatus.
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pLevel) override {
    if (KeepObjectOnDispose && IsCancellationRequested()) return;
    TDiskSpaceManagementPresenter::Update(pToDisplay, pLevel);
  }
  using TDiskSpaceManagementPresenter::Update;

  // Atomic, since the burst test notifies from four threads at once.
  std::atomic<int> StatusUpdates{0};
  std::atomic<int> Reached{0};
  std::atomic<TUpdateLevel> LastLevel{TUpdateLevel::ualRepaint};
  bool KeepObjectOnDispose = false;
};

// Each test starts with a presenter that shows nothing, so it has to call Update with an object
// before notifications from fRoot can arrive. fFolder is made from fRoot and must stay declared
// after it.
class PresenterTest : public ::testing::Test {
 protected:
  // Some tests have disposed the presenter themselves by now, so Dispose has to bear a second
  // call.
  void TearDown() override { fPresenter->Dispose(); }

  // No status update arrives within a little more than the interval.
  void ExpectNoStatusUpdate() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPresenterUpdateInterval + 300));
    // Compares with zero, not with an earlier count, so it only fits tests in which no update has
    // happened yet.
    EXPECT_EQ(fPresenter->StatusUpdates.load(), 0);
  }

  const std::shared_ptr<TObservedRoot> fRoot = TObservedRoot::Create("/data");
  const std::shared_ptr<testing::TFakeResultObject> fFolder = fRoot->Top()->AddFolder("docs");
  const std::shared_ptr<TPresenterCounting> fPresenter = New<TPresenterCounting>();
};

// Four threads send 200 additions each and one change follows: 801 notifications within one
// interval, and one status update.
TEST_F(PresenterTest, BurstFromSeveralThreadsGivesOneFullStatusUpdate) {
  fPresenter->Update(fFolder, TUpdateLevel::ualFull);
  const auto file = fFolder->AddFile("a.txt");
  const auto start = std::chrono::steady_clock::now();
  testing::RunConcurrently(4, [&](int) {
    for (int i = 0; i < 200; ++i) fRoot->Notify(file, tvoAdd);
  });
  fRoot->Notify(file, tvoChanged);
  // The burst has to fit into one interval. On a machine too slow for that, a second update would
  // be legitimate and the expected count of 1 would prove nothing, so the test stops here.
  ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kPresenterUpdateInterval));

  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->StatusUpdates.load() > 0; }, 5s));
  std::this_thread::sleep_for(std::chrono::milliseconds(kPresenterUpdateInterval + 300));
  EXPECT_EQ(fPresenter->StatusUpdates.load(), 1);
  EXPECT_EQ(fPresenter->LastLevel.load(), TUpdateLevel::ualFull);

  // The slot is free again: the next burst is one more update.
  fRoot->Notify(file, tvoChanged);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->StatusUpdates.load() == 2; }, 5s));
}

TEST_F(PresenterTest, RemovalOfTheShownObjectDropsItAtOnceAndSchedulesNothing) {
  fPresenter->Update(fFolder, TUpdateLevel::ualFull);
  fRoot->Notify(fFolder, tvoRemove);
  EXPECT_EQ(fPresenter->GetCurrentHierarchicalObject(), nullptr);
  // With nothing shown there is no root to follow, so the subscription goes together with the
  // object.
  EXPECT_EQ(fRoot->ObserverCount(), 0U);
  // Had the removal scheduled a run, the object shown meanwhile would get it.
  const auto other = fRoot->Top()->AddFolder("other");
  fPresenter->Update(other, TUpdateLevel::ualFull);
  ExpectNoStatusUpdate();
}

TEST_F(PresenterTest, DisposeCancelsThePendingRun) {
  fPresenter->KeepObjectOnDispose = true;
  fPresenter->Update(fFolder, TUpdateLevel::ualFull);
  // Schedules the run that Dispose has to cancel before the interval is over.
  fRoot->Notify(fFolder, tvoChanged);
  fPresenter->Dispose();
  ExpectNoStatusUpdate();
}

TEST_F(PresenterTest, ARunScheduledForAPresenterThatIsGoneDoesNothing) {
  // A local presenter, because the fixture's own reference to fPresenter would keep that one
  // alive.
  auto presenter = New<TPresenterCounting>();
  presenter->Update(fFolder, TUpdateLevel::ualFull);
  // An operation in place of a level makes this a notification, handed to the presenter directly
  // instead of through the root.
  presenter->Update(fFolder, tvoChanged);
  const std::weak_ptr<TPresenterCounting> weak = presenter;
  presenter->Dispose();
  presenter.reset();
  // The scheduled run holds the presenter weakly only.
  EXPECT_TRUE(weak.expired());
  // Lets the run come due after the presenter is gone. Nothing is left to count, so the test
  // passes by reaching its end.
  std::this_thread::sleep_for(std::chrono::milliseconds(kPresenterUpdateInterval + 300));
}

TEST_F(PresenterTest, WhichNotificationsReachThePresenter) {
  const auto shown = fFolder->AddFile("shown.txt");
  const auto inBranch = fFolder->AddFile("inside.txt");
  const auto outside = fRoot->Top()->AddFile("outside.txt");
  struct TCase {
    TReactOnElementsConfiguration Configuration;
    std::shared_ptr<IHierarchicalObject> Current, Notified;
    bool Reaches;
  };
  // "inside.txt" lies below the shown folder "docs" and passes the branch test; "outside.txt" lies
  // beside that folder and does not. CurrentElementOnly accepts just the shown object, not its
  // sibling in the same folder.
  const std::vector<TCase> cases{
      {TReactOnElementsConfiguration::None, shown, shown, false},
      {TReactOnElementsConfiguration::All, shown, outside, true},
      {TReactOnElementsConfiguration::CurrentElementOnly, shown, shown, true},
      {TReactOnElementsConfiguration::CurrentElementOnly, shown, inBranch, false},
      {TReactOnElementsConfiguration::CurrentBranchOnly, fFolder, inBranch, true},
      {TReactOnElementsConfiguration::CurrentBranchOnly, fFolder, outside, false},
      // Without an object shown there is no branch to test against.
      {TReactOnElementsConfiguration::CurrentBranchOnly, nullptr, outside, true},
  };
  for (const auto& c : cases) {
    // A new presenter for each case starts with Reached at 0, so a count of 1 can only come from
    // this case's notification.
    const auto presenter = New<TPresenterCounting>();
    presenter->SetUpdateOnElements(c.Configuration);
    presenter->Update(c.Current, TUpdateLevel::ualFull);
    presenter->Update(c.Notified, tvoChanged);
    EXPECT_EQ(presenter->Reached.load() == 1, c.Reaches)
        << EnumToString(c.Configuration) << " "
        << (c.Notified ? c.Notified->GetFullPath() : "");
    // TearDown knows only fPresenter, so this one has to be disposed here.
    presenter->Dispose();
  }
}

TEST_F(PresenterTest, AScanningRootLetsOnlyTheFinishedNotificationThrough) {
  fPresenter->Update(fFolder, TUpdateLevel::ualFull);
  // Adds the scanning bit and keeps the other state bits as they are.
  fRoot->SetState(fRoot->GetState() | RootStateBit(rsScanning));
  for (const auto operation : {tvoAdd, tvoRemove, tvoChanged}) fRoot->Notify(fFolder->AddFile("x"), operation);
  ExpectNoStatusUpdate();
  // The scanning bit is still set, so it is the operation itself, not the end of the scan, that
  // lets this notification through.
  fRoot->Notify(fFolder, tvoFinished);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->StatusUpdates.load() == 1; }, 5s));
}

TEST_F(PresenterTest, ObjectsOnTheirWayOutAreNotShown) {
  const auto removing = fFolder->AddFolder("removing");
  removing->FolderStates.Include(TFolderState::fsRemoving);
  fPresenter->Update(removing, TUpdateLevel::ualFull);
  EXPECT_EQ(fPresenter->GetCurrentHierarchicalObject(), nullptr);

  const auto disposedRoot = TObservedRoot::Create("/gone");
  const auto file = disposedRoot->Top()->AddFile("f");
  disposedRoot->SetState(disposedRoot->GetState() | RootStateBit(rsDisposed));
  fPresenter->Update(file, TUpdateLevel::ualFull);
  EXPECT_EQ(fPresenter->GetCurrentHierarchicalObject(), nullptr);
  // A refused object must not leave a subscription to its root behind.
  EXPECT_EQ(disposedRoot->ObserverCount(), 0U);

  // An object without root is shown.
  const auto bare = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/x",
                                                        std::weak_ptr<IHierarchicalRoot>());
  // The empty weak pointer means there is no root whose state could rule the object out.
  fPresenter->Update(bare, TUpdateLevel::ualFull);
  EXPECT_EQ(fPresenter->GetCurrentHierarchicalObject(), bare);
}

TEST_F(PresenterTest, TheSubscriptionFollowsTheRootOfTheShownObject) {
  const auto otherRoot = TObservedRoot::Create("/other");
  fPresenter->Update(fFolder, TUpdateLevel::ualFull);
  EXPECT_EQ(fRoot->ObserverCount(), 1U);
  // The top folder has the same root as fFolder, so the count stays at 1: a change within one root
  // must not subscribe a second time.
  fPresenter->Update(fRoot->Top(), TUpdateLevel::ualFull);
  EXPECT_EQ(fRoot->ObserverCount(), 1U);
  // The old root has to lose its observer, or its changes would go on reaching a presenter that
  // shows something else.
  fPresenter->Update(otherRoot->Top(), TUpdateLevel::ualFull);
  EXPECT_EQ(fRoot->ObserverCount(), 0U);
  EXPECT_EQ(otherRoot->ObserverCount(), 1U);
  fPresenter->Dispose();
  EXPECT_EQ(otherRoot->ObserverCount(), 0U);
  EXPECT_EQ(fPresenter->GetCurrentHierarchicalObject(), nullptr);
}

}  // namespace
}  // namespace qel
