/*
 * A tab widget with a tab bar that measures and paints its tabs itself. The control holds the
 * colour, the picture list and the loading flag, while each page's highlight and image index live
 * in the tab bar's own data for that tab. The bar asks the control for these both when measuring
 * and when painting, so the two must follow the same rules. Setters store a value and ask for a
 * repaint; page changes by code or by click meet in NotifyChange.
 */
#include "ui/kit/PageControl.h"

#include <QtCore/QVariantMap>
#include <QtGui/QPainter>

#include "options/common/ColorHelper.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

namespace {

constexpr std::uint8_t kInactiveTabDarkening = 41;
constexpr int kTabCaptionLeft = 8;
constexpr int kTabImageLeft = 5;
constexpr int kTabBlockTop = 2;
constexpr const char* kHighlightedKey = "highlighted";
constexpr const char* kImageIndexKey = "imageIndex";

enum class TTabSide { Top, Bottom, Left, Right };

TTabSide SideOf(const QTabBar::Shape shape) {
  switch (shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth: return TTabSide::Bottom;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: return TTabSide::Left;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: return TTabSide::Right;
    default: return TTabSide::Top;
  }
}

// Both per-page settings share the tab's single data slot as a map. A tab with nothing stored
// gives an empty map.
QVariantMap TabData(const QTabBar& bar, const int index) { return bar.tabData(index).toMap(); }

}  // namespace

// --- the tab bar ---

TQelTabBar::TQelTabBar(TQelPageControl& pageControl) : QTabBar(&pageControl), fPageControl(pageControl) {
  setDrawBase(false);
}

QSize TQelTabBar::tabSizeHint(const int index) const {
  const QSize size = QTabBar::tabSizeHint(index);
  QFont captionFont = font();
  captionFont.setBold(fPageControl.PageHighlighted(index));
  // With a 40-pixel caption and a 16-pixel picture: 40 + 2 * 8 + 16 + 2 = 74. The font is the one
  // DrawTab uses, since bold text needs more room.
  int width = QFontMetrics(captionFont).horizontalAdvance(tabText(index)) + 2 * kTabCaptionLeft;
  const TCustomImageList* images = fPageControl.Images();
  if (images != nullptr && fPageControl.PageImageIndex(index) > 0) width += images->Width() + 2;
  const int height = QFontMetrics(captionFont).height() + 2 * kTabCaptionLeft;
  // The caption is never turned, so tabs at the sides are as wide as it too.
  const bool horizontal = SideOf(shape()) == TTabSide::Top || SideOf(shape()) == TTabSide::Bottom;
  // Qt's hint for side tabs assumes a turned caption, so it is not used here; above and below it
  // serves as a minimum.
  if (!horizontal) return {width, height};
  return {std::max(size.width(), width), std::max(size.height(), height)};
}

void TQelTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    DrawTab(painter, i, tabRect(i), i == currentIndex());
  }
}

