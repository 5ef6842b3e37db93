/*
 * Scrolls a panel of child widgets under a column header that moves sideways with it but stays put
 * vertically. The scroll ranges are derived from the edges of the panel's children and the
 * header's total section width, and are recomputed when the viewport, a child or a section changes
 * size. A changed scroll position comes back through scrollContentsBy(), which shifts header and
 * panel to match. Two flags stop these recomputations from re-entering themselves.
 */
#include "ui/filters/HeaderScrollBox.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

namespace qel {

namespace {

// Dynamic property that marks a child as stretched to the panel's width.
constexpr const char* kFollowsPanelWidth = "qelFollowsPanelWidth";

}  // namespace

THeaderScrollBox::THeaderScrollBox(QWidget* parent)
    : QAbstractScrollArea(parent),
      fHeaderModel(new QStandardItemModel(0, 0, this)),
      fHeaderControl(new QHeaderView(Qt::Horizontal, this)),
      fBackgroundPanel(new QWidget(viewport())) {
  setFrameShape(QFrame::StyledPanel);
  // The content follows the thumb while it is dragged.
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);

  fHeaderControl->setModel(fHeaderModel);
  fHeaderControl->setSectionsClickable(false);
  fHeaderControl->setStretchLastSection(false);
  fHeaderControl->setSectionResizeMode(QHeaderView::Interactive);
  fHeaderControl->setDefaultAlignment(Qt::AlignCenter);
  fHeaderControl->setMinimumSectionSize(0);
  fHeaderControl->setFixedHeight(kHeaderHeight);
  // Keeps a strip free above the viewport, where PlaceHeader() puts the header.
  setViewportMargins(0, kHeaderHeight, 0, 0);
  QObject::connect(fHeaderControl, &QHeaderView::sectionResized, this,
                   [this](int section, int, int) { HeaderSectionResize(section); });

  fBackgroundPanel->setAutoFillBackground(false);
  // Lets eventFilter() notice children as they are added, so owners need not register them.
  fBackgroundPanel->installEventFilter(this);
  PlaceHeader();
}

THeaderScrollBox::~THeaderScrollBox() = default;

