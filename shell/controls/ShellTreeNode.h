#pragma once
// One node of the shell tree: the shell item it stands for (absolute and
// relative to its parent folder), its caption, icons, check state, flags and
// its child nodes, which it owns. Nodes live on the main thread; the work
// queued for a node carries the node's token, cancelled when the node goes,
// so late results are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QColor>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/paths/ShellFolder.h"
#include "core/threading/CancellationToken.h"
#include "model/CustomStyleSettings.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelShellTree;
class TShellTreeNodeWorkItem;

// sitIsFolder: a folder; sitCompressed, sitEncrypted: from its attributes;
// sitIsSlow: unused by the tree; sitIsRoot: a root; sitSticky: added for a
// given item and kept by refreshes; sitFilledAsync: its children are being
// read in the background; sitCustomCaption: OnAddFolder changed the caption;
// sitDummy: a gap between roots.
QEL_ENUM(TQelShellItemFlag, sitIsFolder, sitCompressed, sitEncrypted, sitIsSlow, sitIsRoot, sitSticky, sitFilledAsync,
         sitCustomCaption, sitDummy);
using TQelShellItemFlags = EnumSet<TQelShellItemFlag>;

class TQelShellTreeNode {
 public:
  TQelShellTreeNode(TQelShellTree& tree, TQelShellTreeNode* parent);
  // Cancels the node's work; a root stops watching its item.
  ~TQelShellTreeNode();
  TQelShellTreeNode(const TQelShellTreeNode&) = delete;
  TQelShellTreeNode& operator=(const TQelShellTreeNode&) = delete;

  [[nodiscard]] TQelShellTree& TreeView() const noexcept { return fTree; }
  [[nodiscard]] TQelShellTreeNode* Parent() const noexcept { return fParent; }
  // 0 for a root.
  [[nodiscard]] int Level() const noexcept;
  // The node's row under its parent (or among the roots).
  [[nodiscard]] int Index() const;
  [[nodiscard]] const std::vector<std::unique_ptr<TQelShellTreeNode>>& Children() const noexcept { return fChildren; }
  [[nodiscard]] std::vector<std::unique_ptr<TQelShellTreeNode>>& MutableChildren() noexcept { return fChildren; }
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fChildren.size()); }
  [[nodiscard]] bool HasChildNodes() const noexcept { return !fChildren.empty(); }

  // Work items find their node by this tag.
  [[nodiscard]] std::int64_t Tag() const noexcept { return fTag; }
  [[nodiscard]] std::shared_ptr<ICancellationIndicator> CancellationToken() { return fCancellationToken; }

  [[nodiscard]] const std::shared_ptr<IItemIdList>& AbsoluteItemIdList() const noexcept { return fAbsoluteItemIdList; }
  [[nodiscard]] const std::shared_ptr<IItemIdList>& RelativeItemIdList() const noexcept { return fRelativeItemIdList; }
  void SetItemIdLists(std::shared_ptr<IItemIdList> absolute, std::shared_ptr<IItemIdList> relative);

  [[nodiscard]] const std::string& Caption() const noexcept { return fCaption; }
  void SetCaption(std::string caption) { fCaption = std::move(caption); }

  [[nodiscard]] TQelShellItemFlags Flags() const noexcept { return fFlags; }
  [[nodiscard]] bool HasFlag(TQelShellItemFlag flag) const noexcept { return fFlags.Contains(flag); }
  void SetFlags(TQelShellItemFlags flags) noexcept { fFlags = flags; }
  void SetFlag(TQelShellItemFlag flag, bool on) noexcept {
    if (on)
      fFlags.Include(flag);
    else
      fFlags.Exclude(flag);
  }

  // A folder, or any root.
  [[nodiscard]] bool IsFolder() const noexcept {
    return fFlags.Contains(TQelShellItemFlag::sitIsFolder) || fParent == nullptr;
  }
  [[nodiscard]] bool IsGap() const noexcept { return fFlags.Contains(TQelShellItemFlag::sitDummy); }
  [[nodiscard]] bool IsCompressed() const noexcept { return fFlags.Contains(TQelShellItemFlag::sitCompressed); }
  [[nodiscard]] bool IsEncrypted() const noexcept { return fFlags.Contains(TQelShellItemFlag::sitEncrypted); }
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  // The item's path as the user knows it; empty without an item.
  [[nodiscard]] std::string FullPath() const;

  // The expand button: shown while the node may have children.
  [[nodiscard]] bool HasChildrenButton() const noexcept { return fHasChildrenButton; }
  void SetHasChildrenButton(bool value) noexcept { fHasChildrenButton = value; }
  // The children were read (or are being read) since the node was last emptied.
  [[nodiscard]] bool Filled() const noexcept { return fFilled; }
  void SetFilled(bool value) noexcept { fFilled = value; }

  // System image list indexes; -1: not known yet.
  int ImageIndex = -1;
  int SelectedImageIndex = -1;
  int OverlayIndex = -1;
  // The node is drawn ghosted (hidden or cut items).
  bool Cut = false;
  // The mark of a comparison with the folder (1: still listed).
  std::int64_t CompareMark = 0;
  // The check state as a state image index; below 0: not determined yet.
  int StateIndex = -1;
  // The node's last icon and sub-folder work item.
  std::shared_ptr<TShellTreeNodeWorkItem> NodeWorkItem;

  // Invalid: the tree's font colour.
  [[nodiscard]] const QColor& TextColor() const noexcept { return fTextColor; }
  void SetTextColor(QColor color);
  [[nodiscard]] TFontStyles TextStyle() const noexcept { return fTextStyle; }
  void SetTextStyle(TFontStyles style);

  // The check state; an undetermined one is read from the link's selection
  // list first. Setting another state raises the tree's check-state event
  // when the old one was determined.
  [[nodiscard]] TQelSelectionState CheckState();
  void SetCheckState(TQelSelectionState state);
  [[nodiscard]] bool Checked() { return CheckState() == TQelSelectionState::ssChecked; }
  // Adds the item to the link's selection list or removes it, and asks the
  // list for the settled state in the background.
  void SetChecked(bool value);

  // Compares with another node: same parent by caption order, otherwise by
  // the absolute items.
  [[nodiscard]] int Compare(const std::shared_ptr<IItemIdList>& absoluteItemIdList) const;

 private:
  static std::int64_t NextTag() noexcept;

  TQelShellTree& fTree;
  TQelShellTreeNode* fParent;
  std::vector<std::unique_ptr<TQelShellTreeNode>> fChildren;
  std::shared_ptr<IItemIdList> fRelativeItemIdList;
  std::shared_ptr<IItemIdList> fAbsoluteItemIdList;
  std::string fCaption;
  QColor fTextColor;
  TFontStyles fTextStyle;
  TQelShellItemFlags fFlags;
  qel::CancellationToken fCancellationToken;
  const std::int64_t fTag = NextTag();
  mutable int fRow = 0;
  bool fHasChildrenButton = false;
  bool fFilled = false;
};

}  // namespace qel
