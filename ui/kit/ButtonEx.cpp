/*
 * Sizes a push button to its caption and icon and draws the caption at a chosen side. SetCaption,
 * SetImage and font or style changes lead to AdjustWidthToCaption while auto-sizing is on; it
 * collects the measured parts and leaves the sum to ButtonWidthForCaption. Calling the base
 * class's setText or setIcon directly does not resize the button. Centred buttons are painted by
 * QPushButton, the others here.
 */
#include "ui/kit/ButtonEx.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include "core/Exceptions.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

// The icon part is added after the minimum is applied, so an icon widens even a short button: text
// 20, padding 8, minimum 75 and an icon of 16 with gap 10 give 75 + 26 = 101. Without an icon
// width the gap is ignored.
int ButtonWidthForCaption(const TButtonWidthParts& parts) {
  const int iconPart = parts.IconWidth > 0 ? parts.IconWidth + parts.IconGap : 0;
  return std::max(parts.TextWidth + parts.Padding, parts.MinimumWidth) + iconPart;
}

TButtonEx::TButtonEx(QWidget* parent) : QPushButton(parent) {}

TButtonEx::TButtonEx(const QString& caption, QWidget* parent) : QPushButton(caption, parent) { AdjustWidthToCaption(); }

void TButtonEx::SetAutoSize(const bool value) {
  if (value == fAutoSize) return;
  fAutoSize = value;
  if (fAutoSize) AdjustWidthToCaption();
}

void TButtonEx::SetTextAlign(const TAlignment value) {
  // No default branch: a number cast to the enum that matches no case falls through to the throw,
  // and the old alignment stays.
  switch (value) {
    case TAlignment::taLeftJustify:
    case TAlignment::taRightJustify:
    case TAlignment::taCenter:
      fTextAlign = value;
      update();
      return;
  }
  throw EUnknownEnumException::CreateFor(value);
}

void TButtonEx::SetCaption(const QString& caption) {
  setText(caption);
  if (fAutoSize) AdjustWidthToCaption();
}

void TButtonEx::SetImage(const QIcon& image) {
  setIcon(image);
  if (fAutoSize) AdjustWidthToCaption();
}

void TButtonEx::AdjustWidthToCaption() {
  const QString caption = text();
  TButtonWidthParts parts;
  // The ampersand marks the shortcut letter and is not drawn, so "&Close" is measured as "Close".
  parts.TextWidth = fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
  parts.Padding = ScaleValue(*this, 8);
  parts.MinimumWidth = minimumWidth();
  if (!icon().isNull()) {
    parts.IconWidth = iconSize().width();
    parts.IconGap = caption.isEmpty() ? 0 : ScaleValue(*this, 10);
  }
  resize(ButtonWidthForCaption(parts), height());
}

bool TButtonEx::event(QEvent* event) {
  // The base class handles the change first, so that the measuring below sees the new font or
  // style.
  const bool result = QPushButton::event(event);
  // A new font or style measures the caption anew.
  if (fAutoSize && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
    AdjustWidthToCaption();
  return result;
}

void TButtonEx::paintEvent(QPaintEvent* event) {
  if (fTextAlign == TAlignment::taCenter) return QPushButton::paintEvent(event);
  // The style centres a push button's label; draw the bevel from the style
  // and the icon and caption at the chosen side.
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int margin = ScaleValue(*this, 4);
  contents.adjust(margin, 0, -margin, 0);
  const Qt::Alignment horizontal = fTextAlign == TAlignment::taLeftJustify ? Qt::AlignLeft : Qt::AlignRight;
  if (!option.icon.isNull()) {
    const QPixmap pixmap = option.icon.pixmap(option.iconSize, devicePixelRatio(),
                                              isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect iconRect = QStyle::alignedRect(layoutDirection(), horizontal | Qt::AlignVCenter, option.iconSize, contents);
    painter.drawPixmap(iconRect, pixmap);
    // Takes the icon and a gap of 4 scaled pixels from the caption's space, so the two do not
    // overlap.
    const int used = option.iconSize.width() + ScaleValue(*this, 4);
    if (horizontal == Qt::AlignLeft) contents.setLeft(contents.left() + used);
    else contents.setRight(contents.right() - used);
  }
  // TextShowMnemonic underlines the shortcut letter instead of drawing the ampersand.
  painter.drawItemText(contents, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextShowMnemonic), option.palette,
                       isEnabled(), option.text, QPalette::ButtonText);
}

}  // namespace qel
