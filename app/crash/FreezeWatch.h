#pragma once
// Notices a frozen main thread: a timer of the event loop beats, and a
// watchdog thread reports when no beat came for longer than the limit,
// with the main thread's stack (taken by a signal sent to it). The report
// is shown once the main thread answers again.

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace qel {

class TFreezeWatch final : public QObject {
 public:
  // Made on the main thread, whose event loop beats.
  explicit TFreezeWatch(std::chrono::milliseconds limit, QObject* parent = nullptr);
  ~TFreezeWatch() override;
  TFreezeWatch(const TFreezeWatch&) = delete;
  TFreezeWatch& operator=(const TFreezeWatch&) = delete;

  // Counted: a pause of any depth stops the reports until the last Resume.
  void Pause() noexcept;
  void Resume() noexcept;

 private:
  void Beat() noexcept;
  void Watch();

  std::chrono::milliseconds fLimit;
  QTimer fHeartbeat;
  pthread_t fMainThread;
  std::atomic<std::int64_t> fLastBeat;
  std::atomic<int> fPauses{0};
  std::mutex fLock;
  std::condition_variable fStop;
  bool fStopping = false;
  std::thread fWatchdog;
};

}  // namespace qel
