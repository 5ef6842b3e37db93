// Drag and drop of the shell tree. A node is dragged out as a uri-list (and
// the GNOME copied-files form) with Qt's drag loop. Files dropped on a node
// go to the drop target of that node's folder through the drag manager,
// which copies, moves or links them; the tree only picks the node, filters
// the effects its settings allow, scrolls, expands and reports.

#include <filesystem>

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtWidgets/QScrollBar>

#include "enumerators/ShellRootOperationsDropTarget.h"
#include "model/DragManager.h"
#include "shell/ItemAttributes.h"
#include "shell/controls/FileListCommands.h"
#include "shell/controls/ShellControlDragDrop.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeModel.h"
#include "ui/kit/ClipboardFormats.h"

namespace qel {

namespace {

// A node's folder as the drag manager asks for it: the node's own provider
// while the cursor stays over it, so the entered target is kept.
class TShellTreeDropProvider final : public TInterfacedObject, public virtual IDropTargetProvider {
 public:
  // Connects Qt's drag events with the drag manager and the folder targets of the nodes. An
  // incoming drag runs from DragEnterData through repeated DragOverAt calls to DropData or
  // DragLeaveTree, and these share the drop node, its target and provider, the data object and the
  // last key state. DragOverAt must have set up the provider before a drop can be performed.
  // DragLeaveTree clears that state after a drop as well as after a plain leave. Outgoing drags
  // start in DragSelectedNode and block there until Qt's drag loop ends.
  explicit TShellTreeDropProvider(std::shared_ptr<IDropTarget> target) : fTarget(std::move(target)) {}
  std::shared_ptr<IDropTarget> GetDropTarget() override { return fTarget; }

