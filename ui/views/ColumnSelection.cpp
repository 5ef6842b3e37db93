/*
 * Builds and runs a modal check list of columns. Registered columns become searcher entries that
 * carry a copy of the column, its type and a heading, and each registration sorts the whole list
 * again. Ticks write through to the copied columns, which GetColumns hands back in list order.
 * Columns therefore have to be registered before ShowModal, and the result read after it.
 * ShowModal blocks in a local event loop until the form hides, then turns the form's modal result
 * into one of two codes.
 */
#include "ui/views/ColumnSelection.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "columns/ShellColumnCategorizer.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

std::string CurrentlyVisibleCategory() { return Translate("Currently visible"); }

// Ends a local event loop when the watched window is hidden (OK, Cancel,
// Escape or the title bar's close button).
class THideWatcher final : public QObject {
 public:
  explicit THideWatcher(QEventLoop& loop) : fLoop(loop) {}

 protected:
  // The base class result is passed on, so the filter only observes and the form still handles its
  // own Hide event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) fLoop.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& fLoop;
};

}  // namespace

// --- TColumnInfoSearchBoxItem ---

TColumnInfoSearchBoxItem::TColumnInfoSearchBoxItem(TCanonicalColumnInfo columnInfo, TColumnType columnType)
    : fColumnInfo(std::move(columnInfo)), fColumnType(std::move(columnType)) {}

// The base class holds the tick and fColumnInfo the visibility that GetColumns reports. Both are
// set here, whereas Execute changes only the second.
void TColumnInfoSearchBoxItem::SetChecked(bool value) {
  TBaseActionSearcherItem::SetChecked(value);
  fColumnInfo.Visible = value;
}

std::string TColumnInfoSearchBoxItem::GetCategory() const {
  // "-" marks a heading not yet computed. An empty string can't serve, since it is a valid answer
  // meaning that the column gets no heading.
  if (fCategory == "-") fCategory = ComputeCategory();
  return fCategory;
}

std::string TColumnInfoSearchBoxItem::ComputeCategory() const {
  // The tick is tested before the type, so a visible shell column without a group still gets a
  // heading and isn't dropped at registration.
  if (GetChecked()) return CurrentlyVisibleCategory();
  if (fColumnType.ID == ShellColumnTypeId) return TShellColumnCategorizer::ByShellGroup(fColumnInfo, fColumnType);
  return fColumnType.Caption;
}

std::string TColumnInfoSearchBoxItem::GetHint() const {
  if (fColumnType.Hint.empty()) return {};
  return FormatPlaceholders(fColumnType.Hint, fColumnInfo.Caption);
}

bool TColumnInfoSearchBoxItem::IsExpandedByDefault() const { return GetCategory() == CurrentlyVisibleCategory(); }

QIcon TColumnInfoSearchBoxItem::GetImage(TImageKind /*kind*/, int /*size*/) const { return {}; }

// --- TColumnInfoSearcher ---

void TColumnInfoSearcher::RegisterColumnType(const TGUID& columnType) {
  // Seeding both fixed types keeps the insertion before the last element valid. Registering shell,
  // own and then a statistics type gives own, statistics, shell, with ranks 0, 1 and 2.
  if (fColTypes.empty()) fColTypes = {CustomColumnTypeId, ShellColumnTypeId};
  // Every further type goes just before the last, the shell type.
  if (std::find(fColTypes.begin(), fColTypes.end(), columnType) == fColTypes.end())
    fColTypes.insert(fColTypes.end() - 1, columnType);
}

// An unknown type would rank behind all others; RegisterColumns avoids that by registering the
// type before it sorts.
std::size_t TColumnInfoSearcher::RankOf(const TGUID& columnType) const {
  return static_cast<std::size_t>(std::find(fColTypes.begin(), fColTypes.end(), columnType) - fColTypes.begin());
}

