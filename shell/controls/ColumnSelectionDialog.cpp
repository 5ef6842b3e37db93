/*
 * Lets the user pick columns from those of a folder, the custom ones and the ones a handler
 * supplies. Each showing gathers them into fAllColumns, ticked according to fSelectedColumns, and
 * ApplyFilter builds the visible rows from that list. A row carries only the index of its entry;
 * RowChanged writes ticks back to the entry, so they survive filtering. Accept turns the entries
 * into the selected and deselected lists, which makes fSelectedColumns both the input and the
 * result.
 */
#include "shell/controls/ColumnSelectionDialog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/ShellErrors.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellTexts.h"
#include "shell/controls/SearchEdit.h"
#include "shell/controls/ShellControlHelper.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {

// The item data role under which a row keeps the index of its entry in fAllColumns.
constexpr int kColumnDialogEntryRole = Qt::UserRole + 1;

bool ColumnDialogContains(const std::vector<TShellColumnId>& columns, const TShellColumnId& column) {
  return std::ranges::find(columns, column) != columns.end();
}

}  // namespace

TQelShellColumnSelectionDialog::TQelShellColumnSelectionDialog(QWidget* parent,
                                                               std::shared_ptr<IQelShellColumnProvider> provider)
    : TQELForm<QDialog>(parent),
      fProvider(provider ? std::move(provider) : std::make_shared<TQelShellColumnProvider>()),
      fPromptLabel(new QLabel(this)),
      fFilterEdit(new TQelSearchEdit(this)),
      fColumnsList(new QListWidget(this)),
      fOkButton(new QPushButton(this)),
      fCancelButton(new QPushButton(this)) {
  setObjectName("TQelShellColumnSelectionDialog");
  SetPreserveFormSettings(false);
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetPosition(TFormPosition::poMainFormCenter);
  // The texts are only stored here; InitializeDialog puts them on the widgets at each showing.
  fTitle = LoadStringFromModule(37576, "Select columns...", kShellTextsShell32);
  fCaptionCancel = LoadStringFromModule(33187, "Cancel", kShellTextsShell32);
  fCaptionOk = LoadStringFromModule(33225, "OK", kShellTextsShell32);
  fPrompt = fTitle;

  fFilterEdit->setObjectName("TQelShellColumnSelectionDialog_FilterEdit");
  fColumnsList->setObjectName("TQelShellColumnSelectionDialog_ColumnsList");
  fOkButton->setObjectName("TQelShellColumnSelectionDialog_OkButton");
  fCancelButton->setObjectName("TQelShellColumnSelectionDialog_CancelButton");
  fFilterEdit->OnInvokeSearch = [this](TQelSearchEdit&, const std::string& query) {
    // Trimmed, so a query of blanks alone becomes the empty filter, which shows all columns.
    ApplyFilter(QString::fromStdString(query).trimmed().toStdString());
  };
  fFilterEdit->OnReset = [this](TQelSearchEdit& edit) {
    edit.clear();
    ApplyFilter(std::string());
  };
  fColumnsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fColumnsList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt sends itemChanged for changes made by code as well, which is why RowChanged looks at
  // fUpdating first.
  connect(fColumnsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
    if (row != nullptr) RowChanged(*row);
  });
  fOkButton->setDefault(true);
  fOkButton->setAutoDefault(true);
  fCancelButton->setAutoDefault(false);
  connect(fOkButton, &QPushButton::clicked, this, [this] { Accept(); });
  connect(fCancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
}

TQelShellColumnSelectionDialog::~TQelShellColumnSelectionDialog() { Clear(); }

std::string TQelShellColumnSelectionDialog::Version() {
  return std::string("TQelShellColumnSelectionDialog V") + kShellControlsVersion;
}

bool TQelShellColumnSelectionDialog::Execute() { return exec() == QDialog::Accepted; }

int TQelShellColumnSelectionDialog::AddCustomColumn(const TShellColumnId& column, const std::string& caption) {
  // Only recorded here; the column gets its row when FillColumns runs at the next showing. The
  // result is its index among the custom columns, so the first one gives 0.
  fCustomColumns.emplace_back(column, caption);
  return static_cast<int>(fCustomColumns.size()) - 1;
}

void TQelShellColumnSelectionDialog::Clear() { fColumnsList->clear(); }

void TQelShellColumnSelectionDialog::Cancel() {
  fSelectedColumns.clear();
  reject();
}

void TQelShellColumnSelectionDialog::Accept() {
  fSelectedColumns.clear();
  fDeselectedColumns.clear();
  if (fMultiSelect) {
    // Goes through the entries and not the rows, so a ticked column hidden by the filter still
    // counts. Both lists keep the order in which the columns were offered.
    for (const auto& entry : fAllColumns)
      (entry.Checked ? fSelectedColumns : fDeselectedColumns).push_back(entry.ColInfo.fShellColumn);
  } else if (const QListWidgetItem* const row = fColumnsList->currentItem(); row != nullptr && row->isSelected()) {
    // Filtering and sorting shift the rows, so the column is found through the stored index, not
    // the row number. Without a selected row the dialog is still accepted, with an empty result.
    fSelectedColumns.push_back(fAllColumns.at(EntryOfRow(*row)).ColInfo.fShellColumn);
  }
  accept();
}

