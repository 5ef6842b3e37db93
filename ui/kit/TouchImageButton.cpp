/*
 * Draws a button made of an image label and a caption label, with colours for the checked and hot
 * states. Size, position and icon changes pass through UpdateLayout(), which places both labels
 * and ends in UpdateImage() to render the pixmap for the new room; colour and hot changes only
 * repaint. An attached action feeds caption, hint, icon, checked and enabled state into the
 * button, and a click goes either to the OnClick handler or to that action.
 */
#include "ui/kit/TouchImageButton.h"

#include <algorithm>

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

#include "options/common/ColorHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

constexpr int kTouchMaxMargin = 10;

}  // namespace

// An image size below 1 means the button's own size on that axis: a 100x40 button with image size
// 0x32 and no caption gives 100x32. With a caption, an axis too small for image plus caption space
// is cut to what remains, and never goes below 0.
QSize TouchImageSize(const QSize& button, const int imageWidth, const int imageHeight, const bool showCaption) {
  int height = imageHeight < 1 ? button.height() : imageHeight;
  int width = imageWidth < 1 ? button.width() : imageWidth;
  if (showCaption && button.height() < height + kTouchCaptionSpace) height = button.height() - kTouchCaptionSpace;
  if (showCaption && button.width() < width + kTouchCaptionSpace) width = button.width() - kTouchCaptionSpace;
  return {std::max(width, 0), std::max(height, 0)};
}

// Returns half the room left over on the looser axis after scaling the list image to fit, at most
// kTouchMaxMargin. For a 48x40 area and a 16x16 image the factor is min(3, 2.5) = 2.5, the image
// covers 40x40, 8 pixels are spare and the margin is 4. Without a usable list image the area is
// treated as holding a square; the checks for zero also protect the divisions.
int TouchImageMargin(const QSize& imageControl, const QSize& listImage) {
  double spare = 0;
  if (listImage.isValid() && listImage.width() > 0 && listImage.height() > 0) {
    const double factor = std::min(double(imageControl.width()) / listImage.width(),
                                   double(imageControl.height()) / listImage.height());
    spare = std::max(imageControl.height() - factor * listImage.height(), imageControl.width() - factor * listImage.width());
  } else {
    spare = std::abs(imageControl.width() - imageControl.height());
  }
  return std::min(static_cast<int>(spare / 2), kTouchMaxMargin);
}

TColor TouchButtonBackground(const bool checked, const bool hot, const TColor checkedColor, const TColor hotColor,
                             const TColor color) {
  // Checked wins over hot, so a checked button looks the same under the pointer.
  return checked ? checkedColor : hot ? hotColor : color;
}

TTouchImageButton::TTouchImageButton(QWidget* parent)
    : QWidget(parent), fImage(new QLabel(this)), fLabel(new QLabel(QStringLiteral("Dummy"), this)) {
  fImage->setAlignment(Qt::AlignCenter);
  // Both labels let the mouse through, so that presses and releases reach the button itself, where
  // the click is decided.
  fImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  fLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  fLabel->setAlignment(Qt::AlignCenter);
  fLabel->setWordWrap(true);
  setAttribute(Qt::WA_Hover);
  UpdateLayout();
}

QString TTouchImageButton::Caption() const { return fLabel->text(); }
void TTouchImageButton::SetCaption(const QString& value) { fLabel->setText(value); }

void TTouchImageButton::SetHint(const QString& value) {
  setToolTip(value);
  fImage->setToolTip(value);
  fLabel->setToolTip(value);
}

// The size is the list image's own size and serves only to work out the margin; UpdateImage()
// picks the size that is drawn.
void TTouchImageButton::SetImage(const QIcon& image, const QSize& size) {
  fIcon = image;
  fListImageSize = size;
  UpdateLayout();
}

void TTouchImageButton::SetCheckedImage(const QIcon& image) {
  fCheckedIcon = image;
  UpdateImage();
}

// Without a checked image the normal one stays in both states.
QIcon TTouchImageButton::ShownImage() const { return fChecked && !fCheckedIcon.isNull() ? fCheckedIcon : fIcon; }

void TTouchImageButton::SetChecked(const bool value) {
  if (value == fChecked) return;
  fChecked = value;
  UpdateImage();
}

void TTouchImageButton::SetHot(const bool value) {
  if (value == fHot) return;
  fHot = value;
  update();
}

