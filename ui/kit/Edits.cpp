/*
 * Implements the kit's edit fields: a line edit that filters what enters it, a rounded one, a spin
 * box for decimal numbers and a number box paired with a unit list. In the spin box, fValue holds
 * the number and the text is derived from it, except while the user types. The size edit keeps no
 * value of its own: it multiplies the spin box's number by the selected unit's factor, and splits
 * a value again when one is set. As setting either part reports a change, fChanging holds back the
 * reports until both agree.
 */
#include "ui/kit/Edits.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

#include "ui/kit/ComboBoxes.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

// --- TQELEdit -----------------------------------------------------------------

TQELEdit::TQELEdit(QWidget* const parent) : QLineEdit(parent) {}

// Text set from code passes the same transformation as pasted text; calling Qt's setText directly
// would skip it.
void TQELEdit::SetText(const QString& value) { setText(TransformString(value)); }

void TQELEdit::PasteFiltered() {
  // Qt's insert() also works on a read-only edit, so the check has to be made here.
  if (isReadOnly()) return;
  const QClipboard* const clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  insert(TransformString(clipboard->text()));
}

void TQELEdit::SelectAllWithoutExtension() {
  // Works on whichever line edit has the focus, which need not be this one; any other widget, or
  // none, is left alone.
  if (auto* const edit = dynamic_cast<QLineEdit*>(QApplication::focusWidget())) SelectAllWithoutExtension(*edit);
}

void TQELEdit::SelectAllWithoutExtension(QLineEdit& edit) {
  const qsizetype dot = edit.text().lastIndexOf(QLatin1Char('.'));
  // No dot gives -1 and a leading dot 0. In both cases nothing stands before an extension, so
  // ".profile" is selected whole, while "report.txt" has its first 6 characters selected.
  if (dot < 1) {
    edit.selectAll();
  } else {
    edit.setSelection(0, static_cast<int>(dot));
  }
}

void TQELEdit::keyPressEvent(QKeyEvent* const event) {
  // Paste is caught before the character check, as the base class would insert the clipboard
  // unfiltered.
  if (event->matches(QKeySequence::Paste)) {
    PasteFiltered();
    event->accept();
    return;
  }
  const QString text = event->text();
  // Keys without text, input of several characters and Ctrl or Alt combinations go on to the base
  // class, so shortcuts and caret movement keep working.
  if (text.size() == 1 && !event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
    const QChar ch = text.front();
    if (!IsValidChar(ch)) {
      QApplication::beep();
      // Accepting the event keeps the refused key from travelling on to the parent widget.
      event->accept();
      return;
    }
    const auto replacement = fFilter.CharacterReplacementMap.constFind(ch);
    if (replacement != fFilter.CharacterReplacementMap.constEnd()) {
      insert(*replacement);
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TQELEdit::focusInEvent(QFocusEvent* const event) {
  QLineEdit::focusInEvent(event);
  // Entering by mouse: the press that gave the focus would otherwise place
  // the caret and drop the selection.
  fEnterSelectAll = event->reason() == Qt::MouseFocusReason;
}

void TQELEdit::mouseReleaseEvent(QMouseEvent* const event) {
  // The middle button pastes the selection of X11, filtered as any paste.
  const QClipboard* const clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection()) {
    if (!isReadOnly()) {
      // The caret goes to the clicked place first, since insert() writes at the caret. Moving it
      // also drops the selection, which insert() would otherwise replace.
      setCursorPosition(cursorPositionAt(event->position().toPoint()));
      insert(TransformString(clipboard->text(QClipboard::Selection)));
    }
    event->accept();
    // The base class must not see this release, or it would paste the selection a second time,
    // unfiltered.
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
  if (fEnterSelectAll) {
    // Clearing the flag limits this to the first release after entering, so later clicks just
    // place the caret. Text selected by dragging during that first press stays selected.
    fEnterSelectAll = false;
    if (!hasSelectedText()) selectAll();
  }
}

void TQELEdit::contextMenuEvent(QContextMenuEvent* const event) {
  // Qt leaves the standard menu to the caller to delete; exec() returns only when the menu has
  // closed, so it lives long enough here.
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The menu's Paste goes through the same filter as Ctrl+V.
  for (QAction* const action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-paste")) {
      // Without removing Qt's own connection, both handlers would run and the text would be pasted
      // twice, once unfiltered.
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { PasteFiltered(); });
    }
  }
  menu->exec(event->globalPos());
}

void TQELEdit::changeEvent(QEvent* const event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Disabled, the edit takes the colour of a button face.
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Base, colours.color(QPalette::Active, QPalette::Button));
    // Setting the palette calls changeEvent again, but with another event type, so the check above
    // ends the chain.
    setPalette(colours);
  }
}

