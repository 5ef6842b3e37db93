// The shell tree's life, its options, its roots and the reading of folders.

#include "shell/controls/ShellTree.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include <QtGui/QIcon>
#include <QtWidgets/QHeaderView>

#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/ChangeNotifier.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemQueries.h"
#include "shell/NavigationHistory.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "core/ProductInfo.h"
#include "shell/controls/SelectionStateImages.h"
#include "shell/controls/ShellControlHelper.h"
#include "shell/controls/ShellTreeDelegate.h"
#include "shell/controls/ShellTreeModel.h"
#include "shell/controls/ShellTreeViewers.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

// A folder being read in the background: what to do with the entries, and
// the names that already have a node (so a sticky node made meanwhile is
// not doubled).
struct TQelShellTree::TFill {
  // Assigned only after the fill has been entered in fFills, so whoever ends a fill tests it for
  // null before calling Terminate.
  std::shared_ptr<IWorkItem> WorkItem;
  bool Refresh = false;
  bool Recursive = false;
  bool FullRefresh = false;
  // Used by a refresh alone: its batches gather here until the last one and are then merged in one
  // go. A first reading inserts each batch as it arrives.
  std::vector<TShellTreeFillEntry> Collected;
  // Children the fill made; any other child was made meanwhile by a selection.
  int Inserted = 0;
};

namespace {

// The mark of children that a folder's own reading made.
constexpr std::int64_t kShellTreeFilledMark = 2;

// An event's enum value is its bit number, so values must stay below 64 for the shift to be valid.
constexpr std::uint64_t kShellTreeFilesHiddenEvents =
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFileDelete)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neDriveAdd)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neDriveRemove)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neShellDriveAdd)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neMediaInsert)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neMediaRemove)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFolderCreate)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFolderDelete)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFolderRename)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neNetShare)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neAsyncResult)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::nePopulated));

// With files shown, file creation, file renaming and folder updates matter as well; SetShowOptions
// switches between the two masks.
constexpr std::uint64_t kShellTreeFilesShownEvents =
    kShellTreeFilesHiddenEvents | (1ULL << static_cast<unsigned>(TNotificationEvent::neFileCreate)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFileRename)) |
    (1ULL << static_cast<unsigned>(TNotificationEvent::neFolderUpdate));

// Captions in Explorer's order: letter case ignored, runs of digits by value.
bool ShellTreeNaturalLess(const QString& a, const QString& b) {
  // Walks both captions side by side. Characters are compared as they are, so letter case is
  // ignored only because Resort passes case-folded text. For "img12" and "img3" the letters match,
  // then the digit runs are 2 and 1 long, so "img3" comes first.
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i;
      qsizetype ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Leading zeros aside, the longer run is the larger number.
      qsizetype si = i;
      // The scans below stop one digit short of the end of the run, so "000" keeps a single zero
      // and counts as 0 instead of becoming an empty number.
      qsizetype sj = j;
      while (si + 1 < ei && a[si] == u'0') ++si;
      while (sj + 1 < ej && b[sj] == u'0') ++sj;
      // For "007" and "12" the stripped runs are 1 and 2 digits long, so 7 comes first. Lengths
      // are compared rather than converted numbers, so a run of any length works without overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
      if (order != 0) return order < 0;
      // Equal values move on past both runs, even runs of different length: "07" and "7" end up
      // equal, and the stable sort in Resort then keeps their order.
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One text has ended by now, so the one with nothing left is the smaller: "doc" comes before
  // "docs". Two texts that end together are not less than each other.
  return a.size() - i < b.size() - j;
}

}  // namespace

// ---- Viewers

void TShellTreeViewers::SetShellLink(TQelShellLink* shellLink) {
  // The methods of this class test fTree first and do nothing once it is null, so a link or an
  // icon job that still holds the viewer can go on calling it.
  if (fTree != nullptr) fTree->SetShellLink(shellLink);
}
TQelShellLink* TShellTreeViewers::GetShellLink() { return fTree != nullptr ? fTree->ShellLink() : nullptr; }
void TShellTreeViewers::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) {
  // A rename in progress must not lose its node to a change of selection, so link changes are
  // ignored until it ends.
  if (fTree == nullptr || !fTree->isEnabled() || fTree->IsRenaming() || folder == nullptr) return;
  TQelShellTreeNode* node = nullptr;
  // A tree without files has no node for a file, so its parent folder is selected instead. The
  // depth test keeps an item at the top, which has no parent to go to, out of this branch.
  if (!fTree->ShowFiles() && !folder->IsFolder() && folder->Depth() > 0)
    node = fTree->GotoFolderIdList(folder->GetParent(), TGotoMode::gmSelect);
  else if (fTree->CanNavigate(folder))
    node = fTree->GotoFolderIdList(folder, TGotoMode::gmSelect);
  // Reached also when navigation is refused. The selection is cleared so that the tree does not go
  // on marking a folder the link has left.
  if (node == nullptr) fTree->SetSelected(nullptr);
}
void TShellTreeViewers::LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder,
                                          const std::shared_ptr<IItemIdList>& file) {
  if (fTree == nullptr || !fTree->isEnabled()) return;
  TQelShellTreeNode* node = fTree->GotoFolderIdList(folder, TGotoMode::gmSelect);
  // The file is looked for only below an expanded node of a tree that shows files. It comes
  // relative to its folder, so the two are joined into an absolute list first.
  if (fTree->ShowFiles() && node != nullptr && fTree->IsExpanded(*node) && file != nullptr && !file->IsInvalid())
    static_cast<void>(fTree->GotoFolderIdList(folder->Concat(file), TGotoMode::gmFind));
}
void TShellTreeViewers::Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) {
  if (fTree != nullptr) fTree->Refresh(refreshLevel, itemIdList);
}
bool TShellTreeViewers::GoUp() { return fTree != nullptr && fTree->GoUp(); }
void TShellTreeViewers::SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) {
  if (fTree != nullptr) fTree->SetNodeIcon(index, static_cast<int>(iconType), tag);
}
void TShellTreeViewers::SetCheckBoxState(const TCheckBoxWorkItem& workItem) {
  if (fTree != nullptr) fTree->SetNodeCheckState(workItem.GetTag(), workItem.CheckState());
}

TShellTreeNodeWorkItem::TShellTreeNodeWorkItem(std::shared_ptr<IItemIdList> item, TQelIconTypes iconTypes,
                                               std::weak_ptr<IIconViewer> viewer, bool fileSystemOnly,
                                               std::int64_t tag, std::shared_ptr<ICancellationIndicator> token)
    : TIconWorkItem(item, iconTypes, std::move(viewer), tag, std::move(token)),
      fNodeItem(std::move(item)),
      fFileSystemOnly(fileSystemOnly) {}

