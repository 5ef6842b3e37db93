// The live result list on screen: a result-list presenter on the real list
// widget (shown offscreen at 1200x800) bound to a search result list, with
// real result objects (the hits of a search for "*" over bench/BenchIndex.h's
// index of N entries). Measured, with N = --rows (default 1,000,000):
//   1. additions: N/100, N/10 and N objects pushed into the list from 4
//      threads in blocks of 256 (as the search adds its hits): per flush of
//      the presenter's batched update on the GUI thread its wall and CPU
//      time (max and mean), the number of flushes, the time from the first
//      push until every row is in the tree, and the worst lateness of a
//      10 ms timer on the GUI thread meanwhile (aim: a 10k batch flushed in
//      at most 20 ms);
//   2. removal: N/100 scattered objects removed from a list of N/2 in one
//      pass of the list, and the presenter's flush that drops their rows;
//   3. sorting N/5 and N/2 rows by name and by size through the presenter
//      (SortBy, then the tree's SortTree with the presenter's CompareNodes),
//      wall and CPU (a sort the presenter delays is waited for, up to 30 s),
//      whether the rows came out in the list's order, and the
//      same sort with the list's comparison rule (TListNodeComparer over the
//      view model) in place of the presenter's; peer: sort(1) over a file of
//      the same names (-V) and sizes (-n -r), exact command printed (aim:
//      N/2 by name within 1 s);
//   4. bytes per row: growth of the resident set (/proc/self/statm, after
//      malloc_trim) per object for the objects alone, then per row for the
//      list, then for the tree and the presenter showing it;
//   5. a search over the index into the list a presenter shows, for a
//      frequent (~10 %) and a rare substring: from the search's start to the
//      first rows painted (the list repainted right after the first flush
//      that brought rows), the longest lateness of a 10 ms timer on the GUI
//      thread while the list fills, and the time until every hit is a row;
//      peer: search_bench's grep over the file of the same full paths, exact
//      command printed (aims: first rows within 50 ms; no stall above 100 ms).
//
//   result_list_bench [--rows N] [--no-peer] [--quick]
//
// --quick is --rows 20000: the whole run in a few seconds. Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.

#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "bench/BenchIndex.h"
#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "model/PresenterIDs.h"
#include "model/ProgressControl.h"
#include "model/results/ViewModelProvider.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "ui/kit/QtMainThreadQueue.h"
#include "ui/views/ListSorting.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/VirtualTreeView.h"

// After the engine's headers, which use "slots" as a name: Qt defines it as a
// keyword macro.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// It includes Qt's headers: after the engine's.
#include "bench/GuiBenchWatch.h"

namespace bench {
namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;
using PObject = std::shared_ptr<IHierarchicalObject>;

struct TListBenchOptions {
  int Rows = 1'000'000;
  bool Peer = true;
};

TListBenchOptions ParseListBenchOptions(int argc, char** argv) {
  TListBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--rows" && i + 1 < argc) {
      options.Rows = std::max(2000, std::atoi(argv[++i]));
    } else if (argument == "--no-peer") {
      options.Peer = false;
    } else if (argument == "--quick") {
      options.Rows = 20'000;
    } else {
      std::fprintf(stderr, "usage: result_list_bench [--rows N] [--no-peer] [--quick]\n");
      std::exit(2);
    }
  }
  return options;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }
double Ms(double seconds) { return seconds * 1000.0; }
std::string FormatMs(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", Ms(seconds));
  return text;
}

std::size_t TrimmedResidentBytes() {
  ::malloc_trim(0);
  return ResidentBytes();
}

double BytesPer(std::size_t before, std::size_t after, std::size_t count) {
  return after > before ? static_cast<double>(after - before) / static_cast<double>(count) : 0.0;
}

// --- the list on screen ------------------------------------------------------------------

// One run of the presenter's batched update on the GUI thread.
struct TFlush {
  double Wall = 0;
  double Cpu = 0;  // the GUI thread's
  long RowChange = 0;
  Clock::time_point End;
};

// The presenter with its flushes timed; AfterFlush runs after each one.
class TTimedResultListPresenter final : public TQelResultListPresenter<IHierarchicalObject> {
 public:
  using TQelResultListPresenter::TQelResultListPresenter;