void TQELEdit::dropEvent(QDropEvent* const event) {
  if (!event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  // Dropped text goes through the same filter as typed and pasted text.
  QMimeData filtered;
  filtered.setText(TransformString(event->mimeData()->text()));
  // The base class still finds the position and inserts, but reads from the replaced data. That
  // data is a local declared before the event, so it outlives it.
  QDropEvent copy(event->position(), event->possibleActions(), &filtered, event->buttons(), event->modifiers());
  QLineEdit::dropEvent(&copy);
  // The drag's source learns the outcome from the original event, so action and acceptance have to
  // be carried back from the copy.
  event->setDropAction(copy.dropAction());
  event->setAccepted(copy.isAccepted());
}

// --- TQelRoundEdit ------------------------------------------------------------

TQelRoundEdit::TQelRoundEdit(QWidget* const parent) : QLineEdit(parent) { setFrame(false); }

void TQelRoundEdit::paintEvent(QPaintEvent* const event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Focus takes precedence over the mouse being above the edit.
  const TColor border = hasFocus() ? clHighlight : (underMouse() ? clBlack : clActiveBorder);
  painter.setPen(ToQColor(border));
  painter.setBrush(Qt::NoBrush);
  const qreal radius = ScaleValue(*this, 6) / 2.0;
  // The half-pixel offset centres the one-pixel line on the pixels, which keeps the straight edges
  // sharp.
  painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
}

void TQelRoundEdit::resizeEvent(QResizeEvent* const event) {
  QLineEdit::resizeEvent(event);
  SetRoundedCorners(*this, 4);
}

// --- TQelSpinEditEx -----------------------------------------------------------

TQelSpinEditEx::TQelSpinEditEx(QWidget* const parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // textEdited is sent for the user's input only, so text written by ShowValue does not come back
  // as an edit.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { TextEdited(text); });
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    // The minimum is applied only now that typing has ended; TextEdited corrects the maximum
    // alone.
    CheckMinMaxValue();
    ShowValue();
  });
  ShowValue();
}

void TQelSpinEditEx::SetDecimal(const int value) {
  fDecimal = std::max(0, value);
  ShowValue();
}

void TQelSpinEditEx::SetStyle(const TPanelStyle value) {
  fStyle = value;
  setFrame(value == TPanelStyle::Normal);
  update();
}

// Without checkBounds a value outside the bounds is kept and shown, which TSizeValueEdit relies
// on. The change callback runs for values set from code too, even when the number is the same.
void TQelSpinEditEx::SetValue(const double value, const bool checkBounds) {
  fValue = value;
  if (checkBounds) CheckMinMaxValue();
  ShowValue();
  if (fOnChangeValue) fOnChangeValue(*this);
}