void TShellTreeNodeWorkItem::DoWork() {
  // The base class handles the icon; the question about sub-folders follows and is skipped after a
  // cancellation. It uses the item and the flag taken at construction, so neither the tree nor the
  // node is touched for it.
  TIconWorkItem::DoWork();
  if (fNodeItem == nullptr || IsCancellationRequested()) return;
  // Links and Quick access count as having sub-folders without asking.
  if (fNodeItem->IsSpecialFolder(TQelShellFolder::SF_LINKS) ||
      fNodeItem->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS)) {
    fHasSubFolders = true;
    return;
  }
  try {
    fHasSubFolders = TItemIdListHelper::HasSubFolders(fNodeItem, fFileSystemOnly);
  } catch (const Exception&) {
    // A folder that cannot be asked counts as having no sub-folders. SetNodeIcon reads the answer
    // when it decides on the expand button.
    fHasSubFolders = false;
  }
}

// ---- Life

TQelShellTree::TQelShellTree(QWidget* parent) : QTreeView(parent) {
  setObjectName("QelShellTree");
  fNotificationEvents = TNotificationEvents::FromBits(kShellTreeFilesHiddenEvents);
  fShowOptions = TQelShellShowOptions{TQelShellShowOption::soShowNethood, TQelShellShowOption::soShowRecycleBin,
                                      TQelShellShowOption::soShowShellNames};
  fAllowedDragEffects = TQelDropEffects{TQelDropEffect::deDefault};
  fAllowedDropEffects = TQelDropEffects{TQelDropEffect::deDefault};
  fPaneview = std::make_unique<TPaneview>();
  fPaneview->SetShowErrorMessages(false);
  fPaneview->SetFileSystemOnly(false);
  fPaneview->SetForNavigation(true);
  fPaneview->SetOnContextMenuSelect([this](const std::string& verb, bool& execute) {
    if (OnContextMenuSelect) OnContextMenuSelect(verb, execute);
  });
  fOwnHistory = std::make_shared<TPidlHistory>();
  fViewers = std::make_shared<TShellTreeViewers>(*this);
  fShellChangeNotifier = std::make_unique<TQelShellChangeNotifier>();
  // Stays off until Initialize calls ApplyAutomaticRefresh, so a tree that has never been shown
  // reacts to no changes.
  fShellChangeNotifier->SetEnabled(false);
  fShellChangeNotifier->SetOnChangePIDL(
      [this](TQelShellChangeNotifier&, TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
             const std::shared_ptr<IItemIdList>& pidl2) { ChangeNotificationAsync(event, pidl1, pidl2); });

  fModel = new TShellTreeModel(*this);
  setModel(fModel);
  setItemDelegate(new TShellTreeDelegate(*this));
  header()->hide();
  // Qt measures one row and uses its height for the rest, which spares it asking for every row in
  // a large folder but rules out rows of different heights.
  setUniformRowHeights(true);
  setHeaderHidden(true);
  setIndentation(TShellControlHelper::ScaledPixels(19));
  setRootIsDecorated(true);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  // A negative delay turns off Qt's own expanding of nodes under a drag.
  setAutoExpandDelay(-1);
  setAutoScroll(false);
  resize(200, 300);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (TQelShellTreeNode* node = NodeOf(index); node != nullptr && OnExpanded) OnExpanded(this, *node);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    TQelShellTreeNode* node = NodeOf(index);
    // FillChildren sets this flag and the end of the reading clears it, so a folder that was read
    // completely keeps its children when it is collapsed.
    if (node == nullptr || !node->HasFlag(TQelShellItemFlag::sitFilledAsync)) return;
    // A fill still running is abandoned: the partial children go, and the
    // next expansion reads the folder again.
    CancelFill(*node);
    node->SetFlag(TQelShellItemFlag::sitFilledAsync, false);
    DeleteChildren(*node);
    node->SetFilled(false);
    // The node has no children left at this point, so without the button the user could not expand
    // it again.
    node->SetHasChildrenButton(true);
    NodeChanged(*node);
  });
}

TQelShellTree::~TQelShellTree() {
  fDestroying = true;
  // Background readings are stopped and their entries dropped before the nodes go, so that no
  // result is still expected for a node about to be destroyed.
  fCancellationToken.Cancel();
  for (auto& [tag, fill] : fFills)
    if (fill->WorkItem) fill->WorkItem->Terminate();
  fFills.clear();
  // With the notifier gone, ForgetNode skips its last step, and watches are not taken away one
  // node at a time while the tree is torn down.
  fShellChangeNotifier.reset();
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fViewers);
  fViewers->Detach();
  // The reset tells the view to give up its indexes before the nodes they stand for are freed.
  fModel->BeginResetAll();
  fRoots.clear();
  fModel->EndResetAll();
}

void TQelShellTree::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  Initialize();
}

void TQelShellTree::Initialize() {
  // Only the first showing gets past here. Before it, the setters for the roots and for automatic
  // refresh merely store their values, and the work below then acts on what was stored.
  if (fInitialized) return;
  fInitialized = true;
  TShellControlWidgetHelper::ApplyExplorerStyle(*this, false);
  // The Explorer look keeps its row height in a delegate of its own; ours
  // paints the rows and keeps that height.
  fRowHeight = TShellControlWidgetHelper::GetTreeNodeHeight(*this);
  setItemDelegate(new TShellTreeDelegate(*this));
  setIndentation(TShellControlHelper::ScaledPixels(19));
  // More than one entry means roots were added before the first showing, and they are kept. Gap
  // rows count too: two spaced roots make three entries.
  if (fRoots.size() <= 1 && !NoFillOnStartup()) BuildRoots();
  ApplyAutomaticRefresh();
  if (TQelShellTreeNode* node = Selected()) scrollTo(IndexOf(node));
}

std::string TQelShellTree::Version() const { return "TQelShellTree V" + TProductInfo::Version(); }

// ---- Options

const TOnBeforeCommand& TQelShellTree::OnBeforeCommand() const { return fPaneview->OnBeforeCommand(); }
void TQelShellTree::SetOnBeforeCommand(TOnBeforeCommand handler) { fPaneview->SetOnBeforeCommand(std::move(handler)); }
const TOnBeforeShellCommand& TQelShellTree::OnBeforeShellCommand() const { return fPaneview->OnBeforeShellCommand(); }
void TQelShellTree::SetOnBeforeShellCommand(TOnBeforeShellCommand handler) {
  fPaneview->SetOnBeforeShellCommand(std::move(handler));
}

