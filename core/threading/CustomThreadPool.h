#pragma once
// The base of every thread pool: a list of threads under one re-entrant lock,
// with the common rules for starting, pausing, prioritising and ending them.
// A thread that does not end within MaxTimeUntilHardTerminate after a forced
// termination is abandoned (Linux has no safe way to kill it): the pool lets
// go of it and the thread frees itself whenever it ends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Core.h"
#include "core/threading/QelThread.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TCustomThreadPool : public TInterfacedObject,
                          public virtual IPausable,
                          public std::enable_shared_from_this<TCustomThreadPool> {
 public:
  TCustomThreadPool();
  ~TCustomThreadPool() override;
  TCustomThreadPool(const TCustomThreadPool&) = delete;
  TCustomThreadPool& operator=(const TCustomThreadPool&) = delete;

  // Ends every thread (with force) while the whole object still exists.
  void BeforeDestruction() override;

  // Processors x 3 + 2.
  [[nodiscard]] static int DefaultMaxRunningThreads();

  // Appends the thread, makes the pool its owner, gives it the pool's
  // priority and starts it when the pool then holds no more than
  // MaxRunningThreads threads. Yields its index.
  virtual int Add(std::shared_ptr<TQelThread> thread);

  [[nodiscard]] bool ThreadsActive() const { return ThreadCount() > 0; }
  [[nodiscard]] bool ThreadExists(const TQelThread& thread) const;
  [[nodiscard]] int ThreadCount() const noexcept { return fThreadCount.load(); }

  [[nodiscard]] int MaxRunningThreads() const noexcept { return fMaxRunningThreads.load(); }
  // Terminates running threads beyond the new maximum, or starts waiting ones up to it.
  virtual void SetMaxRunningThreads(int value);

  [[nodiscard]] bool GetPaused() const override { return fPaused.load(); }
  void SetPaused(bool value) override;

  [[nodiscard]] TThreadPriority Priority() const noexcept { return fPriority.load(); }
  void SetPriority(TThreadPriority priority);

  [[nodiscard]] std::uint32_t MaxTimeUntilHardTerminate() const noexcept { return fMaxTimeUntilHardTerminate.load(); }
  void SetMaxTimeUntilHardTerminate(std::uint32_t milliseconds) noexcept { fMaxTimeUntilHardTerminate.store(milliseconds); }

  // A terminate-all is in progress.
  [[nodiscard]] bool Terminated() const noexcept { return fTerminated.load(); }

  // Asks every thread to end; with force also waits for each, abandoning
  // those that outlast MaxTimeUntilHardTerminate. The calling thread, when it
  // belongs to the pool, is only asked: it cannot wait for itself.
  virtual void TerminateAllThreads(bool force);

  // Runs on the main thread (and is waited for) when a thread ends.
  void SetOnThreadTerminated(TNotifyEvent handler);
  // Runs on the last ending thread once the pool has no thread left.
  void SetOnAllThreadsTerminated(TNotifyEvent handler);

  // The pool keeps itself alive while it has threads and lets go when the
  // last one has left (or a terminate-all finds none).
  [[nodiscard]] bool FreeOnLastThreadTermination() const noexcept { return fFreeOnLastThreadTermination.load(); }
  void SetFreeOnLastThreadTermination(bool value);

 protected:
  // Called by a thread of this pool when it ends.
  void ThreadTerminated(TQelThread& thread);
  virtual void RemoveThread(TQelThread& thread);
  // List notifications, under the lock.
  virtual void ThreadAdded(TQelThread& /*thread*/) {}
  // After a thread left the list, outside the lock.
  virtual void ThreadRemoved() {}
  // The pool gave up on a thread that ran foreign code.
  virtual void ThreadAbandoned(TQelThread& /*thread*/) {}
  virtual void DoAllThreadsTerminated();

  // The steps of TerminateAllThreads, for descendants that add their own in
  // between: ask (and with force wait for) every thread; then, once no thread
  // is left, end the terminate-all state.
  void StopThreads(bool force);
  void EndTerminationWhenEmpty();

  // Waits for one thread to end and abandons it when it outlasts the limit.
  void HardTerminate(const std::shared_ptr<TQelThread>& thread);

  [[nodiscard]] std::recursive_mutex& Lock() const noexcept { return fLock; }
  // A copy of the thread list, taken under the lock.
  [[nodiscard]] std::vector<std::shared_ptr<TQelThread>> Threads() const;
  // The calling thread when it is one of this pool's threads.
  [[nodiscard]] TQelThread* CurrentPoolThread() const noexcept;

  // The foreign-code marks of a thread (see TQelThread) for descendants.
  static bool EnterForeignCode(TQelThread& thread) noexcept { return thread.EnterForeignCode(); }
  static bool LeaveForeignCode(TQelThread& thread) noexcept { return thread.LeaveForeignCode(); }

  // Ends the threads once; the destructors of descendants call it when the
  // pool was not made through New (which ends them in BeforeDestruction).
  void ShutDown();

 private:
  friend class TQelThread;

  std::shared_ptr<TQelThread> NextThreadToHardTerminate();
  void ReapFinishedThreads();
  std::shared_ptr<TCustomThreadPool> TakeSelfReference();

  TNotifyEvent fOnThreadTerminated;
  TNotifyEvent fOnAllThreadsTerminated;
  std::atomic<int> fMaxRunningThreads;
  std::atomic<bool> fPaused{false};
  std::atomic<TThreadPriority> fPriority{TThreadPriority::tpNormal};
  std::atomic<std::uint32_t> fMaxTimeUntilHardTerminate{3000};
  std::atomic<bool> fFreeOnLastThreadTermination{false};
  mutable std::recursive_mutex fLock;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fShutDown{false};

  // Under fLock.
  std::vector<std::shared_ptr<TQelThread>> fThreads;
  // Threads that left the list but may still be running their last steps.
  std::vector<std::shared_ptr<TQelThread>> fEndedThreads;
  bool fAllThreadsTerminatedPending = false;
  std::shared_ptr<TCustomThreadPool> fSelfReference;

  std::atomic<int> fThreadCount{0};
};

namespace detail {
// Ends a pool's threads and destroys it. Run on one of the pool's own threads
// (that thread held the last reference), the work moves to a helper thread,
// since a thread cannot wait for itself.
void DestroyThreadPool(TCustomThreadPool* pool) noexcept;
}  // namespace detail

// Makes a pool owned by shared_ptr; its last release ends its threads.
template <class T, class... Args>
std::shared_ptr<T> NewThreadPool(Args&&... args) {
  std::shared_ptr<T> pool(new T(std::forward<Args>(args)...),
                          [](T* object) { detail::DestroyThreadPool(object); });
  pool->AfterConstruction();
  return pool;
}

}  // namespace qel
