#include "core/MainThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <iostream>
#include <mutex>
#include <shared_mutex>

#include "core/Core.h"

namespace qel {
namespace {

class TPumpedMainThreadQueue final : public IMainThreadQueue {
 public:
  void Post(TMainThreadCall call) override {
    {
      std::lock_guard lock(fLock);
      fCalls.push_back(std::move(call));
    }
    fArrived.notify_all();
  }

  void PostAndWait(TMainThreadCall call) override { PostAndWaitThrough(*this, std::move(call)); }

  std::size_t Pump(std::chrono::milliseconds wait) override {
    std::deque<TMainThreadCall> calls;
    {
      std::unique_lock lock(fLock);
      if (fCalls.empty() && wait.count() > 0)
        fArrived.wait_for(lock, wait, [this] { return !fCalls.empty(); });
      calls.swap(fCalls);
    }
    for (auto& call : calls) {
      try {
        call();
      } catch (...) {
        HandleUnhandledError(std::current_exception());
      }
    }
    return calls.size();
  }

 private:
  std::mutex fLock;
  std::condition_variable fArrived;
  std::deque<TMainThreadCall> fCalls;
};

// Never destroyed: objects torn down at exit (a search engine stopping its
// pool) still hand work to the main thread, whatever the order in which the
// statics go.
const std::shared_ptr<TPumpedMainThreadQueue>& PumpedQueue() {
  static const auto* const queue = new std::shared_ptr<TPumpedMainThreadQueue>(std::make_shared<TPumpedMainThreadQueue>());
  return *queue;
}

std::shared_mutex gQueueLock;
std::shared_ptr<IMainThreadQueue> gInstalledQueue;

std::mutex gHandlerLock;
TUnhandledErrorHandler gUnhandledErrorHandler;

}  // namespace

std::shared_ptr<IMainThreadQueue> MainThreadQueue() {
  std::shared_lock lock(gQueueLock);
  if (gInstalledQueue) return gInstalledQueue;
  return PumpedQueue();
}

void SetMainThreadQueue(std::shared_ptr<IMainThreadQueue> queue) {
  std::unique_lock lock(gQueueLock);
  gInstalledQueue = std::move(queue);
}

void QueueToMainThread(TMainThreadCall call) { MainThreadQueue()->Post(std::move(call)); }

void SynchronizeWithMainThread(TMainThreadCall call) {
  MainThreadQueue()->PostAndWait(std::move(call));
}

std::size_t PumpMainThreadQueue(std::chrono::milliseconds wait) { return MainThreadQueue()->Pump(wait); }

void SetUnhandledErrorHandler(TUnhandledErrorHandler handler) {
  std::lock_guard lock(gHandlerLock);
  gUnhandledErrorHandler = std::move(handler);
}

void HandleUnhandledError(std::exception_ptr error) noexcept {
  TUnhandledErrorHandler handler;
  {
    std::lock_guard lock(gHandlerLock);
    handler = gUnhandledErrorHandler;
  }
  try {
    if (handler) {
      handler(error);
      return;
    }
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::cerr << "Unhandled error: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Unhandled error of unknown kind\n";
  }
}

void PostAndWaitThrough(IMainThreadQueue& queue, TMainThreadCall call) {
  if (IsMainThread()) {
    call();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  queue.Post([call = std::move(call), done] {
    try {
      call();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  finished.get();
}

}  // namespace qel