  void ProcessPendingUpdates() override {
    IVirtualTree* const view = GetView();
    if (!IsMainThread() || view == nullptr) {
      TQelResultListPresenter::ProcessPendingUpdates();
      return;
    }
    const long before = view->RootNodeCount();
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    TQelResultListPresenter::ProcessPendingUpdates();
    TFlush flush;
    flush.End = Clock::now();
    flush.Wall = Seconds(flush.End - start);
    flush.Cpu = ThreadCpuSeconds() - cpu;
    flush.RowChange = static_cast<long>(view->RootNodeCount()) - before;
    if (flush.RowChange != 0) Flushes.push_back(flush);
    if (AfterFlush) AfterFlush();
  }

  std::vector<TFlush> Flushes;
  std::function<void()> AfterFlush;
};

// The widget and its presenter; the presenter goes first.
class TBenchList {
 public:
  explicit TBenchList(std::shared_ptr<IViewModelProvider<IHierarchicalObject>> viewModel = nullptr) {
    fTree.resize(1200, 800);
    fTree.show();
    fPresenter = New<TTimedResultListPresenter>(&fTree, nullptr, std::move(viewModel), presenter_ids::Results);
    PumpMainThreadQueue();
  }
  ~TBenchList() {
    fPresenter->Dispose();
    PumpMainThreadQueue();
  }
  TBenchList(const TBenchList&) = delete;
  TBenchList& operator=(const TBenchList&) = delete;

  [[nodiscard]] TVirtualStringTreeEx& Tree() { return fTree; }
  [[nodiscard]] TTimedResultListPresenter& Presenter() { return *fPresenter; }
  [[nodiscard]] long Rows() const { return fTree.RootNodeCount(); }

 private:
  TVirtualStringTreeEx fTree;
  std::shared_ptr<TTimedResultListPresenter> fPresenter;
};

struct TFlushFigures {
  std::size_t Count = 0;
  double MaxWall = 0, MeanWall = 0, MaxCpu = 0, MeanCpu = 0;
  long LargestBatch = 0;
  double MicrosPerRow = 0;  // all flushes' wall time over all rows they changed
};

TFlushFigures SumUp(const std::vector<TFlush>& flushes) {
  TFlushFigures figures;
  long rows = 0;
  figures.Count = flushes.size();
  for (const TFlush& flush : flushes) {
    figures.MaxWall = std::max(figures.MaxWall, flush.Wall);
    figures.MaxCpu = std::max(figures.MaxCpu, flush.Cpu);
    figures.MeanWall += flush.Wall;
    figures.MeanCpu += flush.Cpu;
    figures.LargestBatch = std::max(figures.LargestBatch, std::abs(flush.RowChange));
    rows += std::abs(flush.RowChange);
  }
  if (rows > 0) figures.MicrosPerRow = figures.MeanWall * 1e6 / static_cast<double>(rows);
  if (figures.Count > 0) {
    figures.MeanWall /= static_cast<double>(figures.Count);
    figures.MeanCpu /= static_cast<double>(figures.Count);
  }
  return figures;
}

PResultList MakeFilledList(const std::vector<PObject>& items, std::size_t count) {
  PResultList list = TSearchResultList::CreateList();
  list->AddRange(std::vector<PObject>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count)));
  return list;
}

// --- the objects ------------------------------------------------------------------------

std::shared_ptr<IMftSearchOptions> EverythingRequest() {
  TBenchQuery everything{"everything", "*", TStringOperator::Matches, "C", {}};
  return QueryRequest(everything);
}

// Runs the search to its end, processing the GUI thread's events meanwhile.
void RunSearchToEnd(IMftSearch& search, const std::shared_ptr<IMftSearchOptions>& request) {
  search.StartSearch(request);
  PumpUntil([&] { return search.GetState() != TSearchState::ssSearching; }, std::chrono::minutes(10));
}

// --- 1. additions -----------------------------------------------------------------------

