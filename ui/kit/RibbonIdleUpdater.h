#pragma once
// Runs the update handlers of the owner's actions when the event loop has
// nothing else to do, as the commands' states follow the program: after a
// burst of events a zero timer fires once the queue is empty, but never more
// often than every 150 ms. GUI thread only.

#include <chrono>
#include <functional>

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QTimer;

namespace qel {

inline constexpr std::chrono::milliseconds kRibbonUpdateInterval{150};

using TRibbonClock = std::function<std::chrono::steady_clock::time_point()>;

// How long the next run must wait so that runs stay kRibbonUpdateInterval
// apart; zero when it may run now (or never ran).
[[nodiscard]] std::chrono::milliseconds RibbonUpdateDelay(std::chrono::steady_clock::time_point pLastRun,
                                                          bool pRanBefore,
                                                          std::chrono::steady_clock::time_point pNow) noexcept;

class TQelRibbonIdleUpdater final : public QObject {
 public:
  // The owner is not owned; the updater stops with it. The clock is the
  // steady clock unless a test gives its own.
  explicit TQelRibbonIdleUpdater(QObject& pActions, TRibbonClock pClock = {});
  ~TQelRibbonIdleUpdater() override;
  TQelRibbonIdleUpdater(const TQelRibbonIdleUpdater&) = delete;
  TQelRibbonIdleUpdater& operator=(const TQelRibbonIdleUpdater&) = delete;

  [[nodiscard]] int Runs() const noexcept { return fRuns; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void Arm();
  void Fire();

  QPointer<QObject> fActions;
  TRibbonClock fClock;
  QTimer* fTimer = nullptr;
  std::chrono::steady_clock::time_point fLastRun{};
  bool fRanBefore = false;
  bool fRunning = false;
  int fRuns = 0;
};

}  // namespace qel
