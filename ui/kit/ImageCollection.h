#pragma once
// A collection of multi-resolution pictures addressed by index: each item has
// a name and one or more source pictures of different sizes, made at once or
// on first use. Changes are announced to subscribers (the image lists bound
// to the collection); inside an update bracket they are held back and the
// closing of the outermost bracket announces them once. Derived items (dark
// variants, corner overlays) are built from an item's sources.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include "core/Core.h"
#include "core/EnumTexts.h"

namespace qel {

// Where an overlay puts the shrunken copy of an icon.
QEL_ENUM(TOverlayPosition, topLeft, topRight, bottomLeft, bottomRight);

class TQelImageCollection final : public QObject {
 public:
  using TSourceFactory = std::function<std::vector<QImage>()>;
  using TChangeHandler = std::function<void()>;

  explicit TQelImageCollection(QObject* parent = nullptr);
  ~TQelImageCollection() override;
  TQelImageCollection(const TQelImageCollection&) = delete;
  TQelImageCollection& operator=(const TQelImageCollection&) = delete;

  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fItems.size()); }
  // Raise EArgumentOutOfRangeException for an index outside the collection.
  [[nodiscard]] const QString& Name(int index) const;
  // The item's pictures, smallest first as added; the factory of a lazily
  // made item runs on the first call.
  [[nodiscard]] const std::vector<QImage>& Sources(int index) const;
  // The source that fits width × height best: the smallest at least that
  // large, else the largest. Null for an item without sources.
  [[nodiscard]] QImage GetSourceImage(int index, int width, int height) const;
  // The best fitting source scaled to exactly width × height (smoothly).
  [[nodiscard]] QImage GetScaledImage(int index, int width, int height) const;

  // New items at the end; the result is the new index.
  int Add(const QString& name, std::vector<QImage> sources);
  int AddLazy(const QString& name, TSourceFactory factory);
  // Adds a copy of the picture as a further source of the item at index, or
  // with index -1 as the only source of a new item named "NewItem_<index>".
  int InsertImage(const QImage& image, int index);
  // A new item whose sources are the item's lightened by factor (see
  // Lightened); -1 when the item has no sources.
  int AddDarkModeIcon(int index, double factor);
  // A new item whose sources each show, at the source's full size, a copy of
  // the item shrunk by factor in one corner; -1 when the item has no sources.
  // A factor above 1 raises EInvalidGraphicOperation.
  int AddOverlayIcon(int index, double factor, TOverlayPosition position);

  // Update brackets nest; the outermost EndUpdate announces one change.
  void BeginUpdate() noexcept { fUpdatable.BeginUpdate(); }
  void EndUpdate() { fUpdatable.EndUpdate(); }
  [[nodiscard]] bool IsUpdating() const noexcept { return fUpdatable.IsUpdating(); }

  // Announces a change to the subscribers unless a bracket is open.
  void Change();
  [[nodiscard]] std::size_t SubscribeChange(TChangeHandler handler);
  void UnsubscribeChange(std::size_t id) noexcept;

 private:
  struct TItem {
    QString Name;
    std::vector<QImage> Sources;
    TSourceFactory Factory;  // empty once run
  };
  [[nodiscard]] TItem& ItemAt(int index) const;

  mutable std::vector<std::unique_ptr<TItem>> fItems;
  TUpdatable fUpdatable;
  std::map<std::size_t, TChangeHandler> fChangeHandlers;
  std::size_t fNextHandlerId = 1;
};

// Ends an update bracket of the collection on every path.
class TImageCollectionUpdate {
 public:
  explicit TImageCollectionUpdate(TQelImageCollection& collection) : fCollection(collection) {
    fCollection.BeginUpdate();
  }
  ~TImageCollectionUpdate() { fCollection.EndUpdate(); }
  TImageCollectionUpdate(const TImageCollectionUpdate&) = delete;
  TImageCollectionUpdate& operator=(const TImageCollectionUpdate&) = delete;

 private:
  TQelImageCollection& fCollection;
};

}  // namespace qel
