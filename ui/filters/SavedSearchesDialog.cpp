/*
 * Lets the user delete, rename and reorder saved searches on copies, and stores the outcome only
 * on OK. Each showing fills the tree with fresh copies of the options' searches, and from then on
 * the tree itself is the working state: its nodes own the copies and their order is the order to
 * be saved. OkBtnClick reads the tree back into the options. Closing the dialog any other way
 * leaves the options' list as it was.
 */
#include "ui/filters/SavedSearchesDialog.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "product/FileMatchOptions.h"
#include "ui/filters/DialogButtonPanel.h"
#include "ui/filters/UserTextDialogs.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/Resources.h"
#include "ui/kit/SpeedButton.h"
#include "ui/views/StringListView.h"

namespace qel {

namespace {

QString SavedSearchesText(const char* text) { return QString::fromStdString(Translate(text)); }

// One entry of the list: a copy of a saved search, shown by its title.
class TSavedSearchItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TSavedSearchItem(tolvane::TFileMatchOptionsPtr pSearch) : fSearch(std::move(pSearch)) {}
  // Reads the title afresh on each call and ignores the column, so a renamed search shows its new
  // title once its row is redrawn.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fSearch->GetTitle(); }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  // Hands out the item's own object, not a further copy: a title set through it is the one the
  // list shows.
  [[nodiscard]] const tolvane::TFileMatchOptionsPtr& Search() const noexcept { return fSearch; }

 private:
  tolvane::TFileMatchOptionsPtr fSearch;
};

// Gives null for a null node and for a node holding other data, so callers can pass on the result
// of a lookup and test only once.
tolvane::TFileMatchOptionsPtr SearchOf(PVirtualNode pNode) {
  if (pNode == nullptr) return nullptr;
  const auto item = std::dynamic_pointer_cast<TSavedSearchItem>(pNode->Data);
  return item ? item->Search() : nullptr;
}

}  // namespace

