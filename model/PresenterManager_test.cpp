/*
 * Checks the presenter managers: registering and finding presenters by ID, handing them the
 * current object, and doing so on the main thread whichever thread asked. Recording presenters log
 * each Update together with its thread, and a fake view treats as hidden just the IDs on its list.
 * A worker's change is queued until PumpMainThreadQueue runs it, so a test can look at the
 * presenters before and after the pump or dispose the manager in between. The plain manager is
 * tested with its own fixture, the one that follows the global options with another that sets up a
 * registry, a folder and an options object.
 */
#include "model/PresenterManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "model/PresenterIDs.h"
#include "model/ResultObjectsTesting.h"
#include "options/global/GlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TPmObject = std::shared_ptr<IHierarchicalObject>;

// One recorded Update call. OnMainThread is taken during the call, since the test reads the record
// later from its own thread.
struct TPmUpdate {
  TPmObject Object;
  TUpdateLevel Level;
  bool OnMainThread;
};

// A presenter that records what it is asked to show.
class TPmRecordingPresenter : public TDisposableObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  void Update(const TPmObject& pToDisplay, TUpdateLevel pUpdateLevel) override {
    Updates.push_back({pToDisplay, pUpdateLevel, IsMainThread()});
  }
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return Manager;
  }
  void Dispose() override {
    // A count rather than a flag, so that a second Dispose by the manager would show up as 2.
    ++DisposeCount;
    // Lets go of the manager. Until then a presenter that was given one keeps it alive.
    Manager.reset();
  }

  std::vector<TPmUpdate> Updates;
  int DisposeCount = 0;
  // Null unless a test sets it. Register does, while presenters registered by hand may go without.
  std::shared_ptr<IPresenterManager<IHierarchicalObject>> Manager;
};

// One further interface, to choose presenters by.
class IPmSpecial : public virtual IInterface {};
class TPmSpecialPresenter final : public TPmRecordingPresenter, public virtual IPmSpecial {};

class TPmView final : public IPresenterView {
 public:
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID& pPresenterID) const override {
    // An empty list means that every presenter is visible.
    return !ContainsPresenterID(Hidden, pPresenterID);
  }
  TPresenterIDs Hidden;
};

// Makes a new file object with an empty root reference on each call. Two calls with the same path
// therefore give pointers that compare unequal.
TPmObject PmObject(const std::string& path) {
  return New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, path,
                                             std::weak_ptr<IHierarchicalRoot>());
}

class PresenterManagerTest : public ::testing::Test {
 protected:
  // The tests expect updates made from their own body to arrive at once, which needs that body to
  // run on the main thread.
  void SetUp() override { ASSERT_TRUE(IsMainThread()); }
  void TearDown() override {
    // Dispose comes before the pump, so updates still queued are dropped and the next test starts
    // with an empty queue. Some tests have disposed the manager already, so a repeated Dispose has
    // to be harmless.
    fManager->Dispose();
    PumpMainThreadQueue();
  }

  // Registers a plain recording presenter that knows its manager. A test that needs another
  // presenter class must set Manager and register by hand.
  std::shared_ptr<TPmRecordingPresenter> Register(const TPresenterID& id, bool autoRefresh = true) {
    auto presenter = New<TPmRecordingPresenter>();
    presenter->Manager = fManager;
    fManager->RegisterPresenter(id, presenter, autoRefresh);
    return presenter;
  }

  // Declared before fManager, which is given its address. Members are destroyed in reverse order,
  // so the view is still there when the fixture drops its manager.
  TPmView fView;
  std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>> fManager =
      New<TBaseDSMPresenterManager<IHierarchicalObject>>(&fView);
};

TEST_F(PresenterManagerTest, SettingTheSameCurrentObjectTwiceUpdatesOnce) {
  const auto presenter = Register(presenter_ids::Results);
  const auto object = PmObject("/data/a");
  fManager->SetCurrentHierarchicalObject(object);
  fManager->SetCurrentHierarchicalObject(object);
  ASSERT_EQ(presenter->Updates.size(), 1u);
  EXPECT_EQ(presenter->Updates[0].Object, object);
  EXPECT_EQ(presenter->Updates[0].Level, TUpdateLevel::ualFull);
  EXPECT_EQ(fManager->GetCurrentHierarchicalObject(), object);

  // The manager compares pointers, not paths: the same pointer twice gave one update, an equal
  // path in a new object gives the second.
  fManager->SetCurrentHierarchicalObject(PmObject("/data/a"));
  EXPECT_EQ(presenter->Updates.size(), 2u) << "another object with the same path is another object";
}

