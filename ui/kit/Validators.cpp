/*
 * Checks the pattern on text changes and shows the result. Verdicts go through SetValid, which
 * alone changes the valid flag and swaps frame and tip; paintEvent draws from that flag.
 */
#include "ui/kit/Validators.h"

#include <QtGui/QPainter>

#include "core/Core.h"
#include "core/xml/Validators.h"

namespace qel {

namespace {

// QColor::fromRgb ignores the alpha bits, so the colour is opaque although they are zero here.
constexpr QRgb kInvalidFrameColor = 0xFF0000;

}  // namespace

TRegExEdit::TRegExEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (fAutoValidateRegEx) ValidateRegEx();
  });
}

void TRegExEdit::SetAutoValidateRegEx(const bool value) {
  fAutoValidateRegEx = value;
  if (value) {
    ValidateRegEx();
  } else {
    SetValid(true);
  }
}

void TRegExEdit::ValidateRegEx() {
  const std::string pattern = text().toStdString();
  if (pattern.empty()) {
    SetValid(true);
    return;
  }
  const auto validator = New<TRegExSyntaxValidator>(pattern);
  if (validator->IsValid()) {
    SetValid(true);
  } else {
    SetValid(false, QString::fromStdString(validator->ErrorMessage()));
  }
}

void TRegExEdit::SetValid(const bool valid, const QString& errorMessage) {
  if (valid != fIsValid) {
    fIsValid = valid;
    if (!valid) {
      // Saved only on the step from valid to invalid; a second error would otherwise save the
      // forced frame as the original.
      fFrameVisible = hasFrame();
      setFrame(true);
      // The tip from before the error, saved before the message replaces it.
      if (!fHint) fHint = toolTip();
    } else {
      setFrame(fFrameVisible);
      if (fHint) setToolTip(*fHint);
      fHint.reset();
    }
    update();
  }
  // Outside the block above, so a new message replaces the old one while the text stays invalid.
  if (!valid) setToolTip(errorMessage);
}

void TRegExEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (fIsValid) return;
  QPainter painter(this);
  painter.setPen(QColor::fromRgb(kInvalidFrameColor));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qel
