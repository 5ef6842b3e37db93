/*
 * Watches the application's events and uses them as the sign that command states may have changed.
 * An event arms a single-shot timer through Arm, the timer calls Fire, and Fire runs the action
 * updates once the interval since the last run has passed. The time and flag of the last run are
 * shared by Arm and Fire, which both ask RibbonUpdateDelay for the wait.
 */
#include "ui/kit/RibbonIdleUpdater.h"

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include "ui/kit/ActionUpdate.h"

namespace qel {

std::chrono::milliseconds RibbonUpdateDelay(std::chrono::steady_clock::time_point pLastRun, bool pRanBefore,
                                            std::chrono::steady_clock::time_point pNow) noexcept {
  if (!pRanBefore) return std::chrono::milliseconds(0);
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(pNow - pLastRun);
  // A clock that went back counts as no time passed.
  if (passed < std::chrono::milliseconds(0)) return kRibbonUpdateInterval;
  // The cast above drops fractions, so 149.9 ms passed counts as 149 and leaves 1 ms to wait: the
  // delay is never too short.
  return passed >= kRibbonUpdateInterval ? std::chrono::milliseconds(0) : kRibbonUpdateInterval - passed;
}

TQelRibbonIdleUpdater::TQelRibbonIdleUpdater(QObject& pActions, TRibbonClock pClock)
    : QObject(&pActions), fActions(&pActions), fClock(std::move(pClock)) {
  if (!fClock) fClock = [] { return std::chrono::steady_clock::now(); };
  fTimer = new QTimer(this);
  fTimer->setSingleShot(true);
  connect(fTimer, &QTimer::timeout, this, [this] { Fire(); });
  // The filter and Arm both use the timer and the clock, so these must be set up before this line.
  QCoreApplication::instance()->installEventFilter(this);
  Arm();
}

TQelRibbonIdleUpdater::~TQelRibbonIdleUpdater() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

bool TQelRibbonIdleUpdater::eventFilter(QObject* pWatched, QEvent* pEvent) {
  // Every event but the updater's own timer means the program did something.
  if (pWatched != fTimer && !fRunning) Arm();
  return QObject::eventFilter(pWatched, pEvent);
}

void TQelRibbonIdleUpdater::Arm() {
  // A pending timer keeps its due time; restarting it here would let a steady stream of events put
  // the update off forever.
  if (fTimer->isActive()) return;
  fTimer->start(static_cast<int>(RibbonUpdateDelay(fLastRun, fRanBefore, fClock()).count()));
}

void TQelRibbonIdleUpdater::Fire() {
  if (!fActions) return;
  // The zero timer can fire early against an injected clock: wait the rest.
  const auto delay = RibbonUpdateDelay(fLastRun, fRanBefore, fClock());
  if (delay.count() > 0) {
    fTimer->start(static_cast<int>(delay.count()));
    return;
  }
  fRunning = true;
  // Set before the handlers run, so the interval is measured from start to start and also holds
  // after a handler that throws.
  fLastRun = fClock();
  fRanBefore = true;
  ++fRuns;
  try {
    RunActionUpdates(*fActions);
  } catch (...) {
    // Left set, the flag would keep eventFilter from arming the timer again.
    fRunning = false;
    throw;
  }
  fRunning = false;
}

}  // namespace qel
