/*
 * Runs the result list presenter through whole searches against an engine, a timer and a tree that
 * the tests drive by hand. A typical test sets options, calls Make, sets the engine's state, calls
 * SearchStarted, pushes results into the shared result list and ends the search, then checks what
 * reached the tree, options, clipboard, dialogs, notifications or telemetry. The state has to be
 * set before the presenter is called, because the presenter reads it from the engine. The result
 * list, command line, locale, telemetry buffer and handlers outlive a single test, so SetUp and
 * TearDown reset them.
 */
#include "app/window/ResultListPresenter.h"
#include "ui/kit/ClipboardHandOver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QLocale>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/ProductInfo.h"
#include "core/logging/TaskDialog.h"
#include "core/threading/QuietEnvironment.h"
#include "model/ClipboardAccess.h"
#include "model/PresenterManager.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/BaseSearch.h"
#include "model/search/SearchContainer.h"
#include "model/search/SearchResultList.h"
#include "options/common/Telemetry.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "product/ParameterFile.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Notification.h"
#include "ui/views/PresenterTesting.h"
#include "ui/views/VirtualTreeTesting.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using PObject = std::shared_ptr<IHierarchicalObject>;
using enum TViewType;

// Objects' texts and the header are keyed by column id while the tests name columns by view type;
// this bridges the two.
TShellColumnId RlpColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// An engine whose state, options, errors and clear events the test drives.
class TResultListTestEngine final : public TBaseSearch, public virtual IMftSearch {
 public:
  // Starts nothing: a test moves the engine with SetState and calls the presenter's SearchStarted
  // and SearchEnded itself.
  void StartSearch(const std::shared_ptr<IMftSearchOptions>&) override {}
  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string&, bool) override { return nullptr; }
  void RemoveImage(const std::string&, bool) override {}
  void RefreshRoots(const TSearchPaths&) override {}
  // Hands out the same object as the public member, so a flag the presenter sets at the end of a
  // search can be read back by the test.
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return Options; }
  void DiscardSearch() override {}
  [[nodiscard]] std::shared_ptr<ISearchProgress> GetSearchProgress() const override { return nullptr; }
  [[nodiscard]] TSearchFilterFlags GetUsedRootFilterFlags() override { return {}; }
  // The presenter stores its handler here; an empty one means that it has let go of the engine,
  // which is what the test of Dispose checks.
  void SetOnBeforeClearResultList(TNotifyEvent pEvent) override { BeforeClear = std::move(pEvent); }
  [[nodiscard]] TNotifyEvent GetOnBeforeClearResultList() const override { return BeforeClear; }
  void SetOnAfterClearResultList(TNotifyEvent pEvent) override { AfterClear = std::move(pEvent); }
  [[nodiscard]] TNotifyEvent GetOnAfterClearResultList() const override { return AfterClear; }
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const override { return nullptr; }
  [[nodiscard]] int GetProgress() override { return -1; }
  [[nodiscard]] TSearchRun::TShare JoinSearchRun() override { return {}; }
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override { return nullptr; }

  // Empties the result list as the engine does before a search.
  void ClearResultList(const PResultList& pList) {
    // The order matters: the first handler switches the presenter's element notices off and the
    // second switches them on again, so the removals made by Clear in between are not applied row
    // by row. The checks allow for handlers that Dispose has taken away.
    if (BeforeClear) BeforeClear(nullptr);
    pList->Clear();
    if (AfterClear) AfterClear(nullptr);
  }

  // Tests that search several times put a new object here before Make, so that flags left by the
  // former search, such as NoResults, do not count for the next.
  std::shared_ptr<TMftSearchOptions> Options = New<TMftSearchOptions>();
  TNotifyEvent BeforeClear;
  TNotifyEvent AfterClear;
};

class TRlpFakeTimer final : public ITelemetryTimer {
 public:
  // Nothing waits here: the callback is kept until Fire, and a second Start replaces both interval
  // and callback.
  void Start(int pMilliseconds, std::function<void()> pOnTimeout) override {
    Interval = pMilliseconds;
    fOnTimeout = std::move(pOnTimeout);
    fActive = true;
  }
  // The callback stays stored, but Fire ignores it while the timer is inactive.
  void Stop() override { fActive = false; }
  [[nodiscard]] bool IsActive() const override { return fActive; }
  // The interval has passed.
  void Fire() {
    if (!fActive) return;
    // Cleared before the callback runs, so the timer fires once per Start, and a callback that
    // calls Start again leaves it armed.
    fActive = false;
    fOnTimeout();
  }
  // Kept after Stop and Fire, so a test can read the last requested interval at any time.
  int Interval = 0;

 private:
  bool fActive = false;
  std::function<void()> fOnTimeout;
};

// The preview as the discarded search sees it: it counts what it is told to show.
class TRlpPreview final : public TInterfacedObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  void Update(const PObject& pToDisplay, TUpdateLevel) override {
    // Only a null object means "show nothing"; updates with an object are not counted. A count
    // instead of a flag also reveals a preview that is cleared twice.
    if (!pToDisplay) ++Cleared;
  }
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
  int Cleared = 0;
};

