/*
 * Binds a one-line date filter to the interval popup that it creates and owns as a child. The
 * popup holds the interval; the panel reads it back for its caption, its check box and its value.
 * A change in the popup arrives in PopupChanged, which sets the check box, rewrites the caption
 * and then tells the panel's own listener. Keys and presses on the check box go the other way and
 * open the popup or switch its ends on.
 */
#include "ui/kit/IntervalPickerPanel.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QToolButton>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/SmallControls.h"

namespace qel {

TQelIntervalPickerPanel::TQelIntervalPickerPanel(QWidget* const parent)
    : TQelPopupPanel<TQelIntervalPickerPopup>(parent), fCheckbox(new QCheckBox(this)) {
  // The picker is wider than most panels.
  fApplyWidthToPopup = false;
  CaptionEdit().setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fCheckbox->setFocusPolicy(Qt::NoFocus);
  fCheckbox->setChecked(false);
  fCheckbox->setFixedWidth(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this));
  setFocusPolicy(Qt::StrongFocus);
  auto* const popup = new TQelIntervalPickerPopup(this);
  // The popup must be set before PopupChanged runs, which reads it. The explicit call below makes
  // up for the changes the popup went through in its constructor, before a handler was attached.
  SetPopup(popup);
  popup->SetOnChange([this](QObject&) { PopupChanged(); });
  PopupChanged();
  PlaceCheckbox();
  UpdateCaptionColor();
}

void TQelIntervalPickerPanel::UpdateCaptionColor() {
  // The caption cannot be typed into, which greys it: it keeps the text
  // colour while the panel is enabled.
  QPalette palette = CaptionEdit().palette();
  // While enabled, the Disabled group borrows the Active colours; otherwise it goes back to the
  // application's own disabled colours, which undoes an earlier borrowing.
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base}) {
    palette.setColor(QPalette::Disabled, role,
                     isEnabled() ? palette.color(QPalette::Active, role)
                                 : QApplication::palette().color(QPalette::Disabled, role));
  }
  CaptionEdit().setPalette(palette);
}

void TQelIntervalPickerPanel::changeEvent(QEvent* event) {
  TQelPopupPanel<TQelIntervalPickerPopup>::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateCaptionColor();
}

// isHidden tells the box's own state. isVisible would also be false while the panel itself is not
// on screen.
bool TQelIntervalPickerPanel::ShowCheckbox() const { return !fCheckbox->isHidden(); }

void TQelIntervalPickerPanel::SetShowCheckbox(bool value) {
  fCheckbox->setVisible(value);
  PlaceCheckbox();
  // Comes after setVisible, because the indent of the caption depends on ShowCheckbox.
  UpdateCaption();
}

bool TQelIntervalPickerPanel::Checked() const { return fCheckbox->isChecked(); }

// setChecked does not emit clicked, so the handler of SetOnCheckboxClick stays quiet and the
// popup's ends keep their state.
void TQelIntervalPickerPanel::SetChecked(bool value) { fCheckbox->setChecked(value); }

void TQelIntervalPickerPanel::SetOnCheckboxClick(TNotifyEvent handler) {
  fOnCheckboxClick = std::move(handler);
  // Dropping the former connection makes a second call replace the handler instead of running
  // both.
  disconnect(fCheckboxConnection);
  fCheckboxConnection = connect(fCheckbox, &QCheckBox::clicked, this, [this] {
    TQelIntervalPickerPopup& popup = *Popup();
    // clicked comes after the state has flipped, so isChecked is already the new state here.
    if (fCheckbox->isChecked() && !popup.CheckBoxFrom().isChecked() && !popup.CheckBoxTo().isChecked()) {
      popup.CheckBoxFrom().setChecked(true);
      popup.CheckBoxTo().setChecked(true);
      if (!popup.isVisible()) TogglePopup(fCheckbox);
    }
    if (fOnCheckboxClick) fOnCheckboxClick(*this);
  });
}

void TQelIntervalPickerPanel::SetPredefinedIntervals(TIntervalDefinitions value) {
  Popup()->SetPredefinedIntervals(value);
}

QString TQelIntervalPickerPanel::GetCaptionIndent() const {
  return ShowCheckbox() ? QStringLiteral("      ") : QString();
}

void TQelIntervalPickerPanel::UpdateCaption() { SetText(GetCaptionIndent() + Popup()->GetIntervalCaption(false)); }

void TQelIntervalPickerPanel::PopupChanged() {
  const TQelIntervalPickerPopup& popup = *Popup();
  fCheckbox->setChecked(popup.CheckBoxFrom().isChecked() || popup.CheckBoxTo().isChecked());
  // The caption is refreshed before the listener runs, so the listener finds box, text and value
  // in step.
  UpdateCaption();
  if (fOnChange) fOnChange(*this);
}

void TQelIntervalPickerPanel::PlaceCheckbox() {
  const int left = ScaleValue(*this, 3) + contentsMargins().left();
  fCheckbox->adjustSize();
  // Centred vertically: a box 16 high in a panel 24 high sits at 4. It is raised to stay above the
  // caption.
  fCheckbox->move(left, (height() - fCheckbox->height()) / 2);
  fCheckbox->raise();
}

void TQelIntervalPickerPanel::resizeEvent(QResizeEvent* event) {
  TQelPopupPanel<TQelIntervalPickerPopup>::resizeEvent(event);
  PlaceCheckbox();
}

void TQelIntervalPickerPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && !event->modifiers().testFlag(Qt::AltModifier)) {
    TogglePopup(this);
    return;
  }
  if (event->key() == Qt::Key_Space && ShowCheckbox()) {
    // click, unlike SetChecked, emits clicked and so takes the same path as the mouse.
    fCheckbox->click();
    return;
  }
  TQelPopupPanel<TQelIntervalPickerPopup>::keyPressEvent(event);
}

void TQelIntervalPickerPanel::paintEvent(QPaintEvent* event) {
  TQelPopupPanel<TQelIntervalPickerPopup>::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  const int inset = ScaleValue(*this, 2);
  // The focus frame leaves out the width of the drop-down button at the right.
  option.rect = rect().adjusted(inset, inset, -inset - ComboButton().width(), -inset);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TQelIntervalPickerPanel::focusInEvent(QFocusEvent* event) {
  TQelPopupPanel<TQelIntervalPickerPopup>::focusInEvent(event);
  // paintEvent draws the focus frame from hasFocus, so gaining or losing focus needs a repaint.
  update();
}

void TQelIntervalPickerPanel::focusOutEvent(QFocusEvent* event) {
  TQelPopupPanel<TQelIntervalPickerPopup>::focusOutEvent(event);
  update();
}

}  // namespace qel
