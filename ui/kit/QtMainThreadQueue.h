#pragma once
// The main-thread hand-off over Qt's event loop: calls posted from any thread
// run on the GUI thread between its events, so the window stays the only
// owner of its widgets.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>

#include "core/MainThreadQueue.h"

class QObject;

namespace qel {

class TQtMainThreadQueue final : public IMainThreadQueue {
 public:
  // Needs the application object; calls run while its event loop (or a Pump)
  // processes events.
  TQtMainThreadQueue();
  ~TQtMainThreadQueue() override;

  void Post(TMainThreadCall call) override;
  // On the GUI thread the call runs at once; a worker waits for it.
  void PostAndWait(TMainThreadCall call) override;
  // Processes the events waiting on the GUI thread, the posted calls among
  // them; waits up to `wait` for one when none is there.
  std::size_t Pump(std::chrono::milliseconds wait) override;

 private:
  // Lives on the GUI thread; posted calls are queued to it.
  std::unique_ptr<QObject> fReceiver;
  std::atomic<std::size_t> fCallsRun{0};
  // Taken by the poster and by the GUI thread before a call runs: Qt's own
  // queue locks are invisible to thread sanitizers, this one orders what the
  // poster wrote before the call with what the call reads.
  std::mutex fHandOff;
};

// Installs the Qt queue (and the message pump of TSystem::Delay) while a GUI
// application object exists; the pumped queue comes back when it goes.
class TQtMainThreadQueueInstallation {
 public:
  TQtMainThreadQueueInstallation();
  ~TQtMainThreadQueueInstallation();
  TQtMainThreadQueueInstallation(const TQtMainThreadQueueInstallation&) = delete;
  TQtMainThreadQueueInstallation& operator=(const TQtMainThreadQueueInstallation&) = delete;
};

}  // namespace qel
