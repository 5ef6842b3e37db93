/*
 * Lays items out from left to right, wraps at the width, and offers a panel whose controls can be
 * reordered. DoLayout serves both measuring and placing, so the height reported by heightForWidth
 * agrees with what setGeometry uses. The order of fItems is the flow order, on which MoveItem, the
 * panel and the helper's readers work. The layout owns its items until takeAt hands one to the
 * caller.
 */
#include "ui/kit/FlowLayout.h"

#include <algorithm>

#include <QtWidgets/QWidget>

#include "core/Exceptions.h"

namespace qel {

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout() {
  for (QLayoutItem* item : fItems) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { fItems.push_back(item); }

int TFlowLayout::count() const { return static_cast<int>(fItems.size()); }

QLayoutItem* TFlowLayout::itemAt(const int index) const {
  // Qt walks a layout by rising index until it gets nullptr, so an index past the end must be
  // answered that way.
  return index >= 0 && index < count() ? fItems[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(const int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = fItems[static_cast<std::size_t>(index)];
  fItems.erase(fItems.begin() + index);
  return item;
}

// The target place counts after the removal: moving 0 to 2 in A B C D gives B C A D.
void TFlowLayout::MoveItem(const int from, const int to) {
  if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
  QLayoutItem* item = fItems[static_cast<std::size_t>(from)];
  fItems.erase(fItems.begin() + from);
  fItems.insert(fItems.begin() + to, item);
  // Makes Qt lay the items out again; it does not notice a changed order by itself.
  invalidate();
}

Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(const int width) const { return DoLayout(QRect(0, 0, width, 0), true); }

// Takes the largest width and the largest height among the items: a row can break between any two,
// so no more width is required.
QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : fItems) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const {
  // One row of everything.
  int width = 0;
  int height = 0;
  // spacing() can be negative when no single value applies; that counts as no gap.
  const int gap = spacing() < 0 ? 0 : spacing();
  for (const QLayoutItem* item : fItems) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += (width > 0 ? gap : 0) + hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  (void)DoLayout(rect, false);
}

int TFlowLayout::DoLayout(const QRect& rect, const bool testOnly) const {
  const QMargins margins = contentsMargins();
  const QRect area = rect.marginsRemoved(margins);
  const int gap = spacing() < 0 ? 0 : spacing();
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : fItems) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // QRect::right() is the last column inside, hence the + 1: in an area from 0 with width 100,
    // an item 40 wide at x = 60 still fits. The first item of a row is placed even when it is too
    // wide, as wrapping it would only leave an empty row.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap;
      rowHeight = 0;
    }
    if (!testOnly) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap;
    rowHeight = std::max(rowHeight, hint.height());
  }
  // Measured from the top of rect with both margins included; without items the result is the two
  // margins alone.
  return y + rowHeight - rect.y() + margins.bottom();
}

// --- the panel ---

TFlowPanel::TFlowPanel(QWidget* parent) : QFrame(parent), fLayout(new TFlowLayout(this)) {}

void TFlowPanel::AddControl(QWidget* control) {
  if (control == nullptr) return;
  fLayout->addWidget(control);
}

void TFlowPanel::SetControlIndex(QWidget* control, const int index) {
  const int from = fLayout->indexOf(control);
  // A widget outside this layout is found at -1 and left alone. Past this check there is at least
  // one item, so the clamp has a valid range.
  if (from < 0) return;
  fLayout->MoveItem(from, std::clamp(index, 0, fLayout->count() - 1));
}

std::vector<QWidget*> TFlowPanelHelper::GetControlsInOrder(const TFlowPanel& panel) {
  std::vector<QWidget*> controls;
  const TFlowLayout& layout = panel.FlowLayout();
  // Items without a widget, such as spacers, are skipped, so a position among the controls can be
  // lower than the layout index.
  for (int i = 0; i < layout.count(); ++i)
    if (QWidget* widget = layout.itemAt(i)->widget()) controls.push_back(widget);
  return controls;
}

QWidget* TFlowPanelHelper::GetFlowControl(const TFlowPanel& panel, const int index) {
  if (index < 0) throw EInvalidArgumentValue("A flow position cannot be negative: " + std::to_string(index));
  const std::vector<QWidget*> controls = GetControlsInOrder(panel);
  return static_cast<std::size_t>(index) < controls.size() ? controls[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace qel
