/*
 * Ties a tree of group rows to a pattern list, with a working copy of the groups behind both. Each
 * row carries the address of its group, and GroupOf turns it back into the group, so selecting a
 * row loads that group's patterns while edits in the list are written back through
 * PatternsChanged. Changes made by the user end in Changed, which calls the host's OnChange. The
 * flag fIsUpdating separates the two directions: while it is set, filling the tree or the list is
 * not taken for an edit. UpdateActions must run after anything that changes the selection or the
 * name field.
 */
#include "ui/filters/FileGroupsEditFrame.h"

#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "ui/filters/ExtensionPattern.h"
#include "ui/filters/PatternManager.h"
#include "ui/filters/UserTextDialogs.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/ListView.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

QString GroupEditText(const char* text) { return QString::fromStdString(Translate(text)); }

// The remembered answer of the question about an extension another group holds.
constexpr const char* kExtensionAssociatedQuestionId = "{68971D89-2395-4531-A4E2-DA3875DFF9C5}";

// Tells the frame when the user starts editing a caption in place.
class TCaptionEditDelegate final : public QStyledItemDelegate {
 public:
  TCaptionEditDelegate(QObject* parent, std::function<void()> onStart)
      : QStyledItemDelegate(parent), fOnStart(std::move(onStart)) {}
  // The view calls this when it opens an in-place editor, which makes it the one point where the
  // start of editing can be seen. The end is reported by closeEditor, connected in the frame's
  // constructor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (fOnStart) fOnStart();
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

 private:
  std::function<void()> fOnStart;
};

// The caption goes in as an argument of Format, not as part of the format text, so a group named
// "%s" is shown as it stands.
void ShowGroupExists(const std::string& pCaption) {
  ShowUserTextInformation(Format(Translate("A file group named \"%s\" already exists."), {pCaption}));
}

}  // namespace

