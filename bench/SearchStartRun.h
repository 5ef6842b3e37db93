#pragma once
// A search started from a search box into the shown list of its results, on
// the GUI thread, timed from the start to the first rows painted, with the
// longest stall of the GUI thread until every hit is a row. Shared by the
// benchmarks of the search box in a window of its own and of the program's
// main window.
//
// RunStart works on any window type W that offers:
//   void SetQuery(const QString&)             the query field's text, set at once
//   void Key(int, Qt::KeyboardModifiers, const QString&)
//                                             a key pressed and released in the query field's edit
//   long Rows()                               the list's rows
//   QWidget& Viewport()                       the list's viewport
//   bool ListShows(const std::shared_ptr<IMetaDataFormatter>&)
//                                             the row of that result is in the list
//   std::vector<TListUpdate>& Updates()       the list's updates seen so far
//   void Sample()                             called between events: a window that
//                                             cannot see the list's updates notes them here

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchIndex.h"
#include "bench/BenchSupport.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "model/search/BaseSearch.h"
#include "model/search/SearchResultList.h"
#include "model/PresenterIDs.h"
#include "model/search/SearchContainer.h"
#include "ntfs/search/MftSearch.h"
#include "ui/views/ListPresenter.h"

// Qt defines "slots" as a keyword macro, and the engine's headers use it as a
// name: Qt after those.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "bench/GuiBenchWatch.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }
inline double Ms(double seconds) { return seconds * 1000.0; }
inline std::string FormatMs(std::optional<double> seconds) {
  if (!seconds) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", Ms(*seconds));
  return text;
}
inline const char* Aim(bool met) { return met ? "met" : "MISSED"; }

// The search box's delayed start waits this long after a typed query.
inline constexpr int kTypingDelayMs = 500;

// The search engine over bench/BenchIndex.h's index of N entries, with the
// search paths that the search box's requests take from the engine left
// there as the drive list leaves them: one search over the index to begin
// with. Prints how long the index took and what it holds.
class TBenchSearchEngine {
 public:
  explicit TBenchSearchEngine(int rows) {
    const auto indexStart = Clock::now();
    fIndex = BuildIndex(rows);
    std::printf("index: %d entries in %.0f ms, %.1f bytes per entry; resident set %.0f MiB\n", rows,
                Ms(Seconds(Clock::now() - indexStart)), fIndex.BytesPerEntry,
                static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0));
    fRoots = qel::New<TBenchRoots>();
    fRoots->Add(fIndex.Root);
    fEngine = qel::New<qel::TMftSearch>(fRoots);
    // The results presenter follows the states of the search registered for
    // it, as the program's container registers its engine: a discarded
    // search empties the list.
    qel::TSearchContainer::Instance()->RegisterSearch(fEngine, {qel::presenter_ids::Results});
    const TBenchQuery pathsOnly{"paths only", "nomatchatall", qel::TStringOperator::Contains, "C", {}};
    fEngine->StartSearch(QueryRequest(pathsOnly));
    PumpUntil([&] { return fEngine->GetState() != qel::TSearchState::ssSearching; }, std::chrono::minutes(1));
  }
  ~TBenchSearchEngine() {
    fEngine->DiscardSearch();
    qel::TSearchContainer::Instance()->UnregisterSearches({qel::presenter_ids::Results});
    fEngine->Dispose();
    fRoots->Dispose();
    qel::PumpMainThreadQueue();
  }
  TBenchSearchEngine(const TBenchSearchEngine&) = delete;
  TBenchSearchEngine& operator=(const TBenchSearchEngine&) = delete;

  [[nodiscard]] const std::shared_ptr<qel::TMftSearch>& Engine() const { return fEngine; }

 private:
  TBenchIndex fIndex;
  std::shared_ptr<TBenchRoots> fRoots;
  std::shared_ptr<qel::TMftSearch> fEngine;
};

// The end of one of the list's batched updates on the GUI thread, and how
// many rows the list had then.
struct TListUpdate {
  Clock::time_point End;
  long Rows = 0;
};

