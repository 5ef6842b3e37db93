#pragma once
// The fill of a virtual index root: one work item per folder. Each lists its
// folder through the folder's enumerator, gives every item the next made-up
// number of the root, adds it, and queues a work item of its own for every
// sub-folder that can be entered. A folder that cannot be listed becomes one
// scan error of the root. The fill ends when the last of its work items has
// ended; each looks at its status before every item (paused it sleeps in
// 100 ms steps, cancelled it stops).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Exceptions.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/roots/MftRootWorkItem.h"

namespace qel {

// The work items of one fill that have not ended yet; the last to end calls
// the fill's end handler.
class TVirtualMftRootFill {
 public:
  // Before the first work item may end.
  void SetOnEnded(std::function<void()> pHandler) { fOnEnded = std::move(pHandler); }
  void Enter() noexcept { fPending.fetch_add(1); }
  void Leave();

 private:
  // The top work item is counted from the start.
  std::atomic<int> fPending{1};
  std::function<void()> fOnEnded;
};

class TVirtualMftRootWorkItem : public TMftRootWorkItem {
 public:
  // The parent record number of the items of the root folder.
  static constexpr std::int64_t kTopParentUID = 5;

  // The top work item: the root folder's enumerator is made when it runs.
  explicit TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot);
  // A sub-folder's work item of the same fill.
  TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot,
                          std::shared_ptr<IHierarchicalEnumerator> pEnumerator, std::int64_t pParentUID,
                          std::shared_ptr<TVirtualMftRootFill> pFill);

  // Lists the folder once; a second call does nothing.
  void DoWork() override;

  [[nodiscard]] std::int64_t ParentUID() const noexcept { return fParentUID; }

 private:
  // An item cancelled or dropped before it ran counts as ended.
  void EndUnrun() override;
  [[nodiscard]] bool IsTopWorkItem() const noexcept { return fParentUID == kTopParentUID; }
  void ListFolder();
  // Waits while paused; false once cancelled.
  bool ProceedWithFolder();
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> FolderEnumerator();
  void QueueSubFolder(std::shared_ptr<IHierarchicalEnumerator> pEnumerator);
  void AddFolderError(EOSError& pError);

  const std::shared_ptr<IVirtualMftRoot> fRoot;
  std::int64_t fUID = -1;
  const std::int64_t fParentUID;
  std::shared_ptr<IHierarchicalEnumerator> fEnumerator;
  const std::shared_ptr<TVirtualMftRootFill> fFill;
};

}  // namespace qel
