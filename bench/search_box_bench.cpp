// The search box on screen: the search-box presenter over its query and
// content fields, the list presenter of search results on the real list
// widget and the search engine over bench/BenchIndex.h's index of N entries
// (one window shown offscreen at 1200x900). Measured, with N = --rows
// (default 1,000,000):
//   1. from the start of a search to the first rows painted (the first paint
//      event of the list's viewport while the list has rows, seen by an event
//      filter), for a query with many hits and one with few, started two
//      ways: Ctrl+Enter in the query field (from just before the key press
//      is sent) and the search-as-you-type timer (the last three characters
//      typed as keys, then from the moment the delayed-start timer's own
//      timer event is delivered: the 500 ms of waiting are not counted);
//      beside it where the time went: the request built and handed to the
//      engine, the first hit in the result list, the first row in the tree;
//   2. the longest gap between shots of a 1 ms timer on the GUI thread from
//      the start until the search ended and every hit is a row;
//   3. StartSearchNow, forced through StartSearch(-1, true), for queries of
//      10, 300 and 100,000 characters (words separated by blanks, each set
//      as one text): wall and CPU time of the call, the median of several,
//      against an engine that only keeps the request, so that the figure is
//      the request's building; peer: the plain parse of the same text by the
//      search box's parser (TDSMExpressionParser::Parse).
// Aims: first rows on screen within 50 ms; no stall above 100 ms.
//
//   search_box_bench [--rows N] [--quick]
//
// --quick is --rows 20000 and 3 repeats of the longest text: the whole run in
// a few seconds. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchIndex.h"
#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "model/PresenterIDs.h"
#include "model/results/ViewModelProvider.h"
#include "model/search/BaseSearch.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "product/Options.h"
#include "query/Parser.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/QtMainThreadQueue.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/views/SearchListPresenter.h"
#include "ui/views/VirtualTreeView.h"

// After the engine's headers, which use "slots" as a name: Qt defines it as a
// keyword macro.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "bench/SearchStartRun.h"

namespace bench {
namespace {

using namespace qel;
struct TBoxBenchOptions {
  int Rows = 1'000'000;
  // Repeats of the longest text's start and parse.
  int LongRepeats = 5;
};

TBoxBenchOptions ParseBoxBenchOptions(int argc, char** argv) {
  TBoxBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--rows" && i + 1 < argc) {
      options.Rows = std::max(2000, std::atoi(argv[++i]));
    } else if (argument == "--quick") {
      options.Rows = 20'000;
      options.LongRepeats = 3;
    } else {
      std::fprintf(stderr, "usage: search_box_bench [--rows N] [--quick]\n");
      std::exit(2);
    }
  }
  return options;
}

// --- the window --------------------------------------------------------------------------

// The list presenter of search results with the end of each of its batched
// updates on the GUI thread noted: when, and how many rows the tree had then.
class TNotedSearchListPresenter final : public TQelBaseSearchListPresenter {
 public:
  using TQelBaseSearchListPresenter::TQelBaseSearchListPresenter;

  void ProcessPendingUpdates() override {
    TQelBaseSearchListPresenter::ProcessPendingUpdates();
    IVirtualTree* const view = GetView();
    if (IsMainThread() && view != nullptr) Updates.push_back({Clock::now(), static_cast<long>(view->RootNodeCount())});
  }

  std::vector<TListUpdate> Updates;
};

// The main window's part that a search passes through: the search box's two
// fields above the list of results, one window shown offscreen. The
// presenters go before the widgets.
class TBoxWindow {
 public:
  TBoxWindow(const std::shared_ptr<IMftSearch>& engine, const std::shared_ptr<tolvane::TGlobalOptions>& options,
             const PResultList& results) {
    auto* upper = new QWidget(&fWindow);
    upper->setObjectName("UpperPanel");
    auto* fields = new QVBoxLayout(upper);
    fQueryBox = new TQelCustomStyleDropdown(upper);
    fQueryBox->setObjectName("SearchCombobox");
    fContentBox = new TQelCustomStyleDropdown(upper);
    fContentBox->setObjectName("ContentField");
    fields->addWidget(fQueryBox);
    fields->addWidget(fContentBox);
    fTree = new TVirtualStringTreeEx(&fWindow);
    auto* layout = new QVBoxLayout(&fWindow);
    layout->addWidget(upper);
    layout->addWidget(fTree, 1);
    fWindow.resize(1200, 900);
    fWindow.show();

    TSearchBoxControls controls;
    controls.MainForm = &fWindow;
    controls.UpperPanel = upper;
    fBox = New<TSearchBoxPresenter>(controls, TSearchBoxActions{}, nullptr, engine, options);
    if (results) {
      fList = New<TNotedSearchListPresenter>(
          fTree, nullptr, New<TResultListViewModelProvider<IHierarchicalObject>>(results, "Search"),
          presenter_ids::Results);
      fList->SetResultList(results);
    }
    PumpMainThreadQueue();
  }
  ~TBoxWindow() {
    fBox->Dispose();
    if (fList) fList->Dispose();
    PumpMainThreadQueue();
  }
  TBoxWindow(const TBoxWindow&) = delete;
  TBoxWindow& operator=(const TBoxWindow&) = delete;

