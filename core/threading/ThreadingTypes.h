#pragma once
// What every thread, pool and work item of the program shares: task states,
// priorities and the contracts between pools and the work they run.

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/Core.h"
#include "core/EnumTexts.h"

namespace qel {

// Completed and Canceled are final: an item or thread in either is finished.
QEL_ENUM(TTaskStatus, Created, WaitingToRun, Running, Paused, Completed, Canceled);

[[nodiscard]] constexpr bool IsFinalStatus(TTaskStatus status) noexcept {
  return status == TTaskStatus::Completed || status == TTaskStatus::Canceled;
}

// Highest runs before every Normal item.
QEL_ENUM(TPriority, Highest, Normal);

// The seven scheduling levels of a thread.
QEL_ENUM(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical);

class ICancellationIndicator : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool IsCancellationRequested() const = 0;
};

class ITerminatable : public virtual IInterface {
 public:
  virtual void Terminate() = 0;
};

class IWorkItem;
// The completion notification of a work item.
using TWorkDoneEvent = std::function<void(const std::shared_ptr<IWorkItem>& workItem)>;

class IWorkItem : public virtual ITerminatable {
 public:
  [[nodiscard]] virtual TWorkDoneEvent GetOnWorkDone() const = 0;
  virtual void SetOnWorkDone(TWorkDoneEvent onWorkDone) = 0;
  // Chosen by the item's creator; 0 when none.
  [[nodiscard]] virtual std::int64_t GetTag() const = 0;
  // The work itself, on a worker thread; may raise.
  virtual void DoWork() = 0;
  // Called once after DoWork returned or failed, unless the item was
  // cancelled before it started; fires the completion notification.
  virtual void Finished() = 0;
  virtual void SetStatus(TTaskStatus status) = 0;
  [[nodiscard]] virtual const std::type_info& GetClassType() const = 0;
  // Canceled as soon as the item's cancellation indicator says so.
  [[nodiscard]] virtual TTaskStatus GetStatus() = 0;
  // Blocks until the item is finished; does not wait for the main-thread part
  // of its completion notification.
  virtual bool WaitFor() = 0;
};

class IPausable : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool GetPaused() const = 0;
  virtual void SetPaused(bool value) = 0;
};

using TWorkItemPredicate = std::function<bool(const std::shared_ptr<IWorkItem>& workItem)>;

class IWorkerThreadPool : public virtual IInterface {
 public:
  virtual void AddWorkItem(std::shared_ptr<IWorkItem> workItem, TPriority priority) = 0;
  virtual void AddWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& workItems,
                            TPriority priority) = 0;
  // True when a queued item, or one that a worker runs right now, matches.
  [[nodiscard]] virtual bool ContainsWorkItem(const TWorkItemPredicate& matches) = 0;
  // Asks every thread to end, without waiting for them.
  virtual void Dispose() = 0;

  // The interface query by type that stands for a query by interface id.
  template <class I>
  [[nodiscard]] bool ContainsWorkItemSupporting() {
    return ContainsWorkItem([](const std::shared_ptr<IWorkItem>& item) { return Supports<I>(item) != nullptr; });
  }
};

// Marker that work items of other areas carry; the pools do not consult it.
class INonInterruptable : public virtual IInterface {};

class ICancellationToken : public virtual ICancellationIndicator {
 public:
  virtual void Cancel() = 0;
};

}  // namespace qel