void TQelShellTree::SetShowOptions(TQelShellShowOptions value) {
  // An unchanged value returns early, since everything below amounts to reading the tree again.
  if (value == fShowOptions) return;
  fShowOptions = value;
  fPaneview->SetShowErrorMessages(value.Contains(TQelShellShowOption::soShowErrorMessages));
  // Watches take their events from this mask, so it is set before the refresh;
  // ApplyAutomaticRefresh then gives the same mask to the notifier as its filter.
  fNotificationEvents = TNotificationEvents::FromBits(
      value.Contains(TQelShellShowOption::soShowFiles) ? kShellTreeFilesShownEvents : kShellTreeFilesHiddenEvents);
  FullRefresh();
  ApplyAutomaticRefresh();
}

void TQelShellTree::SetShowOption(TQelShellShowOption option, bool on) {
  // The change is made on a copy. Changing fShowOptions directly would make SetShowOptions see no
  // difference and return without refreshing.
  TQelShellShowOptions options = fShowOptions;
  if (on)
    options.Include(option);
  else
    options.Exclude(option);
  SetShowOptions(options);
}

std::string TQelShellTree::Filter() const { return fPaneview->GetFilter(); }
void TQelShellTree::SetFilter(const std::string& value) {
  // The filter is kept in fPaneview alone. FillRequestFor copies it into each background reading
  // and AddChildNodeForItem tests single items against it.
  fPaneview->SetFilter(value);
  FullRefresh();
}
bool TQelShellTree::FileSystemOnly() const { return fPaneview->FileSystemOnly(); }
void TQelShellTree::SetFileSystemOnly(bool value) {
  fPaneview->SetFileSystemOnly(value);
  FullRefresh();
}

// Answers with the notifier's state, not with the wish stored in fAutomaticRefresh; the two can
// differ until Initialize has run.
bool TQelShellTree::AutomaticRefresh() const { return fShellChangeNotifier->Enabled(); }
void TQelShellTree::SetAutomaticRefresh(bool value) {
  fAutomaticRefresh = value;
  ApplyAutomaticRefresh();
}

void TQelShellTree::ApplyAutomaticRefresh() {
  if (!fInitialized) return;
  fShellChangeNotifier->SetEnabled(fAutomaticRefresh);
  if (fAutomaticRefresh) fShellChangeNotifier->SetEventFilter(fNotificationEvents);
}

void TQelShellTree::SetCustomIcons(bool value) {
  fCustomIcons = value;
  // A lambda has no name to call itself by, so the descent into the children goes through the
  // std::function that holds it, captured by reference.
  std::function<void(std::vector<std::unique_ptr<TQelShellTreeNode>>&)> reset =
      [&](std::vector<std::unique_ptr<TQelShellTreeNode>>& nodes) {
        for (auto& node : nodes) {
          if (!node->IsGap()) node->ImageIndex = -1;
          reset(node->MutableChildren());
        }
      };
  reset(fRoots);
  viewport()->update();
}

void TQelShellTree::SetShowOverlayIcons(bool value) {
  if (value == fShowOverlayIcons) return;
  fShowOverlayIcons = value;
  FullRefresh();
}

// ---- Nodes

TQelShellTreeNode* TQelShellTree::NodeOf(const QModelIndex& index) const { return TShellTreeModel::NodeOf(index); }
QModelIndex TQelShellTree::IndexOf(const TQelShellTreeNode* node) const { return fModel->IndexOf(node); }

TQelShellTreeNode* TQelShellTree::Selected() const {
  if (selectionModel() == nullptr) return nullptr;
  // Single selection leaves at most one row here, so the front one is the whole answer.
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : NodeOf(rows.front());
}