// Widgets, actions and the menu get this frame as Qt parent, which deletes them; the raw pointers
// own nothing. The working copy starts empty, and fDefaultFileTypeGroups stays null until the host
// sets it.
TFileGroupsEditFrame::TFileGroupsEditFrame(QWidget* const parent)
    : QWidget(parent),
      fFileTypeGroups(New<TFileTypeGroups>()),
      fLeditCaption(new QLineEdit(this)),
      fButtonAdd(new TButtonEx(GroupEditText("Add &Type"), this)),
      fButtonRemove(new TButtonEx(GroupEditText("&Remove"), this)),
      fTree(new QTreeWidget(this)),
      fPatternManager(new TQelPatternManager(this)),
      fAddGroupAction(new QAction(GroupEditText("Add &Group"), this)),
      fRemoveGroupAction(new QAction(GroupEditText("&Remove"), this)),
      fEditGroupDescription(new QAction(GroupEditText("&Edit Description"), this)),
      fEditCaptionAction(new QAction(GroupEditText("Edit &Caption"), this)),
      fResetToDefaultAction(new QAction(GroupEditText("Reset to &default"), this)),
      fPopupTreeView(new QMenu(this)) {
  setObjectName("FileGroupsEditFrame");
  fLeditCaption->setObjectName("LeditCaption");
  fButtonAdd->setObjectName("ButtonAdd");
  fButtonRemove->setObjectName("ButtonRemove");
  fTree->setObjectName("TreeFileTypeGroups");
  fPatternManager->setObjectName("ExtensionsPatternManager");
  fPopupTreeView->setObjectName("PopupTreeView");
  fAddGroupAction->setToolTip(
      GroupEditText("Add a new file group to the list. The name can be specified in the input field."));
  fRemoveGroupAction->setToolTip(GroupEditText("Remove the selected file group from the list."));
  // The buttons trigger the actions, so they borrow the hints as well and the texts are kept in
  // one place.
  fButtonAdd->setToolTip(fAddGroupAction->toolTip());
  fButtonRemove->setToolTip(fRemoveGroupAction->toolTip());
  fButtonAdd->SetAutoSize(false);
  fButtonRemove->SetAutoSize(false);
  fButtonAdd->SetTextAlign(TAlignment::taLeftJustify);
  fButtonRemove->SetTextAlign(TAlignment::taLeftJustify);
  fButtonAdd->SetImage(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Plus_Simple));
  fButtonRemove->SetImage(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Minus_Simple));
  fTree->setHeaderHidden(true);
  fTree->setRootIsDecorated(false);
  fTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The order comes from SortTree, which runs at known moments with the tree's handlers held off.
  // Qt's own sorting would move rows by its own comparison as soon as a caption changes.
  fTree->setSortingEnabled(false);
  // This limits how the view opens an editor by itself; EditCaptionActionExecute calls editItem,
  // which does not depend on these triggers.
  fTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  fTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // setItemDelegate takes no ownership, so the tree is made the delegate's parent. The hook is
  // looked up at the moment of editing, so the host may set OnStartEditNode after construction.
  auto* const delegate = new TCaptionEditDelegate(fTree, [this] {
    if (OnStartEditNode) OnStartEditNode();
  });
  fTree->setItemDelegate(delegate);
  // closeEditor comes after a committed edit and after a cancelled one, so OnEndEditNode says
  // nothing about whether the caption changed.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
    if (OnEndEditNode) OnEndEditNode();
  });

  fPatternManager->SetShowCheckBoxes(false);
  fPatternManager->SetAllowEdit(false);
  fPatternManager->SetAutoFormatForPaths(true);
  fPatternManager->SetSorted(true);
  fPatternManager->AddButton().setToolTip(GroupEditText("Adds a new pattern to the selected file group."));
  fPatternManager->RemoveButton().setToolTip(GroupEditText("Removes the selected pattern(s) from the list."));
  fPatternManager->OnBeforeInsertNewPattern = [this](std::string& insert, bool& reject) {
    BeforeInsertPattern(insert, reject);
  };
  fPatternManager->OnAfterInsertNewPattern = [this](const std::string&) {
    if (const auto group = SelectedGroup()) group->ResetSystemIconIndex();
  };
  // Adding and removing patterns both arrive here, and PatternsChanged then takes over the list as
  // a whole.
  fPatternManager->OnChange = [this] { PatternsChanged(); };

  fPopupTreeView->addAction(fEditCaptionAction);
  fPopupTreeView->addAction(fEditGroupDescription);
  fPopupTreeView->addAction(fRemoveGroupAction);
  fPopupTreeView->addAction(fResetToDefaultAction);

  auto* const definitions = new QGroupBox(GroupEditText("File type definitions"), this);
  definitions->setObjectName("GroupDefinitionGroupBox");
  auto* const configuration = new QVBoxLayout;
  configuration->addWidget(fLeditCaption);
  configuration->addWidget(fButtonAdd);
  configuration->addWidget(fButtonRemove);
  configuration->addStretch(1);
  auto* const definitionsLayout = new QHBoxLayout(definitions);
  definitionsLayout->addWidget(fTree, 1);
  definitionsLayout->addLayout(configuration);
  // The name field and both buttons share one width derived from the pattern manager's right pane,
  // so the two button columns look alike. It is computed once, in the constructor.
  const int paneWidth = fPatternManager->RightPaneWidth() - ScaleValue(*this, 13);
  fLeditCaption->setFixedWidth(paneWidth);
  fButtonAdd->setFixedWidth(paneWidth);
  fButtonRemove->setFixedWidth(paneWidth);
  auto* const extensions = new QGroupBox(GroupEditText("Associated file extensions"), this);
  extensions->setObjectName("FileDefinitionGroupBox");
  auto* const extensionsLayout = new QVBoxLayout(extensions);
  extensionsLayout->addWidget(fPatternManager);
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The stretch factors share the width about 2 to 3: 500 pixels give the tree roughly 200 and the
  // extensions 300, as far as the minimum sizes allow.
  layout->addWidget(definitions, 2);
  layout->addWidget(extensions, 3);

  connect(fButtonAdd, &QPushButton::clicked, fAddGroupAction, &QAction::trigger);
  connect(fButtonRemove, &QPushButton::clicked, fRemoveGroupAction, &QAction::trigger);
  connect(fAddGroupAction, &QAction::triggered, this, [this] { AddGroupActionExecute(); });
  connect(fRemoveGroupAction, &QAction::triggered, this, [this] { RemoveGroupActionExecute(); });
  connect(fEditCaptionAction, &QAction::triggered, this, [this] { EditCaptionActionExecute(); });
  connect(fEditGroupDescription, &QAction::triggered, this, [this] { EditGroupDescriptionExecute(); });
  connect(fResetToDefaultAction, &QAction::triggered, this, [this] { ResetToDefaultActionExecute(); });
  // textChanged also fires for setText, unlike textEdited, so a name set by the program is
  // stripped of semicolons and enables the button too.
  connect(fLeditCaption, &QLineEdit::textChanged, this, [this] { CaptionTextChanged(); });
  fLeditCaption->installEventFilter(this);
  fPatternManager->SetAllowDragAndDrop(true);
  fTree->setAcceptDrops(true);
  // A scroll area receives mouse and drag events on its viewport, so both the drop permission and
  // the event filter belong there.
  fTree->viewport()->setAcceptDrops(true);
  fTree->viewport()->installEventFilter(this);
  // During a rebuild or an insertion the current row changes in passing; the flag skips those
  // loads and the method doing the update loads once at the end.
  connect(fTree, &QTreeWidget::currentItemChanged, this, [this] {
    if (!fIsUpdating) LoadExtensions();
    UpdateActions();
  });
  // itemChanged reports any change of a row's data, the hint and the flags included, not just a
  // new caption. RenameGroup therefore has to cope with a caption that is unchanged.
  connect(fTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (!fIsUpdating && item != nullptr) RenameGroup(*item, item->text(0).toStdString());
  });
  // The entries are brought up to date before the menu opens, so they fit the row selected at that
  // moment. The position is in viewport coordinates, hence the mapping through the viewport.
  connect(fTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    UpdateActions();
    fPopupTreeView->popup(fTree->viewport()->mapToGlobal(position));
  });
  UpdateActions();
}