// Reads the text rather than fValue, so digits that a double cannot hold survive. The whole text
// must be a number: "1.5", an empty text or one beyond 64 bits gives no value.
std::optional<std::int64_t> TQelSpinEditEx::Int64Value() const {
  const std::string text = lineEdit()->text().trimmed().toStdString();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void TQelSpinEditEx::stepBy(const int steps) {
  fValue += steps * fSmallStep;
  // ValueChanged brings the number into its bounds and notifies; only then is the text written, so
  // it shows the corrected number.
  ValueChanged();
  ShowValue();
}

QValidator::State TQelSpinEditEx::validate(QString& input, int& /*pos*/) const {
  // Dot and comma are both allowed: with two decimals "12,34" passes and "1.234" is refused.
  // Bounds are not judged here, as a number outside them may be a step towards a valid one.
  const QString pattern = fDecimal == 0 ? QStringLiteral("-?\\d*")
                                        : QStringLiteral("-?\\d*([.,]\\d{0,%1})?").arg(fDecimal);
  if (!QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(input).hasMatch()) {
    return QValidator::Invalid;
  }
  // Beginnings like these may stand while typing; if the editing ends with them, fixup puts the
  // last number back.
  if (input.isEmpty() || input == QLatin1String("-")) return QValidator::Intermediate;
  return QValidator::Acceptable;
}

void TQelSpinEditEx::fixup(QString& input) const { input = QString::number(fValue, 'f', fDecimal); }

void TQelSpinEditEx::mousePressEvent(QMouseEvent* const event) {
  QAbstractSpinBox::mousePressEvent(event);
  // A click into the number counts as choosing it, so the attached box is ticked.
  if (fCheckBox) SetCheckboxChecked(true);
}

void TQelSpinEditEx::paintEvent(QPaintEvent* const event) {
  QAbstractSpinBox::paintEvent(event);
  if (fStyle != TPanelStyle::Rounded) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(ToQColor(clActiveBorder));
  const qreal radius = ScaleValue(*this, 6) / 2.0;
  painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
}

void TQelSpinEditEx::TextEdited(const QString& text) {
  QString normalised = text;
  normalised.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = normalised.toDouble(&ok);
  // An unfinished text such as "-" leaves the last number in place and reports nothing.
  if (!ok) return;
  fValue = value;
  // Too large is corrected at once (the caret goes behind the text); too
  // small waits for the end of the editing, so that 15 can be typed over 10.
  if (fMaxValue != 0 && fValue > fMaxValue) {
    fValue = fMaxValue;
    ShowValue();
    // The caret is moved later, once the handling of the current key has finished.
    ExecuteLater(this, [this] { lineEdit()->setCursorPosition(static_cast<int>(lineEdit()->text().size())); });
  }
  if (fOnChangeValue) fOnChangeValue(*this);
  if (fCheckBox) SetCheckboxChecked(true);
}

// A bound of 0 counts as not set, so neither limit can be placed at zero itself.
void TQelSpinEditEx::CheckMinMaxValue() {
  if (fMaxValue != 0 && fValue > fMaxValue) {
    fValue = fMaxValue;
  } else if (fMinValue != 0 && fValue < fMinValue) {
    fValue = fMinValue;
  }
}

void TQelSpinEditEx::ShowValue() {
  // A typed whole number that the value stands for stays as typed: beyond
  // 2^53 the double would round its last digits.
  if (fDecimal == 0) {
    const std::optional<std::int64_t> typed = Int64Value();
    // Typing 9007199254740993 gives the double 9007199254740992. The typed text converts to that
    // same double, so it is left alone instead of losing its last digit.
    if (typed && static_cast<double>(*typed) == fValue) return;
  }
  // The fixed format keeps large numbers from turning into exponent notation.
  lineEdit()->setText(QString::number(fValue, 'f', fDecimal));
}

void TQelSpinEditEx::ValueChanged() {
  CheckMinMaxValue();
  if (fOnChangeValue) fOnChangeValue(*this);
  if (fCheckBox) SetCheckboxChecked(true);
}

void TQelSpinEditEx::SetCheckBox(QAbstractButton* const checkBox) {
  // The former box must no longer steer the colours. Passing null detaches the box, and the
  // refresh below then brings back the normal look.
  if (fCheckBox) disconnect(fCheckBox, nullptr, this, nullptr);
  fCheckBox = checkBox;
  if (checkBox) connect(checkBox, &QAbstractButton::toggled, this, [this] { UpdateCheckBoxLook(); });
  UpdateCheckBoxLook();
}

void TQelSpinEditEx::SetCheckboxChecked(const bool value) {
  // click() toggles, so it may run only when the state differs from the one wanted; a disabled box
  // is left as it is.
  if (fCheckBox && fCheckBox->isEnabled() && fCheckBox->isChecked() != value) {
    // As a user's click: the box's own handlers run.
    fCheckBox->click();
  }
}

void TQelSpinEditEx::UpdateCheckBoxLook() {
  // Unchecked, the value looks disabled and stays usable.
  QPalette colours = QApplication::palette(this);
  if (fCheckBox && !fCheckBox->isChecked()) {
    colours.setColor(QPalette::Text, colours.color(QPalette::Disabled, QPalette::Text));
    colours.setColor(QPalette::Base, colours.color(QPalette::Active, QPalette::Button));
  }
  // The colours start from the application's palette each time, so ticking the box again removes
  // the grey without the earlier colours having to be remembered.
  setPalette(colours);
}

// --- TQelMeasureEdit ----------------------------------------------------------

TQelMeasureEdit::TQelMeasureEdit(QWidget* const parent, const std::optional<bool> metric)
    : TQelSpinEditEx(parent),
      fMetric(metric.value_or(QLocale::system().measurementSystem() == QLocale::MetricSystem)) {
  SetMinValue(0);
  // An explicit metric argument overrides the system's setting; metric values are whole with steps
  // of 1, the others have two decimals with steps of 0.01.
  SetDecimal(fMetric ? 0 : 2);
  SetSmallStep(fMetric ? 1 : 0.01);
}

// Metric values count tenfold and others 254-fold: 210 gives 2100, and 8.5 gives 2159.
double TQelMeasureEdit::InternalValue() const { return fMetric ? Value() * 10 : Value() * 254; }

// The quotient is kept unrounded: 2100 in the non-metric case shows as 8.27, but the number behind
// it still leads back to 2100 until the user changes it.
void TQelMeasureEdit::SetInternalValue(const double loMetric) { SetValue(fMetric ? loMetric / 10 : loMetric / 254); }

// --- TCustomInt64Edit ---------------------------------------------------------

TCustomInt64Edit::TCustomInt64Edit(QWidget* const parent)
    : QWidget(parent), fSpinEdit(new TQelSpinEditEx(this)), fComboBox(new TQelComboBox(this)) {
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(fGap);
  layout->addWidget(fSpinEdit, 4);
  layout->addWidget(fComboBox, 6);
  fSpinEdit->setObjectName(QStringLiteral("SpinEdit"));
  fComboBox->setObjectName(QStringLiteral("UnitComboBox"));
  // Limits what can be typed; sizes set from code bypass it, see TSizeValueEdit::SetValue.
  fSpinEdit->SetMaxValue(999999);
  setFocusProxy(fSpinEdit);
  fSpinEdit->SetOnChangeValue([this](QObject&) { SpinEditChange(); });
  connect(fComboBox, &QComboBox::currentIndexChanged, this, [this] { SpinEditChange(); });
  // activated is sent only when the user picks a unit, whereas currentIndexChanged also follows
  // changes made from code; ticking the box has to depend on the former.
  connect(fComboBox, &QComboBox::activated, this, [this] { UnitComboClick(); });
}

void TCustomInt64Edit::SetMin(const std::int64_t value) {
  fMinValue = value;
  // As in the spin box, 0 stands for no bound. A value corrected here is not reported, since
  // SetValue holds the callbacks back.
  if (value != 0 && GetValue() < value) SetValue(value);
}

void TCustomInt64Edit::SetMax(const std::int64_t value) {
  fMaxValue = value;
  if (value != 0 && GetValue() > value) SetValue(value);
  // Which units are offered depends on the maximum, so the list is rebuilt after each change of
  // it.
  FillUnits();
}

void TCustomInt64Edit::SetGap(const int value) {
  fGap = value;
  static_cast<QHBoxLayout*>(layout())->setSpacing(value);
}

void TCustomInt64Edit::DoChange() {
  if (fOnChange) fOnChange(*this);
}

// Runs for a changed number and a changed unit alike, as both alter the product. Going from 5 KB
// to 5 MB can therefore exceed the maximum and is corrected in the same way.
void TCustomInt64Edit::SpinEditChange() {
  if (fChanging) return;
  // SetValue changes number and unit, each of which calls back into this method; the flag ends
  // those calls early, so DoChange runs once with the final value.
  fChanging = true;
  if (fMaxValue != 0 && GetValue() > fMaxValue) SetValue(fMaxValue);
  if (fMinValue != 0 && GetValue() < fMinValue) SetValue(fMinValue);
  fChanging = false;
  DoChange();
}

void TCustomInt64Edit::UnitComboClick() {
  if (fSpinEdit->CheckBox() && fSpinEdit->CheckBox()->isEnabled()) fSpinEdit->SetCheckboxChecked(true);
}

void TCustomInt64Edit::focusInEvent(QFocusEvent* const event) {
  QWidget::focusInEvent(event);
  fSpinEdit->setFocus();
}

void TCustomInt64Edit::changeEvent(QEvent* const event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    fSpinEdit->setEnabled(isEnabled());
    fComboBox->setEnabled(isEnabled());
  }
}