TQelShellFolder TQelShellColumnSelectionDialog::SpecialFolder() const {
  if (!fFolderIdList || fFolderIdList->IsInvalid()) return TQelShellFolder::SF_INVALID;
  return fFolderIdList->SpecialFolder();
}

void TQelShellColumnSelectionDialog::SetSpecialFolder(TQelShellFolder value) {
  // Asking for the folder already set keeps the present list.
  if (value != SpecialFolder()) fFolderIdList = TQelItemIdList::CreateForSpecialFolder(value, true);
}

void TQelShellColumnSelectionDialog::showEvent(QShowEvent* event) {
  // Layout, rows and texts are prepared before the base class handles the event.
  InitializeDialog();
  TQELForm<QDialog>::showEvent(event);
}

void TQelShellColumnSelectionDialog::InitializeDialog() {
  // Sizes below are design values that go through this scaling; the examples here use them
  // unscaled.
  const auto s = [this](int value) { return ScaleValue(*this, value); };
  TShellControlWidgetHelper::ApplyExplorerFont(*this);
  const int clientWidth = s(343);
  const int margin = s(16);
  fPromptLabel->setGeometry(margin, s(21), std::max(s(32), clientWidth - 2 * margin), s(13) + s(4));
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A label at 21 with height
  // 17 ends at 37, so the edit starts at 37 + 1 + 10 = 48.
  fFilterEdit->setGeometry(margin, fPromptLabel->geometry().bottom() + 1 + s(10), clientWidth - 2 * margin,
                           fFilterEdit->sizeHint().height());
  fColumnsList->setGeometry(margin, fFilterEdit->geometry().bottom() + 1 + s(10), clientWidth - 2 * margin, s(335));
  const int listRight = fColumnsList->geometry().right() + 1;
  const int buttonTop = fColumnsList->geometry().bottom() + 1 + s(10);
  // The buttons are set from the list's right edge leftwards: the list ends at 16 + 311 = 327, so
  // Cancel starts at 252 and OK at 167.
  fCancelButton->setGeometry(listRight - s(75), buttonTop, s(75), s(25));
  fOkButton->setGeometry(fCancelButton->x() - s(75) - s(10), buttonTop, s(75), s(25));
  // The height follows from the button row, so this has to come after the buttons are placed.
  setFixedSize(clientWidth, fCancelButton->geometry().bottom() + 1 + s(10));
  setTabOrder(fFilterEdit, fColumnsList);
  setTabOrder(fColumnsList, fOkButton);
  setTabOrder(fOkButton, fCancelButton);
  fFilterEdit->setFocus();

  FillColumns();
  setWindowTitle(QString::fromStdString(fTitle));
  fPromptLabel->setText(QString::fromStdString(fPrompt));
  fOkButton->setText(QString::fromStdString(fCaptionOk));
  fCancelButton->setText(QString::fromStdString(fCaptionCancel));
}

void TQelShellColumnSelectionDialog::AddColumn(const TColumnInfo& info) {
  // The name column starts ticked even when fSelectedColumns does not list it.
  const bool checked =
      info.fShellColumn == TShellColumns::Name() || ColumnDialogContains(fSelectedColumns, info.fShellColumn);
  fAllColumns.push_back({info, checked});
}

void TQelShellColumnSelectionDialog::FillColumns() {
  // The folder whose columns stand for "any folder": the root of the file system.
  if (!fFolderIdList) fFolderIdList = TQelItemIdList::CreateFromPath("/");
  // The rows go before the entries, so that no row is left with an index into a list that has been
  // emptied.
  fColumnsList->clear();
  // Each showing offers the columns afresh, checked as SelectedColumns says
  // (after an earlier OK: as the user chose them then).
  fAllColumns.clear();

  TShellColumnIdArray folderColumns;
  try {
    folderColumns = fProvider->GetColumns(fFolderIdList, true);
  } catch (const EPaneviewError&) {
    // A folder without a column set offers only the other columns.
  }
  for (const auto& column : folderColumns) {
    // Outside the try block above, so an error while reading a single column is passed on to the
    // caller.
    TColumnInfo info = fProvider->GetColumnInfo(fFolderIdList, column);
    // A column without a title would give a blank row, so it is skipped before the handler is
    // asked.
    if (info.fTitle.empty()) continue;
    bool hide = false;
    if (OnColumnsAdd) OnColumnsAdd(*this, column, info.fTitle, hide);
    if (!hide) AddColumn(info);
  }
  for (const auto& [column, caption] : fCustomColumns) {
    TColumnInfo info = TColumnInfo::Create(-1, column);
    info.fTitle = caption;
    AddColumn(info);
  }
  if (OnAdditionalColumnsAdd) {
    TShellColumnId column = TShellColumns::Invalid();
    std::string caption;
    bool finished = false;
    // Calls the handler once per column until it sets finished. The finishing call may still
    // deliver a column: with a valid id and a caption it is added before the loop ends.
    while (!finished) {
      OnAdditionalColumnsAdd(*this, column, caption, finished);
      // The finishing call may have nothing more to add: it leaves the
      // invalid id or no caption, which is no column.
      if (finished && (!column.IsValid() || caption.empty())) break;
      TColumnInfo info = TColumnInfo::Create(-1, column);
      info.fTitle = caption;
      AddColumn(info);
    }
  }
  ApplyFilter(std::string());
  // AddColumn has read the old selection by now and the ticks live in the entries, so both lists
  // can be emptied to take the result of Accept.
  fSelectedColumns.clear();
  fDeselectedColumns.clear();
}