void TColumnInfoSearcher::RegisterColumns(const TColumnInfoArray& columns, const TColumnType& columnType) {
  RegisterColumnType(columnType.ID);
  auto& items = MutableItems();
  for (const TCanonicalColumnInfo& column : columns) {
    if (column.Caption.empty()) continue;
    auto item = New<TColumnInfoSearchBoxItem>(column, columnType);
    // Has to precede GetCategory, which caches a heading that depends on the tick.
    item->SetChecked(column.Visible);
    // Asked now, so that the heading reflects the state the dialog opened with.
    if (item->GetCategory().empty()) continue;
    items.push_back(std::move(item));
  }
  const auto before = [this](const std::shared_ptr<IActionSearcherItem>& a,
                             const std::shared_ptr<IActionSearcherItem>& b) {
    if (a->GetChecked() != b->GetChecked()) return a->GetChecked();
    const auto& left = dynamic_cast<const TColumnInfoSearchBoxItem&>(*a);
    const auto& right = dynamic_cast<const TColumnInfoSearchBoxItem&>(*b);
    const std::size_t leftRank = RankOf(left.ColumnType().ID);
    const std::size_t rightRank = RankOf(right.ColumnType().ID);
    if (leftRank != rightRank) return leftRank < rightRank;
    // Ticked entries of one type normally share a heading, so they compare equal here and stay in
    // registration order.
    return CompareTextAscii(a->GetCategory(), b->GetCategory()) < 0;
  };
  // Stable, so that entries of one heading keep the catalogue's order.
  std::stable_sort(items.begin(), items.end(), before);
}

TColumnInfoArray TColumnInfoSearcher::GetColumns() const {
  TColumnInfoArray result;
  result.reserve(Items().size());
  for (const auto& item : Items()) result.push_back(dynamic_cast<const TColumnInfoSearchBoxItem&>(*item).ColumnInfo());
  return result;
}

// --- TColumnSelectionDialog ---

TColumnSelectionDialog::TColumnSelectionDialog(QWidget* owner)
    : fSelectionDialog(std::make_unique<TQelActionSearcherResultsForm>(owner)) {
  auto& form = *fSelectionDialog;
  form.setWindowTitle(QString::fromStdString(Translate("Select visible columns")));
  form.SetMode(TActionSearcherMode::SelectionList);
  form.SearchInputEdit().setPlaceholderText(QString::fromStdString(Translate("Search for columns")));
  form.SearchInputEdit().setToolTip(form.SearchInputEdit().placeholderText());
  form.ResultList().SetEmptyListMessage(Translate("No column found that matches your search"));
  form.SetShowCheckboxes(true);
  // Without an owner the form keeps the searcher, as it does its first one.
  auto* searcher = new TColumnInfoSearcher(owner != nullptr ? static_cast<QObject*>(owner) : &form);
  form.SetActionSearcher(searcher);
  fSearcher = searcher;
}

// The searcher goes first: an owner that outlives the dialog would keep it.
TColumnSelectionDialog::~TColumnSelectionDialog() { delete fSearcher.data(); }

void TColumnSelectionDialog::RegisterColumns(const TColumnInfoArray& columns, const TColumnType& columnType) {
  if (fSearcher) fSearcher->RegisterColumns(columns, columnType);
}

int TColumnSelectionDialog::ShowModal(QWidget* /*owner*/) {
  auto& form = *fSelectionDialog;
  // Clears the answer of an earlier run, so a form closed without a button can't return a stale
  // mrOk.
  form.SetModalResult(TPopupResult::mrNone);
  // The size has to be settled before the centring below, which uses the form's rectangle.
  form.adjustSize();
  const QWidget* const parent = form.parentWidget() ? form.parentWidget()->window() : QApplication::activeWindow();
  QRect area;
  if (parent && parent != &form) {
    area = parent->frameGeometry();
  } else if (const QScreen* screen = QApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // For an area of 1000 by 800 at the origin and a form of 400 by 300, the centres are (499, 399)
  // and (199, 149), so the form moves to (300, 250). With neither a parent nor a screen the area
  // stays invalid and the form isn't moved.
  if (area.isValid()) form.move(area.center() - form.rect().center());
  // Set before show, because Qt doesn't apply a modality change to a window that is already
  // visible.
  form.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  THideWatcher watcher(loop);
  form.installEventFilter(&watcher);
  form.show();
  // If the form was hidden again during show, the quit has already passed without effect and exec
  // would wait for a Hide that never comes.
  if (form.isVisible()) loop.exec();
  form.removeEventFilter(&watcher);
  // Any result but mrOk counts as cancel. The ticks aren't rolled back, so callers must check this
  // code before using GetColumns.
  return form.ModalResult() == TPopupResult::mrOk ? kColumnDialogOk : kColumnDialogCancel;
}

// The QPointer turns null if the searcher's owner destroys it first; the answer is then an empty
// list.
TColumnInfoArray TColumnSelectionDialog::GetColumns() const { return fSearcher ? fSearcher->GetColumns() : TColumnInfoArray{}; }

}  // namespace qel