void THeaderScrollBox::AddHeaderSection(const std::string& caption) {
  const int column = fHeaderModel->columnCount();
  fHeaderModel->insertColumn(column);
  fHeaderModel->setHeaderData(column, Qt::Horizontal, QString::fromStdString(caption), Qt::DisplayRole);
  fHeaderModel->setHeaderData(column, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
}

// Reads the width back from the scroll range. In a viewport 300 wide, a logical width of 500 gives
// a maximum of 200 and reads back as 500; one of 250 gives 0 and reads back as 300.
int THeaderScrollBox::LogicalWidth() const {
  return std::max(viewport()->width(), horizontalScrollBar()->maximum() + viewport()->width());
}

int THeaderScrollBox::LogicalHeight() const {
  return std::max(viewport()->height(), verticalScrollBar()->maximum() + viewport()->height());
}

void THeaderScrollBox::SetLogicalWidth(int value) {
  horizontalScrollBar()->setRange(0, std::max(0, value - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void THeaderScrollBox::SetLogicalHeight(int value) {
  verticalScrollBar()->setRange(0, std::max(0, value - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
}

int THeaderScrollBox::ContentWidth() const {
  int width = 0;
  for (const QObject* object : fBackgroundPanel->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    // Children that follow the panel are left out: they have its width already, so counting them
    // would keep the panel from ever shrinking. isHidden() is about the child itself, so children
    // count even while the box is not shown.
    if (child == nullptr || child->isHidden() || child->property(kFollowsPanelWidth).toBool()) continue;
    width = std::max(width, child->x() + child->width());
  }
  return width;
}

int THeaderScrollBox::ContentHeight() const {
  int height = 0;
  for (const QObject* object : fBackgroundPanel->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    // Children that follow the panel count here, as only their width depends on it.
    if (child == nullptr || child->isHidden()) continue;
    height = std::max(height, child->y() + child->height());
  }
  return height;
}

int THeaderScrollBox::SectionsWidth() const { return fHeaderControl->length(); }

void THeaderScrollBox::SetFollowsPanelWidth(QWidget& child, bool value) { child.setProperty(kFollowsPanelWidth, value); }

void THeaderScrollBox::UpdateScrollRanges() {
  // A new range can show or hide a scroll bar, which resizes the viewport and leads back here.
  if (fIsUpdatingRanges) return;
  fIsUpdatingRanges = true;
  SetLogicalWidth(std::max(ContentWidth(), SectionsWidth()));
  SetLogicalHeight(ContentHeight());
  fIsUpdatingRanges = false;
}

void THeaderScrollBox::UpdateBackgroundPanel() {
  // The panel moves against the scroll position: at 40 across and 15 down it sits at (-40, -15).
  // Its width is left to UpdateHeaderWidth().
  fBackgroundPanel->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  fBackgroundPanel->resize(fBackgroundPanel->width(), std::max(viewport()->height(), ContentHeight()));
}

void THeaderScrollBox::UpdateHeaderWidth() {
  if (fIsUpdatingHeaderControl) return;
  fIsUpdatingHeaderControl = true;
  // The widest of the three wins: viewport 300, content 420 and sections 380 give 420.
  const int width = std::max({viewport()->width(), ContentWidth(), SectionsWidth()});
  fBackgroundPanel->resize(width, fBackgroundPanel->height());
  // Children that follow the panel's width are stretched with it.
  for (QObject* object : fBackgroundPanel->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && child->property(kFollowsPanelWidth).toBool()) child->resize(width, child->height());
  }
  fIsUpdatingHeaderControl = false;
}

void THeaderScrollBox::PlaceHeader() {
  const QRect area = viewport()->geometry();
  // The header belongs to the scroll area, not the viewport, so its place is worked out from the
  // viewport's top edge and its scrolling is done by the offset.
  fHeaderControl->setGeometry(area.left(), area.top() - kHeaderHeight, area.width(), kHeaderHeight);
  fHeaderControl->setOffset(horizontalScrollBar()->value());
  fHeaderControl->raise();
}

void THeaderScrollBox::HeaderControlResize() {
  UpdateHeaderWidth();
  if (OnHeaderControlResize) OnHeaderControlResize(*this);
}

void THeaderScrollBox::HeaderSectionResize(int section) {
  UpdateHeaderWidth();
  UpdateScrollRanges();
  // Called last, so the owner finds the panel and ranges already fitted to the new section width.
  if (OnHeaderSectionResize) OnHeaderSectionResize(*this, section);
}

void THeaderScrollBox::scrollContentsBy(int dx, int dy) {
  // The deltas only tell which axis moved; positions are taken from the scroll bars. Both
  // callbacks run before the panel is moved.
  if (dx != 0) {
    fHeaderControl->setOffset(horizontalScrollBar()->value());
    if (OnHorzScroll) OnHorzScroll(*this, horizontalScrollBar()->value());
  }
  if (dy != 0 && OnVertScroll) OnVertScroll(*this, verticalScrollBar()->value());
  UpdateBackgroundPanel();
  fHeaderControl->raise();
}

void THeaderScrollBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  PlaceHeader();
  // Ranges come before the panel: a larger viewport can lower the maximum, say from 200 to 150,
  // and pull the scroll position back with it.
  UpdateScrollRanges();
  UpdateBackgroundPanel();
  HeaderControlResize();
}

bool THeaderScrollBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // The base call below passes the resize on to resizeEvent(), so header and ranges are fitted
    // beforehand.
    PlaceHeader();
    UpdateScrollRanges();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool THeaderScrollBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fBackgroundPanel) {
    if (event->type() == QEvent::ChildAdded) {
      auto* child = static_cast<QChildEvent*>(event)->child();
      // The child may still be under construction, so it is only watched here; its later show,
      // move or resize updates the ranges.
      if (child->isWidgetType()) child->installEventFilter(this);
    }
    if (event->type() == QEvent::ChildRemoved) UpdateScrollRanges();
  } else if (watched->parent() == fBackgroundPanel &&
             (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
              event->type() == QEvent::Hide)) {
    UpdateScrollRanges();
    UpdateBackgroundPanel();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace qel
