/*
 * Hands mouse presses to the owner's handler, or to QWidget's own handling while none is set, and
 * leaves the background behind the area unpainted.
 */
#include "ui/kit/TransparentControl.h"

#include <QtGui/QMouseEvent>

namespace qel {

TTransparentControl::TTransparentControl(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TTransparentControl::mousePressEvent(QMouseEvent* event) {
  if (!OnMouseDown) {
    QWidget::mousePressEvent(event);
    return;
  }
  OnMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
  event->accept();
}

}  // namespace qel