// Hits kept by position, as a search keeps them: each object is made when
// a row asks for it, and counted.
class TRlpCountingHitSource final : public ISearchHitSource {
 public:
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    // Nothing is cached, so the count equals the number of calls, even when the same position is
    // asked for again. Position 7 gives "/data/hit7" with the name "hit7" and the size 7.
    ++fMade;
    const std::string name = "hit" + std::to_string(pPosition);
    auto hit = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + name,
                                                   std::weak_ptr<IHierarchicalRoot>());
    hit->SetText(RlpColumn(vt_Name), name);
    hit->SetPlain(vt_Size, pPosition);
    return hit;
  }
  [[nodiscard]] int Made() const { return fMade; }

 private:
  // Mutable because MakeHit is const in the interface and still has to count.
  mutable int fMade = 0;
};

// One engine, one presenter manager and one fake tree serve the whole test, so a test that calls
// Make several times gets new presenters over the same surroundings. Such a test has to reset
// whatever its former pass left behind.
class ResultListPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and keeps the test body from running.
    ASSERT_TRUE(fRegistry.IsReady());
    fOptions = New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // Check boxes are shown but new results arrive unchecked, unless a test switches the automatic
    // checks on.
    fOptions->SetShowCheckBoxes(true);
    fOptions->SetAutoCheckResults(false);
    TTelemetry::SetOptIn(true);
    // Drops events left over from earlier tests; the buffer is shared, and one test expects
    // exactly one event.
    static_cast<void>(TTelemetry::TakeEvents());
    // The presenter finds its list by the same id, so whatever a test adds to fList arrives in the
    // presenter made later.
    fList = TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
    fList->Clear();
    SetClipboardAccess(nullptr);
    // Notifications are collected instead of shown, and tests index them in the order of sending.
    TQELNotification::SetSender([this](const TNotificationRequest& request) { fNotifications.push_back(request); });
    SetTaskDialogHandler([this](TTaskDialogProperties& properties) {
      // Copies the dialog's properties for later checks and answers as if it had been closed, so
      // no test waits for a user.
      fDialogs.push_back(properties);
      return mrClose;
    });
    // Starts with an empty list of paths that could not be searched; an entry in it would bring up
    // a dialog at the end of a search.
    fEngine->SetScanErrors(TSearchResultList::CreateList());
  }
  void TearDown() override {
    // The order keeps the view alive for as long as it may be used: Dispose first, then the work
    // still queued for the main thread, then the presenter, and the window with its tree last.
    if (fPresenter) fPresenter->Dispose();
    PumpMainThreadQueue();
    fPresenter.reset();
    fWindow.reset();
    fList->Clear();
    // The sender and the dialog handler capture this fixture and would be left with a dangling
    // pointer after it is gone.
    TQELNotification::SetSender(nullptr);
    SetTaskDialogHandler(nullptr);
    // Command line and default locale belong to the process; left as they are, a "/clipboard" or a
    // German list separator would carry over into the next test.
    tolvane::TParameterFile::ResetCommandLine();
    QLocale::setDefault(QLocale::c());
  }

  // The presenter over the fake tree, or over a real one in a window.
  void Make(bool pRealTree = false) {
    // The presenter takes ownership of the timer; fTimer only borrows it and is replaced by the
    // next Make.
    auto timer = std::make_unique<TRlpFakeTimer>();
    fTimer = timer.get();
    IVirtualTree* view = &fFakeTree;
    if (pRealTree) {
      // Assigning a new window destroys the former one together with its tree, so a test that
      // calls Make again disposes the old presenter first.
      fWindow = std::make_unique<QWidget>();
      auto* layout = new QVBoxLayout(fWindow.get());
      fRealTree = new TVirtualStringTreeEx(fWindow.get());
      layout->addWidget(fRealTree);
      fWindow->resize(500, 200);
      // Shown at once, since tests check whether the window is visible or minimised afterwards.
      fWindow->show();
      view = fRealTree;
    }
    fPresenter = New<TResultListPresenter>(view, fManager, presenter_ids::Results, fEngine, std::move(timer));
  }
  IVirtualTree& Tree() { return fRealTree != nullptr ? static_cast<IVirtualTree&>(*fRealTree) : fFakeTree; }

  // Results as the engine adds them, applied to the tree.
  std::vector<PObject> Push(const std::vector<std::pair<std::string, std::string>>& pNamesAndSizes) {
    // The one number feeds size and date, as plain value and as text: {"b", "2"} gives size 2 and
    // the date text "2024-01-02". It therefore has to be a single digit from 1 to 9, and ordering
    // by date is the same as ordering by size. Make has to come first, as the presenter is used
    // below.
    std::vector<PObject> items;
    for (const auto& [name, size] : pNamesAndSizes) {
      const auto file = fRoot->Top()->AddFile(name);
      file->SetText(RlpColumn(vt_Name), name);
      file->SetText(RlpColumn(vt_Title), name);
      file->SetPlain(vt_LastChange, std::stoi(size));
      file->SetPlain(vt_Size, std::stoi(size));
      file->SetText(RlpColumn(vt_DisplayPathWithoutName), "/data");
      file->SetText(RlpColumn(vt_Size), size);
      file->SetText(RlpColumn(vt_LastChange), "2024-01-0" + size);
      items.push_back(file);
    }
    // Adding to the list only leaves updates pending; the next call turns them into rows, so the
    // caller can check the tree straight away.
    fList->AddRange(items);
    fPresenter->ProcessPendingUpdates();
    return items;
  }
  void EndSearch(TSearchState pState) {
    // The state goes first, because SearchEnded decides by it whether the search was discarded,
    // stopped or finished.
    fEngine->SetState(pState);
    fPresenter->SearchEnded();
  }
  int HeaderIndex(TViewType pViewType) {
    // The index is what the header's Click and SetSort and the tree's Text take. It comes from the
    // current presenter's columns, so it is asked for after Make; tests check that it is not
    // negative where they click on it.
    return fPresenter->GetColumns()->AsColumnsMapper()->GetIndexOfColumnId(RlpColumn(pViewType), false);
  }
  std::vector<std::string> TelemetryEventNames() {
    std::vector<std::string> names;
    for (const auto& event : TTelemetry::TakeEvents()) names.push_back(event.Name);
    return names;
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  // Its initialiser uses the folder's path, so it has to be declared after fFolder.
  testing::TQuietScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fFolder.Path()};
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  const std::shared_ptr<TResultListTestEngine> fEngine = New<TResultListTestEngine>();
  const std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>> fManager =
      New<TBaseDSMPresenterManager<IHierarchicalObject>>(nullptr);
  const std::shared_ptr<testing::TObservedRoot> fRoot = testing::TObservedRoot::Create("/data");
  testing::TFakeVirtualTree fFakeTree;
  std::unique_ptr<QWidget> fWindow;
  // Owned by fWindow as its child, and valid only as long as that window.
  TVirtualStringTreeEx* fRealTree = nullptr;
  // Owned by the presenter last made with Make.
  TRlpFakeTimer* fTimer = nullptr;
  std::shared_ptr<TResultListPresenter> fPresenter;
  PResultList fList;
  std::vector<TNotificationRequest> fNotifications;
  std::vector<TTaskDialogProperties> fDialogs;
};

