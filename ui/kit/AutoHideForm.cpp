#include "ui/kit/AutoHideForm.h"

#include <algorithm>

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace qel {

TQelAutoHideForm::TQelAutoHideForm(QWidget* pParent)
    : TQELForm<QWidget>(pParent, Qt::Tool | Qt::FramelessWindowHint) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  fFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this] { CloseWhenFocusLeft(); });
  fStateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible()) FocusLost();
  });
}

TQelAutoHideForm::~TQelAutoHideForm() {
  disconnect(fFocusConnection);
  disconnect(fStateConnection);
}

QWidget* TQelAutoHideForm::ContainingForm() {
  if (fContainingForm == nullptr && parentWidget() != nullptr &&
      dynamic_cast<TQELFormCore*>(parentWidget()->window()) != nullptr)
    fContainingForm = parentWidget()->window();
  return fContainingForm;
}

void TQelAutoHideForm::SetDropShadow(bool value) {
  if (value == fDropShadow) return;
  fDropShadow = value;
  const bool visible = isVisible();
  // Changing a window flag re-creates the window, hidden.
  setWindowFlag(Qt::NoDropShadowWindowHint, !value);
  if (visible) show();
}

void TQelAutoHideForm::SetBorderWidth(int value) {
  fBorderWidth = std::max(0, value);
  setContentsMargins(fBorderWidth, fBorderWidth, fBorderWidth, fBorderWidth);
  update();
}

void TQelAutoHideForm::FocusLost() { close(); }

bool TQelAutoHideForm::OwnsFocus() const {
  const QWidget* const focus = QApplication::focusWidget();
  if (focus == nullptr) return false;
  if (focus == this || focus->window() == this) return true;
  return std::any_of(fFocussableControls.begin(), fFocussableControls.end(),
                     [focus](const QPointer<QWidget>& control) { return control == focus; });
}

QPoint TQelAutoHideForm::CursorPosition() const { return QCursor::pos(); }

bool TQelAutoHideForm::MouseOverTrigger() const {
  const QPoint cursor = CursorPosition();
  return std::any_of(fTriggerControls.begin(), fTriggerControls.end(), [&cursor](const QPointer<QWidget>& trigger) {
    return trigger != nullptr && trigger->isVisible() && trigger->rect().contains(trigger->mapFromGlobal(cursor));
  });
}

void TQelAutoHideForm::CloseWhenFocusLeft() {
  if (isVisible() && !OwnsFocus() && !MouseOverTrigger()) close();
}

void TQelAutoHideForm::showEvent(QShowEvent* event) {
  fModalResult = TPopupResult::mrNone;
  TQELForm<QWidget>::showEvent(event);
}

void TQelAutoHideForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    fModalResult = TPopupResult::mrCancel;
    close();
    return;
  }
  TQELForm<QWidget>::keyPressEvent(event);
}

void TQelAutoHideForm::paintEvent(QPaintEvent* event) {
  TQELForm<QWidget>::paintEvent(event);
  if (fBorderWidth <= 0) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qel