// The widgets and actions get the form as parent, so Qt deletes them with it. pDoUpdate may be
// empty.
TSavedSearchesForm::TSavedSearchesForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                                       std::function<void()> pDoUpdate, QWidget* const pParent)
    : TQELForm<QDialog>(pParent),
      fOptions(std::move(pOptions)),
      fDoUpdate(std::move(pDoUpdate)),
      fListView(new TQelStringListView(this)),
      fPopupMenu(new QMenu(this)),
      fDeleteAction(new QAction(SavedSearchesText("&Delete selected search(es)"), this)),
      fRenameAction(new QAction(SavedSearchesText("&Rename selected search"), this)),
      fMoveUpAction(new QAction(SavedSearchesText("Move selected search(es) &up"), this)),
      fMoveDownAction(new QAction(SavedSearchesText("Move selected search(es) &down"), this)) {
  setObjectName("SavedSearchesForm");
  setWindowTitle(SavedSearchesText("Saved Searches"));
  SetPosition(TFormPosition::poMainFormCenter);
  fListView->setObjectName("TemplatesStringListView");
  fListView->SetCaption(SavedSearchesText("Manage saved searches"));
  fListView->ButtonAdd().hide();
  fListView->ButtonDelete().setToolTip(SavedSearchesText("Delete selected searches."));
  fListView->MoveUpButton().setToolTip(SavedSearchesText("Move selected searches up one position"));
  fListView->MoveDownButton().setToolTip(SavedSearchesText("Move selected searches down one position"));
  // The button, the menu entry and the Delete key all end in DeleteSelected.
  fListView->OnButtonDeleteClicked = [this](TQelStringListView&) { DeleteSelected(); };
  fPopupMenu->setObjectName("TemplatesPopupmenu");
  fPopupMenu->addAction(fDeleteAction);
  fPopupMenu->addAction(fRenameAction);
  fPopupMenu->addSeparator();
  fPopupMenu->addAction(fMoveUpAction);
  fPopupMenu->addAction(fMoveDownAction);
  fListView->SetPopupMenu(fPopupMenu);
  TVirtualStringTreeEx& tree = fListView->ListView();
  // Several rows can be selected at once; deleting then takes them all, while renaming takes the
  // first.
  tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree.setContextMenuPolicy(Qt::CustomContextMenu);
  // Two filters are needed: key presses arrive at the tree, tooltip events at its viewport.
  tree.installEventFilter(this);
  tree.viewport()->installEventFilter(this);
  tree.SetOnGetImageIcon([this](PVirtualNode, auto) {
    return QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Favorites);
  });
  connect(&tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    UpdateActions();
    // A scroll area reports this position in viewport coordinates, so the viewport has to do the
    // mapping; mapping by the tree would be off by its frame and header.
    fPopupMenu->popup(fListView->ListView().viewport()->mapToGlobal(position));
  });
  connect(fPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  // Bound to the selection model the tree has now. Giving the tree another model later would need
  // this connection made again.
  connect(tree.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  connect(fDeleteAction, &QAction::triggered, this, [this] { DeleteSelected(); });
  connect(fRenameAction, &QAction::triggered, this, [this] { RenameSelected(); });
  // Moving is left to the list view: the menu entries click its buttons, so both ways behave
  // alike. A click on a disabled button does nothing.
  connect(fMoveUpAction, &QAction::triggered, &fListView->MoveUpButton(), &QToolButton::click);
  connect(fMoveDownAction, &QAction::triggered, &fListView->MoveDownButton(), &QToolButton::click);
  fButtons = new TDialogButtonPanel(*this, *this, {}, {});
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(fListView, 1);
  layout->addWidget(fButtons);
  resize(ScaleValue(*this, 420), ScaleValue(*this, 360));
  connect(&fButtons->OkBtn(), &QPushButton::clicked, this, [this] { OkBtnClick(); });
}

// Returns the answer from the task dialog. "Replace" is offered only on request; renaming passes
// false and so offers just a new name or aborting.
int TSavedSearchesForm::ShowNameExistsDialog(const std::string& pName, const bool pShowOverrideOption) {
  TTaskDialogProperties properties = TTaskDialogProperties::Information(
      Translate("Search exists"),
      FormatPlaceholders(Translate("A search with the name \"{0}\" already exists."), pName));
  // Removes the standard buttons, leaving the custom answers added below.
  properties.CommonButtons = {};
  if (pShowOverrideOption)
    properties.CustomButtons().Add(Translate("Replace"), Translate("Replace the existing search"), kNameExistsReplace);
  properties.CustomButtons().Add(Translate("Change name"), Translate("Enter a new name for your search"),
                                 kNameExistsChangeName);
  properties.CustomButtons().Add(Translate("Abort"), Translate("Abort the current operation"), kNameExistsAbort);
  // "Change name" is present in both variants, unlike "Replace", so it can serve as the default.
  properties.DefaultButton = kNameExistsChangeName;
  return ShowUserTextTaskDialog(properties);
}

void TSavedSearchesForm::showEvent(QShowEvent* const pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  // Reloading at each showing discards edits left over from a showing that ended without OK.
  LoadSavedSearches();
}

void TSavedSearchesForm::hideEvent(QHideEvent* const pEvent) {
  TQELForm<QDialog>::hideEvent(pEvent);
  // Rejected means there is nothing to refresh. The function is tested as well, because calling an
  // empty std::function throws.
  if (result() != QDialog::Rejected && fDoUpdate) fDoUpdate();
}

void TSavedSearchesForm::LoadSavedSearches() {
  TVirtualStringTreeEx& tree = fListView->ListView();
  // Without this a second showing would list every search twice.
  tree.Clear();
  for (const tolvane::TFileMatchOptionsPtr& saved : *fOptions->GetCustomSearchOptionsList()) {
    // The copy keeps edits apart from the options: renaming the saved object itself would change
    // it at once, with or without OK.
    auto copy = New<tolvane::TXQTFileMatchOptions>();
    copy->AssignFileMatchOptions(*saved);
    tree.AddChild(New<TSavedSearchItem>(copy));
  }
  UpdateActions();
}

// Walks the tree from top to bottom, which is how a changed order reaches the options. The
// pointers are those held by the items, so they can be compared by address.
std::vector<tolvane::TFileMatchOptionsPtr> TSavedSearchesForm::Searches() const {
  std::vector<tolvane::TFileMatchOptionsPtr> searches;
  const TVirtualStringTreeEx& tree = fListView->ListView();
  for (PVirtualNode node = tree.GetFirst(); node != nullptr; node = tree.GetNext(node))
    if (auto search = SearchOf(node)) searches.push_back(std::move(search));
  return searches;
}

// Looks only at whether anything is selected, so renaming stays enabled for several rows too.
void TSavedSearchesForm::UpdateActions() {
  const bool selected = fListView->ListView().SelectedCount() > 0;
  for (QAction* const action : {fDeleteAction, fRenameAction, fMoveUpAction, fMoveDownAction})
    action->setEnabled(selected);
}

void TSavedSearchesForm::DeleteSelected() {
  TVirtualStringTreeEx& tree = fListView->ListView();
  tree.DeleteNodes(tree.GetSelectedNodes());
  UpdateActions();
}

void TSavedSearchesForm::RenameSelected() {
  TVirtualStringTreeEx& tree = fListView->ListView();
  const PVirtualNode node = tree.GetFirstSelected();
  const auto search = SearchOf(node);
  if (!search) return;
  // A local copy receives the typed name; the search keeps its title if the user backs out.
  std::string name = search->GetTitle();
  if (AskForNewSearchName(*search, name)) {
    search->SetTitle(name);
    // The row takes its text from the search, so a redraw is enough to show the new title.
    tree.InvalidateNode(node);
  }
}

// pName goes in as the current title and comes back as the accepted name. After a false result it
// may hold a refused name and must not be used. With searches "A" and "B", renaming "A" to "B"
// finds the other entry and asks; "Change name" starts over with "B" as the prompt's text, "Abort"
// gives up.
bool TSavedSearchesForm::AskForNewSearchName(const tolvane::IXQTFileMatchOptions& pSearch, std::string& pName) {
  const std::string current = pName;
  bool result = TInputQuery::QueryString(FormatPlaceholders(Translate("Rename \"{0}\""), current),
                                         FormatPlaceholders(Translate("Please enter a new Name for \"{0}\""), current),
                                         pName);
  if (!result) return false;
  for (const tolvane::TFileMatchOptionsPtr& other : Searches()) {
    // The search itself is skipped by address, so confirming its unchanged title is no conflict.
    // Titles are compared exactly: "Report" and "report" may stand side by side.
    if (other.get() == &pSearch || other->GetTitle() != pName) continue;
    const int answer = ShowNameExistsDialog(pName, false);
    if (answer == kNameExistsChangeName) return AskForNewSearchName(pSearch, pName);
    if (answer == kNameExistsAbort) return false;
  }
  return result;
}

void TSavedSearchesForm::OkBtnClick() {
  // Has to come before Clear, which empties the tree the list is read from. The shared pointers
  // keep the searches alive once their nodes are gone.
  const std::vector<tolvane::TFileMatchOptionsPtr> searches = Searches();
  fListView->ListView().Clear();
  // Replaces the whole list, so deletions, new titles and the new order are stored in one step.
  // The options now hold these objects, and the cleared tree no longer refers to them.
  fOptions->GetCustomSearchOptionsList()->SetAll(searches);
  accept();
}

bool TSavedSearchesForm::eventFilter(QObject* const watched, QEvent* const event) {
  TVirtualStringTreeEx& tree = fListView->ListView();
  if (watched == &tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteSelected();
    // Consumes the key press, so the tree does not handle it as well.
    return true;
  }
  if (watched == tree.viewport() && event->type() == QEvent::ToolTip) {
    const auto* const help = static_cast<QHelpEvent*>(event);
    // Over empty space there is no node and thus no search, and a tooltip still showing is hidden
    // instead.
    if (const auto search = SearchOf(tree.NodeOfIndex(tree.indexAt(help->pos()))))
      QToolTip::showText(help->globalPos(), QString::fromStdString(search->GetSummaryText(true)), tree.viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return TQELForm<QDialog>::eventFilter(watched, event);
}

}  // namespace qel