void TTouchImageButton::SetHotColor(const TColor value) { fHotColor = value; update(); }
void TTouchImageButton::SetCheckedColor(const TColor value) { fCheckedColor = value; update(); }
void TTouchImageButton::SetColor(const TColor value) { fColor = value; update(); }

TColor TTouchImageButton::BackgroundColor() const {
  // Unset colours follow the style: the window colour, and for hot and
  // checked that colour shaded toward the middle, checked the stronger.
  const TColor base = fColor != clNone ? fColor : ToTColor(palette().color(QPalette::Window));
  const auto shade = [&](const int amount) {
    return TColorHelper::IsDark(base) ? TColorHelper::IncreaseRgbValues(base, amount, amount, amount)
                                      : TColorHelper::DecreaseRgbValues(base, static_cast<std::uint8_t>(amount),
                                                                        static_cast<std::uint8_t>(amount),
                                                                        static_cast<std::uint8_t>(amount));
  };
  // Each colour falls back on its own, so setting just the base colour still yields matching hot
  // and checked shades.
  return TouchButtonBackground(fChecked, fHot, fCheckedColor != clNone ? fCheckedColor : shade(48),
                               fHotColor != clNone ? fHotColor : shade(24), base);
}

void TTouchImageButton::SetImagePosition(const TImageAlignment value) { fImagePosition = value; UpdateLayout(); }

void TTouchImageButton::SetImageSize(const int width, const int height) {
  fImageWidth = width;
  fImageHeight = height;
  UpdateLayout();
}

void TTouchImageButton::SetShowCaption(const bool value) {
  fShowCaption = value;
  // The caption needs both flags; SetContentVisible() applies the same condition, and the two must
  // stay in step.
  fLabel->setVisible(fShowCaption && fContentVisible);
  UpdateLayout();
}

void TTouchImageButton::SetTransparent(const bool value) { fTransparent = value; update(); }

void TTouchImageButton::SetRounded(const bool value) {
  fRounded = value;
  // The mask is cut for the current size, which is why resizeEvent() applies it again.
  if (fRounded) SetRoundedCorners(*this, 4);
  else clearMask();
}

// Hides the labels but not the widget: the background is still painted, while Click() does
// nothing. The handler hears only of real changes.
void TTouchImageButton::SetContentVisible(const bool value) {
  if (value == fContentVisible) return;
  fContentVisible = value;
  fImage->setVisible(value);
  fLabel->setVisible(value && fShowCaption);
  if (OnChangeVisibility) OnChangeVisibility();
}

bool TTouchImageButton::CaptionFitsButton() const {
  if (!fContentVisible) return true;
  // Measures the caption as a single line, although the label can wrap, and keeps 3 pixels free at
  // the right. A 100 pixel wide button with the label at x = 32 has room for 65. Hidden content
  // counts as fitting.
  return fLabel->fontMetrics().horizontalAdvance(Caption()) <= width() - fLabel->x() - 3;
}

// Works in a fixed order: image size, then margin, then the two rectangles, then the pixmap, each
// step using the one before.
void TTouchImageButton::UpdateLayout() {
  const QSize image = TouchImageSize(size(), fImageWidth, fImageHeight, fShowCaption);
  const int margin = TouchImageMargin(image, fIcon.isNull() ? QSize() : fListImageSize);
  QRect imageRect;
  QRect labelRect = rect();
  switch (fImagePosition) {
    case TImageAlignment::iaLeft:
      imageRect = QRect(0, 0, image.width(), height());
      labelRect.setLeft(image.width());
      fLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case TImageAlignment::iaRight:
      imageRect = QRect(width() - image.width(), 0, image.width(), height());
      // QRect's right edge is inclusive, hence the -1: at width 100 with a 32 pixel image, the
      // image starts at 68 and the label ends at 67. The bottom case does the same vertically.
      labelRect.setRight(width() - image.width() - 1);
      fLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case TImageAlignment::iaTop:
      imageRect = QRect(0, 0, width(), image.height());
      labelRect.setTop(image.height());
      fLabel->setAlignment(Qt::AlignCenter);
      break;
    case TImageAlignment::iaBottom:
      imageRect = QRect(0, height() - image.height(), width(), image.height());
      labelRect.setBottom(height() - image.height() - 1);
      fLabel->setAlignment(Qt::AlignCenter);
      break;
    case TImageAlignment::iaCenter:
      // The image and the caption share the whole button here, as labelRect is left uncut.
      imageRect = rect();
      fLabel->setAlignment(Qt::AlignCenter);
      break;
  }
  fImage->setGeometry(imageRect);
  // Has to precede UpdateImage(), which reads the contents rectangle that these margins shrink.
  fImage->setContentsMargins(margin, margin, margin, margin);
  fLabel->setGeometry(labelRect);
  UpdateImage();
}

