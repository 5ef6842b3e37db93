/*
 * Drives the status bar presenter against a fake result list and a recording engine, and reads
 * texts and widths back from the real bar's panels. The fixture hands the manager, the engine and
 * the options to the presenter; tests change the facts behind them and then look at the bar. Most
 * refresh it at once with UpdateAllPanels or a search notification, while the scan-error test runs
 * the event loop until the throttled update arrives.
 */
#include "app/window/StatusBarPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "columns/SizeFormatting.h"
#include "core/Core.h"
#include "core/containers/ObservableConcurrentList.h"
#include "model/PresenterIDs.h"
#include "model/PresenterManager.h"
#include "model/results/ResultSummary.h"
#include "model/results/RootCollection.h"
#include "platform/RegistryTesting.h"
#include "product/FilterOptions.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/views/PresenterTesting.h"
#include "ui/views/SearchListPresenter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QProgressBar>

namespace qel {
namespace {

using namespace std::chrono_literals;

// The fake list is registered under this ID and its summary is made with the same one.
const TGUID kSbpListID = presenter_ids::Results;

// A search list that has nothing but its summary, which the test fills.
class TSbpFakeList final : public TDisposableObject, public virtual IQelBaseSearchListPresenter {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<ISearchResultSummary> GetResultSummary() const override {
    ++Reads;
    return Summary;
  }
  void RemoveMatchingItems(const TResultCondition&, TMarkState, const std::shared_ptr<IQelProgressControl>&) override {}
  int LockAllMatching(const TExpressionPtr&, TMarkState, bool) override { return 0; }
  void Dispose() override {}

  // Turns absolute values into the increments the summary takes. With 1 selected item on record, a
  // call with 2 adds 1, and a call with 0 takes back what an earlier case left behind.
  void Set(TMarkState pState, std::int32_t pCount, std::int64_t pSize) const {
    Summary->IncreaseNumberOfItems(pState, pCount - Summary->NumberOfItems(pState));
    Summary->IncreaseSizeOfItems(pState, pSize - Summary->SizeOfItems(pState));
  }

  const std::shared_ptr<TSearchResultSummary> Summary = New<TSearchResultSummary>(kSbpListID);
  // Counts the calls of GetResultSummary. The presenter reads the summary once per update of the
  // bar, so the difference between two readings tells how often the bar was refreshed. It is
  // mutable because the counting getter is const, and atomic so that a read from another thread
  // would count too.
  mutable std::atomic<int> Reads{0};
};

// Reports every presenter as visible. The presenter takes its summary from visible lists only, so
// this makes fList its source.
class TSbpView final : public TInterfacedObject, public virtual IPresenterView {
 public:
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID&) const override { return true; }
};

class StatusBarPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
    // The list must be registered and the engine must have its error list before the presenter is
    // made, because it follows the lists registered so far and observes the errors of the engine.
    fManager->RegisterPresenter(kSbpListID, fList, true);
    fEngine->SetScanErrors(fErrors);
    fPresenter = New<TStatusbarPresenter>(&fWindow, fManager, fEngine, fOptions);
    // The window is never shown, so the bar gets its geometry by hand. Without it PanelRect would
    // give no usable place for the click in the scan-error test.
    fWindow.resize(1400, 200);
    fPresenter->GetStatusBar()->setGeometry(0, 170, 1400, 26);
  }
  // The presenter goes first, while the lists it observes and the manager it asks are still there.
  void TearDown() override {
    fPresenter->Dispose();
    fManager->Dispose();
  }

  [[nodiscard]] TQelStatusPanel& Panel(int pIndex) const { return fPresenter->GetStatusBar()->Panel(pIndex); }
  [[nodiscard]] std::string PanelText(int pIndex) const { return Panel(pIndex).GetText(); }
  void Filter(bool pFiles, bool pFolders) const {
    fOptions->GetFilterOptions()->SetIncludeFiles(pFiles);
    fOptions->GetFilterOptions()->SetIncludeFolders(pFolders);
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  // Declared before fManager, which is given its address, so that it outlives that member.
  TSbpView fView;
  QWidget fWindow;
  const std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>> fManager =
      New<TBaseDSMPresenterManager<IHierarchicalObject>>(&fView);
  const std::shared_ptr<TSbpFakeList> fList = New<TSbpFakeList>();
  const std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  const PResultList fErrors = TObservableConcurrentList<PHierarchicalObject>::CreateList();
  std::shared_ptr<TStatusbarPresenter> fPresenter;
};

