#pragma once
// The scheduler's single-shot timer over a QTimer on the main thread.

#include <functional>
#include <utility>

#include <QtCore/QTimer>

#include "ui/searchbox/SearchStartScheduler.h"

namespace qel {

class TSearchStartQtTimer final : public ISearchStartTimer {
 public:
  TSearchStartQtTimer() { fTimer.setSingleShot(true); }

  // The scheduler whose OnTimer the shot calls; it must outlive the timer
  // or disarm it (Dispose) first.
  void Connect(TSearchStartScheduler& scheduler) {
    QObject::disconnect(&fTimer, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&fTimer, &QTimer::timeout, [&scheduler] { scheduler.OnTimer(); });
  }
  // The shot runs pShot instead, which calls the scheduler's OnTimer itself
  // (an owner that must keep errors inside the event handler).
  void Connect(std::function<void()> pShot) {
    QObject::disconnect(&fTimer, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&fTimer, &QTimer::timeout, std::move(pShot));
  }
  // start() on a running timer restarts it: the delay counts from now.
  void Arm(int delayMs) override { fTimer.start(delayMs); }
  void Disarm() override { fTimer.stop(); }
  [[nodiscard]] bool IsArmed() const { return fTimer.isActive(); }

 private:
  QTimer fTimer;
};

}  // namespace qel
