#pragma once
// TQelShellTree: the tree of the shell namespace as Explorer's navigation
// pane shows it (Quick access, This PC with its drives and folders, Network,
// or one root the program chooses). A QTreeView over a model of our own
// whose rows are TQelShellTreeNodes; a folder's children are read in the
// background when it is first expanded and sorted once they are all there.
// Icons, the sub-folder test and check states come from work items when a
// node is first painted. The tree follows the change notifier, navigates
// with its shell link, runs shell commands on the selected node, renames in
// place, takes drops through each folder's drop target and shows the link's
// selection list as tri-state check boxes. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QTreeView>

#include "core/paths/ShellFolder.h"
#include "core/threading/CancellationToken.h"
#include "model/DragData.h"
#include "model/ShellCommand.h"
#include "shell/DropEffects.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"
#include "shell/ShowOptions.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellTreeFill.h"
#include "shell/controls/ShellTreeNode.h"

class QMimeData;

namespace qel {

class TDragManager;
class IDropTargetProvider;
class TPaneview;
class TQelSelectionStateImageList;
class TQelShellChangeNotifier;
class TQelShellLink;
class TShellTreeModel;
class TShellTreeViewers;
class TPidlHistory;

// What GotoFolderIdList does with the node it reaches.
QEL_ENUM(TGotoMode, gmSelect, gmRefresh, gmRefreshRecursive, gmRefreshParent, gmDelete, gmAdd, gmAddSticky, gmFind);
// mrSingleRoot: one root; mrMultipleRoots: the program adds them; mrAuto:
// Explorer's roots; mrFirstLevel: the sub-folders of one folder.
QEL_ENUM(TMultipleRoots, mrSingleRoot, mrMultipleRoots, mrAuto, mrFirstLevel);

class TQelShellTree : public QTreeView {
 public:
  explicit TQelShellTree(QWidget* parent = nullptr);
  ~TQelShellTree() override;
  TQelShellTree(const TQelShellTree&) = delete;
  TQelShellTree& operator=(const TQelShellTree&) = delete;

  // ---- Events
  using TOnSelectionChanged = std::function<void(TQelShellTree* sender, const std::shared_ptr<IItemIdList>& item)>;
  using TOnAddFolder = std::function<void(TQelShellTreeNode& node, const std::string& path, bool& canAdd)>;
  using TOnNodeEvent = std::function<void(TQelShellTree* sender, TQelShellTreeNode& node)>;
  using TOnNodeAllow = std::function<void(TQelShellTree* sender, TQelShellTreeNode& node, bool& allow)>;
  using TOnOperation = std::function<void(TQelShellTree* sender, TQelShellOperations operations,
                                          const std::vector<std::string>& files, const std::string& destination)>;
  using TOnSort = std::function<void(TQelShellTree* sender, TSortStage stage)>;
  using TOnCompare = std::function<void(TQelShellTree* sender, TQelShellTreeNode& a, TQelShellTreeNode& b, int& order)>;
  using TOnCheckStateChanged =
      std::function<void(TQelShellTree* sender, TQelShellTreeNode& node, TQelSelectionState state)>;
  using TOnBeforeShellDrop = std::function<void(TQelShellTree* sender, TQelShellTreeNode* target,
                                                const std::vector<std::string>& files, bool& execute,
                                                std::uint32_t keyState)>;
  using TOnShellDragOver =
      std::function<void(TQelShellTree* sender, TQelShellTreeNode* target, const std::vector<std::string>& files,
                         std::uint32_t keyState, QPoint point, TQelDropEffect& copyMode)>;
  using TOnBeforeShellDrag = std::function<void(TQelShellTree* sender, std::shared_ptr<IDataObject>& data)>;

  TOnSelectionChanged OnSelectionChanged;
  TOnAddFolder OnAddFolder;
  TOnNodeEvent OnUpdatedFolder;
  TOnOperation OnOperation;
  TOnSort OnSort;
  TOnCompare OnCompare;
  TOnCheckStateChanged OnTreeNodeCheckStateChanged;
  TOnNodeAllow OnExpanding;
  TOnNodeEvent OnExpanded;
  TOnNodeAllow OnCollapsing;
  TOnNodeEvent OnEditCanceled;
  TOnNodeEvent OnDblClick;
  TOnBeforeShellDrop OnBeforeShellDrop;
  TOnShellDragOver OnShellDragOver;
  TOnBeforeShellDrag OnBeforeShellDrag;
  TOnContextMenuSelectEvent OnContextMenuSelect;
  // Kept in the navigator.
  [[nodiscard]] const TOnBeforeCommand& OnBeforeCommand() const;
  void SetOnBeforeCommand(TOnBeforeCommand handler);
  [[nodiscard]] const TOnBeforeShellCommand& OnBeforeShellCommand() const;
  void SetOnBeforeShellCommand(TOnBeforeShellCommand handler);

