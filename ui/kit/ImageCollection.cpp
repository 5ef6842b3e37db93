/*
 * Keeps the pictures and picks, scales or derives them on request. Reads go through Sources, which
 * fills a lazy item on first use; additions end in Change, which calls the subscribers or stays
 * silent while an update bracket is open. Derived icons are built from an item's sources with
 * repeated InsertImage calls inside one bracket, so subscribers do not see them half made.
 */
#include "ui/kit/ImageCollection.h"

#include <string>
#include <utility>

#include <QtCore/Qt>

#include "core/Exceptions.h"
#include "ui/kit/Drawing.h"
#include "ui/kit/DrawingImages.h"

namespace qel {

TQelImageCollection::TQelImageCollection(QObject* parent)
    : QObject(parent), fUpdatable([this](TObject*) { Change(); }) {}

TQelImageCollection::~TQelImageCollection() = default;

TQelImageCollection::TItem& TQelImageCollection::ItemAt(int index) const {
  // The check comes before the cast, because a negative index would turn into a huge unsigned one.
  // The result can be modified although the method is const, which Sources needs to fill lazy
  // items.
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException("Image index out of range (" + std::to_string(index) + ")");
  return *fItems[static_cast<std::size_t>(index)];
}

const QString& TQelImageCollection::Name(int index) const { return ItemAt(index).Name; }

const std::vector<QImage>& TQelImageCollection::Sources(int index) const {
  TItem& item = ItemAt(index);
  if (item.Factory) {
    // Cleared before it runs, so that a raising factory leaves an item
    // without pictures instead of raising on every later call.
    const TSourceFactory factory = std::exchange(item.Factory, {});
    item.Sources = factory();
  }
  return item.Sources;
}

QImage TQelImageCollection::GetSourceImage(int index, int width, int height) const {
  const std::vector<QImage>& sources = Sources(index);
  const QImage* best = nullptr;
  for (const QImage& source : sources) {
    const bool fits = source.width() >= width && source.height() >= height;
    if (best == nullptr) {
      best = &source;
      continue;
    }
    const bool bestFits = best->width() >= width && best->height() >= height;
    // Sources of 16, 32 and 48 with 24 wanted: 16 is the first candidate, 32 replaces it because
    // it fits, and 48 fits but is not smaller, so 32 stays. With 64 wanted nothing fits and the
    // largest, 48, wins.
    const bool smaller = source.width() * source.height() < best->width() * best->height();
    if ((fits && (!bestFits || smaller)) || (!fits && !bestFits && !smaller)) best = &source;
  }
  return best != nullptr ? *best : QImage();
}

QImage TQelImageCollection::GetScaledImage(int index, int width, int height) const {
  const QImage source = GetSourceImage(index, width, height);
  // A null image or an exact match is returned as it is, without a smoothing pass.
  if (source.isNull() || source.size() == QSize(width, height)) return source;
  return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TQelImageCollection::Add(const QString& name, std::vector<QImage> sources) {
  fItems.push_back(std::make_unique<TItem>(TItem{name, std::move(sources), {}}));
  Change();
  return Count() - 1;
}

int TQelImageCollection::AddLazy(const QString& name, TSourceFactory factory) {
  fItems.push_back(std::make_unique<TItem>(TItem{name, {}, std::move(factory)}));
  Change();
  return Count() - 1;
}

int TQelImageCollection::InsertImage(const QImage& image, int index) {
  if (index == -1) {
    const int added = Count();
    // The name uses the count before the addition: in a collection of two items the new one is
    // "NewItem_2" and gets index 2.
    fItems.push_back(std::make_unique<TItem>(TItem{QStringLiteral("NewItem_%1").arg(added), {}, {}}));
    index = added;
  }
  TItem& item = ItemAt(index);
  (void)Sources(index);  // a lazy item's own pictures come first
  // Running the factory later would assign over Sources and lose this picture, hence the call
  // above. copy() detaches the picture from any buffer the caller owns.
  item.Sources.push_back(image.copy());
  Change();
  return index;
}

int TQelImageCollection::AddDarkModeIcon(int index, double factor) {
  const std::vector<QImage> sources = Sources(index);  // a copy: inserting may move the items
  const TImageCollectionUpdate update(*this);
  int added = -1;
  // The first call gets -1 and creates the item; later calls get its index and add to it. Without
  // sources the loop does not run and -1 is returned.
  for (const QImage& source : sources) added = InsertImage(Lightened(source, factor), added);
  return added;
}

int TQelImageCollection::AddOverlayIcon(int index, double factor, TOverlayPosition position) {
  const std::vector<QImage> sources = Sources(index);
  const TImageCollectionUpdate update(*this);
  int added = -1;
  for (const QImage& source : sources) {
    const int width = source.width();
    const int small = RoundHalfEven(width * factor);
    // A source 32 wide with factor 0.5 gives a copy of 16 and an offset of 16: bottomRight puts it
    // at (16, 16), topRight at (16, 0), topLeft at (0, 0).
    const int offset = width - small;
    // The copy is made from the item's best fitting source, not from the one in the loop: if the
    // item also has a 16 × 16 picture, a copy of 16 uses it unscaled.
    const QImage shrunk = GetScaledImage(index, small, small);
    const bool right = position == TOverlayPosition::topRight || position == TOverlayPosition::bottomRight;
    const bool bottom = position == TOverlayPosition::bottomLeft || position == TOverlayPosition::bottomRight;
    added = InsertImage(PlaceInto(shrunk, right ? offset : 0, bottom ? offset : 0, width, width), added);
  }
  return added;
}

void TQelImageCollection::Change() {
  if (IsUpdating()) return;
  // A copy: a handler may subscribe or unsubscribe.
  const std::map<std::size_t, TChangeHandler> handlers = fChangeHandlers;
  // Handlers run in order of their ids, which is the order of subscription. One removed during the
  // round is still called in it; one added waits for the next change.
  for (const auto& [id, handler] : handlers) handler();
}

std::size_t TQelImageCollection::SubscribeChange(TChangeHandler handler) {
  // Ids count up and are not handed out again after an unsubscribe, so an old id does not remove a
  // newer handler.
  const std::size_t id = fNextHandlerId++;
  fChangeHandlers.emplace(id, std::move(handler));
  return id;
}

// Erasing an id that is not in the map does nothing, so unsubscribing twice is harmless.
void TQelImageCollection::UnsubscribeChange(std::size_t id) noexcept { fChangeHandlers.erase(id); }

}  // namespace qel
