#pragma once
// A thread of a worker pool: takes items from the pool's queue and runs them
// until it is terminated or has found no work for the pool's idle time.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/threading/QelThread.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TWorkerThreadPool;

class TWorkerThread : public TQelThread {
 public:
  explicit TWorkerThread(TWorkerThreadPool& threadPool);

  // Terminates the item the thread runs right now; false when it runs none.
  bool TerminateWorkItem();
  // The item being run; empty while idle.
  [[nodiscard]] std::shared_ptr<IWorkItem> WorkItem() const;

  // The current item follows the thread into and out of the pause.
  void SetPaused(bool value) override;

  [[nodiscard]] std::string HardTerminationText() const override;

 protected:
  // A terminated thread terminates its item too.
  void TerminatedSet() override;
  void Execute() override;
  // The loop is the pool's own code; only the work inside it is foreign.
  void RunExecute() override { Execute(); }

 private:
  friend class TWorkerThreadPool;

  // Runs one item; false when the pool gave up on this thread meanwhile.
  bool RunWorkItem(const std::shared_ptr<IWorkItem>& item);
  void SetWorkItem(std::shared_ptr<IWorkItem> item);

  TWorkerThreadPool& fPool;
  mutable std::mutex fItemLock;
  std::shared_ptr<IWorkItem> fWorkItem;
  std::string fWorkItemClassName;
  // Set while the thread delivers the pool's all-done notification.
  std::atomic<bool> fInAllWorkItemsDoneHandler{false};
};

}  // namespace qel