 private:
  const std::shared_ptr<IDropTarget> fTarget;
};

// A drag scrolls at most about ten times a second and opens a closed node after two seconds of
// rest. The zones are pixels from the edges of the viewport.
constexpr qint64 kShellTreeAutoScrollMs = 100;
constexpr qint64 kShellTreeAutoExpandMs = 2000;
constexpr int kShellTreeScrollZoneX = 25;
constexpr int kShellTreeScrollZoneY = 20;

// Reduces a set of effects to one action, with move before copy before link: copy and move
// together give MoveAction. The cast relies on the effect bits having the same values as Qt's
// actions.
Qt::DropAction ShellTreeDropAction(std::uint32_t effect) {
  for (const std::uint32_t single : {kDropEffectMove, kDropEffectCopy, kDropEffectLink})
    if ((effect & single) != 0) return static_cast<Qt::DropAction>(single);
  return Qt::IgnoreAction;
}

}  // namespace

void TQelShellTree::SetOleDragDrop(bool value) {
  fOleDragDrop = value;
  setAcceptDrops(value);
  setDragEnabled(value);
}

void TQelShellTree::SetAllowedDragEffects(TQelDropEffects value) {
  SetDropEffects(fAllowedDragEffects, value);
  // Both setters also reset the shared copy mode, which might not fit the new set.
  fCopyMode = TQelDropEffect::deDefault;
}

void TQelShellTree::SetAllowedDropEffects(TQelDropEffects value) {
  SetDropEffects(fAllowedDropEffects, value);
  fCopyMode = TQelDropEffect::deDefault;
}

// Gives null for a node without a path and for one whose path is not a directory, such as a file;
// a drop there is refused.
std::shared_ptr<IDropTarget> TQelShellTree::GetDropTarget(TQelShellTreeNode& node) const {
  if (!IsValidNode(&node)) return nullptr;
  const std::string path = node.AbsoluteItemIdList()->Path();
  if (path.empty() || !std::filesystem::is_directory(path)) return nullptr;
  return New<TFolderDropTarget>(path);
}

// Keeps the effects that both the source and the tree's settings allow: copy and move offered,
// with copy alone allowed, leaves copy.
std::uint32_t TQelShellTree::FilterEffect(std::uint32_t effect) const {
  return effect & EffectiveDropEffects(fCopyModeForDropTarget, fAllowedDropEffects);
}

// The drop node is kept as a tag, because nodes can be removed during a drag; 0 means none.
TQelShellTreeNode* TQelShellTree::DropNode() const { return fDropNodeTag == 0 ? nullptr : NodeOfTag(fDropNodeTag); }

void TQelShellTree::SetDropNode(TQelShellTreeNode* node) {
  // The old row is marked for repainting before the tag changes, since DropNode finds it through
  // that tag.
  if (TQelShellTreeNode* old = DropNode()) NodeChanged(*old);
  fDropNodeTag = node != nullptr ? node->Tag() : 0;
  if (node != nullptr) NodeChanged(*node);
}

// The paths are read from the data object on first use and kept until the next enter or leave
// clears them.
const std::vector<std::string>& TQelShellTree::GetDroppedFiles() {
  if (fDroppedFiles.empty() && fDroppedDataObject != nullptr) fDroppedFiles = fDroppedDataObject->GetDragData().Paths;
  return fDroppedFiles;
}

// Accepts the data without judging it; whether a drop is possible is decided per node in
// DragOverAt. The manager is made once and used again for later drags.
bool TQelShellTree::DragEnterData(const QMimeData& data, std::uint32_t, QPoint, std::uint32_t&) {
  const QByteArray uriList = data.data(QString::fromLatin1(kUriListMimeType));
  fDroppedDataObject = New<TDragDataObject>(
      TDragData::FromUriList(std::string_view(uriList.constData(), static_cast<std::size_t>(uriList.size()))));
  fDroppedFiles.clear();
  fLastAutoScroll.start();
  if (!fDragManager) fDragManager = New<TDragManager>(TRefreshableQuery{}, TDragDropPermissionsQuery{});
  return true;
}

bool TQelShellTree::DragOverAt(std::uint32_t keyState, QPoint point, std::uint32_t& effect) {
  const std::uint32_t offered = effect;
  TQelShellTreeNode* node = NodeOf(indexAt(point));
  auto& provider = fDropProvider;
  // The target is worked out again when the node or the keys change, or while no node is under the
  // cursor. Otherwise a mouse move goes straight on to scrolling and the manager.
  if (node != DropNode() || keyState != fDropButton || DropNode() == nullptr) {
    if (node != DropNode()) {
      // The manager leaves the old target before the new one is set. When just the keys change,
      // target and provider are kept, so the target does not see a leave and a new enter.
      if (fDragManager) fDragManager->DragLeave();
      provider = nullptr;
      fItemDropTarget = nullptr;
    }
    SetDropNode(node);
    fAutoExpand.start();
    if (!IsValidNode(node)) {
      // With no valid node the mode allows nothing, and FilterEffect below works with that mode.
      fCopyModeForDropTarget = TQelDropEffect::deNone;
    } else {
      if (fItemDropTarget == nullptr) fItemDropTarget = GetDropTarget(*node);
      fCopyModeForDropTarget = fItemDropTarget != nullptr ? fCopyMode : TQelDropEffect::deNone;
      if (OnShellDragOver) OnShellDragOver(this, node, GetDroppedFiles(), keyState, point, fCopyModeForDropTarget);
      if (fItemDropTarget != nullptr && provider == nullptr) provider = New<TShellTreeDropProvider>(fItemDropTarget);
    }
  }
  fDropButton = keyState;
  // Scrolling is timed here, so it advances with the calls to this method.
  if (fLastAutoScroll.isValid() && fLastAutoScroll.elapsed() > kShellTreeAutoScrollMs) {
    AutoScrollStep(point);
    fLastAutoScroll.restart();
  }
  // The clock starts again when the node or the keys change, so passing quickly over closed nodes
  // does not open them.
  if (node != nullptr && fAutoExpand.isValid() && fAutoExpand.elapsed() > kShellTreeAutoExpandMs &&
      node->HasChildrenButton() && !IsExpanded(*node)) {
    ExpandNode(*node);
    fAutoExpand.restart();
  }
  effect = fReadOnly ? kDropEffectNone : FilterEffect(offered);
  if (effect == kDropEffectNone || provider == nullptr || fDroppedDataObject == nullptr) {
    effect = kDropEffectNone;
    return true;
  }
  TPoint at{point.x(), point.y()};
  const bool accepted = fDragManager->DragOver(fDroppedDataObject, provider, provider, keyState, at, effect);
  // The target may choose an effect of its own, so its answer is filtered by the tree's settings
  // once more.
  effect = accepted ? FilterEffect(effect) : kDropEffectNone;
  return accepted;
}

// The drop node goes first, so that its row is repainted without the drop mark. The key state
// returns to 0 for the next drag.
void TQelShellTree::DragLeaveTree() {
  SetDropNode(nullptr);
  if (fDragManager) fDragManager->DragLeave();
  fDropProvider = nullptr;
  fItemDropTarget = nullptr;
  fDroppedDataObject = nullptr;
  fDroppedFiles.clear();
  fDropButton = 0;
}

bool TQelShellTree::DropData(const QMimeData&, std::uint32_t, QPoint point, std::uint32_t& effect) {
  // The key state of the last move counts, not the one passed with the drop, so the drop follows
  // what was shown to the user.
  const std::uint32_t keyState = fDropButton;
  TQelShellOperations operations{TQelShellOperation::sopDrop};
  effect = fReadOnly ? kDropEffectNone : FilterEffect(effect);
  TQelShellTreeNode* node = DropNode();
  bool execute = true;
  // The handler can stop the drop before a file is touched. A stopped drop reports no effect and
  // clears the state just like a leave.
  if (OnBeforeShellDrop) OnBeforeShellDrop(this, node, GetDroppedFiles(), execute, keyState);
  if (!execute || effect == kDropEffectNone || fDroppedDataObject == nullptr) {
    effect = kDropEffectNone;
    DragLeaveTree();
    return false;
  }
  // A copy, not a reference, because DragLeaveTree clears the field.
  const std::vector<std::string> files = GetDroppedFiles();
  const auto provider = fDropProvider;
  const std::string destination = node != nullptr ? node->FullPath() : std::string();
  std::uint32_t performed = kDropEffectNone;
  if (provider != nullptr && fDragManager) {
    TPoint at{point.x(), point.y()};
    performed = fDragManager->PerformDragDrop(fDroppedDataObject, provider, at, keyState);
  }
  effect = performed;
  if (performed != kDropEffectNone && provider != nullptr) {
    // Move is tested before copy, so a result with both bits is reported as a move. A link adds
    // nothing to sopDrop.
    if ((performed & kDropEffectMove) != 0)
      operations.Include(TQelShellOperation::sopMove);
    else if ((performed & kDropEffectCopy) != 0)
      operations.Include(TQelShellOperation::sopCopy);
    DoOperation(operations, files, destination);
  } else if (!files.empty() && !std::filesystem::exists(files.front())) {
    // The target moved the files without saying so.
    effect = kDropEffectMove;
    operations.Include(TQelShellOperation::sopMove);
    DoOperation(operations, files, destination);
  }
  const std::int64_t tag = node != nullptr ? node->Tag() : 0;
  DragLeaveTree();
  // A target whose children are not loaded needs no refresh.
  if (TQelShellTreeNode* target = NodeOfTag(tag); target != nullptr && target->HasChildNodes())
    RefreshNode(target, true, true);
  return performed != kDropEffectNone || effect != kDropEffectNone;
}

// Takes one step on each axis whose bar has a range, and near a corner on both. In a viewport 300
// wide, x below 25 scrolls left and x above 275 scrolls right.
void TQelShellTree::AutoScrollStep(QPoint point) {
  const QRect area = viewport()->rect();
  QScrollBar* horizontal = horizontalScrollBar();
  QScrollBar* vertical = verticalScrollBar();
  if (point.x() < kShellTreeScrollZoneX && horizontal->maximum() > horizontal->minimum())
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (point.x() > area.width() - kShellTreeScrollZoneX && horizontal->maximum() > horizontal->minimum())
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (point.y() < kShellTreeScrollZoneY && vertical->maximum() > vertical->minimum())
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (point.y() > area.height() - kShellTreeScrollZoneY && vertical->maximum() > vertical->minimum())
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void TQelShellTree::dragEnterEvent(QDragEnterEvent* event) {
  std::uint32_t effect = static_cast<std::uint32_t>(event->possibleActions());
  if (event->mimeData() == nullptr ||
      !DragEnterData(*event->mimeData(), DragKeyStateOf(event->buttons(), event->modifiers()),
                     event->position().toPoint(), effect)) {
    event->ignore();
    return;
  }
  event->accept();
}

void TQelShellTree::dragMoveEvent(QDragMoveEvent* event) {
  std::uint32_t effect = static_cast<std::uint32_t>(event->possibleActions());
  // The returned flag is not needed, because a refusal also sets the effect to none.
  DragOverAt(DragKeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint(), effect);
  if (effect == kDropEffectNone) {
    event->ignore();
    return;
  }
  // Qt wants one action here, so the set of effects is reduced first.
  event->setDropAction(ShellTreeDropAction(effect));
  event->accept();
}

void TQelShellTree::dragLeaveEvent(QDragLeaveEvent*) { DragLeaveTree(); }

void TQelShellTree::dropEvent(QDropEvent* event) {
  std::uint32_t effect = static_cast<std::uint32_t>(event->possibleActions());
  if (event->mimeData() != nullptr)
    DropData(*event->mimeData(), DragKeyStateOf(event->buttons(), event->modifiers()),
             event->position().toPoint(), effect);
  // The folder's target did the work; the source learns what happened.
  event->setDropAction(ShellTreeDropAction(effect));
  // Plain accept keeps the action set above; acceptProposedAction would put the proposed one in
  // its place.
  event->accept();
}

// Qt's supported actions are not used, because DragSelectedNode derives the effects from the
// tree's settings and the item.
void TQelShellTree::startDrag(Qt::DropActions) {
  if (fOleDragDrop) DragSelectedNode();
}

void TQelShellTree::DragSelectedNode() {
  TQelShellTreeNode* node = Selected();
  // Roots are not dragged.
  if (!IsValidNode(node) || node->Parent() == nullptr) return;
  const auto& item = node->AbsoluteItemIdList();
  const std::string path = item->Path();
  if (path.empty()) return;
  std::uint32_t offered = EffectiveDropEffects(fCopyMode, fAllowedDragEffects);
  std::uint32_t allowed = 0;
  // The attribute bits are used directly as effect bits, which works because can-copy, can-move
  // and can-link share the values of copy, move and link. An item that can be copied but not moved
  // loses the move bit here.
  for (const std::uint32_t bit : {SFGAO_CANCOPY, SFGAO_CANMOVE, SFGAO_CANLINK})
    if (item->HasAttributes(bit)) allowed |= bit;
  offered &= allowed;
  if (offered == kDropEffectNone) return;
  std::shared_ptr<IDataObject> data = New<TDragDataObject>(TDragData{{path}});
  if (OnBeforeShellDrag) OnBeforeShellDrag(this, data);
  // The handler can replace the data object or stop the drag by clearing it. What is dragged and
  // reported is therefore read from the object after this point.
  if (data == nullptr) return;
  const TDragData dragged = data->GetDragData();
  const std::string uriList = dragged.ToUriList();
  auto* mime = new QMimeData;  // owned by the drag
  mime->setData(QString::fromLatin1(kClipboardUriListMimeType), QByteArray::fromStdString(uriList));
  mime->setData(QString::fromLatin1(kClipboardGnomeCopiedFilesMimeType),
                QByteArray::fromStdString(GnomeCopiedFilesText(DropEffectToQelDropEffect(offered), uriList)));
  // The drag loop below processes events, and nodes may be removed meanwhile. The parent is noted
  // by tag and looked up again afterwards.
  TQelShellTreeNode* refresh = node->Parent();
  const std::int64_t refreshTag = refresh->Tag();
  auto* drag = new QDrag(this);  // Qt frees it once the drag has ended
  drag->setMimeData(mime);
  const Qt::DropAction done = drag->exec(Qt::DropActions::fromInt(static_cast<int>(offered)));
  // The parent is read again whatever the outcome, even after a cancelled drag.
  if (TQelShellTreeNode* again = NodeOfTag(refreshTag)) RefreshNode(again, true, true);
  TQelShellOperations operations{TQelShellOperation::sopDrag};
  // A move also counts as a removal, including TargetMoveAction, where the target did the moving
  // itself. A link is reported as a plain drag, and a cancelled drag is not reported.
  if (done == Qt::CopyAction)
    operations.Include(TQelShellOperation::sopCopy);
  else if (done == Qt::MoveAction || done == Qt::TargetMoveAction)
    operations = TQelShellOperations{TQelShellOperation::sopDrag, TQelShellOperation::sopMove,
                                     TQelShellOperation::sopRemove};
  else if (done != Qt::LinkAction)
    return;
  // The destination stays empty, since Qt tells the source which action was done but not which
  // folder received it.
  DoOperation(operations, dragged.Paths, {});
}

}  // namespace qel