TEST_F(ResultListPresenterTest, TheEmptyListShowsTheEngineState) {
  struct Case {
    TSearchState state;
    const char* text;
  };
  // The order of the cases counts. A new list in ssInitializing shows the start hint, as another
  // test checks; "Scanning" is expected here because the list has already shown a running search
  // in the case before.
  const Case cases[] = {{TSearchState::ssSearching, "Searching..."},
                        {TSearchState::ssInitializing, "Scanning"},
                        {TSearchState::ssFinished, "The search is complete. No matching results have been found."},
                        {TSearchState::ssStopped, ""},
                        {TSearchState::ssDiscarded, kResultListStartHint}};
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The hint for a discarded search is added by EmptyListText and is not the engine state's own
    // text, so that case is checked through the tree alone.
    if (c.state != TSearchState::ssDiscarded) EXPECT_EQ(TResultListPresenter::SearchStateText(c.state), c.text);
    fEngine->SetState(c.state);
    fPresenter->Update(nullptr, TUpdateLevel::ualFull);
    EXPECT_EQ(fFakeTree.EmptyListMessage(), c.text);
  }
}

TEST_F(ResultListPresenterTest, AFinishedEmptySearchIsFlaggedAndReportedByTheTimerUnlessTheUserClicksFirst) {
  // The two passes cover both ways the statistics can learn of the end of a search: the timer
  // running out, or the user acting before that.
  for (const bool clickFirst : {false, true}) {
    SCOPED_TRACE(clickFirst);
    // Dispose empties the engine's clear handlers, so it has to run before Make sets those of the
    // new presenter, not after.
    if (fPresenter) fPresenter->Dispose();
    fEngine->Options = New<TMftSearchOptions>();
    fEngine->Options->IncludeFilterFlag(TSearchFilterFlag::FilesFilter);
    Make();
    fEngine->SetState(TSearchState::ssSearching);
    fPresenter->SearchStarted();
    EXPECT_EQ(fFakeTree.EmptyListMessage(), "Searching...");
    EndSearch(TSearchState::ssFinished);

    EXPECT_EQ(fFakeTree.EmptyListMessage(), "The search is complete. No matching results have been found.");
    EXPECT_TRUE(HasSearchFilterFlag(fEngine->Options->GetFilterFlags(), TSearchFilterFlag::NoResults));
    // Fatal, because Fire does nothing on an inactive timer and the check of the events below
    // would then fail for a less obvious reason.
    ASSERT_TRUE(fTimer->IsActive());
    EXPECT_EQ(fTimer->Interval, 3000);
    // A direct call stands for the user's click. Whichever of click and timer comes first is
    // reported; the timer in the second pass and the extra SearchDone below must not add a second
    // event.
    if (clickFirst) fPresenter->SearchDone();
    fTimer->Fire();
    fPresenter->SearchDone();
    const auto events = TTelemetry::TakeEvents();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].Name, clickFirst ? "Search_Done" : "Search_Done_Timer");
    // FilesFilter (bit 0) and NoResults (bit 17).
    EXPECT_EQ(events[0].Value, 0x20001);
  }
}

// The same texts as on the fake tree, now checked on the real widget in a window.
TEST_F(ResultListPresenterTest, TheListOnScreenTellsThatNothingWasFound) {
  Make(true);
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  EXPECT_EQ(fRealTree->EmptyListMessage(), "Searching...");
  EndSearch(TSearchState::ssFinished);
  EXPECT_EQ(fRealTree->EmptyListMessage(), "The search is complete. No matching results have been found.");
  EXPECT_EQ(fRealTree->RootNodeCount(), 0U);
  testing::SaveScreenshot(*fWindow, "ResultListPresenterNoResults");
}

