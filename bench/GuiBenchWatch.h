#pragma once
// What the benchmarks of widgets on the GUI thread share: processing events
// until a condition holds, a ticking timer that notes how long the GUI thread
// was kept from its events, and a watch on a list's viewport that notes its
// first paint with rows.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

// Qt defines "slots" as a keyword macro, and the engine's headers use it as a
// name: include this header after those.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace bench {

// CPU time of the calling thread (the GUI thread's share of a step).
inline double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Called where a measured step begins (a delayed start's shot), for a
// benchmark that records the GUI thread's events; may be empty.
inline std::function<void()> GuiEventRecordRestart;

// Processes the GUI thread's events until the condition holds; false at the
// limit. Each pass is one pass of the event loop as the program's own loop
// makes it (QApplication::exec): the events posted before it, then the due
// timers and the window system's events, so that work that posts its own
// continuation runs one piece per pass, with the timers between, as it does
// in the program. A 2 ms timer ends the wait of a pass at the latest (not
// 1 ms: the benchmarks tell the stall watch's shots by that interval).
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setInterval(2);
  wake.start();
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// A timer ticking on the GUI thread while the watch runs: the largest gap
// between two of its shots, and that gap less the interval (its worst
// lateness), tell how long the GUI thread was kept from its events. The GUI
// thread's CPU time between shots tells apart its own work from waiting for
// a core on a loaded machine: the largest piece of it, and how much of the
// largest gap it was.
class TStallWatch {
 public:
  explicit TStallWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(10))
      : fInterval(std::chrono::duration<double>(interval).count()) {
    fTicker.setTimerType(Qt::PreciseTimer);
    fTicker.setInterval(static_cast<int>(interval.count()));
    QObject::connect(&fTicker, &QTimer::timeout, [this] { Tick(); });
    fLastTick = std::chrono::steady_clock::now();
    fLastCpu = ThreadCpuSeconds();
    fTicker.start();
  }
  TStallWatch(const TStallWatch&) = delete;
  TStallWatch& operator=(const TStallWatch&) = delete;

  // Stops watching; the worst lateness in seconds.
  double Stop() {
    if (fTicker.isActive()) {
      fTicker.stop();
      Tick();
    }
    return std::max(0.0, fLargestGap - fInterval);
  }
  // Forgets the gaps so far: the watch counts from now.
  void Restart() {
    fLastTick = std::chrono::steady_clock::now();
    fLastCpu = ThreadCpuSeconds();
    fLargestGap = 0;
    fLargestGapCpu = 0;
    fLargestBusy = 0;
    fLargestGapEnd = fLastTick;
  }
  // The largest gap between two shots (the last one up to Stop), in seconds.
  [[nodiscard]] double LargestGap() const { return fLargestGap; }
  // The GUI thread's CPU time within the largest gap, in seconds.
  [[nodiscard]] double LargestGapCpu() const { return fLargestGapCpu; }
  // The most CPU time the GUI thread spent between two shots, in seconds.
  [[nodiscard]] double LargestBusy() const { return fLargestBusy; }
  // When the largest gap ended.
  [[nodiscard]] std::chrono::steady_clock::time_point LargestGapEnd() const { return fLargestGapEnd; }

 private:
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    const double gap = std::chrono::duration<double>(now - fLastTick).count();
    if (gap > fLargestGap) {
      fLargestGap = gap;
      fLargestGapCpu = cpu - fLastCpu;
      fLargestGapEnd = now;
    }
    fLargestBusy = std::max(fLargestBusy, cpu - fLastCpu);
    fLastTick = now;
    fLastCpu = cpu;
  }

  QTimer fTicker;
  double fInterval;
  std::chrono::steady_clock::time_point fLastTick;
  double fLargestGap = 0;
  double fLastCpu = 0;
  double fLargestGapCpu = 0;
  double fLargestBusy = 0;
  std::chrono::steady_clock::time_point fLargestGapEnd;
};

// Notes when a list's viewport begins its first paint while the list has rows.
class TPaintWatch final : public QObject {
 public:
  TPaintWatch(QWidget& viewport, std::function<long()> rows) : fViewport(viewport), fRows(std::move(rows)) {
    fViewport.installEventFilter(this);
  }
  ~TPaintWatch() override { fViewport.removeEventFilter(this); }
  TPaintWatch(const TPaintWatch&) = delete;
  TPaintWatch& operator=(const TPaintWatch&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !Seen && fRows() > 0) {
      Seen = true;
      At = std::chrono::steady_clock::now();
      RowsAt = fRows();
    }
    return QObject::eventFilter(watched, event);
  }
  // Watches for the next such paint.
  void Reset() { Seen = false; }

  bool Seen = false;
  std::chrono::steady_clock::time_point At;
  long RowsAt = 0;

 private:
  QWidget& fViewport;
  std::function<long()> fRows;
};

}  // namespace bench
