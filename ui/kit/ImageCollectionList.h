#pragma once
// Image lists: pictures of one size by index, as controls and actions take
// them. TVirtualImageList shows an image collection at its own size, fills
// itself from the whole collection, follows the collection's changes, and
// draws disabled pictures in grey. A list is a QObject so that a form can own
// it; one made without owner is owned by whoever made it.

#include <cstddef>
#include <map>
#include <utility>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "ui/kit/ImageCollection.h"

namespace qel {

class TCustomImageList : public QObject {
 public:
  explicit TCustomImageList(QObject* owner) : QObject(owner) {}

  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;
  [[nodiscard]] virtual int Count() const = 0;
  // The picture at the list's size; null for an index the list does not hold.
  [[nodiscard]] virtual QPixmap GetPixmap(int index, bool enabled = true) const = 0;
  // The picture with its disabled form, for buttons and actions.
  [[nodiscard]] QIcon GetIcon(int index) const;
};

class TVirtualImageList final : public TCustomImageList {
 public:
  TVirtualImageList(TQelImageCollection& collection, int width, int height, QObject* owner);
  ~TVirtualImageList() override;
  TVirtualImageList(const TVirtualImageList&) = delete;
  TVirtualImageList& operator=(const TVirtualImageList&) = delete;

  [[nodiscard]] int Width() const override { return fWidth; }
  [[nodiscard]] int Height() const override { return fHeight; }
  // The collection's count; 0 once the collection is gone.
  [[nodiscard]] int Count() const override;
  [[nodiscard]] QPixmap GetPixmap(int index, bool enabled = true) const override;

  [[nodiscard]] TQelImageCollection* ImageCollection() const { return fCollection.data(); }
  [[nodiscard]] bool DisabledGrayscale() const noexcept { return fDisabledGrayscale; }
  void SetDisabledGrayscale(bool value);
  // How often the list dropped its pictures because the collection changed.
  [[nodiscard]] int RebuildCount() const noexcept { return fRebuildCount; }

 private:
  void CollectionChanged();

  QPointer<TQelImageCollection> fCollection;
  std::size_t fSubscription = 0;
  int fWidth;
  int fHeight;
  bool fDisabledGrayscale = true;
  int fRebuildCount = 0;
  mutable std::map<std::pair<int, bool>, QPixmap> fPixmaps;
};

// The picture in grey with its opacity lowered, as disabled controls show it.
[[nodiscard]] QImage ToDisabledImage(const QImage& image);

}  // namespace qel