void BenchAdditions(const std::vector<PObject>& items, std::size_t count) {
  constexpr int kThreads = 4;
  constexpr std::size_t kBlock = 256;
  TBenchList list;
  const PResultList results = TSearchResultList::CreateList();
  list.Presenter().SetResultList(results);
  PumpMainThreadQueue();
  list.Presenter().Flushes.clear();

  std::atomic<long long> pushedAt{0};
  TStallWatch stalls;
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = Clock::now();
  std::vector<std::thread> pushers;
  for (int t = 0; t < kThreads; ++t)
    pushers.emplace_back([&, t] {
      const std::size_t first = count * static_cast<std::size_t>(t) / kThreads;
      const std::size_t last = count * static_cast<std::size_t>(t + 1) / kThreads;
      for (std::size_t block = first; block < last; block += kBlock)
        results->AddRange(std::vector<PObject>(items.begin() + static_cast<std::ptrdiff_t>(block),
                                               items.begin() + static_cast<std::ptrdiff_t>(std::min(last, block + kBlock))));
      const long long now = Clock::now().time_since_epoch().count();
      long long seen = pushedAt.load();
      while (now > seen && !pushedAt.compare_exchange_weak(seen, now)) {
      }
    });
  const bool complete = PumpUntil([&] { return list.Rows() == static_cast<long>(count); }, std::chrono::minutes(5));
  const double stall = stalls.Stop();
  for (auto& pusher : pushers) pusher.join();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const auto& flushes = list.Presenter().Flushes;
  const double allIn = flushes.empty() ? 0 : Seconds(flushes.back().End - start);
  const double pushed = Seconds(Clock::time_point(Clock::duration(pushedAt.load())) - start);
  const TFlushFigures figures = SumUp(flushes);
  std::printf("%9zu %8.1f %9.1f | %7zu %9.2f %9.2f %9.2f %9.2f %9ld %7.3f | %8.1f | %9.1f %8.2f%s\n", count,
              Ms(pushed), Ms(allIn), figures.Count, Ms(figures.MaxWall), Ms(figures.MaxCpu), Ms(figures.MeanWall),
              Ms(figures.MeanCpu), figures.LargestBatch, figures.MicrosPerRow, Ms(stall), Ms(cpu),
              cpu / std::max(allIn, 1e-9), complete ? "" : "  INCOMPLETE: not every row arrived within 5 minutes");
}

// --- 2. removal -------------------------------------------------------------------------

void BenchRemoval(const std::vector<PObject>& items, std::size_t count, std::size_t removed) {
  TBenchList list;
  const PResultList results = MakeFilledList(items, count);
  const double rebuildCpu = ProcessCpuSeconds();
  const auto rebuildStart = Clock::now();
  list.Presenter().SetResultList(results);
  std::printf("  %zu rows shown at once (SetResultList's rebuild): %.1f ms, cpu %.1f ms\n", count,
              Ms(Seconds(Clock::now() - rebuildStart)), Ms(ProcessCpuSeconds() - rebuildCpu));
  PumpMainThreadQueue();
  list.Presenter().Flushes.clear();

  // Every so many-th object: scattered over the whole list.
  std::unordered_set<const IHierarchicalObject*> doomed;
  const std::size_t step = count / removed;
  for (std::size_t i = step / 2; i < count && doomed.size() < removed; i += step) doomed.insert(items[i].get());
  const auto deleting = std::dynamic_pointer_cast<TSearchResultList>(results);
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = Clock::now();
  deleting->DeleteMatching([&](const PObject& object) { return doomed.contains(object.get()); },
                           New<TDummyProgressControl>());
  const double listWall = Seconds(Clock::now() - start);
  const double listCpu = ProcessCpuSeconds() - cpuBefore;
  const long expected = static_cast<long>(count - doomed.size());
  const bool complete = PumpUntil([&] { return list.Rows() == expected; }, std::chrono::minutes(2));
  const double allGone = list.Presenter().Flushes.empty() ? 0 : Seconds(list.Presenter().Flushes.back().End - start);
  const TFlushFigures figures = SumUp(list.Presenter().Flushes);
  std::printf("  %zu scattered of %zu removed: the list's pass %.1f ms (cpu %.1f ms); flushes %zu, the longest "
              "%.2f ms (GUI cpu %.2f ms), %ld rows in the largest; rows gone %.1f ms after the pass started%s\n",
              doomed.size(), count, Ms(listWall), Ms(listCpu), figures.Count, Ms(figures.MaxWall), Ms(figures.MaxCpu),
              figures.LargestBatch, Ms(allGone), complete ? "" : "  INCOMPLETE");
}