void TTouchImageButton::UpdateImage() {
  const QRect room = fImage->contentsRect();
  // The pixmap is requested as a square that fits the shorter side, and at least 1 pixel so that a
  // collapsed button still asks for a valid size.
  const int side = std::max(1, std::min(room.width(), room.height()));
  fImage->setPixmap(ShownImage().pixmap(QSize(side, side), devicePixelRatioF(),
                                        isEnabled() ? QIcon::Normal : QIcon::Disabled));
  update();
}

void TTouchImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!fTransparent) painter.fillRect(rect(), ToQColor(BackgroundColor()));
  // The focus frame is drawn only for buttons that can be reached with Tab; one focused by a click
  // alone stays unmarked.
  if (hasFocus() && focusPolicy() & Qt::TabFocus) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void TTouchImageButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Layout and mask are brought up to date before the handler runs, so it sees the button in its
  // final state.
  UpdateLayout();
  if (fRounded) SetRoundedCorners(*this, 4);
  if (OnSetBounds) OnSetBounds();
}

void TTouchImageButton::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (OnSetBounds) OnSetBounds();
}

void TTouchImageButton::enterEvent(QEnterEvent* event) {
  SetHot(true);
  QWidget::enterEvent(event);
}

void TTouchImageButton::leaveEvent(QEvent* event) {
  SetHot(false);
  QWidget::leaveEvent(event);
}

void TTouchImageButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Keyboard focus and the pointer share one hot flag, so the latest event decides. Buttons
  // outside the Tab order follow the pointer alone.
  if (focusPolicy() & Qt::TabFocus) SetHot(true);
}

void TTouchImageButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (focusPolicy() & Qt::TabFocus) SetHot(false);
}

void TTouchImageButton::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A release outside the button cancels the click, since Qt keeps sending mouse events to the
  // widget that was pressed.
  if (rect().contains(event->position().toPoint())) Click();
}

void TTouchImageButton::keyPressEvent(QKeyEvent* event) {
  QWidget::keyPressEvent(event);
  // The keyboard goes straight to the action and does not call OnClick; QAction itself ignores a
  // trigger while disabled.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && fAction) fAction->trigger();
}

void TTouchImageButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Unset colours come from the palette at paint time, so a repaint is enough here. A change of
  // the enabled state needs a new pixmap, because the icon mode is baked into it.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    update();
    if (OnStyleChange) OnStyleChange();
  } else if (event->type() == QEvent::EnabledChange) {
    UpdateImage();
  }
}

void TTouchImageButton::Click() {
  if (!isEnabled() || !fContentVisible) return;
  // A handler replaces the default click completely: neither the focus nor the action is touched.
  if (OnClick) return OnClick();
  // The default click: focus, then the action.
  TrySetFocus(this);
  if (fAction) fAction->trigger();
}

void TTouchImageButton::SetAction(QAction* action) {
  // Drops the link to the previous action first, otherwise its changes would keep overwriting this
  // button. Passing null ends here and leaves the caption, image and state as they were.
  QObject::disconnect(fActionConnection);
  fAction = action;
  if (action == nullptr) return;
  fActionConnection = QObject::connect(action, &QAction::changed, this, [this] { ActionChanged(); });
  ActionChanged();
}

// Runs on every change of the action and copies its whole state; the setters for checked and
// content visibility return early when nothing differs. The icon may first be rendered in the old
// enabled mode, but setEnabled() then raises EnabledChange, which renders it again.
void TTouchImageButton::ActionChanged() {
  if (!fAction) return;
  SetCaption(fAction->text());
  SetHint(fAction->toolTip());
  // An action without an icon keeps the image set earlier. A list image size that is already known
  // is kept too, and 16x16 only fills in when there is none.
  if (!fAction->icon().isNull()) SetImage(fAction->icon(), fListImageSize.isValid() ? fListImageSize : QSize(16, 16));
  SetChecked(fAction->isChecked());
  // The button shows only while its action is enabled.
  setEnabled(fAction->isEnabled());
  SetContentVisible(fAction->isEnabled());
}

}  // namespace qel