  [[nodiscard]] TSearchBoxPresenter& Box() { return *fBox; }
  [[nodiscard]] TQelCustomStyleDropdown& QueryBox() { return *fQueryBox; }
  [[nodiscard]] TVirtualStringTreeEx& Tree() { return *fTree; }
  [[nodiscard]] TNotedSearchListPresenter& List() { return *fList; }
  [[nodiscard]] long Rows() const { return fTree->RootNodeCount(); }

  // What the shared start runs use.
  void SetQuery(const QString& text) { fQueryBox->SetText(text); }
  // A key pressed and released in the query field's edit; a character key types its text.
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&fQueryBox->EditField(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&fQueryBox->EditField(), &release);
  }
  [[nodiscard]] QWidget& Viewport() { return *fTree->viewport(); }
  [[nodiscard]] bool ListShows(const std::shared_ptr<IMetaDataFormatter>& row) {
    return fList->GetModelViewMapper()->Contains(row);
  }
  [[nodiscard]] std::vector<TListUpdate>& Updates() { return fList->Updates; }
  // The presenter notes its own updates.
  void Sample() {}

 private:
  QWidget fWindow;
  TQelCustomStyleDropdown* fQueryBox = nullptr;    // the window's
  TQelCustomStyleDropdown* fContentBox = nullptr;  // the window's
  TVirtualStringTreeEx* fTree = nullptr;           // the window's
  std::shared_ptr<TSearchBoxPresenter> fBox;
  std::shared_ptr<TNotedSearchListPresenter> fList;
};

// --- 3. building the request -----------------------------------------------------------------

// An engine that only keeps the last request it was handed: the search box's
// start costs the request's building and nothing of a search.
class TRecordingEngine final : public TBaseSearch, public virtual IMftSearch {
 public:
  void StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) override {
    Last = pSearchOptions;
    ++Starts;
  }
  void Stop() override {}
  void DiscardSearch() override {}

  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string&, bool) override { return nullptr; }
  void RemoveImage(const std::string&, bool) override {}
  void RefreshRoots(const TSearchPaths&) override {}
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return Last; }
  [[nodiscard]] std::shared_ptr<ISearchProgress> GetSearchProgress() const override { return nullptr; }
  [[nodiscard]] TSearchFilterFlags GetUsedRootFilterFlags() override { return {TSearchFilterFlag::LocalDrive}; }
  void SetOnBeforeClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnBeforeClearResultList() const override { return {}; }
  void SetOnAfterClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnAfterClearResultList() const override { return {}; }
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const override { return nullptr; }
  [[nodiscard]] int GetProgress() override { return -1; }
  [[nodiscard]] TSearchRun::TShare JoinSearchRun() override { return {}; }
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override { return nullptr; }

  std::shared_ptr<IMftSearchOptions> Last;
  int Starts = 0;
};

// Words of the bench's names separated by blanks, cut to exactly the length;
// the cut never leaves a blank at the end.
std::string WordQuery(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; text.size() < length; ++i) {
    if (!text.empty()) text += ' ';
    text += kFileWords[i % std::size(kFileWords)];
    if (i % 3 == 2) text += std::to_string(i);
  }
  text.resize(length);
  if (text.back() == ' ') text.back() = 'x';
  return text;
}

struct TCallFigures {
  double Wall = 0, Cpu = 0;
};

template <class TCall>
TCallFigures MedianOf(int repeats, TCall call) {
  TFigureSeries walls, cpus;
  for (int i = 0; i < repeats; ++i) {
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    call();
    walls.Add(Seconds(Clock::now() - start));
    cpus.Add(ThreadCpuSeconds() - cpu);
  }
  return {walls.Median(), cpus.Median()};
}

