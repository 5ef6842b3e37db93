// Icons and thumbnails of the base shell list: sizes, spacing, the work
// items that resolve them off the GUI thread and the fitting of thumbnails.
#include <algorithm>
#include <utility>

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "core/Core.h"
#include "core/logging/DebugLog.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/Thumbnail.h"
#include "shell/WorkItemThumbnail.h"
#include "shell/WorkItemViewers.h"
#include "shell/WorkItems.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

// The picture is never scaled here: it is drawn at its own size, centred and standing on the
// bottom edge, and the painter clips what falls outside the box. A 20 x 10 picture in a 40 x 30
// box lands at (10, 20). A null picture or an empty box gives a null image, which callers have to
// test for.
QImage FitThumbnail(const QImage& bitmap, const QSize box, const QColor& background, const TColor borderColor) {
  if (bitmap.isNull() || box.isEmpty()) return {};
  QImage result(box, QImage::Format_ARGB32_Premultiplied);
  result.fill(background);
  QPainter painter(&result);
  // Integer division towards zero: a surplus of one column goes to the right.
  const int x = (box.width() - bitmap.width()) / 2;
  // Negative for a picture taller than the box: 50 rows in a box of 30 give -20, so the top 20
  // rows are cut off and the bottom stays.
  const int y = box.height() - bitmap.height();
  painter.drawImage(QPoint(x, y), bitmap);
  if (borderColor != clNone) {
    painter.setPen(ToQColor(borderColor));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen paints one column and one row beyond the rectangle's size, so the rectangle
    // is made one smaller each way; otherwise the right and bottom lines would fall outside the
    // image.
    painter.drawRect(QRect(QPoint(0, 0), box).adjusted(0, 0, -1, -1));
  }
  return result;
}

// The view as the receiver of icon and thumbnail work items; the work items
// hold it weakly, so results for a view that is gone are dropped.
class TShellListIconLink final : public IIconViewer, public IThumbnailViewer {
 public:
  explicit TShellListIconLink(TQelBaseShellListView& view) : fView(view) {}
  void SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) override {
    // The item is looked up by tag on delivery because it may have left the list while the work
    // was queued; a result whose tag is no longer known is dropped.
    if (auto* item = fView.ItemOfTag(tag))
      fView.SetItemIcon(index, iconType == TQelIconType::itOverlay ? 1 : 0, *item);
  }
  void SetThumbnailBitmap(QImage bitmap, int /*index*/, std::int64_t tag) override {
    // Unlike the icon path, this tests the item before the bitmap is moved, so the null item
    // branch of the view's method is not reached from here.
    if (auto* item = fView.ItemOfTag(tag))
      fView.SetThumbnailBitmap(std::move(bitmap), item);
  }

 private:
  TQelBaseShellListView& fView;
};

namespace {

// Large leaves the switch and shares the final return, which also catches a value outside the
// enumeration.
TQelImageListSize ShellListImageListSize(TQelIconSize size) {
  switch (size) {
    case TQelIconSize::Small:
      return TQelImageListSize::si_Small;
    case TQelIconSize::ExtraLarge:
      return TQelImageListSize::si_ExtraLarge;
    case TQelIconSize::Jumbo:
      return TQelImageListSize::si_Jumbo;
    case TQelIconSize::Large:
      break;
  }
  return TQelImageListSize::si_Large;
}

}  // namespace

// Has to run before the first icon is requested: the requests hand out weak pointers made from
// fIconLink, and while that is empty no result could find its way back.
void TQelBaseShellListView::InitInteraction() {
  fIconLink = std::make_shared<TShellListIconLink>(*this);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(fReportView), static_cast<QAbstractItemView*>(fIconView)}) {
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(false);
  }
  // The report view gets its small size once, here; ApplyLargeImages later changes the icon view
  // only.
  fReportView->setIconSize(QSize(TQtSystemImageList::ScaledSmallPixels(), TQtSystemImageList::ScaledSmallPixels()));
  ApplyLargeImages();
  connect(fReportView->header(), &QHeaderView::sectionMoved, this,
          [this](int logicalIndex, int oldVisualIndex, int newVisualIndex) {
            KeepCaptionColumnFirst(logicalIndex, oldVisualIndex, newVisualIndex);
          });
}

TQelCheckableListItem* TQelBaseShellListView::ItemOfTag(std::int64_t tag) const { return fModel->ItemOfTag(tag); }

