#pragma once
// The thread class under every thread of the program: created suspended,
// started once, asked to terminate through a flag that its work polls, and
// kept alive by its own running function so that a caller may drop it at any
// time. Linux cannot stop a thread from outside; a thread that will not end
// can only be abandoned: nothing waits for it any more and it frees itself
// whenever it ends.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/Core.h"

namespace qel {

class TThread : public TObject, public std::enable_shared_from_this<TThread> {
 public:
  TThread() = default;
  // Joins a thread that has not been abandoned; on the thread itself (it held
  // the last reference) the thread is let go instead.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Launches the thread function; later calls do nothing. The object must be
  // owned by a shared_ptr (made with qel::New).
  virtual void Start();
  // Asks the thread to end; its work sees Terminated() and returns.
  void Terminate();
  [[nodiscard]] bool Terminated() const noexcept { return fTerminated.load(std::memory_order_acquire); }
  // Not started yet.
  [[nodiscard]] bool Suspended() const noexcept { return !fStarted.load(std::memory_order_acquire); }
  // The thread function and its end steps are done.
  [[nodiscard]] bool Finished() const noexcept { return fFinished.load(std::memory_order_acquire); }
  [[nodiscard]] bool Abandoned() const noexcept { return fAbandoned.load(std::memory_order_acquire); }

  // Waits until the thread has finished. Raises EInvalidOperation on the
  // thread itself and on a thread that was never started.
  void WaitFor();
  // The same with a limit; true when the thread finished in time.
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds timeout);
  // Stops all waiting for a thread that does not end.
  void Abandon();

  [[nodiscard]] std::thread::id ThreadID() const noexcept { return fThreadID.load(); }
  // The kernel's id of the thread; 0 until it runs.
  [[nodiscard]] int OsThreadId() const noexcept { return fOsThreadId.load(); }
  // The error that escaped Execute, if any; read it once the thread finished.
  [[nodiscard]] std::exception_ptr FatalException() const;

  // Runs on the main thread when the thread ends; the thread waits for it.
  void SetOnTerminate(TNotifyEvent handler);

  // The object of the calling thread; null on threads not made by this class.
  [[nodiscard]] static TThread* CurrentThread() noexcept;
  static void NameThreadForDebugging(std::string_view name) noexcept;

 protected:
  virtual void Execute() = 0;
  // Runs Execute; descendants wrap it.
  virtual void RunExecute() { Execute(); }
  // Runs on the thread inside Terminate, once the flag is set.
  virtual void TerminatedSet() {}
  // Runs on the thread after Execute: the OnTerminate handler.
  virtual void DoTerminate();

 private:
  void Run(std::shared_ptr<TThread> self) noexcept;
  void JoinUnlessSelf();

  std::atomic<bool> fStarted{false};
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  std::atomic<bool> fAbandoned{false};
  std::atomic<std::thread::id> fThreadID{};
  std::atomic<int> fOsThreadId{0};

  mutable std::mutex fHandleLock;
  std::thread fHandle;

  mutable std::mutex fFinishLock;
  std::condition_variable fFinishedSignal;
  std::exception_ptr fFatalException;

  mutable std::mutex fHandlerLock;
  TNotifyEvent fOnTerminate;
};

// Runs the calls that other threads posted to the main thread. Does nothing
// and yields false on any other thread; true when at least one call ran.
// Errors of those calls go to the handler of unhandled errors.
bool ProcessSynchronize();

}  // namespace qel
