/*
 * Serves pictures scaled to one fixed size from an image collection and builds icons with a
 * disabled form from them. GetPixmap scales, greys where asked and caches; a change in the
 * collection or a new grey setting empties that cache, so pictures are made again on the next
 * request.
 */
#include "ui/kit/ImageCollectionList.h"

#include <QtGui/QColor>

namespace qel {

namespace {
// Opacity of disabled pictures (of 255).
constexpr int kImageListDisabledOpacity = 125;
}  // namespace

QIcon TCustomImageList::GetIcon(int index) const {
  QIcon icon;
  const QPixmap normal = GetPixmap(index, true);
  // Without a normal picture the icon stays null, and no disabled form is asked for.
  if (normal.isNull()) return icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(GetPixmap(index, false), QIcon::Disabled);
  return icon;
}

QImage ToDisabledImage(const QImage& image) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const int gray = qGray(line[x]);
      // Transparency already present is kept in proportion: alpha 200 becomes 200 * 125 / 255 =
      // 98.
      line[x] = qRgba(gray, gray, gray, qAlpha(line[x]) * kImageListDisabledOpacity / 255);
    }
  }
  return result;
}

TVirtualImageList::TVirtualImageList(TQelImageCollection& collection, int width, int height, QObject* owner)
    : TCustomImageList(owner), fCollection(&collection), fWidth(width), fHeight(height) {
  fSubscription = collection.SubscribeChange([this] { CollectionChanged(); });
}

TVirtualImageList::~TVirtualImageList() {
  // The subscribed callback captures this, so it has to be withdrawn before the list goes away. A
  // collection destroyed earlier has cleared fCollection.
  if (fCollection) fCollection->UnsubscribeChange(fSubscription);
}

int TVirtualImageList::Count() const { return fCollection ? fCollection->Count() : 0; }

void TVirtualImageList::SetDisabledGrayscale(bool value) {
  fDisabledGrayscale = value;
  fPixmaps.clear();
}

void TVirtualImageList::CollectionChanged() {
  fPixmaps.clear();
  ++fRebuildCount;
}

QPixmap TVirtualImageList::GetPixmap(int index, bool enabled) const {
  if (!fCollection || index < 0 || index >= fCollection->Count()) return {};
  const auto key = std::make_pair(index, enabled);
  if (const auto found = fPixmaps.find(key); found != fPixmaps.end()) return found->second;
  QImage image = fCollection->GetScaledImage(index, fWidth, fHeight);
  if (!enabled && fDisabledGrayscale && !image.isNull()) image = ToDisabledImage(image);
  QPixmap pixmap = QPixmap::fromImage(image);
  // Null pictures are cached as well, so an item without pictures is not scaled again until the
  // cache is emptied.
  fPixmaps.emplace(key, pixmap);
  return pixmap;
}

}  // namespace qel