TEST_F(StatusBarPresenterTest, SummaryPanelsShowAllAndTheCheckedOrSelectedResults) {
  const TSizeFormat sizes = fOptions->GetSizeFormat();
  const std::string size5 = Format(sizes, 5'000'000);
  const std::string size2 = Format(sizes, 2'000'000);
  Filter(true, true);
  fList->Set(TMarkState::ms_All, 1234, 5'000'000);

  struct TCase {
    const char* name;
    int checked;
    int selected;
    std::string marked;  // empty: the panel is hidden (width 0)
  };
  const std::vector<TCase> cases = {
      {"nothing marked", 0, 0, ""},
      {"one selected item says nothing", 0, 1, ""},
      {"two selected items", 0, 2, "2 objects selected (" + size2 + ")"},
      {"checked items win over selected ones", 3, 2, "3 objects checked (" + size2 + ")"},
  };
  // All cases share one summary, so each sets both states again. The size is the same 2,000,000
  // for checked and selected items; only the count and the word tell which of them the panel took.
  for (const auto& c : cases) {
    fList->Set(TMarkState::ms_Checked, c.checked, c.checked > 0 ? 2'000'000 : 0);
    fList->Set(TMarkState::ms_Selected, c.selected, c.selected > 0 ? 2'000'000 : 0);
    fPresenter->UpdateAllPanels();
    // The leading blank is added by the bar to the text of its first panel, which is why the
    // marked panel has none.
    EXPECT_EQ(PanelText(sbpAll), " 1,234 objects found (" + size5 + ")") << c.name;
    EXPECT_EQ(PanelText(sbpMarked), c.marked) << c.name;
    // Compares two truths, so it fails both when a hidden panel keeps a width and when a filled
    // one has none.
    EXPECT_EQ(Panel(sbpMarked).GetWidth() == 0, c.marked.empty()) << c.name;
  }
}

TEST_F(StatusBarPresenterTest, SummaryNamesWhatTheFilterIncludes) {
  fList->Set(TMarkState::ms_All, 2, 2048);
  const std::string size = Format(fOptions->GetSizeFormat(), 2048);
  // Folders alone show no size, although the summary still holds 2048 bytes. That text is wrapped
  // in std::string because the braced list needs three tuples of one type.
  for (const auto& [files, folders, text] : {std::tuple{true, false, " 2 files found (" + size + ")"},
                                             std::tuple{false, true, std::string(" 2 folders found")},
                                             std::tuple{true, true, " 2 objects found (" + size + ")"}}) {
    Filter(files, folders);
    fPresenter->UpdateAllPanels();
    EXPECT_EQ(PanelText(sbpAll), text);
  }
}

