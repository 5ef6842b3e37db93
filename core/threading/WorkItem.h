#pragma once
// The base of every piece of background work: status, tag, cancellation
// indicator and the completion notification, delivered on the main thread
// unless a descendant asks for the worker thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TBasicWorkItem : public TInterfacedObject,
                       public virtual IWorkItem,
                       public virtual ICancellationIndicator,
                       public std::enable_shared_from_this<TBasicWorkItem> {
 public:
  explicit TBasicWorkItem(std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr,
                          TWorkDoneEvent onWorkDone = nullptr);

  // Sets the status Canceled. Descendants that run machinery of their own
  // stop it here and call this one.
  void Terminate() override;

  [[nodiscard]] TWorkDoneEvent GetOnWorkDone() const override;
  void SetOnWorkDone(TWorkDoneEvent onWorkDone) override;
  [[nodiscard]] std::int64_t GetTag() const override { return fTag.load(); }
  void Finished() override;
  // Canceled goes through Terminate. A finished item keeps its final status:
  // only a cancellation may still replace Completed.
  void SetStatus(TTaskStatus status) override;
  [[nodiscard]] const std::type_info& GetClassType() const override { return typeid(*this); }
  // Turns a cancellation reported by the indicator into Canceled first.
  [[nodiscard]] TTaskStatus GetStatus() override;
  bool WaitFor() override;

  // The item is itself an indicator that it hands to the code it runs.
  [[nodiscard]] bool IsCancellationRequested() const override;

  [[nodiscard]] std::shared_ptr<IWorkItem> AsWorkItem() { return std::dynamic_pointer_cast<IWorkItem>(shared_from_this()); }

 protected:
  // Runs in the completion step before the OnWorkDone handler.
  virtual void WorkDone() {}
  // Whether the completion step has anything to deliver; when not, no call is
  // posted to the main thread.
  [[nodiscard]] virtual bool HasWorkDoneHandler() const { return true; }

  void SetTag(std::int64_t tag) noexcept { fTag.store(tag); }
  [[nodiscard]] bool FireOnWorkDoneSynchronized() const noexcept { return fFireOnWorkDoneSynchronized.load(); }
  void SetFireOnWorkDoneSynchronized(bool value) noexcept { fFireOnWorkDoneSynchronized.store(value); }
  [[nodiscard]] const std::shared_ptr<ICancellationIndicator>& CancellationIndicator() const noexcept {
    return fCancellationToken;
  }
  // Sleeps while the item is paused; false when it is cancelled afterwards.
  bool WaitWhilePaused();

 private:
  mutable std::mutex fOnWorkDoneLock;
  TWorkDoneEvent fOnWorkDone;
  std::atomic<std::int64_t> fTag{0};
  std::atomic<TTaskStatus> fStatus{TTaskStatus::Created};
  std::atomic<bool> fFireOnWorkDoneSynchronized{true};
  const std::shared_ptr<ICancellationIndicator> fCancellationToken;
};

}  // namespace qel