// --- TSizeValueEdit -----------------------------------------------------------

TSizeValueEdit::TSizeValueEdit(QWidget* const parent) : TCustomInt64Edit(parent) { FillUnits(); }

void TSizeValueEdit::FillUnits() {
  // The value has to be read before clear(), which removes the selected unit and with it the
  // factor.
  const std::int64_t value = GetValue();
  struct TUnit {
    TSizeUnit unit;
    std::int64_t factor;
  };
  static constexpr TUnit kUnits[] = {{TSizeUnit::suByte, 1},
                                     {TSizeUnit::suKilo, 1024},
                                     {TSizeUnit::suMega, 1048576},
                                     {TSizeUnit::suGiga, 1073741824}};
  {
    // Clearing and refilling move the current index; without the blocker each move would report a
    // half-built value.
    const QSignalBlocker blocker(fComboBox);
    fComboBox->clear();
    for (const TUnit& unit : kUnits) {
      // A unit is offered only if the maximum lies above one of it: a maximum of 1048576 leaves
      // Bytes and KB. Bytes are kept whatever the maximum, so the list never ends up empty.
      if (unit.factor == 1 || fMaxValue > unit.factor || fMaxValue == 0) {
        fComboBox->addItem(QString::fromStdString(TSizeUnitHelper::GetUnitText(unit.unit)).trimmed(),
                           QVariant::fromValue(static_cast<qlonglong>(unit.factor)));
      }
    }
  }
  // The remaining units may not include the former one, so the value is split anew: 2 MB become
  // 2048 KB once MB is gone.
  SetValue(value);
}