TFileGroupsEditFrame::~TFileGroupsEditFrame() = default;

// The collection object stays the same and just its contents are replaced, so a pointer the host
// got from FileTypeGroups remains valid. The tree must be rebuilt at once, because the old rows
// carry addresses of the former groups. OnChange is not called from here.
void TFileGroupsEditFrame::Assign(const IFileTypeGroups* const pFileTypeGroups) {
  fFileTypeGroups->AssignGroups(pFileTypeGroups);
  RefreshFileGroups(true, true);
}

// The stored address is compared with the groups now in the copy and never dereferenced, so a row
// whose group has left the copy gives null. The shared pointer returned keeps the group alive
// while the caller works with it.
std::shared_ptr<IFileTypeGroup> TFileGroupsEditFrame::GroupOf(const QTreeWidgetItem* const pItem) const {
  if (pItem == nullptr) return nullptr;
  const auto address = pItem->data(0, Qt::UserRole).value<quintptr>();
  for (const auto& group : fFileTypeGroups->ToArray())
    if (reinterpret_cast<quintptr>(group.get()) == address) return group;
  return nullptr;
}

// Qt keeps a current row even when the selection is cleared, so being current is not enough: a row
// that is current but unselected counts as no group.
std::shared_ptr<IFileTypeGroup> TFileGroupsEditFrame::SelectedGroup() const {
  QTreeWidgetItem* const current = fTree->currentItem();
  return current != nullptr && current->isSelected() ? GroupOf(current) : nullptr;
}