// Types the text as character keys into the window's query field.
template <class W>
void TypeKeys(W& window, const QString& text) {
  for (const QChar c : text) {
    int key = Qt::Key_Space;
    if (c.isLetter()) key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    if (c.isDigit()) key = Qt::Key_0 + (c.unicode() - '0');
    window.Key(key, Qt::NoModifier, QString(c));
  }
}

// Notes the delivery of the search box's delayed-start timer: the first timer
// event of a single-shot timer of the typing delay on the GUI thread. The
// presenter's start runs in that timer's timeout; OnFired runs just before
// it, and a handler connected here, after the presenter's, notes when the
// start has returned.
class TDelayedStartWatch final : public QObject {
 public:
  TDelayedStartWatch() { QCoreApplication::instance()->installEventFilter(this); }
  ~TDelayedStartWatch() override {
    QCoreApplication::instance()->removeEventFilter(this);
    if (fTimer) QObject::disconnect(fTimer, &QTimer::timeout, this, nullptr);
  }
  TDelayedStartWatch(const TDelayedStartWatch&) = delete;
  TDelayedStartWatch& operator=(const TDelayedStartWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer && !Fired) {
      auto* timer = qobject_cast<QTimer*>(watched);
      if (timer != nullptr && timer->isSingleShot() && timer->interval() == kTypingDelayMs) {
        Fired = true;
        if (OnFired) OnFired();
        FiredAt = Clock::now();
        fTimer = timer;
        QObject::connect(timer, &QTimer::timeout, this, [this] {
          Returned = Clock::now();
          QObject::disconnect(fTimer, &QTimer::timeout, this, nullptr);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

  std::function<void()> OnFired;
  bool Fired = false;
  Clock::time_point FiredAt;
  std::optional<Clock::time_point> Returned;

 private:
  QPointer<QTimer> fTimer;
};

// How a search is started: a key in the query field (Ctrl+Enter, or Enter
// alone where the window turns it into a start) or the search-as-you-type
// timer; into an empty list, or over the rows of the same query's last search.
enum class TStartWay { CtrlEnter, Enter, Timer, CtrlEnterOverRows, EnterOverRows };

inline bool StartsOverRows(TStartWay way) {
  return way == TStartWay::CtrlEnterOverRows || way == TStartWay::EnterOverRows;
}
inline Qt::KeyboardModifiers StartModifiers(TStartWay way) {
  return way == TStartWay::CtrlEnter || way == TStartWay::CtrlEnterOverRows ? Qt::ControlModifier : Qt::NoModifier;
}
inline const char* StartWayName(TStartWay way) {
  switch (way) {
    case TStartWay::CtrlEnter:
      return "Ctrl+Enter";
    case TStartWay::Enter:
      return "Enter";
    case TStartWay::Timer:
      return "timer";
    case TStartWay::CtrlEnterOverRows:
      return "C+E over";
    case TStartWay::EnterOverRows:
      return "E over";
  }
  return "?";
}

struct TBoxQuery {
  const char* Title;
  const char* Text;
};

struct TStartRun {
  std::optional<double> RequestHandedOver;  // the start returned (the key's call, the timer's timeout)
  std::optional<double> EngineStarted;      // the engine holds the new request (seen between events)
  std::optional<double> FirstHit;           // the result list holds a hit (seen between events)
  std::optional<double> FirstRow;           // the tree has a row (seen between events)
  std::optional<double> FirstPaint;         // the viewport's first paint with rows began
  long RowsAtPaint = 0;
  double LargestGap = 0;                    // of the 1 ms timer
  double LargestGapAt = 0;                  // when it ended
  double LargestGapCpu = 0;                 // the GUI thread's CPU time within it
  double LargestBusy = 0;                   // the most GUI CPU time between two shots
  double Searched = 0;                      // the engine left ssSearching
  double AllRows = 0;                       // every hit is a row
  double Cpu = 0;                           // the process's
  double GuiCpu = 0;                        // the GUI thread's
  long Hits = 0;
  long RowsBefore = 0;                      // the list's rows just before the start
  long RowsAtEnd = 0;                       // the list's rows at the end
  double TimerAfterKey = 0;                 // the delayed start's shot after the last key
  double GapBeforeShot = 0;                 // the 1 ms timer's largest gap from the last key to the shot
  bool Complete = false;
  // The list's updates from the start on: when they ended, and the rows then.
  std::vector<std::pair<double, long>> Updates;
};

// Processes events until the condition holds, sampling the window between them.
template <class W>
bool PumpWindowUntil(W& window, const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return PumpUntil(
      [&] {
        window.Sample();
        return condition();
      },
      limit);
}

// Waits until the list's last update lies longer than its update interval
// back: the list then takes the next hits at once, as an idle list does,
// rather than at the end of an interval that an earlier update began.
template <class W>
void WaitUntilListIdle(W& window) {
  const auto since = Clock::now();
  const auto idle = std::chrono::milliseconds(qel::kListUpdateInterval + 100);
  PumpWindowUntil(
      window,
      [&] {
        const auto& updates = window.Updates();
        const auto last = updates.empty() ? since : std::max(since, updates.back().End);
        return Clock::now() - last > idle;
      },
      std::chrono::seconds(30));
}

// Discards the last search and waits until the list is empty and idle. A
// list that keeps rows after the engine has emptied its results is left as
// it is: the start run counts only the rows added after them.
template <class W>
void ResetSearch(qel::IMftSearch& engine, W& window, const qel::PResultList& results) {
  engine.DiscardSearch();
  PumpWindowUntil(window, [&] { return window.Rows() == 0 && results->GetCount() == 0; }, std::chrono::seconds(2));
  WaitUntilListIdle(window);
}

// Runs the search of the text to its end (a forced start, Ctrl+Enter), then
// leaves the list idle for longer than its update interval.
template <class W>
void ShowSearch(qel::IMftSearch& engine, W& window, const qel::PResultList& results, const QString& text) {
  window.SetQuery(text);
  const auto before = engine.GetSearchOptions();
  window.Key(Qt::Key_Return, Qt::ControlModifier, {});
  const auto searched = [&] {
    return engine.GetSearchOptions() != before && engine.GetState() != qel::TSearchState::ssSearching;
  };
  PumpWindowUntil(window, searched, std::chrono::minutes(5));
  PumpWindowUntil(window, [&] { return window.Rows() >= static_cast<long>(results->GetCount()); },
                  std::chrono::seconds(30));
  WaitUntilListIdle(window);
}

template <class W>
TStartRun RunStart(qel::IMftSearch& engine, W& window, const qel::PResultList& results, const TBoxQuery& query,
                   TStartWay way) {
  using namespace qel;
  const QString text = QString::fromUtf8(query.Text);
  const bool overRows = StartsOverRows(way);
  TStartRun run;
  if (overRows) {
    ShowSearch(engine, window, results, text);
  } else {
    ResetSearch(engine, window, results);
  }
  // The rows the list shows before the start are not the new search's: the
  // new rows are those beyond them until the old ones have left the list,
  // seen by the list dropping below their number or, over the last search's
  // rows, by one of the old rows leaving it (the list may drop them all and
  // take new ones in one update). A list that keeps its rows after the engine
  // has emptied its results keeps counting only the rows added after them.
  std::shared_ptr<IMetaDataFormatter> oldRow;
  if (overRows && results->GetCount() > 0) oldRow = std::dynamic_pointer_cast<IMetaDataFormatter>(*results->begin());
  run.RowsBefore = window.Rows();
  long staleRows = run.RowsBefore;
  const auto newRows = [&] {
    const long rows = window.Rows();
    if (rows < staleRows || (staleRows > 0 && oldRow && !window.ListShows(oldRow))) staleRows = 0;
    return rows - staleRows;
  };
  TPaintWatch paints(window.Viewport(), newRows);
  window.Updates().clear();
  const auto requestBefore = engine.GetSearchOptions();
  Clock::time_point start;
  double cpuBefore = 0, guiCpuBefore = 0;
  std::optional<TStallWatch> stalls;
  std::optional<TDelayedStartWatch> shot;

  if (way != TStartWay::Timer) {
    window.SetQuery(text);
    stalls.emplace(std::chrono::milliseconds(1));
    cpuBefore = ProcessCpuSeconds();
    guiCpuBefore = ThreadCpuSeconds();
    start = Clock::now();
    // Ctrl+Enter's key release starts the search inside the call; the
    // window's start on Enter may come after it.
    window.Key(Qt::Key_Return, StartModifiers(way), {});
    run.RequestHandedOver = Seconds(Clock::now() - start);
    if (engine.GetSearchOptions() != requestBefore) run.EngineStarted = run.RequestHandedOver;
  } else {
    // All but the last three characters set at once, those three (or the
    // whole of a shorter text) typed.
    const qsizetype typed = std::min<qsizetype>(3, text.size());
    window.SetQuery(text.left(text.size() - typed));
    shot.emplace();
    TypeKeys(window, text.right(typed));
    const auto lastKey = Clock::now();
    stalls.emplace(std::chrono::milliseconds(1));
    // The figures count from the shot.
    shot->OnFired = [&] {
      run.GapBeforeShot = stalls->LargestGap();
      stalls->Restart();
      if (GuiEventRecordRestart) GuiEventRecordRestart();
      cpuBefore = ProcessCpuSeconds();
      guiCpuBefore = ThreadCpuSeconds();
    };
    if (!PumpWindowUntil(window, [&] { return shot->Fired; }, std::chrono::seconds(10))) {
      std::printf("  the delayed start did not fire for \"%s\"\n", query.Text);
      return run;
    }
    start = shot->FiredAt;
    run.TimerAfterKey = Seconds(start - lastKey);
  }

  bool finishedSeen = false;
  Clock::time_point finished;
  run.Complete = PumpWindowUntil(
      window,
      [&] {
        const auto now = Clock::now();
        if (shot && !run.RequestHandedOver && shot->Returned) run.RequestHandedOver = Seconds(*shot->Returned - start);
        if (!run.EngineStarted && engine.GetSearchOptions() != requestBefore) run.EngineStarted = Seconds(now - start);
        // Before the engine has the new request, the results are the last search's.
        if (!run.FirstHit && run.EngineStarted && results->GetCount() > 0) run.FirstHit = Seconds(now - start);
        if (!run.FirstRow && newRows() > 0) run.FirstRow = Seconds(now - start);
        if (!finishedSeen && run.EngineStarted && engine.GetState() != TSearchState::ssSearching &&
            run.RequestHandedOver) {
          finishedSeen = true;
          finished = now;
        }
        // Over shown rows, newRows is 0 until the old rows have gone. A list
        // whose rows stop changing for longer than its update interval after
        // the search is done will not take more.
        if (!finishedSeen) return false;
        if (newRows() == static_cast<long>(results->GetCount())) return true;
        const auto& updates = window.Updates();
        const auto lastChange = updates.empty() ? finished : std::max(finished, updates.back().End);
        return now - lastChange > std::chrono::milliseconds(qel::kListUpdateInterval + 200);
      },
      std::chrono::minutes(5));
  const auto allRows = Clock::now();
  stalls->Stop();
  // The rows may all be in before the list has painted any of them.
  if (run.Complete) PumpWindowUntil(window, [&] { return paints.Seen; }, std::chrono::seconds(2));
  run.Cpu = ProcessCpuSeconds() - cpuBefore;
  run.GuiCpu = ThreadCpuSeconds() - guiCpuBefore;
  run.LargestGap = stalls->LargestGap();
  run.LargestGapAt = Seconds(stalls->LargestGapEnd() - start);
  run.LargestGapCpu = stalls->LargestGapCpu();
  run.LargestBusy = stalls->LargestBusy();
  run.Searched = Seconds(finished - start);
  run.AllRows = Seconds(allRows - start);
  run.Hits = static_cast<long>(results->GetCount());
  run.RowsAtEnd = window.Rows();
  for (const auto& update : window.Updates())
    if (update.End >= start) run.Updates.emplace_back(Seconds(update.End - start), update.Rows);
  if (paints.Seen) {
    run.FirstPaint = Seconds(paints.At - start);
    run.RowsAtPaint = paints.RowsAt;
  }
  return run;
}

inline void PrintStartRunHeader() {
  std::printf("%-22s %-10s %8s | %8s %8s %8s %8s | %8s %7s | %8s %8s | %9s %9s %9s %9s\n", "query", "start", "hits",
              "handed", "started", "1st hit", "1st row", "painted", "rows", "stall", "at", "searched", "all rows", "cpu",
              "GUI cpu");
}

inline void PrintStartRun(const TBoxQuery& query, TStartWay way, const TStartRun& run) {
  std::printf("%-22s %-10s %8ld | %8s %8s %8s %8s | %8s %7ld | %8.1f %8.1f | %9.1f %9.1f %9.1f %9.1f%s\n",
              query.Title, StartWayName(way), run.Hits, FormatMs(run.RequestHandedOver).c_str(),
              FormatMs(run.EngineStarted).c_str(), FormatMs(run.FirstHit).c_str(), FormatMs(run.FirstRow).c_str(),
              FormatMs(run.FirstPaint).c_str(), run.RowsAtPaint, Ms(run.LargestGap), Ms(run.LargestGapAt),
              Ms(run.Searched), Ms(run.AllRows), Ms(run.Cpu), Ms(run.GuiCpu),
              run.Complete ? "" : "  INCOMPLETE: the list did not fill within 5 minutes");
  if (way == TStartWay::Timer)
    std::printf("  the delayed start fired %.1f ms after the last key; the 1 ms timer's largest gap "
                "meanwhile (not counted above): %.1f ms\n",
                Ms(run.TimerAfterKey), Ms(run.GapBeforeShot));
  if (run.RowsBefore > 0 && !StartsOverRows(way))
    std::printf("  NOTE: the list still showed %ld rows before this start into an empty list (its last search "
                "was discarded); only rows added after them count\n",
                run.RowsBefore);
  if (run.RowsAtEnd != run.Hits)
    std::printf("  NOTE: the list ends with %ld rows for %ld hits\n", run.RowsAtEnd, run.Hits);
  std::printf("  the list's updates (ms: rows after):");
  for (std::size_t i = 0; i < run.Updates.size() && i < 6; ++i)
    std::printf(" %.1f: %ld", Ms(run.Updates[i].first), run.Updates[i].second);
  if (run.Updates.size() > 6) std::printf(" ... %zu in all", run.Updates.size());
  std::printf("\n");
}

// The aims over the runs, apart for starts into an empty list and over shown
// rows: first rows on screen within 50 ms, no stall above 100 ms.
class TStartAims {
 public:
  void Add(TStartWay way, const TStartRun& run) {
    const int over = StartsOverRows(way) ? 1 : 0;
    fAllPainted[over] = fAllPainted[over] && run.FirstPaint.has_value();
    fWorstPaint[over] = std::max(fWorstPaint[over], run.FirstPaint.value_or(0));
    fWorstStall[over] = std::max(fWorstStall[over], run.LargestGap);
  }
  void Print() const {
    const char* const into[2] = {"into an empty list", "over the last search's rows"};
    for (int over = 0; over < 2; ++over) {
      std::printf("  aim: first rows on screen within 50 ms, %s: %s (worst %.1f ms%s)\n", into[over],
                  Aim(fAllPainted[over] && fWorstPaint[over] <= 0.050), Ms(fWorstPaint[over]),
                  fAllPainted[over] ? "" : ", some never painted");
      std::printf("  aim: no stall above 100 ms, %s: %s (worst %.1f ms)\n", into[over],
                  Aim(fWorstStall[over] <= 0.100), Ms(fWorstStall[over]));
    }
  }

 private:
  double fWorstPaint[2] = {0, 0}, fWorstStall[2] = {0, 0};
  bool fAllPainted[2] = {true, true};
};

}  // namespace bench
