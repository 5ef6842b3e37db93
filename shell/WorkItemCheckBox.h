#pragma once
// The check-box state of an item on a selection list, asked on a worker
// thread (the list's walk up the item's folders may touch slow folders) and
// handed to the viewer on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/threading/WorkItem.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelSelectionList;
class TCheckBoxWorkItem;

class ICheckBoxViewer {
 public:
  virtual ~ICheckBoxViewer() = default;
  // The viewer reads CheckState, IsSubItemOf and the tag of the work item.
  virtual void SetCheckBoxState(const TCheckBoxWorkItem& workItem) = 0;
};

class TCheckBoxWorkItem : public TBasicWorkItem {
 public:
  // The selection list is not owned: its owner keeps it while the item runs
  // and terminates the item before the list ends.
  TCheckBoxWorkItem(std::shared_ptr<IItemIdList> item, TQelSelectionList& selectionList,
                    std::weak_ptr<ICheckBoxViewer> viewer, std::int64_t tag,
                    std::shared_ptr<ICancellationIndicator> cancellationToken);

  // The list's state of the item; ssDisabled when it cannot be told.
  void DoWork() override;
  void Terminate() override;

  [[nodiscard]] TQelSelectionState CheckState() const noexcept { return fCheckState; }
  // The item is selected through a folder above it.
  [[nodiscard]] bool IsSubItemOf() const noexcept { return fIsSubItemOf; }
  [[nodiscard]] const std::shared_ptr<IItemIdList>& Item() const noexcept { return fItem; }

 protected:
  void WorkDone() override;

 private:
  const std::shared_ptr<IItemIdList> fItem;
  TQelSelectionList& fSelectionList;
  std::mutex fViewerLock;
  std::weak_ptr<ICheckBoxViewer> fViewer;
  TQelSelectionState fCheckState = TQelSelectionState::ssUnused;
  bool fIsSubItemOf = false;
};

}  // namespace qel