void TQelTabBar::DrawTab(QPainter& painter, const int index, const QRect& r, const bool active) const {
  const TTabSide side = SideOf(shape());
  switch (side) {
    case TTabSide::Top:
      // The block starts 2 pixels below the tab's top, which leaves a strip above it unpainted.
      painter.drawPixmap(r.left(), r.top() + kTabBlockTop, fPageControl.GetTabAsBitmap(r.width(), r.height(), active));
      break;
    case TTabSide::Bottom:
      if (active) painter.fillRect(r, Qt::white);
      break;
    case TTabSide::Left: {
      // The block is made lying down (the tab's height by its width) and
      // turned a quarter to the left about the tab's centre, so it covers
      // the tab.
      const QPixmap block = fPageControl.GetTabAsBitmap(r.height(), r.width(), active);
      painter.save();
      painter.translate(QRectF(r).center());
      painter.rotate(-90);
      // A tab 30 wide and 80 high gets an 80 by 30 block drawn from (-40, -15) around the centre;
      // the quarter turn makes it 30 by 80. The restore below keeps the caption upright.
      painter.drawPixmap(QPointF(-r.height() / 2.0, -r.width() / 2.0), block);
      painter.restore();
      break;
    }
    case TTabSide::Right: break;
  }

  QFont captionFont = font();
  captionFont.setBold(fPageControl.PageHighlighted(index));
  painter.setFont(captionFont);
  const QFontMetrics metrics(captionFont);
  int captionLeft = r.left() + kTabCaptionLeft;
  const TCustomImageList* images = fPageControl.Images();
  // The same condition as in tabSizeHint: if they differed, a picture would take room that was
  // never reserved. Picture 0 is never drawn.
  if (const int imageIndex = fPageControl.PageImageIndex(index); images != nullptr && imageIndex > 0) {
    const QPixmap image = images->GetPixmap(imageIndex, true);
    painter.drawPixmap(r.left() + kTabImageLeft, r.top() + kTabBlockTop + (r.height() - images->Height()) / 2, image);
    // With a 16-pixel picture the caption starts at 8 + 16 + 2 = 26, clear of the picture, which
    // spans 5 to 21.
    captionLeft += images->Width() + 2;
  }
  painter.setPen(palette().color(isTabEnabled(index) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const QRect captionRect(QPoint(captionLeft, r.top() + kTabBlockTop + (r.height() - metrics.height()) / 2),
                          r.bottomRight());
  painter.drawText(captionRect, Qt::TextSingleLine, tabText(index));
}

// --- the page control ---

TQelPageControl::TQelPageControl(QWidget* parent) : QTabWidget(parent) {
  fTabBar = new TQelTabBar(*this);
  // Qt wants the bar replaced before any page is added, hence in the constructor.
  setTabBar(fTabBar);
  setAutoFillBackground(false);
  connect(this, &QTabWidget::currentChanged, this, [this] { NotifyChange(); });
}

void TQelPageControl::NotifyChange() {
  // A change made while loading is dropped, not reported later. The second test matters because
  // calling an empty std::function throws.
  if (fLoading || !OnChange) return;
  OnChange(*this);
}

void TQelPageControl::SetActivePageIndex(const int value) {
  // QTabWidget signals only a real change, so the same index fires nothing.
  setCurrentIndex(value);
}

void TQelPageControl::SetActivePage(QWidget* value) {
  // Null and widgets that are not pages of this control are ignored.
  if (value != nullptr && indexOf(value) >= 0) setCurrentWidget(value);
}

void TQelPageControl::SetTextOrientation(const TTextDirection value) {
  fTextOrientation = value;
  fTabBar->update();
}

TColor TQelPageControl::Color() const { return fColor; }

void TQelPageControl::SetColor(const TColor value) {
  fColor = value;
  fTabBar->update();
}

void TQelPageControl::SetPageHighlighted(const int index, const bool highlighted) {
  // The map is read, changed and written back whole, so the page's image index survives;
  // SetPageImageIndex keeps the highlight in the same way.
  QVariantMap data = TabData(*fTabBar, index);
  data[kHighlightedKey] = highlighted;
  fTabBar->setTabData(index, data);
  fTabBar->updateGeometry();
  fTabBar->update();
}

bool TQelPageControl::PageHighlighted(const int index) const {
  return TabData(*fTabBar, index).value(kHighlightedKey).toBool();
}

void TQelPageControl::SetPageImageIndex(const int index, const int imageIndex) {
  QVariantMap data = TabData(*fTabBar, index);
  data[kImageIndexKey] = imageIndex;
  fTabBar->setTabData(index, data);
  fTabBar->updateGeometry();
  fTabBar->update();
}

int TQelPageControl::PageImageIndex(const int index) const {
  // A page without an index gives -1, which the bar treats as no picture.
  return TabData(*fTabBar, index).value(kImageIndexKey, -1).toInt();
}

void TQelPageControl::SetImages(const TCustomImageList* images) {
  // The list is borrowed: it must live for as long as tabs are measured or painted with it, or be
  // replaced with null first.
  fImages = images;
  fTabBar->updateGeometry();
  fTabBar->update();
}

QPixmap TQelPageControl::GetTabAsBitmap(const int pWidth, const int pHeight, const bool pActive) const {
  // At least 1 by 1, because a pixmap with a zero side is null and could not be filled.
  QPixmap block(std::max(pWidth, 1), std::max(pHeight, 1));
  // A system colour as this control's palette shows it.
  const TColor base = SystemColorFromPalette(fColor, palette());
  // The system colour has to be resolved first, as its value holds an index and not channels to
  // subtract from. A channel of 160 becomes 119 on an inactive tab.
  const TColor color = pActive ? base
                               : TColorHelper::DecreaseRgbValues(base, kInactiveTabDarkening, kInactiveTabDarkening,
                                                                 kInactiveTabDarkening);
  block.fill(ToQColor(color));
  return block;
}

}  // namespace qel
