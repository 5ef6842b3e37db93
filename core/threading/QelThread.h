#pragma once
// The base of the threads that pools run: a status, an optional cancellation
// indicator, pausing, a scheduling priority and the link to the owning pool.

#include <atomic>
#include <memory>
#include <string>

#include "core/threading/Thread.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TCustomThreadPool;

class TQelThread : public TThread {
 public:
  explicit TQelThread(std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);

  // Starts the thread with the status Running.
  void Start() override;

  [[nodiscard]] TTaskStatus Status() const noexcept { return fStatus.load(std::memory_order_acquire); }
  void SetStatus(TTaskStatus status) noexcept { fStatus.store(status, std::memory_order_release); }

  [[nodiscard]] bool Paused() const noexcept { return Status() == TTaskStatus::Paused; }
  // Pausing turns WaitingToRun or Running into Paused; resuming turns Paused
  // into Running; other states stay.
  virtual void SetPaused(bool value);

  [[nodiscard]] bool BackgroundMode() const noexcept { return fBackgroundMode.load(); }
  // Acts on the calling thread, so a thread sets it on itself from its own work.
  void SetBackgroundMode(bool value);

  [[nodiscard]] TThreadPriority Priority() const noexcept { return fPriority.load(); }
  // Applied at once to a running thread, else when it starts. Priorities
  // above normal need privileges; without them the thread stays as it is.
  void SetPriority(TThreadPriority priority);

  [[nodiscard]] TCustomThreadPool* ThreadPool() const noexcept { return fThreadPool.load(); }

  // Waits while the thread is paused (and not terminated); then true when the
  // thread is terminated or its cancellation indicator reports a cancellation.
  bool CheckCanceled();

  // The line that the pool writes when it has to give up on this thread.
  [[nodiscard]] virtual std::string HardTerminationText() const;

 protected:
  // The work of a pool's thread is foreign to the pool: while it runs, the
  // pool may give up on the thread without the thread touching the pool again.
  void RunExecute() override;
  void DoTerminate() override;
  virtual void NotifyThreadPool();

  // Marks the stretch in which the thread runs code outside the pool's
  // control (work, handlers). Enter answers false when the thread already is
  // in such a stretch (nothing to undo then); Leave answers false when the
  // pool gave up on the thread meanwhile: it must not touch the pool again.
  bool EnterForeignCode() noexcept;
  bool LeaveForeignCode() noexcept;
  // Whether the pool gave up on this thread.
  [[nodiscard]] bool DetachedFromPool() const noexcept;

 private:
  friend class TCustomThreadPool;

  enum class TPoolLink { Attached, InForeignCode, Detached };

  // Succeeds only while the thread runs foreign code (or on the thread itself).
  bool TryDetachFromPool() noexcept;
  void SetThreadPool(TCustomThreadPool* pool) noexcept { fThreadPool.store(pool); }
  void ApplyPriority() noexcept;

  std::atomic<TTaskStatus> fStatus{TTaskStatus::WaitingToRun};
  std::atomic<bool> fBackgroundMode{false};
  const std::shared_ptr<ICancellationIndicator> fCancellationIndicator;
  std::atomic<TCustomThreadPool*> fThreadPool{nullptr};
  std::atomic<TThreadPriority> fPriority{TThreadPriority::tpNormal};
  std::atomic<TPoolLink> fPoolLink{TPoolLink::Attached};
};

// The niceness that stands for a thread priority.
int NiceValueOf(TThreadPriority priority);

}  // namespace qel