  // ---- Roots
  [[nodiscard]] TMultipleRoots MultipleRoots() const noexcept { return fMultipleRoots; }
  virtual void SetMultipleRoots(TMultipleRoots value);
  // SF_DESKTOP in mrAuto; SF_INVALID without roots; else the first root's kind.
  [[nodiscard]] TQelShellFolder RootedAt() const;
  void SetRootedAt(TQelShellFolder value);
  [[nodiscard]] const std::string& RootedAtFileSystemFolder() const noexcept { return fRootedAtFileSystemFolder; }
  // Raises EPaneviewError for a path that is no existing folder; nothing changes then.
  void SetRootedAtFileSystemFolder(const std::string& path);
  [[nodiscard]] bool SingleSpacedRoots() const noexcept { return fSingleSpacedRoots; }
  void SetSingleSpacedRoots(bool value);
  // A top-level node for the item (after a gap row); nullptr for an invalid
  // item or one the shell cannot bind or OnAddFolder refuses.
  TQelShellTreeNode* AddRoot(const std::shared_ptr<IItemIdList>& item, bool expand);
  void ClearRoots();
  void BuildRoots();

  // ---- Options
  [[nodiscard]] TQelShellShowOptions ShowOptions() const noexcept { return fShowOptions; }
  void SetShowOptions(TQelShellShowOptions value);
  [[nodiscard]] bool ShowOption(TQelShellShowOption option) const noexcept { return fShowOptions.Contains(option); }
  void SetShowOption(TQelShellShowOption option, bool on);
  [[nodiscard]] bool ShowHidden() const noexcept { return ShowOption(TQelShellShowOption::soShowHidden); }
  void SetShowHidden(bool value) { SetShowOption(TQelShellShowOption::soShowHidden, value); }
  [[nodiscard]] bool ShowFiles() const noexcept { return ShowOption(TQelShellShowOption::soShowFiles); }
  void SetShowFiles(bool value) { SetShowOption(TQelShellShowOption::soShowFiles, value); }
  [[nodiscard]] bool ShowErrorMessages() const noexcept { return ShowOption(TQelShellShowOption::soShowErrorMessages); }
  [[nodiscard]] bool NoFillOnStartup() const noexcept { return ShowOption(TQelShellShowOption::soNoFillOnStartup); }
  [[nodiscard]] std::string Filter() const;
  void SetFilter(const std::string& value);
  [[nodiscard]] bool FileSystemOnly() const;
  void SetFileSystemOnly(bool value);
  [[nodiscard]] TQelFileNameFormat FileNameFormat() const noexcept { return fFileNameFormat; }
  void SetFileNameFormat(TQelFileNameFormat value) noexcept { fFileNameFormat = value; }
  [[nodiscard]] bool ExpandOnSelected() const noexcept { return fExpandOnSelected; }
  void SetExpandOnSelected(bool value) noexcept { fExpandOnSelected = value; }
  [[nodiscard]] bool ReadOnly() const noexcept { return fReadOnly; }
  void SetReadOnly(bool value) noexcept { fReadOnly = value; }
  [[nodiscard]] bool ShellContextMenu() const noexcept { return fContextMenu; }
  void SetShellContextMenu(bool value) noexcept { fContextMenu = value; }
  [[nodiscard]] bool AutomaticRefresh() const;
  void SetAutomaticRefresh(bool value);
  [[nodiscard]] bool CustomIcons() const noexcept { return fCustomIcons; }
  void SetCustomIcons(bool value);
  [[nodiscard]] bool ShowOverlayIcons() const noexcept { return fShowOverlayIcons; }
  void SetShowOverlayIcons(bool value);
  [[nodiscard]] int ChangeDelay() const noexcept { return fChangeDelay; }
  void SetChangeDelay(int value) noexcept { fChangeDelay = value; }
  [[nodiscard]] std::string Version() const;

