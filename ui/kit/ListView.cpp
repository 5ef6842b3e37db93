/*
 * Implements a flat list with columns on top of a tree view: adding rows, sorting, hiding columns
 * through a header menu, tool tips for cut-off texts and a message for an empty list. A header
 * click goes through ColumnClick to the sort setters, which call Resort if automatic sorting is
 * on, and the rows are finally ordered by CustomSort with the stored compare function. Throughout,
 * a column width of 0 stands for a hidden column. The widths last seen are kept by column ID, so
 * that a hidden column can come back at its old size.
 */
#include "ui/kit/ListView.h"

#include <algorithm>

#include <QtCore/QMetaObject>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include "core/registry/RegIniFile.h"
#include "core/text/FormatSettings.h"
#include "ui/kit/WaitCursor.h"

namespace qel {

TListViewEx::TListViewEx(QWidget* parent) : QTreeView(parent), fModel(new TListViewExModel(this)) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setModel(fModel);
  // The list sorts itself on a header click; the view's own sorting would
  // order by display texts only.
  setSortingEnabled(false);
  QHeaderView& columns = *header();
  columns.setSectionsClickable(true);
  columns.setStretchLastSection(false);
  // A width the user or the settings give is kept, however narrow.
  columns.setMinimumSectionSize(1);
  // The header has a menu of its own, so a right click on it never opens the list's.
  columns.setContextMenuPolicy(Qt::CustomContextMenu);
  // Set from the start, so CustomSort has a function to call even when it is handed an empty one.
  fCurrentSortProc = [this](const TListViewItem& a, const TListViewItem& b, int data) {
    return DefaultCompare(a, b, data);
  };
  connect(&columns, &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
  connect(&columns, &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& position) { (void)ShowColumnMenu(header()->mapToGlobal(position)); });
  // Runs for widths changed by code as well as for those the user drags.
  connect(&columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (OnColumnResize) OnColumnResize(*this, column, width);
  });
  // The settings are read once the owner has added the columns and named the list.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is read when the event loop delivers this call, not when the list is built, so
        // the owner can still set it after construction. If the list is destroyed first, Qt drops
        // the call.
        if (fAutoSaveSettings) LoadSettings();
      },
      Qt::QueuedConnection);
}

TListViewEx::~TListViewEx() {
  if (!fAutoSaveSettings) return;
  // An exception that left the destructor would end the program.
  try {
    SaveSettings();
  } catch (const std::exception&) {
    // The list goes anyway; a registry that cannot be written loses only
    // the widths and the sort state of this run.
  }
}

int TListViewEx::AddColumn(std::string caption, int width) {
  // The model must have the column first, since the header section that gets the width exists only
  // then.
  const int index = fModel->AddColumn(std::move(caption));
  SetColumnWidth(index, width);
  return index;
}

int TListViewEx::ColumnWidth(int index) const {
  return header()->isSectionHidden(index) ? 0 : header()->sectionSize(index);
}

void TListViewEx::SetColumnWidth(int index, int width) {
  // Zero or less hides the column and sets no new size; any other width shows it and then applies
  // the size.
  header()->setSectionHidden(index, width <= 0);
  if (width > 0) header()->resizeSection(index, width);
}

int TListViewEx::Add(const std::string& caption, bool checked) {
  // Without duplicates, a caption already in the list keeps its row and only takes the new check
  // state: adding "a" checked and then "a" unchecked leaves one unchecked row, and both calls
  // return the same index.
  int row = fAllowDuplicates ? -1 : fModel->FindCaption(caption);
  if (row < 0) row = fModel->Add({caption, {}, false});
  fModel->SetChecked(row, checked);
  return row;
}

void TListViewEx::Add(const std::vector<std::string>& captions, bool checked) {
  for (const auto& caption : captions) (void)Add(caption, checked);
}

void TListViewEx::CheckAll() {
  for (int row = 0; row < fModel->Count(); ++row) fModel->SetChecked(row, true);
}

void TListViewEx::UncheckAll() {
  for (int row = 0; row < fModel->Count(); ++row) fModel->SetChecked(row, false);
}

void TListViewEx::SetSortDirection(TSortDirection value) {
  if (value == fSortDirection) return;
  fSortDirection = value;
  UpdateSortArrow();
  // Changing to sdNone removes the arrow but leaves the rows in their present order.
  if (value != TSortDirection::sdNone && fAutoResort) Resort();
}

void TListViewEx::SetSortColumn(int value) {
  if (value == fSortColumn) return;
  fSortColumn = value;
  UpdateSortArrow();
  // A column outside the model's range is stored and hides the arrow, but starts no sort.
  if (value >= 0 && value < fModel->ColumnCount() && fSortDirection != TSortDirection::sdNone && fAutoResort)
    Resort();
}

void TListViewEx::Resort() {
  // With OnCompare set, DefaultCompare is installed again and replaces any function given to
  // CustomSort earlier. Without it, the empty function makes CustomSort reuse the one last
  // installed.
  if (OnCompare)
    CustomSort([this](const TListViewItem& a, const TListViewItem& b, int data) { return DefaultCompare(a, b, data); },
               fSortColumn);
  else
    CustomSort({}, fSortColumn);
}

void TListViewEx::CustomSort(TSortProc sortProc, int data) {
  // The function is kept for later sorts, whereas data is passed on for this sort only.
  if (sortProc) fCurrentSortProc = std::move(sortProc);
  fModel->Sort([&](const TListViewItem& a, const TListViewItem& b) { return fCurrentSortProc(a, b, data); });
}