// --- 3. sorting -------------------------------------------------------------------------

int HeaderColumnOf(TTimedResultListPresenter& presenter, IVirtualTree& tree, const TShellColumnId& id) {
  for (int column = 0; column < tree.Header().ColumnCount(); ++column)
    if (presenter.GetColumnId(column) == id) return column;
  return -1;
}

// Whether the rows follow the view model's order for the column in the
// direction, as the tree applies it (the view model's comparison, reversed
// for a descending sort).
bool RowsInListOrder(IVirtualTree& tree, IViewModelProvider<IHierarchicalObject>& viewModel,
                     const TShellColumnId& id, TSortDirection direction) {
  viewModel.SetSortColumn(id, SortDirectionFactor(direction));
  const bool descending = direction == TSortDirection::sdDescending;
  PVirtualNode previous = tree.GetFirst();
  for (PVirtualNode node = previous ? tree.GetNext(previous) : nullptr; node != nullptr;
       previous = node, node = tree.GetNext(node)) {
    const int order = viewModel.CompareItems(previous->Data, node->Data, nullptr);
    if (descending ? order < 0 : order > 0) return false;
  }
  return true;
}

struct TSortRun {
  double Wall = 0;       // from the call until the rows are sorted
  double SortWall = 0;   // the tree's sort operation alone
  double Cpu = 0;
  long long Compares = 0;  // through the tree's comparison event
  int OrderedByHandler = 0;  // sorts the presenter's sort handler ordered
  bool Ran = false;
  bool Ordered = false;
};

// Sorts through the tree with its events wrapped, to time the sort operation
// and count its comparisons. `start` asks for the sort; a delayed sort is
// waited for up to 30 s.
TSortRun TimeSort(TBenchList& list, IViewModelProvider<IHierarchicalObject>& viewModel, const TShellColumnId& id,
                  TSortDirection direction, const std::function<void()>& start,
                  std::function<void(PVirtualNode, PVirtualNode, int, int&)> compare = nullptr) {
  TVirtualTreeEvents& events = list.Tree().Events();
  const TVirtualTreeEvents saved = events;
  TSortRun run;
  Clock::time_point sortStart, sortEnd;
  bool ended = false;
  const auto compareWith = compare ? compare : saved.OnCompareNodes;
  events.OnStartOperation = [&](TVTOperationKind kind) {
    if (kind == TVTOperationKind::okSortTree) sortStart = Clock::now();
    if (saved.OnStartOperation) saved.OnStartOperation(kind);
  };
  events.OnEndOperation = [&](TVTOperationKind kind) {
    if (saved.OnEndOperation) saved.OnEndOperation(kind);
    if (kind != TVTOperationKind::okSortTree) return;
    sortEnd = Clock::now();
    ended = run.Compares > 0 || run.OrderedByHandler > 0;
  };
  // With a comparison of its own the tree compares; otherwise the
  // presenter's sort handler may order the rows without comparison events.
  events.OnSortNodes = nullptr;
  if (!compare && saved.OnSortNodes)
    events.OnSortNodes = [&](std::vector<PVirtualNode>& rows, int column, bool descending, bool& handled) {
      saved.OnSortNodes(rows, column, descending, handled);
      if (handled) ++run.OrderedByHandler;
    };
  events.OnCompareNodes = [&](PVirtualNode a, PVirtualNode b, int column, int& result) {
    ++run.Compares;
    if (compareWith) compareWith(a, b, column, result);
  };
  const double cpuBefore = ProcessCpuSeconds();
  const auto called = Clock::now();
  start();
  run.Ran = PumpUntil([&] { return ended; }, std::chrono::seconds(30));
  run.Cpu = ProcessCpuSeconds() - cpuBefore;
  if (run.Ran) {
    run.Wall = Seconds(sortEnd - called);
    run.SortWall = Seconds(sortEnd - sortStart);
  }
  events.OnStartOperation = saved.OnStartOperation;
  events.OnEndOperation = saved.OnEndOperation;
  events.OnCompareNodes = saved.OnCompareNodes;
  events.OnSortNodes = saved.OnSortNodes;
  run.Ordered = RowsInListOrder(list.Tree(), viewModel, id, direction);
  return run;
}

