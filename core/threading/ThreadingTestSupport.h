#pragma once
// Helpers for the threading tests: waiting with a generous limit while the
// main-thread queue is pumped, gates that hold work until a test opens them,
// capturing errors that reach the handler of unhandled errors, and a work
// item made from a closure.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/threading/QelThread.h"
#include "core/threading/WorkItem.h"

namespace qel {
// Readable statuses in test failures.
inline void PrintTo(TTaskStatus status, std::ostream* out) { *out << EnumToString(status); }
}  // namespace qel

namespace qel::testing {

inline constexpr auto kGenerousWait = std::chrono::seconds(20);

// Pumps the main-thread queue until the condition holds; false after the limit.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = kGenerousWait) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    PumpMainThreadQueue(std::chrono::milliseconds(2));
  }
  return true;
}

// Holds every thread that waits on it until it is opened.
class TGate {
 public:
  void Open() {
    {
      std::lock_guard lock(fLock);
      fOpen = true;
    }
    fOpened.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit = kGenerousWait) {
    std::unique_lock lock(fLock);
    return fOpened.wait_for(lock, limit, [this] { return fOpen; });
  }
  [[nodiscard]] bool IsOpen() const {
    std::lock_guard lock(fLock);
    return fOpen;
  }

 private:
  mutable std::mutex fLock;
  std::condition_variable fOpened;
  bool fOpen = false;
};

// Opens the gate a watched thread waits at, then waits until the thread has
// ended and freed itself. The end is awaited through Finished(), which orders
// the thread's last touch of the caller's objects (the gate among them) before
// the caller goes on and they leave scope; expiry alone gives no such order.
inline bool EndsAndFreesItself(const std::weak_ptr<TThread>& watched, TGate& release) {
  auto thread = watched.lock();
  if (!thread) return false;
  release.Open();
  const bool finished = WaitUntil([&] { return thread->Finished(); });
  thread.reset();
  return finished && WaitUntil([&] { return watched.expired(); });
}

// Collects the messages of errors that reach the handler of unhandled errors
// while it exists.
class TCapturedErrors {
 public:
  TCapturedErrors() {
    SetUnhandledErrorHandler([this](std::exception_ptr error) {
      std::string message;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
        message = "?";
      }
      std::lock_guard lock(fLock);
      fMessages.push_back(std::move(message));
    });
  }
  ~TCapturedErrors() { SetUnhandledErrorHandler(nullptr); }
  TCapturedErrors(const TCapturedErrors&) = delete;
  TCapturedErrors& operator=(const TCapturedErrors&) = delete;

  [[nodiscard]] std::vector<std::string> Messages() const {
    std::lock_guard lock(fLock);
    return fMessages;
  }

 private:
  mutable std::mutex fLock;
  std::vector<std::string> fMessages;
};

// A work item that runs a closure and counts how often it was terminated.
class TClosureWorkItem : public TBasicWorkItem {
 public:
  explicit TClosureWorkItem(std::function<void(TClosureWorkItem&)> work,
                            std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr,
                            TWorkDoneEvent onWorkDone = nullptr, std::int64_t tag = 0)
      : TBasicWorkItem(std::move(cancellationToken), std::move(onWorkDone)), fWork(std::move(work)) {
    SetTag(tag);
  }

  void DoWork() override {
    fStarted.store(true);
    fWork(*this);
  }
  void Terminate() override {
    fTerminateCalls.fetch_add(1);
    TBasicWorkItem::Terminate();
  }

  [[nodiscard]] bool Started() const { return fStarted.load(); }
  [[nodiscard]] int TerminateCalls() const { return fTerminateCalls.load(); }

 private:
  std::function<void(TClosureWorkItem&)> fWork;
  std::atomic<bool> fStarted{false};
  std::atomic<int> fTerminateCalls{0};
};

// A pool thread that runs a closure.
class TClosureThread : public TQelThread {
 public:
  explicit TClosureThread(std::function<void(TClosureThread&)> body,
                          std::shared_ptr<ICancellationIndicator> indicator = nullptr)
      : TQelThread(std::move(indicator)), fBody(std::move(body)) {}

 protected:
  void Execute() override { fBody(*this); }

 private:
  std::function<void(TClosureThread&)> fBody;
};

}  // namespace qel::testing