int TListViewEx::DefaultCompare(const TListViewItem& a, const TListViewItem& b, int data) const {
  const int result = OnCompare ? OnCompare(a, b, data)
                               : CompareListTexts(a.ColumnText(data), b.ColumnText(data), TFormatSettings::Current());
  // The sign is turned for OnCompare's result as well, so a handler compares as if ascending. A
  // function given to CustomSort has to deal with the direction itself.
  return fSortDirection == TSortDirection::sdDescending ? -result : result;
}

void TListViewEx::ColumnClick(int column) {
  // Worked out before the setters change either value. Clicking the same column repeatedly gives
  // ascending, descending, ascending; a different column starts ascending.
  const bool reverse = fSortDirection == TSortDirection::sdAscending && column == fSortColumn;
  SetSortDirection(reverse ? TSortDirection::sdDescending : TSortDirection::sdAscending);
  {
    const auto cursor = TQelWaitCursor::CreateAndApply();
    if (OnColumnClick) OnColumnClick(column);
    // Returns early if the column is the same; in that case the change of direction above has
    // already sorted the rows.
    SetSortColumn(column);
  }
  // The header turns its arrow round by itself on a click; ours holds.
  UpdateSortArrow();
}

void TListViewEx::UpdateSortArrow() {
  QHeaderView& columns = *header();
  const bool shown =
      fSortColumn >= 0 && fSortColumn < fModel->ColumnCount() && fSortDirection != TSortDirection::sdNone;
  columns.setSortIndicatorShown(shown);
  if (shown)
    columns.setSortIndicator(fSortColumn, fSortDirection == TSortDirection::sdAscending ? Qt::AscendingOrder
                                                                                       : Qt::DescendingOrder);
}

QMenu& TListViewEx::ShowColumnMenu(const QPoint& globalPosition) {
  if (fColumnHeaderMenu) fColumnHeaderMenu->deleteLater();
  fColumnHeaderMenu = new QMenu(this);
  fColumnHeaderMenu->setObjectName(QStringLiteral("ColumnHeaderMenu"));
  for (int index = 0; index < fModel->ColumnCount(); ++index) {
    const TListViewColumn& column = fModel->Column(index);
    const int width = ColumnWidth(index);
    // Only visible columns are recorded, so a hidden one keeps its earlier entry: hidden at 120
    // pixels, it returns at 120.
    if (width != 0) fColumnsWidth[column.ID] = {width, true};
    QAction* const entry = fColumnHeaderMenu->addAction(QString::fromStdString(column.Caption));
    entry->setCheckable(true);
    entry->setChecked(width != 0);
    // The ID, not the index, is stored, and ColumnMenuClick looks the column up again when the
    // entry fires.
    entry->setData(column.ID);
    connect(entry, &QAction::triggered, this, [this, entry] { ColumnMenuClick(*entry); });
  }
  // Returns at once without waiting for a choice, so the menu must outlive this call; the choice
  // arrives through the triggered signal.
  fColumnHeaderMenu->popup(globalPosition);
  return *fColumnHeaderMenu;
}

void TListViewEx::ColumnMenuClick(const QAction& entry) {
  const int id = entry.data().toInt();
  const int index = fModel->ColumnOfId(id);
  if (index < 0) return;
  const auto remembered = fColumnsWidth.find(id);
  // Decided by the column, not by the entry's mark, which the menu has
  // already turned round when the entry fires.
  if (ColumnWidth(index) != 0) {
    SetColumnWidth(index, 0);
    if (remembered != fColumnsWidth.end()) remembered->second.Visible = false;
    return;
  }
  int width = 0;
  if (remembered != fColumnsWidth.end()) {
    width = remembered->second.Width;
    remembered->second.Visible = true;
  } else {
    const QString caption = QString::fromStdString(fModel->Column(index).Caption);
    // A column with no recorded width gets room for its caption: a text of 40 pixels with header
    // margins of 4 gives 48.
    width = header()->fontMetrics().horizontalAdvance(caption) +
            2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
  }
  // At least 1, because SetColumnWidth would take 0 as a request to hide.
  SetColumnWidth(index, std::max(width, 1));
}

bool TListViewEx::IsColumnVisible(int columnId) const {
  const auto found = fColumnsWidth.find(columnId);
  // Answers from the recorded entries, not from the header; a column without an entry counts as
  // visible.
  return found == fColumnsWidth.end() || found->second.Visible;
}

void TListViewEx::SetEmptyListMessage(std::string value) {
  fEmptyListMessage = std::move(value);
  viewport()->update();
}

QString TListViewEx::LongLineToolTip(const QModelIndex& cell) const {
  if (!fShowLongLineToolTip || !cell.isValid()) return {};
  const QString text = cell.data(Qt::DisplayRole).toString();
  // The room the delegate leaves the text: the cell less the check box and
  // the text margins on both sides.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // For a cell 100 wide and a margin of 3, the room is 94; a check box 13 wide takes 13 + 6 more
  // and leaves 75. A text of 76 then gets a tip, one of 75 does not.
  int room = visualRect(cell).width() - 2 * margin;
  if (cell.data(Qt::CheckStateRole).isValid())
    room -= style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin;
  return fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

bool TListViewEx::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
  const auto& help = static_cast<const QHelpEvent&>(*event);
  const QString text = LongLineToolTip(indexAt(help.pos()));
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help.globalPos(), text, viewport(), visualRect(indexAt(help.pos())));
  // The event counts as handled even when no tip is shown, so the base class never adds one of its
  // own.
  return true;
}

void TListViewEx::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // The base class has painted by now, so the message is drawn on top of its background.
  if (fModel->Count() > 0 || fEmptyListMessage.empty()) return;
  // The viewport starts below the header, so the message never covers it.
  QPainter painter(viewport());
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  const QRect area(5, 0, viewport()->width() - 10, viewport()->height());
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(fEmptyListMessage));
}

}  // namespace qel