void TQelShellTree::SetSelected(TQelShellTreeNode* node) {
  if (node == nullptr) {
    selectionModel()->clearSelection();
    // Clearing the selection does not move Qt's current index, from which the arrow keys would go
    // on. It is reset separately, with NoUpdate because there is nothing left to deselect.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  const QModelIndex index = IndexOf(node);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

TQelShellTreeNode* TQelShellTree::GetNodeAt(int x, int y) const { return NodeOf(indexAt(QPoint(x, y))); }

TQelShellTreeNode* TQelShellTree::NodeOfTag(std::int64_t tag) const {
  // Background jobs, readings and the drop target remember a node by its tag rather than by
  // pointer. Once the node is gone the lookup gives nullptr and the late result is dropped.
  const auto found = fNodeOfTag.find(tag);
  return found == fNodeOfTag.end() ? nullptr : found->second;
}

bool TQelShellTree::IsValidNode(const TQelShellTreeNode* node) const {
  // The table must map the tag back to this very node, so one that is not inserted yet or already
  // forgotten is refused. An item list that throws counts as invalid too.
  if (node == nullptr || node->IsGap() || NodeOfTag(node->Tag()) != node) return false;
  try {
    return node->AbsoluteItemIdList() != nullptr && !node->AbsoluteItemIdList()->IsInvalid();
  } catch (...) {
    return false;
  }
}

// Undoes what the tree keeps under the node's tag: the table entry, a running reading, the drop
// target and the watch. A new table keyed by tag needs its own removal here, or its entry outlives
// the node.
void TQelShellTree::ForgetNode(const TQelShellTreeNode& node) noexcept {
  fNodeOfTag.erase(node.Tag());
  if (const auto fill = fFills.find(node.Tag()); fill != fFills.end()) {
    if (fill->second->WorkItem) fill->second->WorkItem->Terminate();
    fFills.erase(fill);
  }
  if (fDropNodeTag == node.Tag()) fDropNodeTag = 0;
  // The erase tells whether RegisterWithNotifier had watched this node. Roots are watched by
  // AddRoot without an entry in fWatchedTags, so the flag stands in for it.
  const bool watched = fWatchedTags.erase(node.Tag()) > 0;
  if ((watched || node.HasFlag(TQelShellItemFlag::sitIsRoot)) && fShellChangeNotifier &&
      node.AbsoluteItemIdList() != nullptr && !node.IsGap()) {
    // The method is noexcept, so an exception leaving it would end the program.
    try {
      fShellChangeNotifier->RemoveItemIdList(node.AbsoluteItemIdList());
    } catch (...) {
      // A watch that cannot be removed ends with the notifier.
    }
  }
}

void TQelShellTree::NodeChanged(const TQelShellTreeNode& node) {
  // A node the table does not know has no row in the model that could be repainted.
  if (NodeOfTag(node.Tag()) == &node) fModel->NodeChanged(node);
}

std::vector<std::unique_ptr<TQelShellTreeNode>>& TQelShellTree::ChildrenOf(TQelShellTreeNode* parent) {
  // A null parent means the top level throughout, matching a root, whose Parent() is null.
  return parent != nullptr ? parent->MutableChildren() : fRoots;
}

void TQelShellTree::InsertChildren(TQelShellTreeNode* parent, std::vector<std::unique_ptr<TQelShellTreeNode>> nodes) {
  if (nodes.empty()) return;
  auto& children = ChildrenOf(parent);
  const int first = static_cast<int>(children.size());
  // Both rows are inclusive: with 3 children present and 2 new ones the range is 3 to 4. An empty
  // list would give a last row before the first, hence the early return above. New nodes go at the
  // end; order comes later, from Resort.
  fModel->BeginInsert(parent, first, first + static_cast<int>(nodes.size()) - 1);
  for (auto& node : nodes) {
    // Entered before the move on the next line, after which node is empty.
    fNodeOfTag[node->Tag()] = node.get();
    children.push_back(std::move(node));
  }
  fModel->EndInsert();
}

void TQelShellTree::DeleteNode(TQelShellTreeNode& node) {
  auto& siblings = ChildrenOf(node.Parent());
  const int row = node.Index();
  if (row < 0) return;
  // Done while the row still exists, so that listeners to the selection meet a consistent tree.
  if (Selected() == &node) selectionModel()->clearSelection();
  fModel->BeginRemove(node.Parent(), row, row);
  // The node is taken out of the list but lives until the model has finished the removal, so
  // nothing it sets off on destruction runs while the view is halfway through. After the return
  // the caller's reference is dead.
  std::unique_ptr<TQelShellTreeNode> gone = std::move(siblings[static_cast<std::size_t>(row)]);
  siblings.erase(siblings.begin() + row);
  fModel->EndRemove();
  gone.reset();
}

void TQelShellTree::DeleteChildren(TQelShellTreeNode& node) {
  auto& children = node.MutableChildren();
  if (children.empty()) return;
  fModel->BeginRemove(&node, 0, static_cast<int>(children.size()) - 1);
  // Held back until EndRemove as in DeleteNode. Each child takes its own subtree with it when gone
  // is cleared.
  auto gone = std::move(children);
  children.clear();
  fModel->EndRemove();
  gone.clear();
}

bool TQelShellTree::IsExpanded(const TQelShellTreeNode& node) const { return isExpanded(IndexOf(&node)); }

void TQelShellTree::ExpandNode(TQelShellTreeNode& node) {
  // A node below Quick access never gets an expand button from here.
  if (node.Parent() != nullptr && node.Parent()->AbsoluteItemIdList() != nullptr &&
      node.Parent()->AbsoluteItemIdList()->IsSpecialFolder(TQelShellFolder::SF_QUICKACCESS) &&
      !node.HasChildNodes())
    return;
  if (!node.HasChildNodes()) node.SetHasChildrenButton(true);
  // True while the children have not been read. The reading started here runs in the background,
  // so the row may open before its first child arrives.
  if (fModel->canFetchMore(IndexOf(&node))) {
    if (!CanExpand(node)) return;
    FillChildren(node);
  }
  expand(IndexOf(&node));
}

void TQelShellTree::CollapseNode(TQelShellTreeNode& node) {
  // Starts as true, so a handler that leaves it alone permits the collapse. CanExpand asks
  // OnExpanding in the same way.
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  if (allow) collapse(IndexOf(&node));
}

bool TQelShellTree::CanExpand(TQelShellTreeNode& node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

QString TQelShellTree::DisplayCaption(const TQelShellTreeNode& node) const {
  return QString::fromStdString(node.Caption());
}

// ---- Roots

void TQelShellTree::SetMultipleRoots(TMultipleRoots value) {
  if (value == fMultipleRoots) return;
  fMultipleRoots = value;
  // In this mode BuildRoots returns at once and the owner adds roots with AddRoot, so the old ones
  // have to be removed here.
  if (value == TMultipleRoots::mrMultipleRoots) ClearRoots();
  if (fInitialized) BuildRoots();
}

TQelShellFolder TQelShellTree::RootedAt() const {
  if (fMultipleRoots == TMultipleRoots::mrAuto) return TQelShellFolder::SF_DESKTOP;
  if (fRootList.empty()) return TQelShellFolder::SF_INVALID;
  return fRootList.front()->SpecialFolder();
}

void TQelShellTree::SetRootedAt(TQelShellFolder value) {
  // Nothing to do if the same root already stands. A file system folder never takes this way out,
  // because its kind stays equal while its path may have changed.
  if (value == RootedAt() && fMultipleRoots == TMultipleRoots::mrSingleRoot &&
      value != TQelShellFolder::SF_FILESYSTEMFOLDER && !fRoots.empty())
    return;
  // Taken before ClearRoots drops the selection; BuildRoots goes back to it at its end.
  if (auto selected = SelectedItemIdList()) fInitialSelection = selected;
  // Naming a root leaves the automatic mode, in which BuildRoots would choose the roots itself and
  // ignore fRootList.
  if (fMultipleRoots == TMultipleRoots::mrAuto) fMultipleRoots = TMultipleRoots::mrSingleRoot;
  if (fMultipleRoots == TMultipleRoots::mrSingleRoot || fMultipleRoots == TMultipleRoots::mrFirstLevel) ClearRoots();
  if (value == TQelShellFolder::SF_FILESYSTEMFOLDER) {
    fRootList = {TQelItemIdList::CreateFromPath(fRootedAtFileSystemFolder)};
  } else {
    // BuildRoots prefers a stored path over fRootList, so a path left here would win over the new
    // special folder.
    fRootedAtFileSystemFolder.clear();
    fRootList = {TQelItemIdList::CreateForSpecialFolder(value, true)};
  }
  if (fInitialized) BuildRoots();
}

void TQelShellTree::SetRootedAtFileSystemFolder(const std::string& path) {
  // An empty path only forgets the stored one; the roots on show stay until they are next built.
  if (path.empty()) {
    fRootedAtFileSystemFolder.clear();
    return;
  }
  // Checked before anything is stored, so the tree keeps its present root when this throws.
  if (!TQelSelectionList::IsFolder(path))
    throw EPaneviewError("TQelShellTree cannot be rooted at a file or non existing folder. Path: " + path, nullptr);
  // Stored first, because SetRootedAt builds the root item from it.
  fRootedAtFileSystemFolder = path;
  SetRootedAt(TQelShellFolder::SF_FILESYSTEMFOLDER);
}

void TQelShellTree::SetSingleSpacedRoots(bool value) {
  if (value == fSingleSpacedRoots) return;
  fSingleSpacedRoots = value;
  if (fInitialized) BuildRoots();
}

void TQelShellTree::ClearRoots() {
  if (selectionModel() != nullptr) selectionModel()->clearSelection();
  fRootList.clear();
  fModel->BeginResetAll();
  fRoots.clear();
  fModel->EndResetAll();
  // The history goes with the roots, so no step of the old tree is left in it.
  History().Clear();
}

void TQelShellTree::BuildRoots() {
  if (fMultipleRoots == TMultipleRoots::mrMultipleRoots) return;
  const QCursor cursor = this->cursor();
  setCursor(Qt::WaitCursor);
  fBuildingRoots = true;
  std::shared_ptr<IItemIdList> rootItem;
  // The root item is worked out before ClearRoots, which empties the very fRootList it is derived
  // from. A stored path comes first, then the kind of the present root, then the drives when there
  // is none or it is unknown.
  if (fMultipleRoots == TMultipleRoots::mrSingleRoot || fMultipleRoots == TMultipleRoots::mrFirstLevel) {
    if (!fRootedAtFileSystemFolder.empty()) {
      rootItem = TQelItemIdList::CreateFromPath(fRootedAtFileSystemFolder);
    } else {
      TQelShellFolder kind = fRootList.empty() ? TQelShellFolder::SF_INVALID : fRootList.front()->SpecialFolder();
      if (kind == TQelShellFolder::SF_INVALID || kind == TQelShellFolder::SF_UNKNOWN) kind = TQelShellFolder::SF_DRIVES;
      rootItem = TQelItemIdList::CreateForSpecialFolder(kind, true);
    }
    ClearRoots();
    fRootList = {rootItem};
  } else {
    ClearRoots();
    // Quick access, then This PC and Network; the desktop alone when Explorer
    // shows all folders. The shell layer has no libraries and no namespace
    // folders of the desktop.
    if (TShellControlHelper::ShellShowFavorites())
      fRootList.push_back(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_QUICKACCESS, true));
    if (FileSystemOnly() || !TShellControlHelper::ShellShowAllFolders()) {
      fRootList.push_back(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true));
      fRootList.push_back(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_NETWORK, true));
    } else {
      fRootList.push_back(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true));
    }
  }
  if (fMultipleRoots == TMultipleRoots::mrFirstLevel) {
    fFirstLevelRoot = rootItem;
    std::vector<std::shared_ptr<IItemIdList>> folders;
    try {
      // A navigator of its own does the stepping, made from fPaneview. This reading is not in the
      // background: the list must be complete before the roots are made from it.
      TPaneview navigator(fPaneview.get());
      navigator.SetFolderIdList(rootItem);
      while (navigator.Next())
        if (navigator.IsFolder() && navigator.ShowObjectAccordingShowOptions(fShowOptions))
          folders.push_back(navigator.GetAbsoluteItemIdList());
    } catch (const EPaneviewError&) {
      // A listing that broke off is dropped whole rather than shown in part.
      folders.clear();
    }
    AddRootsFromList(folders);
  } else {
    AddRootsFromList(fRootList);
  }
  fBuildingRoots = false;
  if (fInitialSelection != nullptr) {
    // Emptied as it is taken, so the wish is used once and a later rebuild does not jump back to
    // it.
    const auto initial = std::exchange(fInitialSelection, nullptr);
    static_cast<void>(GotoFolderIdList(initial, TGotoMode::gmSelect));
  }
  // Covers a wished folder that was not found. The front entry here is a real root, since AddRoot
  // puts a gap only before a later one.
  if (Selected() == nullptr && !fRoots.empty()) SetSelected(fRoots.front().get());
  setCursor(cursor);
}