// Covers the four pairings of visible or hidden with automatic refresh on or off. A visible
// presenter gets the object only with refresh on, while a hidden one gets a single null object in
// both modes.
TEST_F(PresenterManagerTest, DisplayedPresentersGetTheObjectHiddenOnesNothing) {
  const auto shown = Register(presenter_ids::Results);
  const auto manual = Register(presenter_ids::StatusBar, false);
  const auto hidden = Register(presenter_ids::Preview);
  const auto hiddenManual = Register(presenter_ids::ScansList, false);
  // Set after the registrations, so the manager has to ask the view when it updates, not when a
  // presenter is registered.
  fView.Hidden = {presenter_ids::Preview, presenter_ids::ScansList};
  const auto object = PmObject("/data/a");

  fManager->UpdatePresenters(object, TUpdateLevel::ualQuick);

  ASSERT_EQ(shown->Updates.size(), 1u);
  EXPECT_EQ(shown->Updates[0].Object, object);
  EXPECT_EQ(shown->Updates[0].Level, TUpdateLevel::ualQuick);
  EXPECT_TRUE(manual->Updates.empty()) << "registered without automatic refresh";
  for (const auto& presenter : {hidden, hiddenManual}) {
    ASSERT_EQ(presenter->Updates.size(), 1u);
    EXPECT_EQ(presenter->Updates[0].Object, nullptr);
  }

  // Unregistering forgets the refresh mode too.
  fManager->UnregisterPresenter(presenter_ids::StatusBar);
  // The ID must be free by now, since registering a taken one throws. If the old refresh mode had
  // stayed, the presenter would still have no update below.
  fManager->RegisterPresenter(presenter_ids::StatusBar, manual, true);
  fManager->UpdatePresenters(object, TUpdateLevel::ualRepaint);
  EXPECT_EQ(manual->Updates.size(), 1u);
}

