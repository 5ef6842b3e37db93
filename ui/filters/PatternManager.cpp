/*
 * An editable list of patterns with an entry field and buttons beside it, where the list's model
 * is the only store of the patterns. Buttons, keys, menu and files all end in a few methods that
 * change the model: AddString for new entries and ReplaceRows for removals and edits. Model
 * signals lead to Changed, which refreshes the buttons and tells the owner through OnChange, while
 * a counter holds this back during a rebuild. The selection feeds back into the entry field
 * through UpdateButtons, which must not overwrite what the user is typing.
 */
#include "ui/filters/PatternManager.h"

#include <algorithm>
#include <exception>

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "model/SaveDialogProperties.h"
#include "ui/filters/PatternListFiles.h"
#include "ui/filters/PatternText.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/ListView.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

QString PatternManagerText(const char* text) { return QString::fromStdString(Translate(text)); }

// Unscaled pixels; the constructor passes both constants through ScaleValue.
constexpr int kRightPaneWidth = 145;
// The edit and the buttons are this much narrower than the right pane.
constexpr int kPaneInset = 13;

TButtonEx* NewPaneButton(QWidget& pane, const char* caption, const char* hint) {
  auto* const button = new TButtonEx(PatternManagerText(caption), &pane);
  button->SetAutoSize(false);
  button->SetTextAlign(TAlignment::taLeftJustify);
  button->setToolTip(PatternManagerText(hint));
  button->setFixedHeight(ScaleValue(pane, 25));
  return button;
}

}  // namespace

// The field and the buttons take fPanel as parent, so fPanel has to be initialised before them.
// C++ follows the order of declaration in the class, not the order of this list.
TQelPatternManager::TQelPatternManager(QWidget* const parent)
    : QWidget(parent),
      fListBox(new TListViewEx(this)),
      fPanel(new QWidget(this)),
      fEdit(new QLineEdit(fPanel)),
      fAddButton(NewPaneButton(*fPanel, "Add &Pattern", "Add the entered pattern")),
      fRemoveButton(NewPaneButton(*fPanel, "Re&move", "Removes the selected pattern(s) from the list.")) {
  resize(ScaleValue(*this, 250), ScaleValue(*this, 150));
  fListBox->setObjectName("PatternList");
  fListBox->AddColumn({}, 100);
  fListBox->header()->hide();
  fListBox->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  fListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fListBox->Items().SetCheckboxes(true);
  fListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // Two filters, as a scroll area gets its keys itself while mouse events go to its viewport.
  // eventFilter tells them apart by the watched object.
  fListBox->installEventFilter(this);
  fListBox->viewport()->installEventFilter(this);
  fPanel->setObjectName("PatternPanel");
  fEdit->setObjectName("PatternEdit");
  fEdit->setToolTip(PatternManagerText("Enter a pattern"));
  fEdit->setPlaceholderText(PatternManagerText("Enter a pattern"));
  fAddButton->SetImage(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Plus_Simple));
  fRemoveButton->SetImage(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Minus_Simple));
  fRemoveButton->setEnabled(false);

  auto* const pane = new QVBoxLayout(fPanel);
  // The margins add up to the inset: 5 on the left and 13 - 5 = 8 on the right, which leaves 145 -
  // 13 = 132 for the field and buttons at a scale of 1.
  pane->setContentsMargins(ScaleValue(*this, 5), 0, ScaleValue(*this, kPaneInset - 5), 0);
  pane->setSpacing(0);
  pane->addWidget(fEdit);
  pane->addSpacing(ScaleValue(*this, 10));
  pane->addWidget(fAddButton);
  pane->addSpacing(ScaleValue(*this, 5));
  pane->addWidget(fRemoveButton);
  pane->addStretch(1);
  fPanel->setFixedWidth(ScaleValue(*this, kRightPaneWidth));
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(fListBox, 1);
  layout->addWidget(fPanel);
  setTabOrder(fEdit, fAddButton);
  setTabOrder(fAddButton, fRemoveButton);
  setTabOrder(fRemoveButton, fListBox);

  // The sender passed on matters: UpdateButtons leaves the field's text alone when the field
  // itself is named.
  connect(fEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(fEdit); });
  fEdit->installEventFilter(this);
  connect(fAddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(fRemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(fListBox, &QAbstractItemView::clicked, this, [this] { UpdateButtons(fListBox); });
  // Covers selection changes made by keyboard or code. With no sender named, the field is filled
  // only if it is empty, unlike after a click.
  connect(fListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateButtons(nullptr); });
  connect(fListBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { ShowListPopupMenu(position); });
  // Connected last, so the setup above reports no changes. Removed rows have no connection here;
  // ReplaceRows calls Changed itself.
  TListViewExModel& model = fListBox->Items();
  connect(&model, &QAbstractItemModel::dataChanged, this, [this] { Changed(); });
  connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { Changed(); });
}