void PrintSortRun(const char* way, std::size_t rows, const char* column, const TSortRun& run, double peerWall) {
  if (!run.Ran) {
    std::printf("%-32s %8zu %-5s %10s %10s %10s %12lld %8s\n", way, rows, column, "no sort", "-", "-", run.Compares,
                run.Ordered ? "yes" : "NO");
    return;
  }
  std::printf("%-32s %8zu %-5s %10.1f %10.1f %10.1f %12lld %8s", way, rows, column, Ms(run.Wall), Ms(run.SortWall),
              Ms(run.Cpu), run.Compares, run.Ordered ? "yes" : "NO");
  if (peerWall > 0) std::printf(" %7.2fx", run.Wall / peerWall);
  std::printf("\n");
}

struct TSortPeer {
  TPeerCommand Command;
  TPeerRun Run;
};

TSortPeer RunSortPeer(const std::vector<std::string>& lines, std::vector<std::string> arguments,
                      const std::string& file) {
  {
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : lines) out << line << '\n';
  }
  arguments.push_back(file);
  TSortPeer peer{TPeerCommand{"C", std::move(arguments)}, {}};
  peer.Run = RunPeer(peer.Command);
  std::filesystem::remove(file);
  if (peer.Run.ExitStatus != 0) throw std::runtime_error("sort failed: " + peer.Command.ToString());
  return peer;
}

void BenchSorting(const std::vector<PObject>& items, std::size_t count, bool withPeer, const std::string& folder) {
  const PResultList results = MakeFilledList(items, count);
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(results, "Search");
  TBenchList list(viewModel);
  list.Presenter().SetResultList(results);
  PumpMainThreadQueue();

  const TShellColumnId nameId = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  const TShellColumnId sizeId = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
  for (const auto& sortBy : {std::pair{nameId, "name"}, std::pair{sizeId, "size"}}) {
    // Plain names: the lambdas below capture them.
    const TShellColumnId id = sortBy.first;
    const char* const title = sortBy.second;
    const int column = HeaderColumnOf(list.Presenter(), list.Tree(), id);
    if (column < 0) {
      std::printf("  the list has no %s column: not sorted\n", title);
      continue;
    }
    const TSortDirection direction = GetSortDirection(id);

    double peerWall = 0;
    TSortPeer peer;
    if (withPeer) {
      std::vector<std::string> lines;
      lines.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        lines.push_back(id == nameId ? items[i]->GetFormattedString(nameId)
                                     : std::to_string(items[i]->GetPlainValue(sizeId)));
      peer = RunSortPeer(lines,
                         id == nameId ? std::vector<std::string>{"sort", "-V", "--parallel=1", "-S", "512M"}
                                      : std::vector<std::string>{"sort", "-n", "-r", "--parallel=1", "-S", "512M"},
                         folder + "/sort-input.txt");
      peerWall = peer.Run.Wall;
    }

    // The presenter's sort, from the list order.
    list.Presenter().RebuildView();
    const TSortRun presenterRun = TimeSort(list, *viewModel, id, direction, [&] {
      list.Presenter().SortBy(id);
      IColumnSetHeader& header = list.Tree().Header();
      if (header.SortColumn() != column || header.SortDirection() != direction) header.SetSort(column, direction);
      list.Tree().SortTree();
    });
    PrintSortRun("presenter: SortBy + SortTree", count, title, presenterRun, peerWall);

    // The list's comparison rule in the tree's sort, from the list order.
    list.Presenter().RebuildView();
    const TListNodeComparer comparer(viewModel.get(), nullptr, id, direction, nullptr);
    const TSortRun ruleRun = TimeSort(
        list, *viewModel, id, direction,
        [&] {
          list.Tree().Header().SetSort(column, direction);
          list.Tree().SortTree();
        },
        [&](PVirtualNode a, PVirtualNode b, int sortColumn, int& result) {
          result = comparer.Compare(a, b, sortColumn);
        });
    PrintSortRun("tree + TListNodeComparer", count, title, ruleRun, peerWall);

    if (withPeer)
      std::printf("%-32s %8zu %-5s %10.1f %10s %10.1f   peer: %s\n", "peer: sort(1) (read, sort, write)", count,
                  title, Ms(peer.Run.Wall), "", Ms(peer.Run.Cpu), peer.Command.ToString().c_str());
  }
}