// The lookups differ on an unknown ID: TryGetPresenter returns false, the list lookups return an
// empty list, and GetPresenter and UpdatePresenter throw.
TEST_F(PresenterManagerTest, AnUnregisteredIdMakesTheAskingCodeDoNothing) {
  const auto presenter = Register(presenter_ids::Results);
  // Starts out non-null, so the null check below proves that a failed lookup clears the variable.
  std::shared_ptr<IPresenter<IHierarchicalObject>> found = presenter;
  EXPECT_FALSE(fManager->TryGetPresenter(presenter_ids::Preview, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(fManager->GetPresenters({presenter_ids::Preview}).empty());
  EXPECT_TRUE(fManager->GetPresentersSupporting({}, false, {presenter_ids::Preview}).empty());
  EXPECT_THROW((void)fManager->GetPresenter(presenter_ids::Preview), EArgumentException);
  // Caught by hand because the message matters too: it must name the parameter, the ID as text and
  // the reason.
  try {
    fManager->UpdatePresenter(presenter_ids::Preview, nullptr, TUpdateLevel::ualFull);
    FAIL() << "no exception";
  } catch (const EInvalidArgumentValue& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("pPresenterID"), std::string::npos) << message;
    EXPECT_NE(message.find(GUIDToString(presenter_ids::Preview)), std::string::npos) << message;
    EXPECT_NE(message.find("There is no presenter registered for this ID"), std::string::npos) << message;
  }
  // A taken ID is refused even when the presenter is the very one registered under it.
  EXPECT_THROW(fManager->RegisterPresenter(presenter_ids::Results, presenter, true), EArgumentException);
  EXPECT_TRUE(presenter->Updates.empty());
}

TEST_F(PresenterManagerTest, LookupsFollowTheGivenIdsAndInterfaces) {
  const auto results = Register(presenter_ids::Results);
  const auto special = New<TPmSpecialPresenter>();
  fManager->RegisterPresenter(presenter_ids::Preview, special, true);
  const auto status = Register(presenter_ids::StatusBar);
  fView.Hidden = {presenter_ids::Preview};
  using TPtr = std::shared_ptr<IPresenter<IHierarchicalObject>>;
  // The same presenters as interface pointers, the element type of the lists that the lookups
  // return.
  const TPtr r = results, s = special, t = status;

  EXPECT_EQ(fManager->GetPresenterIDs(),
            (TPresenterIDs{presenter_ids::Results, presenter_ids::Preview, presenter_ids::StatusBar}));
  // The result follows the order of the request, not of registration, and the unregistered
  // JumpList is left out without an error.
  EXPECT_EQ(fManager->GetPresenters({presenter_ids::StatusBar, presenter_ids::JumpList, presenter_ids::Results}),
            (std::vector<TPtr>{t, r}));

  const auto onlySpecial = TPresenterInterfaceTests<IHierarchicalObject>{
      SupportsPresenterInterface<IPmSpecial, IHierarchicalObject>()};
  // An empty interface list or ID list sets no restriction. Preview is hidden, so asking for
  // visible presenters turns {r, s, t} into {r, t}, and asking for visible special ones leaves
  // none.
  const struct {
    TPresenterInterfaceTests<IHierarchicalObject> interfaces;
    bool onlyVisible;
    TPresenterIDs ids;
    std::vector<TPtr> expected;
  } cases[] = {
      {{}, false, {}, {r, s, t}},
      {{}, true, {}, {r, t}},
      {onlySpecial, false, {}, {s}},
      {onlySpecial, true, {}, {}},
      {{}, false, {presenter_ids::StatusBar, presenter_ids::Preview}, {t, s}},
      {{}, true, {presenter_ids::StatusBar, presenter_ids::Preview}, {t}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(fManager->GetPresentersSupporting(c.interfaces, c.onlyVisible, c.ids), c.expected) << "case " << i;
  }

  const auto replacement = New<TPmRecordingPresenter>();
  // SetPresenter replaces the presenter of a taken ID, where RegisterPresenter would throw.
  fManager->SetPresenter(presenter_ids::Results, replacement);
  EXPECT_EQ(fManager->GetPresenter(presenter_ids::Results), replacement);
}

TEST_F(PresenterManagerTest, DisposeDisposesEveryPresenterAndEmptiesTheRegistry) {
  const auto a = Register(presenter_ids::Results);
  const auto b = Register(presenter_ids::StatusBar);
  // Gives the manager an object to lose; without it the null check after Dispose would prove
  // nothing.
  fManager->SetCurrentHierarchicalObject(PmObject("/data/a"));
  fManager->Dispose();
  EXPECT_EQ(a->DisposeCount, 1);
  EXPECT_EQ(b->DisposeCount, 1);
  EXPECT_TRUE(fManager->GetPresenterIDs().empty());
  EXPECT_EQ(fManager->GetCurrentHierarchicalObject(), nullptr);
  // The view hides nothing, so a manager that still asked it would answer true.
  EXPECT_FALSE(fManager->IsPresenterVisible(presenter_ids::Results)) << "the view is let go of";
  fManager->Dispose();
  EXPECT_EQ(a->DisposeCount, 1) << "a second Dispose finds nothing to dispose";
}

// A presenter whose Dispose unregisters itself, as the manager's own
// registry is being emptied.
class TPmSelfUnregisteringPresenter final : public TPmRecordingPresenter {
 public:
  void Dispose() override {
    // The local copy keeps the manager alive during the call. Unregistering must come before the
    // base Dispose, which clears Manager and would turn this step into nothing.
    if (auto manager = Manager) manager->UnregisterPresenter(presenter_ids::Results);
    TPmRecordingPresenter::Dispose();
  }
};

TEST_F(PresenterManagerTest, DisposeSurvivesPresentersThatUnregisterThemselves) {
  const auto self = New<TPmSelfUnregisteringPresenter>();
  // Needed for the test to have a point: with a null Manager the presenter would skip
  // unregistering itself.
  self->Manager = fManager;
  fManager->RegisterPresenter(presenter_ids::Results, self, true);
  // A second presenter shows that the disposal goes on past an entry that has removed itself.
  const auto other = Register(presenter_ids::StatusBar);
  fManager->Dispose();
  EXPECT_EQ(self->DisposeCount, 1);
  EXPECT_EQ(other->DisposeCount, 1);
}

TEST_F(PresenterManagerTest, ACurrentObjectSetOnAWorkerReachesThePresentersOnTheMainThread) {
  const auto presenter = Register(presenter_ids::Results);
  const auto first = PmObject("/data/first");
  const auto last = PmObject("/data/last");
  // Joined before anything is checked, so both calls are finished and the records are read without
  // a race.
  std::thread([&] {
    fManager->SetCurrentHierarchicalObject(first);
    fManager->SetCurrentHierarchicalObject(last);
  }).join();
  EXPECT_TRUE(presenter->Updates.empty()) << "nothing runs on the worker";
  PumpMainThreadQueue();
  // The two changes are not merged: each queues an update, and both show the last object because
  // they read it when they run.
  ASSERT_EQ(presenter->Updates.size(), 2u);
  for (const auto& update : presenter->Updates) {
    EXPECT_TRUE(update.OnMainThread);
    EXPECT_EQ(update.Object, last) << "queued updates show the object current when they run";
  }
}

TEST_F(PresenterManagerTest, AnUpdateQueuedBeforeDisposeIsDropped) {
  const auto presenter = Register(presenter_ids::Results);
  // The queue is not pumped before Dispose, so the update is still waiting when the manager goes.
  std::thread([&] { fManager->SetCurrentHierarchicalObject(PmObject("/data/a")); }).join();
  fManager->Dispose();
  PumpMainThreadQueue();
  EXPECT_TRUE(presenter->Updates.empty());
}

class PresenterManagerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TQelGlobalOptions::Instance(), fOptions.get()); }

  // The registry root and the folder are built before the options object and destroyed after it,
  // so both are in place for its whole life.
  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQelGlobalOptions> fOptions = New<TQelGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  TPmView fView;
};