TQelPatternManager::~TQelPatternManager() = default;

// --- settings -----------------------------------------------------------------------------

void TQelPatternManager::SetAllowEdit(const bool value) {
  fAllowEdit = value;
  delete fListPopupMenu;
  fListPopupMenu = nullptr;
}

bool TQelPatternManager::ShowCheckBoxes() const { return fListBox->Items().Checkboxes(); }

// The check and uncheck items depend on this setting, hence the menu is rebuilt here too.
void TQelPatternManager::SetShowCheckBoxes(const bool value) {
  fListBox->Items().SetCheckboxes(value);
  delete fListPopupMenu;
  fListPopupMenu = nullptr;
}

// Direction and column are set before Resort, which sorts by them. Later additions are sorted by
// AddString or AddStrings; turning sorting off just clears the sort column.
void TQelPatternManager::SetSorted(const bool value) {
  fSorted = value;
  if (value) {
    fListBox->SetSortDirection(TListViewEx::TSortDirection::sdAscending);
    fListBox->SetSortColumn(0);
    fListBox->Resort();
  } else {
    fListBox->SetSortColumn(-1);
  }
}

int TQelPatternManager::RightPaneWidth() const { return fPanel->width(); }

void TQelPatternManager::SetRightPaneWidth(const int value) { fPanel->setFixedWidth(value); }

// The pane grows by the extra text width and does not shrink. If the old caption measures 70 and
// the new one 95, a pane of 145 becomes 170. The old text must be measured before SetCaption
// replaces it.
void TQelPatternManager::SetAddButtonCaption(const QString& pCaption) {
  const QFontMetrics metrics(font());
  const int widening = metrics.horizontalAdvance(pCaption) - metrics.horizontalAdvance(fAddButton->text());
  fAddButton->SetCaption(pCaption);
  if (widening > 0) SetRightPaneWidth(RightPaneWidth() + widening);
}

// --- the patterns -------------------------------------------------------------------------

void TQelPatternManager::Clear() {
  fListBox->Items().Clear();
  UpdateButtons(nullptr);
}

// Adds one pattern unless it is already listed or the owner's hook rejects it. A duplicate is not
// an error: its row is checked if pAutoCheck is set, and otherwise nothing changes.
void TQelPatternManager::AddString(const std::string& pString, const bool pAutoCheck) {
  // Formatting comes before the lookup, so that the listed form is what gets compared.
  std::string text = fAutoFormatForPaths ? qel::AutoFormatForPaths(pString) : pString;
  if (const int existing = IndexOf(text); existing >= 0) {
    if (pAutoCheck) fListBox->Items().SetChecked(existing, true);
    return;
  }
  bool reject = false;
  if (OnBeforeInsertNewPattern) OnBeforeInsertNewPattern(text, reject);
  if (reject) return;
  const int row = fListBox->Add(text, pAutoCheck);
  if (!fUpdateInProcess) {
    // The new pattern becomes the selected one, shown in the edit.
    fListBox->clearSelection();
    // The row number holds only until the list is sorted, so selecting must come before the Resort
    // at the end.
    SetSelected(row, true);
    // Without the blocker, setting the text would run UpdateButtons as if the user had typed.
    const QSignalBlocker editSignals(fEdit);
    fEdit->setText(QString::fromStdString(SelectedText()));
  }
  if (OnAfterInsertNewPattern) OnAfterInsertNewPattern(text);
  if (fSorted && !fUpdateInProcess) fListBox->Resort();
}

