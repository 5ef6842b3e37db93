/*
 * Builds a pop-up around a single list and turns mouse moves over that list into its selection.
 * The constructor puts an event filter on the list's viewport; the filter hands each move to
 * DropdownMouseMove and then lets the event continue on its way.
 */
#include "ui/kit/ListBoxPopup.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/PopupPanel.h"

namespace qel {
namespace {

constexpr int kListBoxPopupWidth = 189;
constexpr int kListBoxPopupHeight = 375;

}  // namespace

TQelListBoxPopup::TQelListBoxPopup(QWidget* parent) : TQelAutoHideForm(parent), fDropdown(new QListWidget(this)) {
  setObjectName("TextHighlightingPopup");
  KeepFocusInOwner(*this);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fDropdown);
  fDropdown->setFocusPolicy(Qt::NoFocus);
  fDropdown->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without tracking, Qt sends move events only while a button is held down.
  fDropdown->setMouseTracking(true);
  fDropdown->viewport()->setMouseTracking(true);
  // Mouse events go to the viewport, not to the list widget itself, so the filter has to sit
  // there.
  fDropdown->viewport()->installEventFilter(this);
  // The pop-up is never the active window: its selection keeps the active
  // look.
  QPalette palette = fDropdown->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  fDropdown->setPalette(palette);
  resize(kListBoxPopupWidth, kListBoxPopupHeight);
}

void TQelListBoxPopup::DropdownMouseMove(int x, int y) {
  const QPoint position(x, y);
  // The remembered position starts at (0, 0), so a first move to exactly that point is ignored
  // too.
  if (position == fOldPosition) return;
  fOldPosition = position;
  QListWidgetItem* const item = fDropdown->itemAt(position);
  if (item == nullptr) {
    fDropdown->setCurrentRow(-1);
    fDropdown->clearSelection();
  } else {
    fDropdown->setCurrentItem(item);
  }
}

bool TQelListBoxPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fDropdown->viewport() && event->type() == QEvent::MouseMove) {
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    DropdownMouseMove(position.x(), position.y());
  }
  return TQelAutoHideForm::eventFilter(watched, event);
}

}  // namespace qel