void TQelShellTree::AddRootsFromList(const std::vector<std::shared_ptr<IItemIdList>>& list) {
  std::shared_ptr<IItemIdList> initial = fInitialSelection;
  for (const auto& item : list) {
    if (item == nullptr || item->IsInvalid() || !IsItemShownByOptions(fShowOptions, item)) continue;
    // An item that already stands as a root is not added twice. One found deeper in the tree has a
    // parent and still gets a root of its own.
    TQelShellTreeNode* node = GotoFolderIdList(item, TGotoMode::gmFind);
    if (node == nullptr || node->Parent() != nullptr) {
      // Expanding starts a reading at once. Network, libraries and first-level roots are added
      // closed and are read when they are opened.
      const bool expand = fMultipleRoots != TMultipleRoots::mrFirstLevel &&
                          !item->IsSpecialFolder(TQelShellFolder::SF_NETWORK) &&
                          !item->IsSpecialFolder(TQelShellFolder::SF_LIBRARIES);
      node = AddRoot(item, expand);
    }
    if (initial == nullptr && node != nullptr &&
        (item->IsSpecialFolder(TQelShellFolder::SF_DESKTOP) || item->IsSpecialFolder(TQelShellFolder::SF_DRIVES))) {
      // Without an earlier wish, the first desktop or drives root becomes the selection. With
      // Quick access on top and This PC below it, This PC is selected, not the topmost row.
      initial = node->AbsoluteItemIdList();
      fInitialSelection = initial;
    }
  }
  // In this mode the common parent has no node, so it is watched here; otherwise folders that come
  // or go at the top level would pass unnoticed.
  if (fMultipleRoots == TMultipleRoots::mrFirstLevel && fFirstLevelRoot != nullptr)
    fShellChangeNotifier->AddItemIdList(fFirstLevelRoot, fNotificationEvents);
}

void TQelShellTree::AddGapNode() {
  if (fSingleSpacedRoots) return;
  auto gap = std::make_unique<TQelShellTreeNode>(*this, nullptr);
  // A gap is a real entry in fRoots with null item lists, so code that walks the roots has to test
  // IsGap before using an item.
  gap->SetItemIdLists(TQelItemIdList::NullItem(), TQelItemIdList::NullItem());
  gap->SetFlags(TQelShellItemFlags{TQelShellItemFlag::sitDummy});
  std::vector<std::unique_ptr<TQelShellTreeNode>> nodes;
  nodes.push_back(std::move(gap));
  InsertChildren(nullptr, std::move(nodes));
}