// A new user meets an empty list that says what to do; once a search ran,
// the engine's states speak for themselves, and an emptied search box gives
// the hint back.
TEST_F(ResultListPresenterTest, TheEmptyListSaysWhatToDoUntilASearchRuns) {
  // Set before Make, because the presenter fills in the empty list's text while it is being made.
  fEngine->SetState(TSearchState::ssInitializing);
  Make(true);
  EXPECT_EQ(fRealTree->EmptyListMessage(), kResultListStartHint);
  // An update alone does not count as a search, so the hint has to survive it.
  fPresenter->Update(nullptr, TUpdateLevel::ualFull);
  EXPECT_EQ(fRealTree->EmptyListMessage(), kResultListStartHint);
  testing::SaveScreenshot(*fWindow, "ResultListPresenterStartHint");

  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  EXPECT_EQ(fRealTree->EmptyListMessage(), "Searching...");
  EndSearch(TSearchState::ssFinished);
  // The same state as at the start of the test, but a search has been seen by now: the text is
  // "Scanning" and no longer the hint.
  fEngine->SetState(TSearchState::ssInitializing);
  fPresenter->Update(nullptr, TUpdateLevel::ualFull);
  EXPECT_EQ(fRealTree->EmptyListMessage(), "Scanning");
  EndSearch(TSearchState::ssDiscarded);
  EXPECT_EQ(fRealTree->EmptyListMessage(), kResultListStartHint);
}

TEST_F(ResultListPresenterTest, AFinishedSearchShowsItsLastResultsAndTellsHowManyWereFound) {
  Make();
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  Push({{"a", "1"}});
  // The last batch is still pending when the search ends.
  const auto last = fRoot->Top()->AddFile("b");
  // Added directly and not through Push, so nobody has processed the update. SearchEnded has to do
  // so before it counts: one row from Push and this one make the 2 in the notification.
  fList->Add(last);
  EndSearch(TSearchState::ssFinished);

  EXPECT_EQ(fFakeTree.RootNodeCount(), 2U);
  // The counterpart of the empty search: with results there is neither the flag nor a running
  // statistics timer.
  EXPECT_FALSE(HasSearchFilterFlag(fEngine->Options->GetFilterFlags(), TSearchFilterFlag::NoResults));
  EXPECT_FALSE(fTimer->IsActive());
  ASSERT_EQ(fNotifications.size(), 1U);
  EXPECT_EQ(fNotifications[0].Title, TProductInfo::ProductName());
  EXPECT_EQ(fNotifications[0].Message, "2 objects have been found");
  EXPECT_FALSE(fNotifications[0].WithSound);
  EXPECT_TRUE(fDialogs.empty());
}

// An export's header line counts the rows the list shows, for all and for
// the selected ones, also after a second search replaced the list's rows.
TEST_F(ResultListPresenterTest, TheExportedTitleCountsTheShownResults) {
  Make();
  const auto exportTitle = [this](TMarkState pState) {
    // Asked for anew on each call, so the title reflects the rows of that moment. Without a
    // provider the lambda returns a readable text, and the check fails with it instead of
    // crashing.
    const auto provider = fPresenter->GetExportInformation()->GetViewModelProvider();
    return provider ? provider->GetTitle(pState) : std::string("(no view model)");
  };
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  Push({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EndSearch(TSearchState::ssFinished);
  // One of three rows is selected, so the titles for all rows and for the selected ones must give
  // different numbers.
  fFakeTree.SetSelected(fFakeTree.GetFirst(), true);

  EXPECT_NE(exportTitle(TMarkState::ms_All).find("3 files found"), std::string::npos) << exportTitle(TMarkState::ms_All);
  EXPECT_NE(exportTitle(TMarkState::ms_Selected).find("1 file selected"), std::string::npos)
      << exportTitle(TMarkState::ms_Selected);

  // Removes the three rows before the second search. If they were still counted, the last title
  // would speak of 4 files instead of 1.
  fEngine->ClearResultList(fList);
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  Push({{"d", "4"}});
  EndSearch(TSearchState::ssFinished);
  EXPECT_NE(exportTitle(TMarkState::ms_All).find("1 file found"), std::string::npos) << exportTitle(TMarkState::ms_All);
}

TEST_F(ResultListPresenterTest, ADiscardedSearchEmptiesListAndSummaryAndClearsThePreviewOnlyWithASelection) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    if (fPresenter) fPresenter->Dispose();
    // The manager is shared by both passes, so the preview of the former pass is taken out before
    // a new one is registered under the same id.
    fManager->UnregisterPresenter(presenter_ids::Preview);
    const auto preview = New<TRlpPreview>();
    fManager->RegisterPresenter(presenter_ids::Preview, preview, false);
    Make();
    fEngine->SetState(TSearchState::ssSearching);
    fPresenter->SearchStarted();
    Push({{"a", "1"}, {"b", "2"}});
    if (selected) fFakeTree.SetSelected(fFakeTree.GetFirst(), true);
    // Gives the discarded search something it could report; the checks below want the entry gone
    // without a dialog.
    fEngine->GetScanErrors()->Add(fRoot->Top()->AddFile("unreadable"));

    // The engine empties the list: its removals are not applied one by one.
    fEngine->ClearResultList(fList);
    EXPECT_EQ(fPresenter->GetUpdateOnElements(), TReactOnElementsConfiguration::All);
    EndSearch(TSearchState::ssDiscarded);

    EXPECT_EQ(fFakeTree.RootNodeCount(), 0U);
    EXPECT_EQ(fPresenter->GetResultSummary()->NumberOfItems(TMarkState::ms_All), 0);
    EXPECT_EQ(fPresenter->GetResultSummary()->NumberOfItems(TMarkState::ms_Selected), 0);
    // The clearing by the engine and the end of the search together may reach the preview once at
    // most, and not at all when no row was selected.
    EXPECT_EQ(preview->Cleared, selected ? 1 : 0);
    EXPECT_EQ(fFakeTree.EmptyListMessage(), kResultListStartHint);
    EXPECT_EQ(fEngine->GetScanErrors()->GetCount(), 0);
    EXPECT_TRUE(fDialogs.empty());
    EXPECT_TRUE(fNotifications.empty());
    // Another round of updates must not bring the two removed rows back.
    fPresenter->ProcessPendingUpdates();
    EXPECT_EQ(fFakeTree.RootNodeCount(), 0U);
  }
}

