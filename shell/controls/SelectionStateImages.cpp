/*
 * Draws the check-box pictures once, in the constructor, and afterwards only hands them out by
 * index. Each picture is a transparent image on which the owner's style paints its indicator at
 * the left, so the right margin stays empty.
 */
#include "shell/controls/SelectionStateImages.h"

#include <algorithm>
#include <string>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QWidget>

#include "core/Exceptions.h"

namespace qel {
namespace {

QPixmap SelectionStateBitmap(const QWidget& owner, bool checked, bool disabled, int size, int rightMargin) {
  QImage image(size + rightMargin, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QStyleOptionButton option;
  option.initFrom(&owner);
  option.rect = QRect(0, 0, size, size);
  // initFrom copies the owner's momentary state, such as focus or the mouse being over it. These
  // flags are removed so that a picture depends on the arguments alone.
  option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_Enabled | QStyle::State_HasFocus |
                    QStyle::State_MouseOver);
  option.state |= checked ? QStyle::State_On : QStyle::State_Off;
  if (!disabled) option.state |= QStyle::State_Enabled;
  // Styles take the colours of the palette's current group.
  option.palette.setCurrentColorGroup(disabled ? QPalette::Disabled : QPalette::Active);
  owner.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &owner);
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

TQelSelectionStateImageList::TQelSelectionStateImageList(const QWidget& owner, int rightMargin)
    : fSize(std::max(owner.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &owner),
                     owner.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &owner))),
      fRightMargin(std::max(rightMargin, 0)) {
  QImage empty(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
  empty.fill(Qt::transparent);
  fImages[0] = QPixmap::fromImage(empty);
  struct TLook {
    bool Checked;
    bool Disabled;
  };
  // The order is that of the image indexes, shifted by one because index 0 is the blank image:
  // entry 1, checked and enabled's opposite, {true, false}, becomes image 2, the enabled checked
  // box.
  constexpr std::array<TLook, 4> kLooks{{{false, true}, {true, false}, {false, false}, {true, true}}};
  for (std::size_t i = 0; i < kLooks.size(); ++i)
    fImages[i + 1] = SelectionStateBitmap(owner, kLooks[i].Checked, kLooks[i].Disabled, fSize, fRightMargin);
}

const QPixmap& TQelSelectionStateImageList::Image(int index) const {
  // Checked before the cast, as a negative index would turn into a huge unsigned one.
  if (index < 0 || index >= kImageCount) throw EArgumentOutOfRangeException("Selection state image " + std::to_string(index) + " does not exist");
  return fImages[static_cast<std::size_t>(index)];
}

}  // namespace qel