TQelShellTreeNode* TQelShellTree::AddRoot(const std::shared_ptr<IItemIdList>& item, bool expand) {
  if (item == nullptr || item->IsInvalid()) return nullptr;
  auto node = std::make_unique<TQelShellTreeNode>(*this, nullptr);
  node->SetFlags(TQelShellItemFlags{TQelShellItemFlag::sitIsFolder, TQelShellItemFlag::sitIsRoot});
  node->SetItemIdLists(item, item);
  try {
    if (item->IsSpecialFolder(TQelShellFolder::SF_DESKTOP)) {
      node->SetCaption(fPaneview->GetDesktopName());
    } else {
      node->SetCaption(EscapeShellTreeCaption(TShellControlHelper::GetDisplayName(
          item, fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames))));
    }
  } catch (const Exception&) {
    return nullptr;
  }
  node->SetHasChildrenButton(true);
  // Added only once the caption is known, so an item whose name cannot be read leaves no stray gap
  // behind.
  if (!fRoots.empty()) AddGapNode();
  // Taken before the pointer is moved away. It holds good only while DoAddFolder returns true.
  TQelShellTreeNode* added = node.get();
  std::vector<std::unique_ptr<TQelShellTreeNode>> nodes;
  nodes.push_back(std::move(node));
  InsertChildren(nullptr, std::move(nodes));
  if (!DoAddFolder(*added)) return nullptr;
  // Compares pointers, not contents. Only the multiple-roots mode adds to the list here, since in
  // the others BuildRoots has filled it already.
  if (std::ranges::none_of(fRootList, [&](const auto& root) { return root == item; }) &&
      fMultipleRoots == TMultipleRoots::mrMultipleRoots)
    fRootList.push_back(item);
  // A copy, so the file events added for the Links folder do not spread to the other watches.
  TNotificationEvents events = fNotificationEvents;
  if (item->IsSpecialFolder(TQelShellFolder::SF_LINKS)) {
    events.Include(TNotificationEvent::neFileCreate);
    events.Include(TNotificationEvent::neFileDelete);
  }
  fShellChangeNotifier->AddItemIdList(item, false, events);
  if (expand && !NoFillOnStartup()) ExpandNode(*added);
  return added;
}

bool TQelShellTree::DoAddFolder(TQelShellTreeNode& node) {
  if (!OnAddFolder) return true;
  bool canAdd = true;
  const std::string before = node.Caption();
  // Runs after the node has been inserted, because a refusal removes it with DeleteNode, which
  // needs its row. When this method returns false the node is destroyed and the caller must not
  // touch it.
  OnAddFolder(node, node.FullPath(), canAdd);
  if (!canAdd) {
    DeleteNode(node);
    return false;
  }
  // A caption the handler changed is marked so that UpdateNodeInfo does not overwrite it with the
  // shell's name. A change of case alone, "Music" to "music", does not count.
  if (QString::fromStdString(before).compare(QString::fromStdString(node.Caption()), Qt::CaseInsensitive) != 0)
    node.SetFlag(TQelShellItemFlag::sitCustomCaption, true);
  return true;
}

// ---- Children

TQelShellTreeNode* TQelShellTree::AddChildNode(TQelShellTreeNode* parent, const TShellTreeFillEntry& entry,
                                               TQelShellItemFlags flags) {
  auto node = std::make_unique<TQelShellTreeNode>(*this, parent);
  node->SetCaption(entry.Caption);
  // With files hidden, whatever still gets a node is treated as a folder.
  if (entry.IsFolder || !ShowFiles()) flags.Include(TQelShellItemFlag::sitIsFolder);
  node->SetFlags(flags);
  node->SetItemIdLists(entry.Item, entry.Relative);
  node->SetHasChildrenButton(entry.IsFolder);
  // Differs from kShellTreeFilledMark, which is how FillArrived tells this node from the ones a
  // reading made.
  node->CompareMark = 1;
  node->Cut = entry.Hidden;
  TQelShellTreeNode* added = node.get();
  std::vector<std::unique_ptr<TQelShellTreeNode>> nodes;
  nodes.push_back(std::move(node));
  InsertChildren(parent, std::move(nodes));
  if (!DoAddFolder(*added)) return nullptr;
  return added;
}

TQelShellTreeNode* TQelShellTree::AddChildNodeForItem(TQelShellTreeNode* parent,
                                                      const std::shared_ptr<IItemIdList>& item,
                                                      TQelShellItemFlags flags) {
  if (item == nullptr || item->IsInvalid()) return nullptr;
  const bool sticky = flags.Contains(TQelShellItemFlag::sitSticky);
  // A sticky node skips the options, the filter and the test for files below: it has to exist on
  // the way to a selection even where a listing would leave it out.
  if (!sticky) {
    if (!IsItemShownByOptions(fShowOptions, item)) return nullptr;
    TPaneview navigator(fPaneview.get());
    navigator.SetAbsoluteItemIdList(item);
    if (!navigator.FilterMatch()) return nullptr;
  }
  TShellTreeFillEntry entry;
  entry.Item = item;
  entry.Relative = item->GetLastPart();
  entry.IsFolder = item->IsFolder();
  if (!entry.IsFolder && !ShowFiles() && !sticky) return nullptr;
  entry.Caption = EscapeShellTreeCaption(TShellControlHelper::GetDisplayName(
      item, fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames)));
  return AddChildNode(parent, entry, flags);
}

TShellTreeFillRequest TQelShellTree::FillRequestFor(const TQelShellTreeNode& node) const {
  // Carries the options by value, so a reading in progress is not affected when the tree's options
  // change meanwhile.
  TShellTreeFillRequest request;
  request.Folder = node.AbsoluteItemIdList();
  request.ShowOptions = fShowOptions;
  request.Filter = fPaneview->GetFilter();
  request.FileSystemOnly = fPaneview->FileSystemOnly();
  request.FileNameFormat = fFileNameFormat;
  request.FolderKind = node.SpecialFolder();
  return request;
}

void TQelShellTree::FillChildren(TQelShellTreeNode& node) {
  // A node that already has a child is left alone, and so is one whose reading is still running,
  // which keeps a second expansion from starting over.
  if (node.IsGap() || !node.IsFolder() || node.HasFlag(TQelShellItemFlag::sitFilledAsync) || node.HasChildNodes() ||
      !CanNavigate(node.AbsoluteItemIdList()))
    return;
  node.SetFilled(true);
  // Both marks are set before the reading starts, because its end clears this one; set afterwards,
  // it could stay on after a reading that finished at once.
  node.SetFlag(TQelShellItemFlag::sitFilledAsync, true);
  StartFill(node, false, false, false);
  RegisterWithNotifier(node);
}

void TQelShellTree::RegisterWithNotifier(TQelShellTreeNode& node) {
  // Roots are left out because AddRoot has watched them, and items without a path are skipped.
  if (node.Parent() == nullptr || node.AbsoluteItemIdList() == nullptr || node.AbsoluteItemIdList()->Path().empty())
    return;
  // Each read folder is watched on its own level: inotify has no cheap
  // recursive watch, and a mount's whole tree would take long to watch.
  if (fWatchedTags.insert(node.Tag()).second)
    fShellChangeNotifier->AddItemIdList(node.AbsoluteItemIdList(), false, fNotificationEvents);
}