TEST_F(ResultListPresenterTest, TheClearEventsOfTheEngineSwitchElementNoticesOffAndOn) {
  Make();
  // Fatal, since both handlers are called directly below.
  ASSERT_TRUE(fEngine->BeforeClear && fEngine->AfterClear);
  fEngine->BeforeClear(nullptr);
  EXPECT_EQ(fPresenter->GetUpdateOnElements(), TReactOnElementsConfiguration::None);
  fEngine->AfterClear(nullptr);
  EXPECT_EQ(fPresenter->GetUpdateOnElements(), TReactOnElementsConfiguration::All);
  fPresenter->Dispose();
  // The engine lives on after the presenter, so a handler left here could still call into a
  // disposed object.
  EXPECT_FALSE(fEngine->BeforeClear);
  EXPECT_FALSE(fEngine->AfterClear);
}

TEST_F(ResultListPresenterTest, ASecondSearchWithFewerResultsShowsOnlyThose) {
  // The engine clears on the caller's thread in tests and on its worker in
  // the program; the old rows go either way.
  for (const bool fromWorker : {false, true}) {
    SCOPED_TRACE(fromWorker);
    if (fPresenter) fPresenter->Dispose();
    fList->Clear();
    Make();
    fEngine->SetState(TSearchState::ssSearching);
    fPresenter->SearchStarted();
    Push({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    ASSERT_EQ(fFakeTree.RootNodeCount(), 3U);

    if (fromWorker) {
      // The join makes sure that the list itself is empty, but the rebuilding of the view is only
      // queued for the main thread.
      std::thread worker([this] { fEngine->ClearResultList(fList); });
      worker.join();
    } else {
      fEngine->ClearResultList(fList);
    }
    // Called before the queue is pumped, so in the worker pass the rebuild runs after the new
    // search has started. The three old rows still have to go, leaving 1 row and not 4.
    fPresenter->SearchStarted();
    PumpMainThreadQueue();
    Push({{"d", "4"}});
    EndSearch(TSearchState::ssFinished);
    PumpMainThreadQueue();

    ASSERT_EQ(fFakeTree.RootNodeCount(), 1U);
    EXPECT_EQ(fFakeTree.Text(fFakeTree.GetFirst(), HeaderIndex(vt_Name)), "d");
    EXPECT_EQ(fPresenter->GetResultSummary()->NumberOfItems(TMarkState::ms_All), 1);
  }
}

TEST_F(ResultListPresenterTest, ADateColumnSortsNewestFirstAtOnceAndTheSortIsKept) {
  Make();
  // Makes a click sort at once, so the order of the rows can be checked without waiting.
  fPresenter->SetNoSortDelay(true);
  // Added neither in ascending nor in descending order, so a sorted result cannot be mistaken for
  // the order of adding: by date, newest first, it is c, b, a.
  Push({{"a", "1"}, {"c", "3"}, {"b", "2"}});
  const int date = HeaderIndex(vt_LastChange);
  const int name = HeaderIndex(vt_Name);
  ASSERT_GE(date, 0);
  ASSERT_GE(name, 0);
  struct Step {
    int column;
    int sortColumn;
    TSortDirection direction;
  };
  // The steps build on each other. The first click on the date gives descending, the second
  // toggles to ascending, the name starts ascending, and returning to the date gives descending
  // again, because it was not the sort column any more.
  const Step steps[] = {{date, date, TSortDirection::sdDescending},
                        // The sort column again: the ordinary toggle.
                        {date, date, TSortDirection::sdAscending},
                        {name, name, TSortDirection::sdAscending},
                        {date, date, TSortDirection::sdDescending}};
  for (const Step& step : steps) {
    fFakeTree.FakeHeader().Click(step.column);
    EXPECT_EQ(fFakeTree.Header().SortColumn(), step.sortColumn);
    EXPECT_EQ(fFakeTree.Header().SortDirection(), step.direction);
    // The options keep the column's id, not its index, so the index of the step is translated
    // before comparing.
    EXPECT_EQ(fOptions->GetSortBy(), fPresenter->GetColumnId(step.sortColumn));
    EXPECT_EQ(fOptions->GetSortDirection(), step.direction);
  }
  // Sorted newest first.
  EXPECT_EQ(fFakeTree.Text(fFakeTree.GetFirst(), name), "c");
  EXPECT_EQ(fFakeTree.Text(fFakeTree.GetLast(), name), "a");

  // With automatic sorting a new list starts with the kept sort.
  fOptions->SetAutoSort(true);
  fPresenter->Dispose();
  // A second tree with an untouched header: its sort can only come from the options, not from the
  // clicks above.
  testing::TFakeVirtualTree restarted;
  const auto again = New<TResultListPresenter>(&restarted, fManager, presenter_ids::Results, fEngine);
  EXPECT_EQ(restarted.Header().SortColumn(), date);
  EXPECT_EQ(restarted.Header().SortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(again->GetSortDirection(RlpColumn(vt_LastChange)), TSortDirection::sdDescending);
  // Disposed while the local tree it uses still exists.
  again->Dispose();
}

TEST_F(ResultListPresenterTest, WithoutAutomaticSortingANewSearchDropsTheSortColumn) {
  for (const bool autoSort : {false, true}) {
    SCOPED_TRACE(autoSort);
    fOptions->SetAutoSort(autoSort);
    if (fPresenter) fPresenter->Dispose();
    Make();
    const int name = HeaderIndex(vt_Name);
    // Set on the header directly and not by a click, so the sort kept in the options plays no
    // part.
    fFakeTree.Header().SetSort(name, TSortDirection::sdAscending);
    fEngine->SetState(TSearchState::ssSearching);
    fPresenter->SearchStarted();
    // A sort column of -1 means that the header sorts by no column.
    EXPECT_EQ(fFakeTree.Header().SortColumn(), autoSort ? name : -1);
  }
}

TEST_F(ResultListPresenterTest, TheDefaultSortDirectionFollowsTheColumnUnlessItIsTheKeptOne) {
  Make();
  struct Case {
    TViewType column;
    TSortDirection direction;
  };
  for (const Case& c : {Case{vt_Size, TSortDirection::sdDescending}, Case{vt_LastAccess, TSortDirection::sdDescending},
                        Case{vt_Cost, TSortDirection::sdDescending}, Case{vt_Name, TSortDirection::sdAscending},
                        Case{vt_Extension, TSortDirection::sdAscending}}) {
    SCOPED_TRACE(static_cast<int>(c.column));
    EXPECT_EQ(fPresenter->GetSortDirection(RlpColumn(c.column)), c.direction);
  }
  EXPECT_EQ(fPresenter->GetSortDirection(TShellColumns::Keywords()), TSortDirection::sdAscending);
  // The header sorts by the kept column: the kept direction, whatever is asked.
  const int name = HeaderIndex(vt_Name);
  fFakeTree.Header().SetSort(name, TSortDirection::sdDescending);
  fOptions->SetSortBy(RlpColumn(vt_Name));
  fOptions->SetSortDirection(TSortDirection::sdDescending);
  // Extension by itself sorts ascending, as checked above. Descending comes back here because the
  // header's sort column and the stored column are both the name, and the stored direction then
  // answers for whichever column is asked.
  EXPECT_EQ(fPresenter->GetSortDirection(RlpColumn(vt_Extension)), TSortDirection::sdDescending);
}

TEST_F(ResultListPresenterTest, CopiedRowsEndEveryValueWithTheListSeparatorOnlyForSeveralColumns) {
  Make();
  Push({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // Selects the second and the last row, b and c, so the selected rows differ from all rows and do
  // not include the first.
  fFakeTree.SetSelected(fFakeTree.GetNext(fFakeTree.GetFirst()), true);
  fFakeTree.SetSelected(fFakeTree.GetLast(), true);
  struct Case {
    TMetaDataArray columns;
    bool selectedOnly;
    QLocale::Language language;
    const char* text;
  };
  const TShellColumnId nameColumn = RlpColumn(vt_Name);
  const TShellColumnId sizeColumn = RlpColumn(vt_Size);
  // With several columns the last value of a row gets its separator too: "a,1,". With one column
  // there is none. Without columns each of the three rows is empty, which leaves just the two line
  // ends between them. German has a decimal comma, so its separator is ";".
  const Case cases[] = {
      {{nameColumn}, false, QLocale::English, "a\r\nb\r\nc"},
      {{nameColumn}, true, QLocale::English, "b\r\nc"},
      {{nameColumn, sizeColumn}, false, QLocale::English, "a,1,\r\nb,2,\r\nc,3,"},
      {{sizeColumn, nameColumn}, true, QLocale::English, "2,b,\r\n3,c,"},
      {{nameColumn, sizeColumn}, true, QLocale::German, "b;2;\r\nc;3;"},
      {{}, false, QLocale::English, "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QLocale::setDefault(QLocale(c.language));
    fPresenter->CopyToClipboard(c.columns, c.selectedOnly);
    EXPECT_EQ(GetClipboardAccess()->GetText(), c.text);
  }
}

TEST_F(ResultListPresenterTest, TheClipboardSwitchCopiesTheVisibleColumnsOfAllResultsAndCloseEndsTheWindow) {
  struct Case {
    const char* commandLine;
    bool indexServer;
    const char* prefix;
    bool closes;
  };
  // The last case also shows that a switch may start with a dash and be written in capitals. The
  // heading line appears only with "/extendedinfo", and the IndexServer flag decides which of the
  // two it is.
  const Case cases[] = {{"/clipboard", false, "", false},
                        {"/clipboard /close", false, "", true},
                        {"/clipboard /extendedinfo", false, "Internal index Results\r\n", false},
                        {"-CLIPBOARD /extendedinfo /close", true, "Index Server Results\r\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    if (fPresenter) fPresenter->Dispose();
    fList->Clear();
    fNotifications.clear();
    fRealTree = nullptr;
    tolvane::TGlobalOptions::SetCommandLine(c.commandLine);
    // The request is kept outside the presenter, so without this reset the one from a closing case
    // would still be set in the next case that does not close.
    KeepClipboardAfterExit(false);
    fEngine->Options = New<TMftSearchOptions>();
    if (c.indexServer) fEngine->Options->IncludeFilterFlag(TSearchFilterFlag::IndexServer);
    Make(true);
    // Makes sure the window is open before the search, so that finding it hidden at the end means
    // it was closed.
    ASSERT_TRUE(fWindow->isVisible());
    fEngine->SetState(TSearchState::ssSearching);
    fPresenter->SearchStarted();
    Push({{"a", "1"}, {"b", "2"}});
    // Only the first row is selected, yet both rows are expected on the clipboard: the switch
    // copies all results regardless of the selection.
    fRealTree->SetSelected(fRealTree->GetFirst(), true);
    EndSearch(TSearchState::ssFinished);

    // Name, path, size and date are the columns a new list shows.
    EXPECT_EQ(GetClipboardAccess()->GetText(),
              std::string(c.prefix) + "a,/data,1,2024-01-01,\r\nb,/data,2,2024-01-02,");
    // The first is the number of objects found, the second tells that the switches have been
    // processed; fatal because the second is indexed below.
    ASSERT_EQ(fNotifications.size(), 2U);
    EXPECT_EQ(fNotifications[1].Message, "All tasks have been processed.");
    EXPECT_EQ(fWindow->isVisible(), !c.closes);
    // Closing after the copy asks the program's end to keep the clipboard.
    EXPECT_EQ(ClipboardKeptAfterExit(), c.closes);
    testing::SaveScreenshot(*fWindow, "ResultListPresenter");
  }
}

// Without a selected folder there is nothing to paste into: nothing is done.
TEST_F(ResultListPresenterTest, PasteWithoutAFolderDoesNothingAndOpeningMinimisesTheWindowWithMinimizeOnOpen) {
  for (const bool minimize : {false, true}) {
    SCOPED_TRACE(minimize);
    if (fPresenter) fPresenter->Dispose();
    fRealTree = nullptr;
    fList->Clear();
    fOptions->SetMinimizeOnOpen(minimize);
    Make(true);
    Push({{"a", "1"}});
    // No row is selected yet, so the command has no target and must return false, and the window
    // must stay as it is even with MinimizeOnOpen.
    EXPECT_FALSE(fPresenter->InvokeCommandOnSelected(TShellCommand(TShellAction::saPaste)));
    EXPECT_FALSE(fWindow->isMinimized());
    fRealTree->SetSelected(fRealTree->GetFirst(), true);
    // Whether the file could be opened does not matter here, so the result is dropped; only the
    // window's state is checked.
    static_cast<void>(fPresenter->InvokeCommandOnSelected(TShellCommand(TShellAction::saDefault)));
    EXPECT_EQ(fWindow->isMinimized(), minimize);
  }
}

TEST_F(ResultListPresenterTest, HiddenCheckBoxesLeaveNoChecks) {
  // Results now arrive checked, which gives the hiding of the check boxes something to remove.
  fOptions->SetAutoCheckResults(true);
  Make();
  Push({{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(fFakeTree.GetCheckedCount(), 2U);
  EXPECT_TRUE(fFakeTree.ShowMasterCheckbox());

  fOptions->SetShowCheckBoxes(false);
  // The presenter takes over changed options during an update, so the tree is only expected to
  // follow after this call.
  fPresenter->Update(nullptr, TUpdateLevel::ualFull);
  EXPECT_EQ(fFakeTree.GetCheckedCount(), 0U);
  EXPECT_EQ(fPresenter->GetResultSummary()->NumberOfItems(TMarkState::ms_Checked), 0);
  EXPECT_FALSE(fFakeTree.ShowMasterCheckbox());
  EXPECT_EQ(fFakeTree.GetFirst()->CheckType, TCheckType::ctNone);
  // Results that arrive now come without a check either.
  Push({{"c", "3"}});
  // The automatic checks are still switched on; hidden check boxes take precedence over them.
  EXPECT_EQ(fFakeTree.GetCheckedCount(), 0U);
  EXPECT_EQ(fFakeTree.GetLast()->CheckType, TCheckType::ctNone);

  fOptions->SetShowCheckBoxes(true);
  fPresenter->Update(nullptr, TUpdateLevel::ualFull);
  EXPECT_TRUE(fFakeTree.ShowMasterCheckbox());
  EXPECT_EQ(fFakeTree.GetLast()->CheckType, TCheckType::ctCheckBox);
}

// An option change (a header click stores the sort in the options) sets
// the rows' check boxes: for hits kept by position that must not make an
// object per row on the GUI thread, which took 345 ms for 155,000 rows.
TEST_F(ResultListPresenterTest, OptionChangesSetTheCheckBoxesWithoutMakingTheRowsObjects) {
  Make();
  // Every row is added in one update: its slice never runs out.
  fPresenter->SetUpdateSliceClock([] { return std::chrono::steady_clock::time_point{}; });
  // AddHits belongs to the concrete list class, not to the interface the presenter returns.
  const auto list = std::dynamic_pointer_cast<TSearchResultList>(fPresenter->GetResultList());
  ASSERT_NE(list, nullptr);
  const auto source = std::make_shared<TRlpCountingHitSource>();
  std::vector<std::uint32_t> positions(200);
  for (std::uint32_t position = 0; position < positions.size(); ++position) positions[position] = position;
  list->AddHits(source, positions);
  fPresenter->ProcessPendingUpdates();
  ASSERT_EQ(fFakeTree.RootNodeCount(), positions.size());
  // Fatal, because the steps below only prove something if the rows hold no objects beforehand.
  ASSERT_EQ(fFakeTree.NodesWithData(), 0U) << "the rows made their objects once and let them go";
  // Adding the rows has already made objects, so only growth from here on counts. A step that made
  // one per row would raise the number by 200.
  const int madeBefore = source->Made();
  const int name = HeaderIndex(vt_Name);
  ASSERT_GE(name, 0);

  // Each step starts from the state the former one left: boxes stay shown, are hidden, and are
  // shown again.
  struct Step {
    const char* what;
    std::function<void()> act;
    TCheckType checkType;
  };
  const Step steps[] = {
      {"a header click", [&] { fFakeTree.FakeHeader().Click(name); }, TCheckType::ctCheckBox},
      {"check boxes hidden",
       [&] {
         fOptions->SetShowCheckBoxes(false);
         fPresenter->Update(nullptr, TUpdateLevel::ualFull);
       },
       TCheckType::ctNone},
      {"check boxes shown",
       [&] {
         fOptions->SetShowCheckBoxes(true);
         fPresenter->Update(nullptr, TUpdateLevel::ualFull);
       },
       TCheckType::ctCheckBox},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(source->Made(), madeBefore);
    EXPECT_EQ(fFakeTree.NodesWithData(), 0U);
    // Counts the nodes with the expected type, so that a step which saved objects by skipping rows
    // would fail as well.
    std::size_t withType = 0;
    fFakeTree.ForEachNode([&](PVirtualNode node) { withType += node->CheckType == step.checkType ? 1 : 0; });
    EXPECT_EQ(withType, positions.size());
  }
}

TEST_F(ResultListPresenterTest, FailedPathsAreReportedOnceWithTheirErrors) {
  Make();
  const auto first = fRoot->Top()->AddFile("locked");
  // Only the first file has an error text, and that is shown as it stands. The second has none, so
  // its full path appears instead, and both are joined with a comma and a space.
  first->SetText(RlpColumn(vt_Error), "/data/locked: Permission denied");
  // A path that looks like a format placeholder is shown as it is.
  const auto second = fRoot->Top()->AddFile("100%s done");
  fEngine->GetScanErrors()->AddRange({first, second});
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  // A stopped search reports its failed paths as well, not just a finished one.
  EndSearch(TSearchState::ssStopped);

  ASSERT_EQ(fDialogs.size(), 1U);
  EXPECT_EQ(fDialogs[0].MessageTitle, "The following paths could not be accessed:");
  EXPECT_EQ(fDialogs[0].MessageText, "/data/locked: Permission denied, /data/100%s done");
  EXPECT_EQ(fDialogs[0].IconType, TQelDialogIcon::diWarning);
  EXPECT_EQ(fEngine->GetScanErrors()->GetCount(), 0);

  // The first report emptied the list, so a second end has nothing to tell and the number of
  // dialogs stays at 1.
  EndSearch(TSearchState::ssFinished);
  EXPECT_EQ(fDialogs.size(), 1U);
}

TEST_F(ResultListPresenterTest, ASearchEndReportedByAWorkerIsHandledOnTheMainThread) {
  Make();
  fEngine->SetState(TSearchState::ssSearching);
  std::thread worker([this] { fPresenter->SearchStarted(); });
  // After the join the call has returned but its work is still queued for this thread, so the text
  // is waited for while events are processed.
  worker.join();
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return fFakeTree.EmptyListMessage() == "Searching..."; }));
  // Fetched before the end of the search, because the presenter then replaces it with a new one.
  const auto token = fPresenter->GetCancellationToken();
  fEngine->SetState(TSearchState::ssFinished);
  std::thread ender([this] { fPresenter->SearchEnded(); });
  ender.join();
  // No events have been processed since the worker's call, so a cancelled token here would mean
  // that the worker had done the work itself.
  EXPECT_FALSE(token->IsCancellationRequested()) << "the worker must not end the search itself";
  EXPECT_TRUE(testing::ProcessEventsUntil([this] {
    return fFakeTree.EmptyListMessage() == "The search is complete. No matching results have been found.";
  }));
  EXPECT_TRUE(token->IsCancellationRequested());
  // The next search period gets a token of its own; the old one stays cancelled.
  EXPECT_NE(fPresenter->GetCancellationToken(), token);
}

TEST_F(ResultListPresenterTest, TheOfferedColumnsAreTheProgramsOwn) {
  Make();
  const TMetaDataArray offered = fPresenter->GetDefaultAvailableMetaData();
  // Fatal, since front and back below need a list that is not empty.
  ASSERT_EQ(offered.size(), 13U);
  EXPECT_EQ(offered.front(), RlpColumn(vt_Name));
  EXPECT_EQ(offered.back(), TShellColumns::Keywords());
  const TMetaDataArray more = fPresenter->GetAdditionallyAvailableMetaData();
  EXPECT_EQ(more, (TMetaDataArray{RlpColumn(vt_Hardlinks), RlpColumn(vt_Version), RlpColumn(vt_Allocated),
                                  RlpColumn(vt_DirLevelAbsolute), RlpColumn(vt_PathLength),
                                  RlpColumn(vt_UserFullName), RlpColumn(vt_OfficeAuthor)}));
  // No column may be offered in both lists, or it would appear twice among the choices.
  for (const auto& column : more)
    EXPECT_EQ(std::count(offered.begin(), offered.end(), column), 0);
}

}  // namespace
}  // namespace qel