// Adds many patterns with a single sort at the end. The flag makes AddString skip selecting,
// filling the field and sorting for each entry, but its duplicate check and both hooks still run
// per string. A mark at the start of a string decides whether the row begins checked.
void TQelPatternManager::AddStrings(const std::vector<std::string>& pStrings) {
  fUpdateInProcess = true;
  const QSignalBlocker editSignals(fEdit);
  for (const std::string& string : pStrings) {
    const TCheckedText entry = SplitUncheckedMark(string);
    AddString(entry.Text, entry.Checked);
  }
  fUpdateInProcess = false;
  if (fSorted) fListBox->Resort();
  UpdateButtons(nullptr);
}

void TQelPatternManager::Assign(const std::vector<std::string>& pStrings) {
  Clear();
  AddStrings(pStrings);
}

// With check boxes hidden every row counts as checked, whatever its stored state, so nothing is
// left out or marked. Otherwise unchecked rows are skipped, or returned with or without the mark
// that AddStrings understands.
std::vector<std::string> TQelPatternManager::GetStrings(const bool pCheckedOnly, const bool pAddUncheckedPrefix) const {
  std::vector<std::string> patterns;
  const TListViewExModel& model = fListBox->Items();
  for (int row = 0; row < model.Count(); ++row) {
    const TListViewItem& item = model.Item(row);
    const std::string caption = Trim(item.Caption);
    if (item.Checked || !ShowCheckBoxes()) {
      patterns.push_back(caption);
    } else if (!pCheckedOnly) {
      patterns.push_back(pAddUncheckedPrefix ? std::string(kUncheckedPatternMark) + caption : caption);
    }
  }
  return patterns;
}

int TQelPatternManager::IndexOf(const std::string& pPattern) const { return fListBox->Items().FindCaption(pPattern); }

int TQelPatternManager::Count() const { return fListBox->Items().Count(); }

const std::string& TQelPatternManager::Items(const int index) const { return fListBox->Items().Item(index).Caption; }

bool TQelPatternManager::Checked(const int index) const { return fListBox->Items().Item(index).Checked; }

void TQelPatternManager::SetChecked(const int index, const bool value) { fListBox->Items().SetChecked(index, value); }

bool TQelPatternManager::Selected(const int index) const {
  return fListBox->selectionModel()->isRowSelected(index, {});
}

