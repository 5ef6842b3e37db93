#pragma once
// A flat button of an image with an optional caption under or beside it,
// with a hot (mouse over or focus) and a checked background and a checked
// image, sized for touch. Linked to an action it follows the action's text,
// icon, tool tip and checked state, and is shown only while the action is
// enabled. GUI thread only.

#include <functional>

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"

class QAction;
class QLabel;

namespace qel {

QEL_ENUM(TImageAlignment, iaLeft, iaRight, iaTop, iaBottom, iaCenter);

// Room a caption needs below or beside the image (at the button's pixels).
inline constexpr int kTouchCaptionSpace = 42;

// The image's size in a button: the set size, or the button's when below 1;
// with a caption, at most the button's size less the caption's room.
[[nodiscard]] QSize TouchImageSize(const QSize& button, int imageWidth, int imageHeight, bool showCaption);
// The margin that centres a picture of the list's size (invalid: no list)
// in the image control: half the spare room, at most 10.
[[nodiscard]] int TouchImageMargin(const QSize& imageControl, const QSize& listImage);
// The background: checked, else hot, else the normal colour.
[[nodiscard]] TColor TouchButtonBackground(bool checked, bool hot, TColor checkedColor, TColor hotColor,
                                           TColor color);

class TTouchImageButton final : public QWidget {
 public:
  explicit TTouchImageButton(QWidget* parent = nullptr);

  [[nodiscard]] QString Caption() const;
  void SetCaption(const QString& value);
  void SetHint(const QString& value);

  // The image, the picture shown while checked (null: the image), and the
  // size the pictures are made for.
  void SetImage(const QIcon& image, const QSize& size = QSize(16, 16));
  void SetCheckedImage(const QIcon& image);
  [[nodiscard]] QIcon ShownImage() const;

  [[nodiscard]] bool Checked() const noexcept { return fChecked; }
  void SetChecked(bool value);
  [[nodiscard]] bool Hot() const noexcept { return fHot; }
  void SetHot(bool value);
  void SetHotColor(TColor value);
  void SetCheckedColor(TColor value);
  void SetColor(TColor value);
  [[nodiscard]] TColor BackgroundColor() const;

  void SetImagePosition(TImageAlignment value);
  void SetImageSize(int width, int height);
  void SetShowCaption(bool value);
  void SetTransparent(bool value);
  void SetRounded(bool value);

  // The image and the caption are shown (the button itself stays).
  [[nodiscard]] bool ContentVisible() const noexcept { return fContentVisible; }
  void SetContentVisible(bool value);
  [[nodiscard]] bool CaptionFitsButton() const;

  // Follows the action; a click or Enter triggers it.
  void SetAction(QAction* action);
  [[nodiscard]] QAction* Action() const { return fAction; }

  std::function<void()> OnClick;
  std::function<void()> OnChangeVisibility;
  std::function<void()> OnSetBounds;
  std::function<void()> OnStyleChange;

  [[nodiscard]] QLabel& ImageControl() const { return *fImage; }
  [[nodiscard]] QLabel& CaptionLabel() const { return *fLabel; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateLayout();
  void UpdateImage();
  void ActionChanged();
  void Click();

  QLabel* fImage;
  QLabel* fLabel;
  QIcon fIcon;
  QIcon fCheckedIcon;
  QSize fListImageSize;
  bool fChecked = false;
  bool fHot = false;
  bool fContentVisible = true;
  bool fShowCaption = true;
  bool fTransparent = false;
  bool fRounded = false;
  TImageAlignment fImagePosition = TImageAlignment::iaTop;
  int fImageWidth = 0;
  int fImageHeight = 0;
  TColor fHotColor = clNone;  // clNone: from the palette
  TColor fCheckedColor = clNone;
  TColor fColor = clNone;
  QPointer<QAction> fAction;
  QMetaObject::Connection fActionConnection;
};

}  // namespace qel