TEST_F(PresenterManagerOptionsTest, AnOptionsChangeOnAWorkerReachesThePresentersOnTheMainThread) {
  const auto manager = New<TPresenterManager<IHierarchicalObject>>(&fView);
  const auto presenter = New<TPmRecordingPresenter>();
  manager->RegisterPresenter(presenter_ids::Results, presenter, true);
  const auto object = PmObject("/data/a");
  manager->SetCurrentHierarchicalObject(object);
  // Setting the current object has already recorded an update. Clearing it lets the counts below
  // start at zero.
  presenter->Updates.clear();

  std::thread([&] { fOptions->Changed(TUpdateLevel::ualRepaint); }).join();
  EXPECT_TRUE(presenter->Updates.empty());
  PumpMainThreadQueue();
  ASSERT_EQ(presenter->Updates.size(), 1u);
  // The options change passes on just a level; the object comes from the manager's current one.
  EXPECT_EQ(presenter->Updates[0].Object, object);
  EXPECT_EQ(presenter->Updates[0].Level, TUpdateLevel::ualRepaint);
  EXPECT_TRUE(presenter->Updates[0].OnMainThread);

  // On the main thread the refresh runs at once.
  fOptions->Changed(TUpdateLevel::ualConfigChanged);
  ASSERT_EQ(presenter->Updates.size(), 2u);
  EXPECT_EQ(presenter->Updates[1].Level, TUpdateLevel::ualConfigChanged);

  // A disposed manager has left the event.
  manager->Dispose();
  presenter->Updates.clear();
  fOptions->Changed(TUpdateLevel::ualFull);
  // Repeats the change from a worker, so that both the immediate and the queued way are shown to
  // be cut off.
  std::thread([&] { fOptions->Changed(TUpdateLevel::ualFull); }).join();
  PumpMainThreadQueue();
  EXPECT_TRUE(presenter->Updates.empty());
}

TEST_F(PresenterManagerOptionsTest, AManagerOutlivingTheOptionsObjectDisposesSafely) {
  const auto manager = New<TPresenterManager<IHierarchicalObject>>(&fView);
  // Drops the fixture's reference. The null instance checked next shows that the manager does not
  // keep the options object alive, so its Dispose has to cope without one.
  fOptions.reset();
  ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
  EXPECT_NO_THROW(manager->Dispose());
}

}  // namespace
}  // namespace qel
