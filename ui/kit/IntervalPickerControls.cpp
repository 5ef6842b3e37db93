/*
 * Provides the parts of an interval picker: a radio button that carries its interval definition, a
 * line edit that reports mouse presses and can draw a red frame, and a time edit switched on by a
 * check box. They hold no interval logic but pass presses and changes to callbacks, which may be
 * unset.
 */
#include "ui/kit/IntervalPickerControls.h"

#include <cmath>

#include <QtCore/QTime>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTimeEdit>

#include "ui/kit/ControlHelpers.h"

namespace qel {

// --- TIntervalRadioButton ---------------------------------------------------------

TIntervalRadioButton::TIntervalRadioButton(QWidget* const parent, const TIntervalDefinition pIntervalDefinition)
    : TQelRadioButton(parent), fIntervalDefinition(pIntervalDefinition) {}

QString TIntervalRadioButton::IntervalDescription() const {
  return fIntervalDescription.isEmpty() ? Caption() : fIntervalDescription;
}

// --- TIntervalDateEdit ------------------------------------------------------------

TIntervalDateEdit::TIntervalDateEdit(QWidget* const parent) : QLineEdit(parent) {}

void TIntervalDateEdit::SetFrameVisible(bool value) {
  if (value == fFrameVisible) return;
  fFrameVisible = value;
  update();
}

void TIntervalDateEdit::mousePressEvent(QMouseEvent* event) {
  // The callback runs first, so it sees the edit before the press has moved the cursor or the
  // selection.
  if (fOnClick) fOnClick(*this);
  QLineEdit::mousePressEvent(event);
}

void TIntervalDateEdit::paintEvent(QPaintEvent* event) {
  // The edit paints itself first; otherwise it would cover the frame.
  QLineEdit::paintEvent(event);
  if (!fFrameVisible) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::red, ScaleValue(*this, 1)));
  painter.setBrush(Qt::NoBrush);
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and height,
  // so both are reduced to keep the right and bottom edges visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- TIntervalTimePicker ----------------------------------------------------------

TIntervalTimePicker::TIntervalTimePicker(QWidget* const parent)
    : QWidget(parent), fCheckBox(new QCheckBox(this)), fTimeEdit(new QTimeEdit(this)) {
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ScaleValue(*this, 2));
  layout->addWidget(fCheckBox);
  layout->addWidget(fTimeEdit, 1);
  fTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // Matches the unchecked box by hand, because toggled fires only when the state changes.
  fTimeEdit->setEnabled(false);
  connect(fCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
    fTimeEdit->setEnabled(checked);
    Changed();
  });
  // Also fires when SetTime changes the time, so the callback is not limited to user input.
  connect(fTimeEdit, &QTimeEdit::timeChanged, this, [this] { Changed(); });
}

bool TIntervalTimePicker::Checked() const { return fCheckBox->isChecked(); }

void TIntervalTimePicker::SetChecked(bool value) { fCheckBox->setChecked(value); }

TDateTime TIntervalTimePicker::Time() const {
  // The cast comes before the division to keep the fraction: 18:00 is 64800000 ms, which gives
  // 0.75.
  return static_cast<TDateTime>(fTimeEdit->time().msecsSinceStartOfDay()) / kMSecsPerDay;
}

void TIntervalTimePicker::SetTime(TDateTime timeOfDay) {
  const int msecs = static_cast<int>(std::lround(TimeOfDay(timeOfDay) * kMSecsPerDay));
  // Rounding can reach a full day, which is no valid QTime: 0.999999999 becomes 86400000 ms and is
  // held at 86399999, the last millisecond before midnight.
  fTimeEdit->setTime(QTime::fromMSecsSinceStartOfDay(std::min(msecs, kMSecsPerDay - 1)));
}

void TIntervalTimePicker::Changed() {
  if (fOnChange) fOnChange(*this);
}

}  // namespace qel