  // ---- Nodes
  [[nodiscard]] const std::vector<std::unique_ptr<TQelShellTreeNode>>& Roots() const noexcept { return fRoots; }
  [[nodiscard]] TQelShellTreeNode* RootNode() const { return fRoots.empty() ? nullptr : fRoots.front().get(); }
  [[nodiscard]] TQelShellTreeNode* Selected() const;
  // Selects the node and scrolls it into view; nullptr clears the selection.
  void SetSelected(TQelShellTreeNode* node);
  [[nodiscard]] TQelShellTreeNode* NodeOf(const QModelIndex& index) const;
  [[nodiscard]] QModelIndex IndexOf(const TQelShellTreeNode* node) const;
  [[nodiscard]] TQelShellTreeNode* GetNodeAt(int x, int y) const;
  [[nodiscard]] TQelShellTreeNode* NodeOfTag(std::int64_t tag) const;
  // In the tree, not a gap, with a valid item.
  [[nodiscard]] bool IsValidNode(const TQelShellTreeNode* node) const;
  // Expands (reads when not read yet) or collapses the node.
  void ExpandNode(TQelShellTreeNode& node);
  void CollapseNode(TQelShellTreeNode& node);
  [[nodiscard]] bool IsExpanded(const TQelShellTreeNode& node) const;
  void DeleteNode(TQelShellTreeNode& node);
  void DeleteChildren(TQelShellTreeNode& node);
  // Folders read in the background right now (tests and benchmarks wait on it).
  // The row height of the Explorer look (0: the style's).
  [[nodiscard]] int RowHeight() const noexcept { return fRowHeight; }
  [[nodiscard]] int PendingFills() const noexcept { return static_cast<int>(fFills.size()); }

  // ---- Navigation
  TQelShellTreeNode* GotoFolderIdList(const std::shared_ptr<IItemIdList>& target, TGotoMode mode);
  [[nodiscard]] std::shared_ptr<IItemIdList> SelectedItemIdList() const;
  void SetSelectedItemIdList(const std::shared_ptr<IItemIdList>& item);
  [[nodiscard]] std::string SelectedFolder() const;
  void SetSelectedFolder(const std::string& value);
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  void SetSpecialFolder(TQelShellFolder value);
  bool SelectSubFolder(const std::string& folderName);
  TQelShellTreeNode* AddHiddenItem(const std::string& path);
  bool GoUp();
  void MoveInHistory(int delta);
  [[nodiscard]] bool IsMovePossible(int delta) const;
  [[nodiscard]] bool CanNavigate(const std::shared_ptr<IItemIdList>& item);
  void NotifySelectionChanged(TQelShellTreeNode* node);
  [[nodiscard]] IQelShellHistory& History() const;

  // ---- Refresh
  void FullRefresh();
  void SmartRefresh();
  // Raises EInvalidOperation "Unknown TRefreshLevel" for a value outside the set.
  void Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& item);
  // Compares the node with its folder (in the background for an expanded one).
  void RefreshNode(TQelShellTreeNode* node, bool recursive, bool fullRefresh);
  // Sorts the node's children (the roots for nullptr).
  void Resort(TQelShellTreeNode* node);
  [[nodiscard]] TQelShellChangeNotifier& ShellChangeNotifier() const noexcept { return *fShellChangeNotifier; }
  // One change of the notifier, on the main thread.
  void ProcessChangeNotification(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                                 const std::shared_ptr<IItemIdList>& pidl2);