// ---- Sizes

QSize TQelBaseShellListView::LargeImageSize() const {
  // Thumbnail mode overrides the icon size. The box is taken as it was set, while the width of an
  // image list goes through ScaleValue.
  if (fThumbnails) return fThumbnailSize;
  const int pixels = ScaleValue(*this, TQtSystemImageList::GetInstance(ShellListImageListSize(fIconSize)).Width());
  return {pixels, pixels};
}

void TQelBaseShellListView::SetIconSize(TQelIconSize value) {
  fIconSize = value;
  ApplyLargeImages();
}

// The icon view serves the other styles too, and they get the small size. Call this after any
// change of style, icon size or thumbnail box, since all three feed LargeImageSize or the choice
// made here.
void TQelBaseShellListView::ApplyLargeImages() {
  const QSize size = LargeImageSize();
  if (fViewStyle == TQelViewStyle::vsIcon)
    fIconView->setIconSize(size);
  else
    fIconView->setIconSize(QSize(TQtSystemImageList::ScaledSmallPixels(), TQtSystemImageList::ScaledSmallPixels()));
  // The grid cell is computed from the picture size, so it has to be worked out again even though
  // the spacing itself is unchanged.
  SetIconSpacing(fIconSpacing);
}

void TQelBaseShellListView::SetIconSpacing(int value) {
  fIconSpacing = value;
  // An empty size switches the grid off in QListView. A negative spacing and the styles other than
  // vsIcon stop there, but the value stays in fIconSpacing for the next ApplyLargeImages.
  fIconView->setGridSize(QSize());
  if (value < 0 || fViewStyle != TQelViewStyle::vsIcon) return;
  // The cell of an icon holds its label as well: two lines below the picture.
  const QSize image = LargeImageSize();
  // With a 48 pixel picture and a spacing of 10 the cell is 58 wide, and 58 plus two font heights
  // high.
  fIconView->setGridSize(QSize(image.width() + value, image.height() + value + 2 * fontMetrics().height()));
}

bool TQelBaseShellListView::ShowExtraLargeIcons() const {
  return fViewStyle == TQelViewStyle::vsIcon && !fThumbnails && fIconSize == TQelIconSize::ExtraLarge;
}

bool TQelBaseShellListView::ShowJumboIcons() const {
  return fViewStyle == TQelViewStyle::vsIcon && !fThumbnails && fIconSize == TQelIconSize::Jumbo;
}

// Only true acts; false leaves the current mode alone. The size comes last because SetIconSize
// applies it at once, and by then the thumbnails must be off and the style set, or the thumbnail
// box or the small size would be applied instead.
void TQelBaseShellListView::SetShowExtraLargeIcons(bool value) {
  if (!value) return;
  SetThumbnails(false);
  SetViewStyle(TQelViewStyle::vsIcon);
  SetIconSize(TQelIconSize::ExtraLarge);
}

void TQelBaseShellListView::SetShowJumboIcons(bool value) {
  if (!value) return;
  SetThumbnails(false);
  SetViewStyle(TQelViewStyle::vsIcon);
  SetIconSize(TQelIconSize::Jumbo);
}

// ---- Thumbnails

void TQelBaseShellListView::SetThumbnails(bool value) {
  if (value == fThumbnails) return;
  // Thumbnails belong to the icon style, so the style is changed first, while the flag is still
  // down.
  if (value) SetViewStyle(TQelViewStyle::vsIcon);
  fThumbnails = value;
  // The stored pictures and the request marks go before the new size is applied, so that the next
  // paint asks for everything again in the new mode.
  ResetItemIcons();
  ApplyLargeImages();
}

void TQelBaseShellListView::SetThumbnailWidth(int value) {
  // Sizes below 1 are ignored rather than clamped. A real change discards the thumbnails because
  // they are stored already fitted to the old box.
  if (value < 1 || value == fThumbnailSize.width()) return;
  fThumbnailSize.setWidth(value);
  ResetItemIcons();
  ApplyLargeImages();
}

void TQelBaseShellListView::SetThumbnailHeight(int value) {
  if (value < 1 || value == fThumbnailSize.height()) return;
  fThumbnailSize.setHeight(value);
  ResetItemIcons();
  ApplyLargeImages();
}