void BenchRequestBuilding(const std::shared_ptr<tolvane::TGlobalOptions>& options, int longRepeats) {
  const auto engine = New<TRecordingEngine>();
  TBoxWindow window(engine, options, nullptr);
  // The search box's own parser settings.
  TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = true;
  settings.AvailableFileGroups = options->GetFileTypes();
  const auto parser = New<TDSMExpressionParser>(settings);

  std::printf("%9s %7s | %10s %10s | %10s %10s | %7s %7s\n", "chars", "repeats", "start wall", "start cpu",
              "parse wall", "parse cpu", "ratio", "cpu rat");
  // The longest text the box searches, and a longer one it refuses.
  for (const std::size_t length : {std::size_t{10}, std::size_t{300}, std::size_t{32'768}, std::size_t{100'000}}) {
    const std::string text = WordQuery(length);
    const int repeats = length > 10'000 ? longRepeats : 21;
    window.QueryBox().SetText(QString::fromStdString(text));
    std::string refusal;
    const int startsBefore = engine->Starts;
    const TCallFigures start = MedianOf(repeats, [&] {
      try {
        window.Box().StartSearch(-1, true);
      } catch (const std::exception& error) {
        refusal = error.what();
      }
    });
    if (refusal.empty() && engine->Starts != startsBefore + repeats)
      std::printf("  only %d of %d starts reached the engine\n", engine->Starts - startsBefore, repeats);
    TExpressionPtr parsed;
    const TCallFigures parse = MedianOf(repeats, [&] { parsed = parser->Parse(text); });
    std::printf("%9zu %7d | %10.3f %10.3f | %10.3f %10.3f | %6.2fx %6.2fx\n", length, repeats, Ms(start.Wall),
                Ms(start.Cpu), Ms(parse.Wall), Ms(parse.Cpu), start.Wall / std::max(parse.Wall, 1e-9),
                start.Cpu / std::max(parse.Cpu, 1e-9));
    if (!refusal.empty()) std::printf("  refused (the start's time is the refusal's): %s\n", refusal.c_str());
    if (!parsed) std::printf("  the parser gave no expression for the %zu characters\n", length);
  }
  std::printf("  start: TSearchBoxPresenter::StartSearch(-1, true) with the text in the query field (the "
              "content field empty), handing the request to an engine that only keeps it; median of the "
              "repeats; cpu: the GUI thread's\n");
  std::printf("  peer: TDSMExpressionParser(LanguageProcessing, SupportBrackets, the options' file types)"
              ".Parse(text) of the same text; ratio: start / parse\n");
  std::printf("  the texts: words of the bench's names and numbers separated by blanks, e.g. \"%s\"\n",
              WordQuery(60).c_str());
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  try {
    const TBoxBenchOptions options = ParseBoxBenchOptions(argc, argv);
    // Each line as it is done: the full run takes a while.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PrintBenchSetting("search_box_bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetMainThread();
    int qtArgc = 1;
    char program[] = "search_box_bench";
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    const TQtMainThreadQueueInstallation mainThreadQueue;
    const TBenchOptions<tolvane::TGlobalOptions> optionsObject("tolvane-boxbench");
    const auto& programOptions = optionsObject.Options();
    programOptions->SetShowContentField(true);
    programOptions->SetShowStartButton(false);
    programOptions->SetHistoryEnabled(false);
    programOptions->SetWaitForMft(false);

    std::optional<TBenchSearchEngine> searchEngine(std::in_place, options.Rows);
    const auto& engine = searchEngine->Engine();

    {
      const PResultList results = TBaseSearchWorkItem::ResultList();
      TBoxWindow window(engine, programOptions, results);
      std::printf("\n1 and 2. a search from the search box into the shown list over %d entries; times in ms from "
                  "the search's start\n",
                  options.Rows);
      PrintStartRunHeader();
      const TBoxQuery queries[] = {{"many hits (~10 %)", "invoice"}, {"few hits (~0.01 %)", "zqxv"}};
      TStartAims aims;
      for (const TBoxQuery& query : queries) {
        for (const TStartWay way : {TStartWay::CtrlEnter, TStartWay::Timer, TStartWay::CtrlEnterOverRows}) {
          const TStartRun run = RunStart(*engine, window, results, query, way);
          PrintStartRun(query, way, run);
          aims.Add(way, run);
        }
      }
      std::printf("  every start from an empty list whose last update lies longer back than its update interval "
                  "(%d ms)\n",
                  kListUpdateInterval);
      std::printf("  C+E over (over rows): Ctrl+Enter while the list shows the rows of the same query's last search, idle as "
                  "above; its rows count once the old ones have left the list\n");
      std::printf("  start: Ctrl+Enter: from just before the key press is sent to the query field's edit (the key "
                  "release starts the search inside the call); timer: the last three characters typed as keys, "
                  "then from the delivery of the delayed-start timer's event (%d ms after the last key, give or take "
                  "a coarse timer's 5 %%; the typing and the wait are not counted)\n",
                  kTypingDelayMs);
      std::printf("  handed: the start returned (request built, the engine's StartSearch done); started: the engine "
                  "holds the new request (at the return when the start ran inside it); 1st hit / 1st row: "
                  "first seen between the GUI thread's events; painted: the list's viewport began its first paint "
                  "with rows (rows: how many then); stall: the largest gap between shots of a 1 ms timer on the GUI "
                  "thread until every hit is a row (at: when it ended); cpu: the process's\n");
      aims.Print();
      ResetSearch(*engine, window, results);
    }

    std::printf("\n3. StartSearchNow through StartSearch(-1, true); times in ms\n");
    BenchRequestBuilding(programOptions, options.LongRepeats);

    searchEngine.reset();
    std::printf("\nresident set %.0f MiB at the end; peak memory %.0f MiB (process peak RSS)\n",
                static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0), PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "search_box_bench: %s\n", error.what());
    return 1;
  }
}
