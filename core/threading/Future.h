#pragma once
// A function run on a worker pool whose result the caller collects later,
// without limit or with a time-out. Use the time-out form for anything that
// may hang: the work goes on after the caller gave up, and frees itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/Exceptions.h"
#include "core/threading/WorkItem.h"
#include "core/threading/WorkerPool.h"

namespace qel {

template <class T>
class IFuture : public virtual IInterface {
 public:
  // Waits until the future is finished; the default of T when it was cancelled.
  virtual T GetValue() = 0;
  // Waits about `timeout` ms at most. Anything but Completed means no value;
  // Running means the time ran out.
  virtual TTaskStatus TryGetValue(std::uint32_t timeout, T& value) = 0;
  [[nodiscard]] virtual TTaskStatus GetStatus() = 0;
};

template <class T>
class TFuture : public TBasicWorkItem, public virtual IFuture<T> {
 public:
  using TFunction = std::function<T()>;

  // A future for the function, not queued anywhere.
  static std::shared_ptr<IFuture<T>> Construct(TFunction function,
                                               std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);
  // A future for the function, queued at once on `threadPool`, or on the
  // global pool when none is given.
  static std::shared_ptr<IFuture<T>> CreateAndQueue(TFunction function,
                                                    std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr,
                                                    std::shared_ptr<IWorkerThreadPool> threadPool = nullptr);

  T GetValue() override {
    WaitFor();
    return GetResult();
  }

  TTaskStatus TryGetValue(std::uint32_t timeout, T& value) override {
    constexpr std::uint32_t kSliceMs = 40;
    value = T{};
    for (std::uint32_t slice = 0; slice < timeout / kSliceMs; ++slice) {
      if (const auto status = GetStatus(); IsFinalStatus(status)) {
        value = GetResult();
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    // One last look, so that a future finished within the last slice (or
    // before a time-out shorter than one) is not reported as still running.
    if (const auto status = GetStatus(); IsFinalStatus(status)) {
      value = GetResult();
      return status;
    }
    value = GetResult();
    return TTaskStatus::Running;
  }

  [[nodiscard]] TTaskStatus GetStatus() override { return TBasicWorkItem::GetStatus(); }

  // The stored value without waiting: the default of T until the work stored one.
  [[nodiscard]] virtual T GetResult() const {
    std::lock_guard lock(fResultLock);
    return fResult;
  }

 protected:
  explicit TFuture(std::shared_ptr<ICancellationIndicator> cancellationIndicator)
      : TBasicWorkItem(std::move(cancellationIndicator)) {}

  // A caller that timed out may read while the work stores, hence the lock.
  void SetResult(T value) {
    std::lock_guard lock(fResultLock);
    fResult = std::move(value);
  }

 private:
  mutable std::mutex fResultLock;
  T fResult{};
};

template <class T>
class TAnonymousFuture : public TFuture<T> {
 public:
  // A future without completion notification.
  TAnonymousFuture(typename TFuture<T>::TFunction function, std::shared_ptr<ICancellationIndicator> cancellationToken)
      : TFuture<T>(std::move(cancellationToken)), fFunction(std::move(function)) {
    if (!fFunction) throw EArgumentNilException("pFunction");
    // Nothing to notify: the completion step need not reach the main thread.
    this->SetFireOnWorkDoneSynchronized(false);
  }

  void DoWork() override { this->SetResult(fFunction()); }

 private:
  const typename TFuture<T>::TFunction fFunction;
};

template <class T>
std::shared_ptr<IFuture<T>> TFuture<T>::Construct(TFunction function,
                                                  std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  return New<TAnonymousFuture<T>>(std::move(function), std::move(cancellationIndicator));
}

template <class T>
std::shared_ptr<IFuture<T>> TFuture<T>::CreateAndQueue(TFunction function,
                                                       std::shared_ptr<ICancellationIndicator> cancellationIndicator,
                                                       std::shared_ptr<IWorkerThreadPool> threadPool) {
  auto future = New<TAnonymousFuture<T>>(std::move(function), std::move(cancellationIndicator));
  if (!threadPool) threadPool = TWorkerPool::GlobalInstance();
  threadPool->AddWorkItem(future->AsWorkItem(), TPriority::Normal);
  return future;
}

}  // namespace qel