void TQelBaseShellListView::SetThumbnailBorderColor(TColor value) {
  if (value == fThumbnailBorderColor) return;
  // The border is painted into the stored pictures, so they must be made again; the box keeps its
  // size, so no new layout is needed.
  fThumbnailBorderColor = value;
  ResetItemIcons();
}

void TQelBaseShellListView::SetThumbnailBitmap(QImage bitmap, TQelCheckableListItem* item) {
  // A null bitmap means there is no thumbnail: nothing is stored, and the item goes on showing its
  // icon in the box.
  if (bitmap.isNull()) return;
  TDebugLog::LogDebugVerboseMessage(item != nullptr ? "SetThumbnailBitmap for item: " + item->GetCaption()
                                         : std::string("Item not available (anymore)"));
  if (item == nullptr) return;
  fIsUpdatingThumbnails = true;
  QImage fitted = FitThumbnail(bitmap, fThumbnailSize, palette().color(QPalette::Base), fThumbnailBorderColor);
  if (OnThumbnailUpdated) {
    OnThumbnailUpdated(this, *item, fitted);
    // The handler may have replaced the picture. One of another size is stretched to the box
    // without keeping its proportions, the default of QImage::scaled; a null one is not stored.
    if (!fitted.isNull() && fitted.size() != fThumbnailSize)
      fitted = fitted.scaled(fThumbnailSize.width(), fThumbnailSize.height());
  }
  if (!fitted.isNull()) fThumbnailImages[item->Tag()] = QPixmap::fromImage(fitted);
  fIsUpdatingThumbnails = false;
  fModel->ItemChanged(*item);
}

// The pointer leads into fThumbnailImages and must not be kept across ResetItemIcons, which clears
// that map. Null means that no thumbnail is stored yet.
const QPixmap* TQelBaseShellListView::ItemThumbnail(const TQelCheckableListItem& item) const {
  const auto found = fThumbnailImages.find(item.Tag());
  return found == fThumbnailImages.end() ? nullptr : &found->second;
}

// ---- Icons

void TQelBaseShellListView::SetItemIcon(int imageIndex, int kind, TQelCheckableListItem& item) {
  SelectDroppedFiles();
  // Kind 1 would be an overlay; the system image lists here have none.
  if (kind != 0 || imageIndex < 0 || imageIndex == item.ImageIndex()) return;
  // Reached only for a valid index that differs from the current one, so a worker that reports the
  // known icon again does not trigger ItemChanged.
  item.SetImageIndex(imageIndex);
  fModel->ItemChanged(item);
}

// An image index of -1 is what makes ItemDecoration ask for an icon. Resetting it is not enough:
// the request marks have to go too, or RequestIcon would take the item as already asked for and
// return.
void TQelBaseShellListView::ResetItemIcons() {
  for (int i = 0; i < ItemCount(); ++i)
    if (Item(i).ImageIndex() >= 0) Item(i).SetImageIndex(-1);
  fIconsRequested.clear();
  fThumbnailsRequested.clear();
  fThumbnailImages.clear();
  fThumbnailIcons.clear();
  fModel->RowChanged(-1);
}

void TQelBaseShellListView::RequestIcon(TQelCheckableListItem& item) {
  // The insertion is test and mark in one: painting calls this again and again, but a tag already
  // in the set ends here. An item without an ID list stays marked as well, so it is not tried at
  // every paint.
  if (!fIconsRequested.insert(item.Tag()).second) return;
  const auto itemIdList = item.AbsoluteItemIdList();
  if (!itemIdList) return;
  const std::weak_ptr<IIconViewer> viewer = fIconLink;
  TWorkerThreadPool::Instance()->AddWorkItem(
      New<TIconWorkItem>(itemIdList, TQelIconTypes{TQelIconType::itNormal}, viewer, item.Tag(),
                         item.GetCancellationToken())
          ->AsWorkItem(),
      TPriority::Normal);
}

void TQelBaseShellListView::RequestThumbnail(TQelCheckableListItem& item) {
  if (!fThumbnailsRequested.insert(item.Tag()).second) return;
  const auto itemIdList = item.AbsoluteItemIdList();
  if (!itemIdList) return;
  TThumbnailWorkRequest request;
  // The box is copied into the request, so a later change of size does not reach work already
  // queued; the setters clear the marks so that new requests are made.
  request.Width = fThumbnailSize.width();
  request.Height = fThumbnailSize.height();
  // Items without a thumbnail keep the view's own icon (ThumbnailIcon).
  request.IconInstead = false;
  const std::weak_ptr<IThumbnailViewer> viewer = fIconLink;
  TThumbnailThreadPool::Instance()->AddWorkItem(
      New<TThumbnailWorkItem>(itemIdList, request, viewer, 0, item.Tag(), item.GetCancellationToken())->AsWorkItem(),
      TPriority::Normal);
}