TEST_F(StatusBarPresenterTest, StatusTextFollowsSearchScanAndAnEmptyResult) {
  fPresenter->UpdateAllPanels();
  EXPECT_EQ(PanelText(sbpStatus), "") << "idle";

  // The engine's state is set before the notification, since the presenter reads it while it
  // handles the call. On the main thread the bar changes within that call, so no event loop is
  // needed here.
  fEngine->SetState(TSearchState::ssSearching);
  fPresenter->SearchStarted();
  EXPECT_EQ(PanelText(sbpStatus), "Searching...");
  // isVisible would be false in a window that is never shown; isVisibleTo asks whether the
  // progress bar would appear if the status bar did.
  EXPECT_TRUE(fPresenter->GetProgressBar()->isVisibleTo(fPresenter->GetStatusBar()));

  fEngine->SetState(TSearchState::ssFinished);
  fPresenter->SearchEnded();
  EXPECT_EQ(PanelText(sbpStatus), "The search is complete. No matching results have been found.");
  EXPECT_FALSE(fPresenter->GetProgressBar()->isVisibleTo(fPresenter->GetStatusBar()));
  // A single result is enough to take the message away.
  fList->Set(TMarkState::ms_All, 1, 10);
  fPresenter->UpdateAllPanels();
  EXPECT_EQ(PanelText(sbpStatus), "") << "a search that found something";

  // Two volumes filling their index; one disposed root and one scanned root say nothing.
  std::vector<std::shared_ptr<IHierarchicalRoot>> roots;
  for (const auto& [path, state] :
       {std::pair{"/mnt/x", RootStateBit(rsScanning)}, std::pair{"/mnt/old", RootStateBit(rsScanning) | RootStateBit(rsDisposed)},
        std::pair{"/home", RootStateBit(rsScanned)}, std::pair{"/mnt/y", RootStateBit(rsScanning)}}) {
    const auto root = testing::TObservedRoot::Create(path);
    root->SetState(state);
    roots.push_back(root);
  }
  // The search is finished and the list has one item, so the text can only come from the roots.
  // /mnt/old carries the scanning bit as well, which shows that rsDisposed outweighs it.
  fEngine->SetSearchRoots(New<TDSMCustomRoots>(roots));
  fPresenter->UpdateAllPanels();
  EXPECT_EQ(PanelText(sbpStatus), "Scanning /mnt/x, /mnt/y");
  EXPECT_EQ(fPresenter->GetStatusText(), "Scanning /mnt/x, /mnt/y");
}

TEST_F(StatusBarPresenterTest, ScanErrorsShowAsALinkThatRaisesItsEvent) {
  EXPECT_EQ(PanelText(sbpErrors), "");
  EXPECT_EQ(Panel(sbpErrors).GetWidth(), 0);

  PResultList shown;
  std::string message;
  fPresenter->SetOnShowScanErrors([&](const PResultList& errors, const std::string& text) {
    shown = errors;
    message = text;
  });
  // A burst from a worker thread reaches the bar in a few updates on this
  // thread, not one per notification.
  const int readsBefore = fList->Reads;
  std::thread worker([this] {
    for (int i = 0; i < 1234; ++i) fErrors->Add(testing::TObservedRoot::Create("/e")->Top());
  });
  // The worker ends before this thread handles events again, so all 1234 notifications are already
  // made when the first queued update can run.
  worker.join();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return PanelText(sbpErrors) == "1,234 Errors"; }, 5s))
      << PanelText(sbpErrors);
  // The condition never holds, so the loop runs for the full 600 ms. That is longer than the 500
  // ms interval of the updates, so a late one is still counted below.
  testing::ProcessEventsUntil([] { return false; }, 600ms);
  EXPECT_LE(fList->Reads - readsBefore, 4);
  TQelStatusPanel& panel = Panel(sbpErrors);
  EXPECT_TRUE(panel.IsLink());
  EXPECT_GT(panel.GetWidth(), 0);

  TQelStatusBar& bar = *fPresenter->GetStatusBar();
  const QPoint point = bar.PanelRect(sbpErrors).center();
  QMouseEvent release(QEvent::MouseButtonRelease, point, bar.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &release);
  EXPECT_EQ(shown, fErrors);
  EXPECT_EQ(message, "Errors detected within the last scan. Right click to open folder or copy the list.");

  // The explicit full update fills the panels at once instead of waiting for the throttled one.
  // With no errors left the panel loses its text, its width and its click handler.
  fErrors->Clear();
  fPresenter->Update(nullptr, TUpdateLevel::ualFull);
  EXPECT_EQ(PanelText(sbpErrors), "");
  EXPECT_EQ(Panel(sbpErrors).GetWidth(), 0);
  EXPECT_FALSE(Panel(sbpErrors).HasClickHandler());
}

}  // namespace
}  // namespace qel