  // ---- Commands
  bool InvokeCommandOnSelected(const TShellCommand& command);
  // Raises EArgumentException for an empty or invalid parent folder.
  void CreateDir(const std::string& path, std::string folderName, bool editMode);
  void EditSelected();
  [[nodiscard]] bool IsRenaming() const noexcept { return fIsRenaming > 0; }
  // Renames the node's item to the name typed (the hidden extension kept).
  void RenameNode(TQelShellTreeNode& node, const std::string& newName);
  void DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                   const std::string& destination);
  // Pins the folder selected in the tree to Quick access.
  bool PinSelectedToHome();

  // ---- Drag and drop
  [[nodiscard]] bool OleDragDrop() const noexcept { return fOleDragDrop; }
  void SetOleDragDrop(bool value);
  [[nodiscard]] TQelDropEffects AllowedDragEffects() const noexcept { return fAllowedDragEffects; }
  void SetAllowedDragEffects(TQelDropEffects value);
  [[nodiscard]] TQelDropEffects AllowedDropEffects() const noexcept { return fAllowedDropEffects; }
  void SetAllowedDropEffects(TQelDropEffects value);
  [[nodiscard]] TQelDropEffect CopyMode() const noexcept { return fCopyMode; }
  void SetCopyMode(TQelDropEffect value) noexcept { fCopyMode = value; }
  [[nodiscard]] bool CreateLinkOnDrop() const noexcept { return fCopyMode == TQelDropEffect::deLink; }
  void SetCreateLinkOnDrop(bool value) noexcept {
    fCopyMode = value ? TQelDropEffect::deLink : TQelDropEffect::deDefault;
  }
  // The drop target of a node's folder; nullptr for none.
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(TQelShellTreeNode& node) const;
  // The drag protocol, also called by tests: the effect mask as Qt's actions.
  bool DragEnterData(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  bool DragOverAt(std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  void DragLeaveTree();
  bool DropData(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  [[nodiscard]] TQelShellTreeNode* DropNode() const;
  // Drags the selected node out with Qt's drag loop (roots are not dragged).
  void DragSelectedNode();

  // ---- Check boxes and painting
  [[nodiscard]] TQelShellLink* ShellLink() const noexcept { return fShellLink; }
  void SetShellLink(TQelShellLink* link);
  [[nodiscard]] bool Checkboxes() const noexcept { return fCheckBoxes; }
  // Without a link the check boxes stay off.
  void SetCheckboxes(bool value);
  void UpdateCheckStates(TQelShellTreeNode* node);
  void UpdateCheckStatesUpward(TQelShellTreeNode* node);
  void ToggleChecked(TQelShellTreeNode& node);
  // The check-box rectangle of a row, in viewport coordinates (empty without check boxes).
  [[nodiscard]] QRect CheckBoxRect(const TQelShellTreeNode& node) const;
  [[nodiscard]] TQelSelectionStateImageList* StateImages() const noexcept { return fStateImages.get(); }
  [[nodiscard]] bool ColorCompressed() const noexcept { return ShowOption(TQelShellShowOption::soColorCompressed); }
  [[nodiscard]] bool ColorEncrypted() const noexcept { return ShowOption(TQelShellShowOption::soColorEncrypted); }
  virtual void DoTreeNodeCheckStateChanged(TQelShellTreeNode& node, TQelSelectionState state);

  // ---- Used by the nodes, the model and the work items' viewers.
  void NodeChanged(const TQelShellTreeNode& node);
  void UpdateNodeInfo(TQelShellTreeNode& node, bool withText);
  void BringNodeUpToDate(TQelShellTreeNode& node);
  void SetNodeIcon(int index, int iconType, std::int64_t tag);
  void SetNodeCheckState(std::int64_t tag, TQelSelectionState state);
  void FillChildren(TQelShellTreeNode& node);
  [[nodiscard]] bool CanExpand(TQelShellTreeNode& node);
  void ForgetNode(const TQelShellTreeNode& node) noexcept;
  [[nodiscard]] QString DisplayCaption(const TQelShellTreeNode& node) const;
  // The picture of a node: the custom-icon handler's, else the system image.
  [[nodiscard]] QVariant NodeIcon(const TQelShellTreeNode& node, int image) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TShellTreeModel;
  friend class TQelShellTreeNode;
  struct TFill;

  void Initialize();
  void AddGapNode();
  void AddRootsFromList(const std::vector<std::shared_ptr<IItemIdList>>& list);
  TQelShellTreeNode* AddChildNode(TQelShellTreeNode* parent, const TShellTreeFillEntry& entry,
                                  TQelShellItemFlags flags);
  TQelShellTreeNode* AddChildNodeForItem(TQelShellTreeNode* parent, const std::shared_ptr<IItemIdList>& item,
                                         TQelShellItemFlags flags);
  bool DoAddFolder(TQelShellTreeNode& node);
  [[nodiscard]] TShellTreeFillRequest FillRequestFor(const TQelShellTreeNode& node) const;
  void StartFill(TQelShellTreeNode& node, bool refresh, bool recursive, bool fullRefresh);
  void CancelFill(const TQelShellTreeNode& node);
  void FillArrived(std::int64_t tag, std::vector<TShellTreeFillEntry> entries, bool done, bool failed);
  void MergeRefresh(TQelShellTreeNode& node, std::vector<TShellTreeFillEntry> entries, bool failed, bool recursive,
                    bool fullRefresh);
  void FinishFill(TQelShellTreeNode& node);
  void RegisterWithNotifier(TQelShellTreeNode& node);
  void ChangeNotificationAsync(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                               const std::shared_ptr<IItemIdList>& pidl2);
  void ProcessRename(const std::shared_ptr<IItemIdList>& pidl1, const std::shared_ptr<IItemIdList>& pidl2);
  bool ReplaceItemIdList(TQelShellTreeNode& node, const std::shared_ptr<IItemIdList>& item);
  // The nodes whose item has this file-system path (deleted items no longer resolve).
  [[nodiscard]] std::vector<TQelShellTreeNode*> NodesOfPath(const std::string& path) const;
  TQelShellTreeNode* GotoRoot(const std::shared_ptr<IItemIdList>& target, TGotoMode mode, bool& taken,
                              TQelShellTreeNode*& reached);
  void ApplyGotoMode(TQelShellTreeNode* reached, TQelShellTreeNode* found, TGotoMode mode);
  void SelectionMoved(TQelShellTreeNode* node);
  void ClearCutMarks();
  bool DoBeforeCommand(TBeforeCommandEventArgs& args);
  void AutoScrollStep(QPoint point);
  [[nodiscard]] std::uint32_t FilterEffect(std::uint32_t effect) const;
  void SetDropNode(TQelShellTreeNode* node);
  [[nodiscard]] const std::vector<std::string>& GetDroppedFiles();
  void ApplyAutomaticRefresh();
  void InsertChildren(TQelShellTreeNode* parent, std::vector<std::unique_ptr<TQelShellTreeNode>> nodes);
  [[nodiscard]] std::vector<std::unique_ptr<TQelShellTreeNode>>& ChildrenOf(TQelShellTreeNode* parent);

  TShellTreeModel* fModel;  // a child of the tree
  std::unique_ptr<TPaneview> fPaneview;
  std::unique_ptr<TQelShellChangeNotifier> fShellChangeNotifier;
  std::shared_ptr<TShellTreeViewers> fViewers;
  std::unique_ptr<TQelSelectionStateImageList> fStateImages;
  std::shared_ptr<TPidlHistory> fOwnHistory;
  std::shared_ptr<TDragManager> fDragManager;
  qel::CancellationToken fCancellationToken;
  std::vector<std::unique_ptr<TQelShellTreeNode>> fRoots;
  std::vector<std::shared_ptr<IItemIdList>> fRootList;
  std::shared_ptr<IItemIdList> fFirstLevelRoot;
  std::shared_ptr<IItemIdList> fInitialSelection;
  std::unordered_map<std::int64_t, TQelShellTreeNode*> fNodeOfTag;
  std::unordered_set<std::int64_t> fWatchedTags;
  std::unordered_map<std::int64_t, std::unique_ptr<TFill>> fFills;
  // Captions to select again once a folder read anew is filled.
  std::unordered_map<std::int64_t, std::string> fPendingReselect;
  std::string fRootedAtFileSystemFolder;
  TQelShellLink* fShellLink = nullptr;
  TMultipleRoots fMultipleRoots = TMultipleRoots::mrAuto;
  TQelShellShowOptions fShowOptions;
  TQelFileNameFormat fFileNameFormat = TQelFileNameFormat::Auto;
  TNotificationEvents fNotificationEvents;
  TQelDropEffects fAllowedDragEffects;
  TQelDropEffects fAllowedDropEffects;
  TQelDropEffect fCopyMode = TQelDropEffect::deDefault;
  TQelDropEffect fCopyModeForDropTarget = TQelDropEffect::deDefault;
  std::shared_ptr<IDropTarget> fItemDropTarget;
  std::shared_ptr<IDropTargetProvider> fDropProvider;
  std::shared_ptr<IDataObject> fDroppedDataObject;
  std::vector<std::string> fDroppedFiles;
  std::int64_t fDropNodeTag = 0;
  std::uint32_t fDropButton = 0;
  QElapsedTimer fLastAutoScroll;
  QElapsedTimer fAutoExpand;
  int fIsRenaming = 0;
  int fChangeDelay = 200;
  int fRowHeight = 0;
  bool fInitialized = false;
  bool fAutomaticRefresh = true;
  bool fSingleSpacedRoots = false;
  bool fExpandOnSelected = false;
  bool fIsMoving = false;
  bool fCheckBoxes = false;
  bool fCustomIcons = true;
  bool fShowOverlayIcons = true;
  bool fOleDragDrop = true;
  bool fContextMenu = true;
  bool fReadOnly = false;
  bool fDestroying = false;
  bool fBuildingRoots = false;
};

}  // namespace qel