std::int64_t TSizeValueEdit::UnitFactorAt(const int index) const {
  // With no unit selected the index is -1 and the factor 0, so GetValue gives 0; this is the case
  // on the first filling.
  if (index < 0 || index >= fComboBox->count()) return 0;
  return fComboBox->itemData(index).toLongLong();
}

double TSizeValueEdit::GetUnitFactor() const { return static_cast<double>(UnitFactorAt(fComboBox->currentIndex())); }

std::int64_t TSizeValueEdit::GetValue() const {
  return static_cast<std::int64_t>(std::llround(fSpinEdit->Value())) * UnitFactorAt(fComboBox->currentIndex());
}

void TSizeValueEdit::SetValue(const std::int64_t value) {
  // The former state is put back at the end rather than false, because SpinEditChange calls this
  // with the flag already set and needs it to last.
  const bool changing = fChanging;
  fChanging = true;
  // The number box's bound of 999999 is one of typing: a size set here is
  // kept whole, also when no unit divides it.
  if (fComboBox->count() == 0) {
    fSpinEdit->SetValue(static_cast<double>(value), false);
  } else {
    // The largest unit that divides the value: 2048 shows 2 KB, 1536 shows
    // 1536 Bytes, 0 shows 0 Bytes.
    for (int unit = fComboBox->count() - 1; unit >= 0; --unit) {
      const std::int64_t factor = UnitFactorAt(unit);
      // Units are tried from the largest down: 3145728 is no multiple of a GB but is 3 MB. Bytes
      // have factor 1 and end the search at the latest.
      if (value % factor == 0 || unit == 0) {
        // Zero is divisible by each factor and would stop at the largest unit, so it is sent to
        // Bytes explicitly.
        fComboBox->setCurrentIndex(value == 0 ? 0 : unit);
        fSpinEdit->SetValue(static_cast<double>(value / factor), false);
        break;
      }
    }
  }
  fChanging = changing;
}

void TSizeValueEdit::SetMax(const std::int64_t value) { TCustomInt64Edit::SetMax(value); }

TSizeUnit TSizeValueEdit::SizeUnit() const {
  // The index serves as the enumerator's value. This holds as long as TSizeUnit counts up from 0
  // in the order of kUnits, from which a maximum removes only the largest entries. No selection,
  // -1, becomes the first unit.
  return static_cast<TSizeUnit>(std::clamp(fComboBox->currentIndex(), 0, 3));
}

}  // namespace qel
