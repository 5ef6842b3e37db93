#pragma once
// The small buttons inside the search box: flat speed buttons that show only
// a picture of the program's image list (a hot one under the mouse), without
// background or frame, so that they sit on the edit's colour. The bookmark
// button shows an outlined star, or a filled one while the search is
// bookmarked, in the colours of the light or dark style. GUI thread only.

#include <QtCore/QPointer>

#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/SpeedButton.h"

namespace qel {

// Whether the widget shows a dark style: its window (edit) colour is dark.
[[nodiscard]] bool IsDropdownStyleDark(const QWidget& widget);

class TQelCustomStyleDropdownButton : public TQelSpeedButton {
 public:
  explicit TQelCustomStyleDropdownButton(QWidget* parent = nullptr);

  // -1: no picture.
  [[nodiscard]] int ImageIndex() const noexcept { return fImageIndex; }
  void SetImageIndex(int value);
  // The picture under the mouse; -1: the normal one.
  [[nodiscard]] int HotImageIndex() const noexcept { return fHotImageIndex; }
  void SetHotImageIndex(int value);

  // The program's standard (16-pixel) image list of the parent's form, or
  // with large images its 32-pixel list; taken again whenever the button
  // gets a new parent.
  [[nodiscard]] TCustomImageList* Images() const { return fImages.data(); }
  void SetLargeImages(bool value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void TakeImageList();

  QPointer<TCustomImageList> fImages;
  bool fLargeImages = false;
  int fImageIndex = -1;
  int fHotImageIndex = -1;
};

class TQelBookmarkButton : public TQelCustomStyleDropdownButton {
 public:
  explicit TQelBookmarkButton(QWidget* parent = nullptr);

  [[nodiscard]] bool IsBookmark() const noexcept { return fIsBookmark; }
  void SetIsBookmark(bool value);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void UpdateImages();

  bool fIsBookmark = false;
};

}  // namespace qel