// --- 4. bytes per row -------------------------------------------------------------------

void BenchRowBytes(const std::vector<PObject>& items, std::size_t itemsResidentBefore, std::size_t itemsResidentAfter) {
  const std::size_t count = items.size();
  std::printf("  the objects alone (search hits and the vector holding them): %.1f bytes per object\n",
              BytesPer(itemsResidentBefore, itemsResidentAfter, count));
  const std::size_t beforeList = TrimmedResidentBytes();
  const PResultList results = MakeFilledList(items, count);
  const std::size_t afterList = TrimmedResidentBytes();
  std::printf("  the result list holding them:                                %.1f bytes per row\n",
              BytesPer(beforeList, afterList, count));
  {
    TBenchList list;
    const std::size_t beforeTree = TrimmedResidentBytes();
    list.Presenter().SetResultList(results);
    list.Tree().viewport()->repaint();
    PumpMainThreadQueue();
    const std::size_t afterTree = TrimmedResidentBytes();
    std::printf("  the tree and the presenter showing them (%ld rows):        %.1f bytes per row\n", list.Rows(),
                BytesPer(beforeTree, afterTree, count));
  }
}

// --- 5. a search into the list ----------------------------------------------------------

void BenchSearch(IMftSearch& search, const TBenchQuery& query, const std::string& pathsFile, bool withPeer) {
  search.DiscardSearch();
  PumpMainThreadQueue();
  const PResultList results = TBaseSearchWorkItem::ResultList();
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(results, "Search");
  TBenchList list(viewModel);
  list.Presenter().SetResultList(results);
  PumpMainThreadQueue();
  TPaintWatch paints(*list.Tree().viewport(), [&list] { return list.Rows(); });

  Clock::time_point start, painted, finished;
  bool paintedSeen = false, finishedSeen = false;
  long rowsAtPaint = 0;
  list.Presenter().AfterFlush = [&] {
    if (paintedSeen || list.Rows() == 0) return;
    list.Tree().viewport()->repaint();
    painted = Clock::now();
    paintedSeen = true;
    rowsAtPaint = list.Rows();
  };
  TStallWatch stalls;
  const double cpuBefore = ProcessCpuSeconds();
  start = Clock::now();
  search.StartSearch(QueryRequest(query));
  const bool complete = PumpUntil(
      [&] {
        if (!finishedSeen && search.GetState() != TSearchState::ssSearching) {
          finishedSeen = true;
          finished = Clock::now();
        }
        return finishedSeen && list.Rows() == static_cast<long>(results->GetCount());
      },
      std::chrono::minutes(5));
  const double worstLateness = stalls.Stop();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const auto& flushes = list.Presenter().Flushes;
  const double allIn = flushes.empty() ? Seconds(finished - start) : Seconds(flushes.back().End - start);
  const TFlushFigures figures = SumUp(flushes);
  list.Presenter().AfterFlush = nullptr;

  TPeerRun peer;
  if (withPeer) peer = RunPeer(GrepCommand(query, pathsFile));
  std::printf("%-28s %8ld %8s %8s %9.1f %9.1f %9.1f %9.1f %7zu %9.2f | %8.1f %8.1f %9s %7.2fx%s\n", query.Title,
              static_cast<long>(results->GetCount()),
              paintedSeen ? FormatMs(Seconds(painted - start)).c_str() : "-",
              paints.Seen ? FormatMs(Seconds(paints.At - start)).c_str() : "-",
              Ms(worstLateness), Ms(Seconds(finished - start)), Ms(allIn), Ms(cpu), figures.Count,
              Ms(figures.MaxWall), withPeer ? Ms(peer.Wall) : 0.0, withPeer ? Ms(peer.Cpu) : 0.0,
              withPeer ? PeerCount(peer).c_str() : "-", withPeer && peer.Wall > 0 ? allIn / peer.Wall : 0.0,
              complete ? "" : "  INCOMPLETE");
  if (paintedSeen) std::printf("  %ld rows in the first painted list\n", rowsAtPaint);
  if (withPeer) std::printf("  peer: %s\n", GrepCommand(query, pathsFile).ToString().c_str());
  search.DiscardSearch();
  PumpMainThreadQueue();
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  try {
    const TListBenchOptions options = ParseListBenchOptions(argc, argv);
    PrintBenchSetting("result_list_bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetMainThread();
    int qtArgc = 1;
    char program[] = "result_list_bench";
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    const TQtMainThreadQueueInstallation mainThreadQueue;
    const TBenchOptionsObject optionsObject("tolvane-listbench");

    const auto rows = static_cast<std::size_t>(options.Rows);
    const auto indexStart = Clock::now();
    const TBenchIndex index = BuildIndex(options.Rows);
    std::printf("index: %zu entries in %.0f ms, %.1f bytes per entry\n", rows,
                Ms(Seconds(Clock::now() - indexStart)), index.BytesPerEntry);
    const auto roots = New<TBenchRoots>();
    roots->Add(index.Root);
    const auto search = New<TMftSearch>(roots);

    // The objects: every entry of the index as a search hit.
    const std::size_t itemsBefore = TrimmedResidentBytes();
    RunSearchToEnd(*search, EverythingRequest());
    std::vector<PObject> items;
    items.reserve(rows);
    for (auto&& hit : *TBaseSearchWorkItem::ResultList()) items.push_back(hit);
    search->DiscardSearch();
    PumpMainThreadQueue();
    const std::size_t itemsAfter = TrimmedResidentBytes();
    if (items.size() != rows) {
      std::fprintf(stderr, "result_list_bench: the search for \"*\" found %zu objects, not %zu\n", items.size(), rows);
      return 1;
    }

    std::printf("\n4. bytes per row (resident set after malloc_trim, %zu rows)\n", rows);
    BenchRowBytes(items, itemsBefore, itemsAfter);

    std::printf("\n1. additions from 4 threads in blocks of 256; times in ms from the first push; flushes: the "
                "presenter's batched updates (GUI thread; cpu: that thread's); us/row: flush time per row added; "
                "stall: the worst lateness of a 10 ms timer; cpu: the process's\n");
    std::printf("%9s %8s %9s | %7s %9s %9s %9s %9s %9s %7s | %8s | %9s %8s\n", "rows", "pushed", "all rows",
                "flushes", "max", "max cpu", "mean", "mean cpu", "max rows", "us/row", "stall", "cpu", "cpu/wall");
    for (const std::size_t count : {rows / 100, rows / 10, rows}) BenchAdditions(items, count);

    std::printf("\n2. removal of scattered rows\n");
    BenchRemoval(items, rows / 2, rows / 100);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tolvane-list-bench";
    std::filesystem::create_directories(folder);
    std::printf("\n3. sorting from the list order; times in ms (cpu: the process's)\n");
    std::printf("%-32s %8s %-5s %10s %10s %10s %12s %8s %8s\n", "way", "rows", "by", "wall", "sort op", "cpu",
                "compares", "ordered", "ratio");
    for (const std::size_t count : {rows / 5, rows / 2}) BenchSorting(items, count, options.Peer, folder.string());

    std::printf("\n5. a search into the shown list over %zu entries; times in ms from the search's start\n", rows);
    std::printf("%-28s %8s %8s %8s %9s %9s %9s %9s %7s %9s | %8s %8s %9s %8s\n", "query", "hits", "painted",
                "paint in", "stall", "searched", "all rows", "cpu", "flushes", "max flush", "grep", "grep cpu",
                "grep hits", "ratio");
    const std::string pathsFile = (folder / "paths.txt").string();
    if (options.Peer) WritePaths(options.Rows, pathsFile);
    for (const auto& query : BenchQueries()) {
      const std::string_view title = query.Title;
      if (title.starts_with("frequent") || title.starts_with("rare")) BenchSearch(*search, query, pathsFile, options.Peer);
    }
    std::printf("  painted: the list repainted after the first flush that brought rows; paint in: the first paint "
                "event with rows began; stall: the worst lateness of a 10 ms timer; all rows: every hit is a row; "
                "ratio: all rows / grep\n");

    items.clear();
    search->DiscardSearch();
    search->Dispose();
    roots->Dispose();
    PumpMainThreadQueue();
    std::filesystem::remove_all(folder);
    std::printf("\npeak memory %.0f MiB (process peak RSS)\n", PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "result_list_bench: %s\n", error.what());
    return 1;
  }
}