void TQelShellTree::StartFill(TQelShellTreeNode& node, bool refresh, bool recursive, bool fullRefresh) {
  // A node has at most one reading, since fFills is keyed by its tag.
  CancelFill(node);
  auto fill = std::make_unique<TFill>();
  fill->Refresh = refresh;
  fill->Recursive = recursive;
  fill->FullRefresh = fullRefresh;
  const std::int64_t tag = node.Tag();
  std::shared_ptr<ICancellationIndicator> token = node.CancellationToken();
  TFill* raw = fill.get();
  // Entered before the work starts, because FillArrived drops batches for a tag it does not find
  // here.
  fFills[tag] = std::move(fill);
  raw->WorkItem = StartShellTreeFill(FillRequestFor(node), token,
                                     [this, tag](std::vector<TShellTreeFillEntry> entries, bool done, bool failed) {
                                       FillArrived(tag, std::move(entries), done, failed);
                                     });
}

void TQelShellTree::CancelFill(const TQelShellTreeNode& node) {
  const auto found = fFills.find(node.Tag());
  if (found == fFills.end()) return;
  if (found->second->WorkItem) found->second->WorkItem->Terminate();
  // With the entry gone, FillArrived finds nothing under the tag and drops a batch that was
  // already on its way.
  fFills.erase(found);
}

void TQelShellTree::FillArrived(std::int64_t tag, std::vector<TShellTreeFillEntry> entries, bool done, bool failed) {
  TQelShellTreeNode* node = NodeOfTag(tag);
  const auto found = fFills.find(tag);
  // The node was deleted or the reading cancelled while the batch was under way.
  if (node == nullptr || found == fFills.end()) return;
  TFill& fill = *found->second;
  // A refresh leaves the present children on show until the whole listing is there. Only then can
  // a missing entry be told from one that has not arrived yet.
  if (fill.Refresh) {
    std::move(entries.begin(), entries.end(), std::back_inserter(fill.Collected));
    if (!done) return;
    // What is still needed is taken out first, because fill refers into the entry that is erased
    // below.
    auto collected = std::move(fill.Collected);
    const bool recursive = fill.Recursive;
    const bool full = fill.FullRefresh;
    fFills.erase(found);
    MergeRefresh(*node, std::move(collected), failed, recursive, full);
    return;
  }
  // A first reading that fails takes back the children of its earlier batches and the expand
  // button.
  if (failed) {
    fFills.erase(found);
    DeleteChildren(*node);
    node->SetFlag(TQelShellItemFlag::sitFilledAsync, false);
    node->SetHasChildrenButton(false);
    NodeChanged(*node);
    return;
  }
  // Children that have a node already (a sticky one made on the way to a
  // selection) are kept as they are; they are listed now, so no longer
  // sticky. Only nodes the fill did not make are looked at.
  std::unordered_map<std::string, TQelShellTreeNode*> present;
  // Equal counts mean every child came from this fill, which spares the search in the usual case.
  // With 100 inserted and one sticky node made meanwhile, 101 differs from 100 and the children
  // are looked through.
  if (node->Count() != fill.Inserted) {
    for (const auto& child : node->Children())
      if (child->AbsoluteItemIdList() != nullptr &&
          child->CompareMark != kShellTreeFilledMark)
        present.emplace(child->AbsoluteItemIdList()->DisplayPath(), child.get());
  }
  std::vector<std::unique_ptr<TQelShellTreeNode>> nodes;
  nodes.reserve(entries.size());
  for (auto& entry : entries) {
    if (!present.empty()) {
      if (const auto found = present.find(entry.Item->DisplayPath()); found != present.end()) {
        found->second->SetFlag(TQelShellItemFlag::sitSticky, false);
        // The new mark keeps later batches from collecting this node again.
        found->second->CompareMark = kShellTreeFilledMark;
        continue;
      }
    }
    auto child = std::make_unique<TQelShellTreeNode>(*this, node);
    child->SetCaption(std::move(entry.Caption));
    child->SetFlags(entry.IsFolder ? TQelShellItemFlags{TQelShellItemFlag::sitIsFolder} : TQelShellItemFlags{});
    child->SetHasChildrenButton(entry.IsFolder);
    child->Cut = entry.Hidden;
    child->CompareMark = kShellTreeFilledMark;
    child->SetItemIdLists(std::move(entry.Item), std::move(entry.Relative));
    nodes.push_back(std::move(child));
  }
  fill.Inserted += static_cast<int>(nodes.size());
  // Without a handler the batch goes in as one insertion, which is far less work for the view. A
  // handler may delete the node it is given, so then they go in singly, each already in the tree
  // when it is asked about.
  if (!OnAddFolder) {
    InsertChildren(node, std::move(nodes));
  } else {
    for (auto& child : nodes) {
      TQelShellTreeNode* added = child.get();
      std::vector<std::unique_ptr<TQelShellTreeNode>> one;
      one.push_back(std::move(child));
      InsertChildren(node, std::move(one));
      static_cast<void>(DoAddFolder(*added));
    }
  }
  if (done) {
    fFills.erase(tag);
    FinishFill(*node);
  }
}

void TQelShellTree::FinishFill(TQelShellTreeNode& node) {
  node.SetFlag(TQelShellItemFlag::sitFilledAsync, false);
  // The button now follows the facts: a folder that turned out empty loses it.
  node.SetHasChildrenButton(node.HasChildNodes());
  // Batches were appended as they came, so sorting once at the end is enough.
  Resort(&node);
  NodeChanged(node);
  // The selection made while the folder was read stays in view.
  if (TQelShellTreeNode* selected = Selected()) {
    // Only a selection somewhere below this node is scrolled to, since the new rows and the
    // sorting have moved it. Others are left where the user put them.
    for (const TQelShellTreeNode* above = selected->Parent(); above != nullptr; above = above->Parent())
      if (above == &node) {
        scrollTo(IndexOf(selected));
        break;
      }
  }
  // A caption waits here, under the folder's tag, for the node to be selected once the folder has
  // been read. It is copied and erased before the search, so it applies once, found or not.
  if (const auto pending = fPendingReselect.find(node.Tag()); pending != fPendingReselect.end()) {
    const QString caption = QString::fromStdString(pending->second);
    fPendingReselect.erase(pending);
    for (const auto& child : node.Children())
      if (QString::fromStdString(child->Caption()).compare(caption, Qt::CaseInsensitive) == 0) {
        SetSelected(child.get());
        break;
      }
  }
}