// Rows are taken out and put back, not recreated, so item pointers and the stored addresses
// survive. Taking them out changes the current row several times; callers therefore block the
// tree's signals or set fIsUpdating first.
void TFileGroupsEditFrame::SortTree() {
  // By caption ignoring case, as the groups themselves sort; the current
  // row stays current.
  QTreeWidgetItem* const current = fTree->currentItem();
  // Read before the rows leave the tree, because removing them also drops their selection.
  const bool selected = current != nullptr && current->isSelected();
  QList<QTreeWidgetItem*> items;
  while (fTree->topLevelItemCount() > 0) items.append(fTree->takeTopLevelItem(0));
  // With letter case folded, "audio" comes before "Images" and "Videos", though lower-case letters
  // follow upper-case ones in byte order. The stable sort keeps the relative order of captions
  // that compare equal.
  std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return CompareTextFolded(a->text(0).toStdString(), b->text(0).toStdString()) < 0;
  });
  fTree->addTopLevelItems(items);
  // setCurrentItem also selects the row, so the earlier state is put back afterwards; otherwise a
  // deselected row would become a selected group.
  if (current != nullptr) {
    fTree->setCurrentItem(current);
    current->setSelected(selected);
  }
}

// The row is already in the tree when its data is set, so each setter can raise itemChanged; call
// this with signals blocked or fIsUpdating set. The row holds the bare address and does not keep
// the group alive. Qt's tree items are not editable by default, hence the extra flag.
QTreeWidgetItem* TFileGroupsEditFrame::AddNode(const std::shared_ptr<IFileTypeGroup>& pGroup) {
  auto* const item = new QTreeWidgetItem(fTree, {QString::fromStdString(pGroup->GetCaption())});
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(pGroup.get())));
  item->setToolTip(0, QString::fromStdString(pGroup->GetDescription()));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