void TQelShellColumnSelectionDialog::ApplyFilter(const std::string& text) {
  const QString filter = QString::fromStdString(text);
  // Only a filter with a dot is also compared with the ids as text: "size" searches the captions
  // alone, "a.b" searches captions and ids.
  const bool byName = filter.contains(QLatin1Char('.'));
  fFilteredColumns.clear();
  // The captions as Qt text once, for the filter and the order below.
  std::vector<QString> titles;
  titles.reserve(fAllColumns.size());
  for (const auto& entry : fAllColumns) titles.push_back(QString::fromStdString(entry.ColInfo.fTitle));
  for (std::size_t i = 0; i < fAllColumns.size(); ++i) {
    const TShellColumnId& column = fAllColumns[i].ColInfo.fShellColumn;
    if (filter.isEmpty() || titles[i].contains(filter, Qt::CaseInsensitive) ||
        (byName && QString::fromStdString(column.ToString()).contains(filter, Qt::CaseInsensitive)))
      fFilteredColumns.push_back(i);
  }
  // Checked columns first in the order they are offered, then the others by
  // caption, case ignored.
  std::ranges::stable_sort(fFilteredColumns, [this, &titles](std::size_t left, std::size_t right) {
    // In single selection no ticks are shown, so they do not affect the order and captions alone
    // decide.
    const bool leftChecked = fMultiSelect && fAllColumns[left].Checked;
    const bool rightChecked = fMultiSelect && fAllColumns[right].Checked;
    // Two ticked entries give false in both directions and so count as equal, which lets the
    // stable sort keep their offered order.
    if (leftChecked || rightChecked) return leftChecked && !rightChecked;
    return QString::compare(titles[left], titles[right], Qt::CaseInsensitive) < 0;
  });

  // While this is set, RowChanged ignores signals, so rebuilding the rows cannot be mistaken for
  // ticks by the user.
  fUpdating = true;
  fColumnsList->setUpdatesEnabled(false);
  fColumnsList->clear();
  for (const std::size_t index : fFilteredColumns) {
    const auto& entry = fAllColumns[index];
    auto* const row = new QListWidgetItem(titles[index]);
    // The index refers to fAllColumns, not to the filtered list, so it stays right whatever the
    // filter and order are.
    row->setData(kColumnDialogEntryRole, static_cast<qulonglong>(index));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (fMultiSelect) {
      flags |= Qt::ItemIsUserCheckable;
      // Taken from the entry, which is how a tick comes back when a changed filter shows its row
      // again.
      row->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // The name column is always shown: its row takes no check change, and
    // no selection either.
    if (entry.ColInfo.fShellColumn == TShellColumns::Name()) flags &= ~(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    row->setFlags(flags);
    // From here the list widget owns the row and deletes it in clear().
    fColumnsList->addItem(row);
  }
  fColumnsList->setUpdatesEnabled(true);
  fUpdating = false;
}

std::size_t TQelShellColumnSelectionDialog::EntryOfRow(const QListWidgetItem& row) const {
  const std::size_t index = row.data(kColumnDialogEntryRole).toULongLong();
  // Refuses an index beyond the present entries, so that callers never reach outside fAllColumns.
  if (index >= fAllColumns.size()) throw std::out_of_range("TQelShellColumnSelectionDialog: row without a column");
  return index;
}

void TQelShellColumnSelectionDialog::RowChanged(QListWidgetItem& row) {
  if (fUpdating || !fMultiSelect) return;
  auto& entry = fAllColumns.at(EntryOfRow(row));
  const bool checked = row.checkState() == Qt::Checked;
  if (entry.ColInfo.fShellColumn == TShellColumns::Name() && !checked) {
    // Setting the mark back raises itemChanged again, and the flag makes that nested call return
    // at once. The entry itself was not touched and stays ticked.
    fUpdating = true;
    row.setCheckState(Qt::Checked);
    fUpdating = false;
    return;
  }
  entry.Checked = checked;
}

}  // namespace qel