// The cache is keyed by image index alone. That holds because the setters for the box and the
// border colour go through ResetItemIcons, which empties it.
QPixmap TQelBaseShellListView::ThumbnailIcon(int imageIndex) {
  auto found = fThumbnailIcons.find(imageIndex);
  if (found != fThumbnailIcons.end()) return found->second;
  // Two thirds of the shorter side, kept within 16 to 256: a 96 x 64 box gives 64 * 2 / 3 = 42, a
  // 20 x 20 box gives 13 and is raised to 16.
  const int side = std::clamp(std::min(fThumbnailSize.width(), fThumbnailSize.height()) * 2 / 3, 16, 256);
  const QImage image = TQtSystemImageList::GetInstance(side).GetAsImage(
      imageIndex, fThumbnailSize.width(), fThumbnailSize.height(), fThumbnailBorderColor,
      ToTColor(palette().color(QPalette::Base)), false);
  return fThumbnailIcons.emplace(imageIndex, QPixmap::fromImage(image)).first->second;
}

// Runs while painting and does not wait for a worker: what is missing is requested, and the best
// picture at hand is returned. Only the first column has one.
QVariant TQelBaseShellListView::ItemDecoration(TQelCheckableListItem& item, int column) {
  if (column != 0) return {};
  if (!item.Initialized() || item.ImageIndex() < 0) {
    if (!item.Initialized()) InitItem(item);
    // Tested again because InitItem may already have supplied an image index, in which case no
    // worker is needed.
    if (item.ImageIndex() < 0) RequestIcon(item);
  }
  const bool large = fViewStyle == TQelViewStyle::vsIcon;
  QPixmap picture = ItemPicture(item, large);
  if (!IsItemGhosted(item)) return picture;
  // Ghosted: the picture at half strength, as cut and hidden files show.
  QPixmap faded(picture.size());
  // size() counts device pixels, so the copy needs the same ratio. At a ratio of 2 a 96 pixel
  // picture is drawn 48 units wide and fills the 96 pixels of the copy; without the ratio it would
  // cover a quarter.
  faded.setDevicePixelRatio(picture.devicePixelRatio());
  // A new pixmap has undefined content, which would shine through the half transparent picture.
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(0.5);
  painter.drawPixmap(0, 0, picture);
  return faded;
}

// The first picture found wins: the handler's, the stored thumbnail, the icon inside the thumbnail
// box, the plain icon, and last the blank.
QPixmap TQelBaseShellListView::ItemPicture(TQelCheckableListItem& item, bool large) {
  const QSize size = large ? LargeImageSize() : QSize(TQtSystemImageList::ScaledSmallPixels(),
                                                      TQtSystemImageList::ScaledSmallPixels());
  // The handler's picture stands in for the shell's, thumbnails included.
  QPixmap custom = CustomIconOf(item, size);
  if (!custom.isNull()) return custom;
  if (large && fThumbnails) {
    if (const QPixmap* thumbnail = ItemThumbnail(item)) return *thumbnail;
    RequestThumbnail(item);
    // Until a thumbnail comes, and for items without one, the icon in the box.
    if (item.ImageIndex() >= 0) return ThumbnailIcon(item.ImageIndex());
  }
  // In thumbnail mode a plain icon would not have the size of the box, so an item without an index
  // goes on to the blank picture instead.
  if (item.ImageIndex() >= 0 && !(large && fThumbnails)) {
    const QIcon icon = TQtSystemImageList::Icon(item.ImageIndex());
    if (!icon.isNull()) return icon.pixmap(size, devicePixelRatioF());
  }
  // A blank picture holds the place until the icon arrives, so rows keep their
  // layout; one of each size serves every cell.
  if (fPlaceholderPicture.size() != size) {
    fPlaceholderPicture = QPixmap(size);
    fPlaceholderPicture.fill(Qt::transparent);
  }
  return fPlaceholderPicture;
}

}  // namespace qel