// The flag is cleared at the end, not restored, so this must not be called from inside another
// update. LoadExtensions restores the flag and can be nested here.
void TFileGroupsEditFrame::RefreshFileGroups(const bool pRebuildTree, const bool pLoadExtensions) {
  fIsUpdating = true;
  if (pRebuildTree) {
    // fIsUpdating would still let UpdateActions run on every change of the current row; blocking
    // the signals avoids that too. The block ends with the rebuild, before the extensions are
    // loaded.
    const QSignalBlocker treeSignals(fTree);
    fTree->clear();
    // A group matching every file is no type to edit.
    for (const auto& group : fFileTypeGroups->ToArray())
      if (!group->IsAllFiles()) AddNode(group);
    SortTree();
    if (const int count = fTree->topLevelItemCount(); count > 0) {
      // The index counts the visible rows after sorting. With three rows, 2 picks the third, while
      // 3 or -1 falls back to the first.
      QTreeWidgetItem* item =
          fTree->topLevelItem(fSelectedFileGroup >= 0 && fSelectedFileGroup < count ? fSelectedFileGroup : 0);
      // A remembered caption outranks the index, ignoring ASCII letter case. If no row has it, the
      // row chosen by index stays.
      if (!fSelectedGroupCaption.empty())
        for (int row = 0; row < count; ++row)
          if (SameTextAscii(fTree->topLevelItem(row)->text(0).toStdString(), fSelectedGroupCaption))
            item = fTree->topLevelItem(row);
      fTree->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  if (pLoadExtensions) LoadExtensions();
  fIsUpdating = false;
  UpdateActions();
}

// Fills the pattern list from the selected group, or leaves it empty when there is none. With the
// flag set, PatternsChanged does not write the half-filled list back into the group and
// BeforeInsertPattern asks no question. The former value is restored so that a surrounding update
// is not ended early.
void TFileGroupsEditFrame::LoadExtensions() {
  const bool wasUpdating = fIsUpdating;
  fIsUpdating = true;
  fPatternManager->Clear();
  if (const auto group = SelectedGroup()) {
    const std::vector<std::string> patterns = group->GetPatterns().Strings();
    for (const std::string& pattern : patterns) fPatternManager->AddString(pattern, true);
  }
  fIsUpdating = wasUpdating;
}

// Adding depends on the name field alone, everything else here on a selected group. The field is
// tested untrimmed: a name of blanks enables the button, and AddGroupActionExecute then returns
// without adding.
void TFileGroupsEditFrame::UpdateActions() {
  const bool selected = SelectedGroup() != nullptr;
  fAddGroupAction->setEnabled(!fLeditCaption->text().isEmpty());
  fButtonAdd->setEnabled(fAddGroupAction->isEnabled());
  fRemoveGroupAction->setEnabled(selected);
  fButtonRemove->setEnabled(selected);
  fEditGroupDescription->setEnabled(selected);
  fEditCaptionAction->setEnabled(selected);
  fPatternManager->setEnabled(selected);
}

void TFileGroupsEditFrame::Changed() {
  if (OnChange) OnChange();
}

void TFileGroupsEditFrame::CaptionTextChanged() {
  QString text = fLeditCaption->text();
  if (text.contains(';')) {
    // The caret moves left by the number of semicolons removed before it: typing the semicolon of
    // "Do;cs" leaves it at 3, one is removed, and it ends at 2 in "Docs".
    const int caret = fLeditCaption->cursorPosition();
    const int removedBeforeCaret = text.left(caret).count(';');
    text.remove(';');
    // Without the block, setText would call this method again.
    const QSignalBlocker editSignals(fLeditCaption);
    fLeditCaption->setText(text);
    fLeditCaption->setCursorPosition(caret - removedBeforeCaret);
    QToolTip::showText(fLeditCaption->mapToGlobal(QPoint(0, fLeditCaption->height())),
                       GroupEditText("A file group definition may not contain a semicolon."), fLeditCaption, {},
                       2000);
  }
  UpdateActions();
}

// Over the empty area below the rows itemAt finds nothing, and GroupOf turns that into null.
std::shared_ptr<IFileTypeGroup> TFileGroupsEditFrame::GroupAt(const QPoint& pPosition) const {
  return GroupOf(fTree->itemAt(pPosition));
}

// The pattern is added before it is deleted, and the host is told after each step, so at the first
// call both groups hold it. The pattern list on screen is not refreshed here; TreeDropEvent does
// that once after all moves.
bool TFileGroupsEditFrame::MovePatternToGroup(const std::string& pPattern,
                                              const std::shared_ptr<IFileTypeGroup>& pTarget) {
  const auto source = SelectedGroup();
  if (!source || !pTarget || source == pTarget) return false;
  const std::size_t index = source->GetPatterns().IndexOf(pPattern);
  if (index == std::string::npos || pTarget->GetPatterns().IndexOf(pPattern) != std::string::npos) return false;
  // The group's own spelling moves, not the dragged text.
  pTarget->GetPatterns().Add(std::string(source->GetPatterns()[index]));
  Changed();
  // The index is still good, because the addition went into a different group's list.
  source->GetPatterns().Delete(index);
  Changed();
  return true;
}

// Returns true for all three drag events, refused ones included, so the tree's own drop handling
// does not see them. Enter and move events derive from QDropEvent, which is why one cast serves
// all three.
bool TFileGroupsEditFrame::TreeDropEvent(QEvent* const event) {
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* const drop = static_cast<QDropEvent*>(event);
  // Only the patterns of the group shown beside the tree are taken.
  if (drop->source() != static_cast<QObject*>(&fPatternManager->ListBox()) ||
      !drop->mimeData()->hasFormat(kPatternDragFormat)) {
    drop->ignore();
    return true;
  }
  const auto target = GroupAt(drop->position().toPoint());
  // While hovering, a row is accepted if it belongs to another group; whether that group already
  // has the pattern is not checked until the drop.
  if (type != QEvent::Drop) {
    if (target && target != SelectedGroup())
      drop->acceptProposedAction();
    else
      drop->ignore();
    return true;
  }
  bool moved = false;
  // The data holds one pattern per line. The call stands left of the "or" so that it runs for
  // every pattern, even after one has moved.
  for (const QString& pattern : QString::fromUtf8(drop->mimeData()->data(kPatternDragFormat)).split('\n'))
    moved = MovePatternToGroup(pattern.toStdString(), target) || moved;
  if (moved) LoadExtensions();
  drop->acceptProposedAction();
  return true;
}

bool TFileGroupsEditFrame::eventFilter(QObject* const watched, QEvent* const event) {
  if (watched == fTree->viewport() && TreeDropEvent(event)) return true;
  // Enter in the name field adds the group and goes no further: in a dialog
  // it would also press the dialog's default button.
  if (watched == fLeditCaption && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The key is swallowed even when there is nothing to add.
      if (fAddGroupAction->isEnabled()) AddGroupActionExecute();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The name is compared with every group of the copy, also those without a row, so the name of a
// hidden group is taken too. On a clash the typed text stays in the field.
void TFileGroupsEditFrame::AddGroupActionExecute() {
  const std::string caption = fLeditCaption->text().trimmed().toStdString();
  if (caption.empty()) return;
  for (const auto& group : fFileTypeGroups->ToArray()) {
    if (AsciiUpperCase(group->GetCaption()) == AsciiUpperCase(caption)) {
      ShowGroupExists(caption);
      return;
    }
  }
  const auto group = std::shared_ptr<IFileTypeGroup>(New<TFileTypeGroup>(caption, "", caption, ""));
  fFileTypeGroups->AddGroupBeforeLast(group);
  // The host is told while the copy already has the group but the tree does not yet show it.
  Changed();
  // AddNode and SortTree change row data and the current row; the flag keeps that from reaching
  // RenameGroup or loading extensions.
  fIsUpdating = true;
  QTreeWidgetItem* const item = AddNode(group);
  SortTree();
  fTree->clearSelection();
  fTree->setCurrentItem(item);
  item->setSelected(true);
  fIsUpdating = false;
  fLeditCaption->clear();
  // Needed explicitly, since the change of the current row was muted above.
  LoadExtensions();
  UpdateActions();
}

// The group leaves the copy before its row does. Deleting the row makes the tree move to another
// one, and currentItemChanged then loads that group's extensions; when no row is left, the list is
// cleared by hand. The local pointer keeps the removed group alive until the end.
void TFileGroupsEditFrame::RemoveGroupActionExecute() {
  QTreeWidgetItem* const item = fTree->currentItem();
  const auto group = SelectedGroup();
  if (!group) return;
  fFileTypeGroups->Delete(fFileTypeGroups->IndexOf(group));
  Changed();
  delete item;
  if (fTree->topLevelItemCount() == 0) fPatternManager->Clear();
  fTree->setFocus();
  UpdateActions();
}

void TFileGroupsEditFrame::EditCaptionActionExecute() {
  // This merely opens the editor; committing it changes the row's text, and itemChanged leads on
  // to RenameGroup.
  if (QTreeWidgetItem* const item = fTree->currentItem(); item != nullptr && SelectedGroup()) fTree->editItem(item, 0);
}

// The box starts with the present description, and cancelling keeps it. An empty text is accepted.
void TFileGroupsEditFrame::EditGroupDescriptionExecute() {
  const auto group = SelectedGroup();
  if (!group) return;
  std::string description = group->GetDescription();
  if (TInputQuery::QueryString(QGuiApplication::applicationDisplayName().toStdString(),
                               Translate("Please enter a description for the new file group."), description)) {
    group->SetDescription(description);
    Changed();
  }
  // Setting the hint raises itemChanged, so RenameGroup runs, finds the caption unchanged and
  // reports nothing.
  fTree->currentItem()->setToolTip(0, QString::fromStdString(group->GetDescription()));
}

void TFileGroupsEditFrame::ResetToDefaultActionExecute() {
  if (TDialog::Show(Translate("Reset file groups?"), Translate("All file groups will be reset to their defaults."),
                    TQelDialogType::dtWarning, {TQelDialogButton::dbOk, TQelDialogButton::dbCancel},
                    TQelDialogResult::drOk) == TQelDialogResult::drCancel)
    return;
  // The defaults are copied, so later edits do not alter them. Assign does not notify the host,
  // hence the call that follows.
  Assign(fDefaultFileTypeGroups.get());
  Changed();
}

// The row already shows the new text when this runs, so each refusal has to write the group's
// caption back.
void TFileGroupsEditFrame::RenameGroup(QTreeWidgetItem& pItem, const std::string& pCaption) {
  const auto group = GroupOf(&pItem);
  if (!group) return;
  const std::string caption(pCaption);
  for (const auto& other : fFileTypeGroups->ToArray()) {
    // The group itself is left out of the comparison: "Docs" may become "DOCS", but not "VIDEOS"
    // while "Videos" exists.
    if (other != group && SameTextAscii(other->GetCaption(), caption)) {
      ShowGroupExists(caption);
      // Blocked so that restoring the text does not start another rename.
      const QSignalBlocker treeSignals(fTree);
      pItem.setText(0, QString::fromStdString(group->GetCaption()));
      return;
    }
  }
  if (caption.empty() || caption == group->GetCaption()) {
    const QSignalBlocker treeSignals(fTree);
    pItem.setText(0, QString::fromStdString(group->GetCaption()));
    return;
  }
  group->SetCaption(caption);
  Changed();
  const QSignalBlocker treeSignals(fTree);
  // The row moves to its new place but stays current, so the pattern list still fits and is not
  // reloaded.
  SortTree();
}

// The extension rule runs first because it may rewrite the text: "mp4" becomes "*.mp4", and that
// form is looked up in the other groups. The question names the first other group found and is
// asked once, even if several hold the pattern. Agreeing does not take the pattern away from the
// other group.
void TFileGroupsEditFrame::BeforeInsertPattern(std::string& pInsert, bool& pReject) {
  ApplyExtensionRule(pInsert, pReject);
  if (pReject || fIsUpdating) return;
  const auto selected = SelectedGroup();
  if (!selected) {
    pReject = true;
    return;
  }
  for (const auto& group : fFileTypeGroups->ToArray()) {
    if (group == selected || group->GetPatterns().IndexOf(pInsert) == std::string::npos) continue;
    TTaskDialogProperties question = TTaskDialogProperties::Question(
        Translate("Extension already associated."),
        Format(Translate("The extension %s is already associated to another file group (\"%s\").\n\nDo you still "
                         "want to add it to file group \"%s\"?"),
               {pInsert, group->GetCaption(), selected->GetCaption()}));
    question.CommonButtons = {TQelDialogButton::dbYes, TQelDialogButton::dbNo};
    question.DefaultButton = mrYes;
    // Anything but Yes rejects the pattern.
    pReject = ShowUserTextDoNotAskAgainDialog(question, kExtensionAssociatedQuestionId) != mrYes;
    return;
  }
}

// The group's patterns are replaced by the complete list, checked or not and without the check
// marks. While the list is being loaded, or with no group selected, nothing is written.
void TFileGroupsEditFrame::PatternsChanged() {
  if (fIsUpdating) return;
  const auto group = SelectedGroup();
  if (!group) return;
  group->GetPatterns().Assign(fPatternManager->GetStrings(false, false));
  Changed();
}

}  // namespace qel