void TQelShellTree::Resort(TQelShellTreeNode* node) {
  if (OnSort) OnSort(this, TSortStage::ssBeforeSort);
  auto& children = ChildrenOf(node);
  // The top level keeps the order in which its roots were added; a null node merely raises the two
  // OnSort events.
  if (node != nullptr && children.size() > 1) {
    fModel->BeginReorder();
    std::vector<std::pair<QString, TQelShellTreeNode*>> keys;
    keys.reserve(children.size());
    // Folded once for each child instead of in each comparison. This is also what makes the order
    // ignore letter case.
    for (const auto& child : children)
      keys.emplace_back(QString::fromStdString(child->Caption()).toCaseFolded(), child.get());
    std::vector<std::size_t> order(children.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions rather than nodes, so keys and children stay matched while the comparisons
    // run. Captions that compare equal keep their earlier order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      int result = ShellTreeNaturalLess(keys[a].first, keys[b].first) ? -1
                   : ShellTreeNaturalLess(keys[b].first, keys[a].first) ? 1
                                                                        : 0;
      // The handler receives the built-in result and may replace it. Its answers must form a
      // consistent order, as std::stable_sort requires.
      if (OnCompare) OnCompare(this, *keys[a].second, *keys[b].second, result);
      return result < 0;
    });
    std::vector<std::unique_ptr<TQelShellTreeNode>> sorted;
    sorted.reserve(children.size());
    // An order of 2, 0, 1 puts the old third child first. The old list holds only empty pointers
    // after this loop, so it is replaced before the model is told.
    for (const std::size_t i : order) sorted.push_back(std::move(children[i]));
    children = std::move(sorted);
    fModel->EndReorder(node);
  }
  if (OnSort) OnSort(this, TSortStage::ssAfterSort);
}

// ---- Shell data of a node

QVariant TQelShellTree::NodeIcon(const TQelShellTreeNode& node, int image) const {
  if (fCustomIcons && !node.IsGap()) {
    TCustomizeIconEventArgs args;
    // A custom icon counts only with a usable index and an image behind it; otherwise the system
    // icon is drawn. The cast is there because the handler takes a tree that is not const.
    if (TGlobalCustomIconHandler::HasCustomization(const_cast<TQelShellTree*>(this), node.FullPath(), args) &&
        args.ImageIndex() >= 0) {
      const QIcon custom = TQtSystemImageList::Icon(args.ImageIndex());
      if (!custom.isNull()) return custom;
    }
  }
  if (image < 0) return {};
  return TQtSystemImageList::Icon(image);
}

void TQelShellTree::BringNodeUpToDate(TQelShellTreeNode& node) {
  // Asks once for each node: an icon number or a job already made ends the call, so repeated calls
  // do not fill the queue.
  if (node.IsGap() || node.ImageIndex >= 0 || node.NodeWorkItem != nullptr) return;
  UpdateNodeInfo(node, false);
}

void TQelShellTree::UpdateNodeInfo(TQelShellTreeNode& node, bool withText) {
  if (node.IsGap() || node.AbsoluteItemIdList() == nullptr || NodeOfTag(node.Tag()) != &node) return;
  const auto& item = node.AbsoluteItemIdList();
  // A placeholder until the real icon comes: the folder icon, or the icon of
  // the extension.
  if (node.ImageIndex < 0) {
    // A placeholder number of 0 or more also makes BringNodeUpToDate pass this node by from now
    // on.
    node.ImageIndex = node.IsFolder() ? TQelSystemImageList::GetFolderIconNumber(false)
                                      : TQelSystemImageList::GetIndexFromPathByExt(
                                            item->DisplayPath(), TQelImageListSize::si_Small);
  }
  TQelIconTypes types{TQelIconType::itNormal};
  // The selected icon is requested only for the node that is selected at this moment.
  if (Selected() == &node) types = TQelIconTypes{TQelIconType::itNormal, TQelIconType::itSelected};
  // The job holds the viewer weakly and the node by tag, so it neither keeps the viewer alive nor
  // points at a node that may go. The node keeps the job because SetNodeIcon reads HasSubFolders
  // from it.
  node.NodeWorkItem = New<TShellTreeNodeWorkItem>(item, types, std::weak_ptr<IIconViewer>(fViewers),
                                                  FileSystemOnly(), node.Tag(), node.CancellationToken());
  TWorkerThreadPool::Instance()->AddWorkItem(node.NodeWorkItem->AsWorkItem(), TPriority::Normal);
  // Roots keep the caption AddRoot gave them, and one set by a handler stays as well.
  if (withText && node.Parent() != nullptr && !node.HasFlag(TQelShellItemFlag::sitCustomCaption)) {
    try {
      node.SetCaption(EscapeShellTreeCaption(TShellControlHelper::GetDisplayName(
          item, fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames))));
    } catch (const Exception&) {
      // The caption it had stays.
    }
  }
  if (fCheckBoxes && fShellLink != nullptr) {
    // A negative state is first replaced by the parent's, so a new node starts out as its folder
    // is checked. A state above 0 is left as it is.
    if (node.StateIndex <= 0) {
      if (node.Parent() != nullptr && node.StateIndex < 0) node.StateIndex = node.Parent()->StateIndex;
      UpdateCheckStates(&node);
    }
  }
  if (OnUpdatedFolder) OnUpdatedFolder(this, node);
}

void TQelShellTree::SetNodeIcon(int index, int iconType, std::int64_t tag) {
  // The result comes from a background job, so the node is looked up anew and may be gone.
  TQelShellTreeNode* node = NodeOfTag(tag);
  if (node == nullptr) return;
  if (node->NodeWorkItem != nullptr) {
    // The job asked about sub-folders only. When files or hidden items are shown, a folder without
    // sub-folders may still have something to open, so it keeps its button.
    const bool button = (node->IsFolder() && (ShowFiles() || ShowHidden())) || node->NodeWorkItem->HasSubFolders();
    // Children on show, or a reading still running, settle the button better than this answer
    // does, so such nodes are left alone.
    if (!node->HasChildNodes() && !node->HasFlag(TQelShellItemFlag::sitFilledAsync) && button != node->HasChildrenButton()) {
      node->SetHasChildrenButton(button);
      NodeChanged(*node);
    }
  }
  // A negative index brings no icon, but the button above has been dealt with by then.
  if (index < 0) return;
  int* slot = nullptr;
  switch (static_cast<TQelIconType>(iconType)) {
    case TQelIconType::itNormal:
      slot = &node->ImageIndex;
      break;
    case TQelIconType::itOverlay:
      slot = &node->OverlayIndex;
      break;
    case TQelIconType::itSelected:
      slot = &node->SelectedImageIndex;
      break;
  }
  // An icon type without a slot, or the number already on show, needs no repaint.
  if (slot == nullptr || *slot == index) return;
  *slot = index;
  NodeChanged(*node);
}

}  // namespace qel