// Changes one row and leaves the rest of the selection alone.
void TQelPatternManager::SetSelected(const int index, const bool value) {
  const QModelIndex cell = fListBox->Items().index(index, 0);
  fListBox->selectionModel()->select(cell, (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                               QItemSelectionModel::Rows);
  // NoUpdate moves the current index without touching the selection. CurrentSelectedRow prefers
  // that index, so the row selected last is the one shown and edited.
  if (value) fListBox->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
}

// Sorted because RemoveSelected searches the result by bisection and takes its front as the
// topmost row; the selection model promises no order.
std::vector<int> TQelPatternManager::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : fListBox->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The current row can be unselected, for instance after a Ctrl+click that deselects it. Then the
// topmost selected row stands in, and -1 means that nothing is selected.
int TQelPatternManager::CurrentSelectedRow() const {
  const QModelIndex current = fListBox->selectionModel()->currentIndex();
  if (current.isValid() && Selected(current.row())) return current.row();
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

std::string TQelPatternManager::SelectedText() const {
  const int row = CurrentSelectedRow();
  return row < 0 ? std::string() : Items(row);
}

void TQelPatternManager::CheckSelected(const bool pCheckState) {
  for (const int row : SelectedRows()) fListBox->Items().SetChecked(row, pCheckState);
}

// Swaps the whole content and reports it as one change: the counter mutes Changed while rows go
// and come, and the call at the end makes up for it. An index outside the new rows, such as -1,
// selects nothing. Selecting happens after the rows exist, since clearing the model loses the
// selection.
void TQelPatternManager::ReplaceRows(std::vector<TListViewItem> pRows, const int pSelect) {
  ++fSilentChanges;
  TListViewExModel& model = fListBox->Items();
  model.Clear();
  for (TListViewItem& row : pRows) model.Add(std::move(row));
  --fSilentChanges;
  if (pSelect >= 0 && pSelect < model.Count()) SetSelected(pSelect, true);
  Changed();
}

void TQelPatternManager::RemoveSelected() {
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) return;
  const TListViewExModel& model = fListBox->Items();
  std::vector<TListViewItem> kept;
  for (int row = 0; row < model.Count(); ++row)
    if (!std::binary_search(selected.begin(), selected.end(), row)) kept.push_back(model.Item(row));
  // The selection stays near the removed place. Removing rows 3 and 4 of five keeps three, so
  // min(3, 2) selects row 2; removing all of them gives -1.
  const int select = std::min(selected.front(), static_cast<int>(kept.size()) - 1);
  ReplaceRows(std::move(kept), select);
  // Names the remove button as sender so that the field shows the newly selected pattern instead
  // of the removed one.
  UpdateButtons(fRemoveButton);
}

// Edits one row even if several are selected. An empty or unchanged text, a cancelled query or a
// rejection by the hook leaves the list as it was.
void TQelPatternManager::EditSelected() {
  const int row = CurrentSelectedRow();
  if (row < 0 || !fAllowEdit) return;
  std::string text = Items(row);
  if (!TInputQuery::QueryString(Translate("Edit Pattern"), Translate("Enter a pattern"), text)) return;
  text = Trim(text);
  if (text.empty() || text == Items(row)) return;
  // Another pattern of that text already listed: the edit would make a twin.
  if (const int other = IndexOf(text); other >= 0 && other != row) return;
  bool reject = false;
  if (OnBeforeInsertNewPattern) OnBeforeInsertNewPattern(text, reject);
  if (reject) return;
  const TListViewExModel& model = fListBox->Items();
  std::vector<TListViewItem> rows;
  for (int index = 0; index < model.Count(); ++index) rows.push_back(model.Item(index));
  // Only the caption of the copied row changes, so its check state survives the rebuild.
  rows[static_cast<std::size_t>(row)].Caption = text;
  ReplaceRows(std::move(rows), row);
  // Sorting comes last, as the row number passed to ReplaceRows refers to the unsorted order.
  if (fSorted) fListBox->Resort();
}

// --- buttons and changes ------------------------------------------------------------------

void TQelPatternManager::AddButtonClick() {
  if (!fEdit->text().trimmed().isEmpty()) {
    AddString(fEdit->text().trimmed().toStdString(), true);
    fEdit->selectAll();
    fEdit->setFocus();
    UpdateButtons(fAddButton);
  } else {
    fEdit->setFocus();
  }
}

// Sets both buttons and, in some cases, copies the selected pattern into the field. That happens
// after a click in the list, after a removal, or when the field is empty and the user did not just
// empty it. With nothing selected the field keeps its text.
void TQelPatternManager::UpdateButtons(const QObject* const pSender) {
  const bool hasText = !fEdit->text().isEmpty();
  const bool enabled = isEnabled();
  fAddButton->setEnabled(enabled && hasText);
  const int selected = CurrentSelectedRow();
  fRemoveButton->setEnabled(enabled && selected >= 0);
  if (selected < 0) return;
  // While the user types, the edit's text is never replaced.
  if (pSender == fListBox || pSender == fRemoveButton || (!hasText && pSender != fEdit)) {
    const QSignalBlocker editSignals(fEdit);
    fEdit->setText(QString::fromStdString(Items(selected)));
  }
}

void TQelPatternManager::Changed() {
  // Above zero while ReplaceRows swaps the rows; a counter rather than a flag lets silent
  // stretches nest.
  if (fSilentChanges > 0) return;
  UpdateButtons(nullptr);
  if (OnChange) OnChange();
}

void TQelPatternManager::changeEvent(QEvent* const event) {
  QWidget::changeEvent(event);
  // The buttons are enabled one by one, so they have to be recomputed when the whole widget is
  // switched on or off.
  if (event->type() == QEvent::EnabledChange) UpdateButtons(nullptr);
}

// Starts a drag of the selected patterns once the left button has moved far enough. It returns
// true only after a drag has run; presses, releases and short moves go on to the list, which needs
// them for selecting.
bool TQelPatternManager::ListViewportEvent(QEvent* const event) {
  if (!fAllowDragAndDrop) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* const mouse = static_cast<QMouseEvent*>(event);
    fDragStart.reset();
    if (mouse->button() == Qt::LeftButton) fDragStart = mouse->position().toPoint();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    fDragStart.reset();
  } else if (event->type() == QEvent::MouseMove && fDragStart) {
    const auto* const mouse = static_cast<QMouseEvent*>(event);
    if ((mouse->position().toPoint() - *fDragStart).manhattanLength() < QApplication::startDragDistance()) return false;
    // Cleared before exec, which runs its own event loop, so that further moves cannot start a
    // second drag.
    fDragStart.reset();
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return false;
    QStringList patterns;
    for (const int row : rows) patterns << QString::fromStdString(Items(row));
    auto* const data = new QMimeData;
    // One pattern per line in UTF-8, in row order; a drop target has to split at line breaks.
    data->setData(kPatternDragFormat, patterns.join('\n').toUtf8());
    auto* const drag = new QDrag(fListBox);
    // The drag takes over the data, and Qt disposes of the drag object itself after exec, so
    // neither is deleted here.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    return true;
  }
  return false;
}

