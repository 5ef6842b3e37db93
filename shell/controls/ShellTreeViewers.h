#pragma once
// The shell tree as the receiver of its work items and as a member of a
// shell link. Work items and the link hold this object, not the tree; the
// tree detaches it when it goes, so late results reach nothing.

#include <atomic>
#include <memory>

#include "core/Object.h"
#include "shell/WorkItemCheckBox.h"
#include "shell/WorkItemViewers.h"
#include "shell/WorkItems.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelShellTree;

class TShellTreeViewers final : public TInterfacedObject,
                                public IQelShellControl,
                                public IIconViewer,
                                public ICheckBoxViewer {
 public:
  explicit TShellTreeViewers(TQelShellTree& tree) : fTree(&tree) {}
  void Detach() noexcept { fTree = nullptr; }
  [[nodiscard]] TQelShellTree* Tree() const noexcept { return fTree; }

  void SetShellLink(TQelShellLink* shellLink) override;
  TQelShellLink* GetShellLink() override;
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override;
  void SelectAll() override {}
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) override;
  bool GoUp() override;
  void SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) override;
  void SetCheckBoxState(const TCheckBoxWorkItem& workItem) override;

 private:
  TQelShellTree* fTree;
};

// The icons of a node and whether its folder has sub-folders, found on a
// worker; the tree reads HasSubFolders when the icons arrive.
class TShellTreeNodeWorkItem final : public TIconWorkItem {
 public:
  TShellTreeNodeWorkItem(std::shared_ptr<IItemIdList> item, TQelIconTypes iconTypes, std::weak_ptr<IIconViewer> viewer,
                         bool fileSystemOnly, std::int64_t tag, std::shared_ptr<ICancellationIndicator> token);
  void DoWork() override;
  [[nodiscard]] bool HasSubFolders() const noexcept { return fHasSubFolders.load(); }

 private:
  const std::shared_ptr<IItemIdList> fNodeItem;
  const bool fFileSystemOnly;
  std::atomic<bool> fHasSubFolders{false};
};

}  // namespace qel
