#pragma once
// Small image controls the other shell controls reuse: a widget that shows
// one picture of an image list with its own pictures for the hot, pressed
// and disabled states (a button face, the icon of a path label), an adapter
// that makes a system image list an image list, and a picture of one glyph
// of a symbol font in one of four states (arrows, search-edit buttons).

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "ui/kit/ImageCollectionList.h"

namespace qel {

class TQtSystemImageList;

// The states an image control chooses its picture from.
struct TImageStateIndexes {
  int Normal = -1;
  int Hot = -1;
  int Pressed = -1;
  int Disabled = -1;
};

// The picture shown: the disabled one while disabled (when there is one);
// else, while hot with a hot picture, the pressed one when pressed and set,
// else the hot one; otherwise the normal one.
[[nodiscard]] int ChooseImageIndex(const TImageStateIndexes& indexes, bool enabled, bool hot, bool pressed) noexcept;

// Where a picture of its natural size goes in a client area. With stretch
// the picture is scaled by the smaller of the two ratios, except that a
// ratio in [0.98, 1.2) keeps the natural size, so a control only a little
// larger than its picture does not blur it. Centred horizontally, and
// vertically when centerVertically, never starting left of or above 0.
[[nodiscard]] QRect ImageTargetRect(QSize client, QSize natural, bool stretch, bool centerVertically) noexcept;

// A system image list as an image list of its pixel size.
class TSystemImageListAdapter final : public TCustomImageList {
 public:
  TSystemImageListAdapter(const TQtSystemImageList& list, QObject* owner);

  [[nodiscard]] int Width() const override;
  [[nodiscard]] int Height() const override;
  // Every index the system list may hand out counts.
  [[nodiscard]] int Count() const override;
  [[nodiscard]] QPixmap GetPixmap(int index, bool enabled = true) const override;

 private:
  const TQtSystemImageList& fList;
};

class TQelImageFromImageList : public QWidget {
 public:
  explicit TQelImageFromImageList(QWidget* parent = nullptr);

  [[nodiscard]] TCustomImageList* ImageList() const noexcept { return fImageList; }
  // Not owned.
  void SetImageList(TCustomImageList* value);
  [[nodiscard]] int ImageIndex() const noexcept { return fIndexes.Normal; }
  void SetImageIndex(int value);
  [[nodiscard]] int HotImageIndex() const noexcept { return fIndexes.Hot; }
  void SetHotImageIndex(int value);
  [[nodiscard]] int PressedImageIndex() const noexcept { return fIndexes.Pressed; }
  void SetPressedImageIndex(int value);
  [[nodiscard]] int DisabledImageIndex() const noexcept { return fIndexes.Disabled; }
  void SetDisabledImageIndex(int value);
  // Drawn over the current picture; -1 none.
  [[nodiscard]] int OverlayIndex() const noexcept { return fOverlayIndex; }
  void SetOverlayIndex(int value);
  [[nodiscard]] bool Stretch() const noexcept { return fStretch; }
  void SetStretch(bool value);
  [[nodiscard]] bool CenterVertically() const noexcept { return fCenterVertically; }
  void SetCenterVertically(bool value);
  // The picture chosen for the current state.
  [[nodiscard]] int CurrentImageIndex() const noexcept { return fCurrentImageIndex; }
  [[nodiscard]] bool IsHot() const noexcept { return fIsHot; }
  [[nodiscard]] bool IsPressed() const noexcept { return fPressed; }
  // Where the current picture is drawn; empty when nothing is drawn.
  [[nodiscard]] QRect ImageRect() const;

  [[nodiscard]] static const char* Version() noexcept { return "TQelImageFromImageList V1.0.0.1"; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ChooseImage();
  [[nodiscard]] bool Draws() const;

  QPointer<TCustomImageList> fImageList;
  TImageStateIndexes fIndexes;
  int fCurrentImageIndex = -1;
  int fOverlayIndex = -1;
  bool fIsHot = false;
  bool fPressed = false;
  bool fStretch = false;
  bool fCenterVertically = true;
};

QEL_ENUM(TQelImageFromCharState, bsNormal, bsHot, bsPressed, bsDisabled);

// One glyph drawn into a picture the caller sized; the font (a symbol font
// and its size) is the caller's too.
class TQelImageFromChar {
 public:
  // The colours follow the palette of the styled control (the application's
  // when none): background Button, normal grey, hot Highlight, pressed Link,
  // disabled the disabled WindowText.
  explicit TQelImageFromChar(const QWidget* styledControl = nullptr);

  [[nodiscard]] QImage& Image() noexcept { return fImage; }
  // A new transparent picture of that size.
  void SetSize(QSize size);
  QFont Font;
  QColor ColorBackground;
  QColor ColorNormal;
  QColor ColorHot;
  QColor ColorPressed;
  QColor ColorDisabled;
  // Off: the picture stays transparent where the glyph does not cover it.
  bool FillBackground = true;

  // Fills the whole picture with the background (or clears it).
  void Clear();
  // The glyph at (left, top) when either is non-zero, else centred.
  void Paint(QChar symbol, TQelImageFromCharState state, int top = 0, int left = 0);
  [[nodiscard]] QColor StateColor(TQelImageFromCharState state) const noexcept;

  [[nodiscard]] static const char* Version() noexcept { return "TQelImageFromChar V1.0.0.1"; }

 private:
  QImage fImage;
};

}  // namespace qel