bool TQelPatternManager::eventFilter(QObject* const watched, QEvent* const event) {
  if (watched == fListBox->viewport() && ListViewportEvent(event)) return true;
  // Enter in the edit adds the pattern and goes no further: in a dialog it
  // would also press the dialog's default button.
  if (watched == fEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AddButtonClick();
      // True stops the event. The same holds for the list's keys below, which would otherwise also
      // reach the view's own handling.
      return true;
    }
  }
  if (watched == fListBox && event->type() == QEvent::KeyPress) {
    const auto* const key = static_cast<QKeyEvent*>(event);
    // Keys with a modifier are left to the list. Without edit permission F2 passes through as
    // well.
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && fAllowEdit) {
      EditSelected();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      RemoveSelected();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- files --------------------------------------------------------------------------------

bool TQelPatternManager::ImportFromFile(const std::string& pPath) {
  std::vector<std::string> patterns;
  try {
    patterns = ReadPatternFile(pPath, TFormatSettings::Current().ListSeparator);
  } catch (const std::exception& error) {
    // The reader's message names the file, which may hold anything.
    TDialog::ShowError(error);
    return false;
  }
  Assign(patterns);
  return true;
}

bool TQelPatternManager::ExportToFile(const std::string& pPath, const bool pCheckedOnly) {
  try {
    WritePatternFile(pPath, GetStrings(pCheckedOnly, false), TFormatSettings::Current().ListSeparator);
  } catch (const std::exception& error) {
    TDialog::ShowError(error);
    return false;
  }
  return true;
}

namespace {
const TFileFilters kPatternFileFilters{TFileFilter::ffAllFiles, TFileFilter::ffText, TFileFilter::ffCsv,
                                       TFileFilter::ffXml};
}  // namespace

// The filter and default extension suggest XML, but the form written follows the extension of the
// name finally chosen.
void TQelPatternManager::Export() {
  TQelSaveDialogProperties properties =
      TQelSaveDialogProperties::Create(Translate("Save patterns as XML file"), kPatternFileFilters, TFileFilter::ffXml);
  properties.DefaultExtension = "xml";
  properties.CheckBoxCaption1 = Translate("&Export checked patterns only");
  properties.CheckState1 = false;
  // The dialog writes its results back into properties: both the file name and the check box are
  // read from there afterwards.
  if (TQELCheckBoxSaveDialog::ShowCheckBoxDialog(this, properties))
    ExportToFile(properties.FileName, properties.CheckState1);
}

void TQelPatternManager::Import() {
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create(Translate("Load patterns from XML file"),
                                                                         kPatternFileFilters, TFileFilter::ffXml);
  properties.FileName.clear();
  properties.DefaultExtension = "xml";
  if (TQELCheckBoxOpenDialog::ShowCheckBoxDialog(this, properties)) ImportFromFile(properties.FileName);
}

// --- the context menu ---------------------------------------------------------------------

QMenu& TQelPatternManager::ListPopupMenu() {
  if (fListPopupMenu != nullptr) return *fListPopupMenu;
  fListPopupMenu = new QMenu(this);
  fListPopupMenu->setObjectName("PatternListMenu");
  fListPopupMenu->setToolTipsVisible(true);
  const auto add = [this](const char* caption, const char* hint, auto handler) {
    QAction* const action = fListPopupMenu->addAction(PatternManagerText(caption));
    action->setToolTip(PatternManagerText(hint));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // Null means that the item is absent from this menu; UpdateMenuItems skips such entries.
  fEditMenuItem = fAllowEdit ? add("Edit Pattern", "Edit the selected pattern", [this] { EditSelected(); }) : nullptr;
  fRemoveMenuItem = add("Re&move", "Removes the selected pattern(s) from the list.", [this] { RemoveSelected(); });
  fListPopupMenu->addSeparator();
  fCheckMenuItem = fUnCheckMenuItem = nullptr;
  if (ShowCheckBoxes()) {
    fCheckMenuItem = add("Check", "Check the selected pattern", [this] { CheckSelected(true); });
    fUnCheckMenuItem = add("Uncheck", "Uncheck the selected pattern", [this] { CheckSelected(false); });
    fListPopupMenu->addSeparator();
  }
  add("&Import...", "Import patterns from an XML file that was exported before", [this] { Import(); });
  fExportMenuItem = add("&Export...", "Export the patterns as XML file to restore it later", [this] { Export(); });
  // Refreshing at this moment means that no other code has to keep the items in step with the
  // selection.
  connect(fListPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateMenuItems(); });
  return *fListPopupMenu;
}

// Needs a built menu, as the export item is used without a null check; it is called from that
// menu's own signal.
void TQelPatternManager::UpdateMenuItems() {
  const bool selected = CurrentSelectedRow() >= 0;
  for (QAction* const action : {fEditMenuItem, fRemoveMenuItem, fCheckMenuItem, fUnCheckMenuItem})
    if (action != nullptr) action->setEnabled(selected);
  fExportMenuItem->setEnabled(Count() > 0);
}

void TQelPatternManager::ShowListPopupMenu(const QPoint& pPosition) {
  // The view reports the position in viewport coordinates, so the viewport does the mapping. popup
  // returns at once, which is why the menu is a member and not a local.
  ListPopupMenu().popup(fListBox->viewport()->mapToGlobal(pPosition));
}

}  // namespace qel
