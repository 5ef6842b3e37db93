/*
 * Ties the panel's erase flag to Qt's own background filling and sets up a frameless scroll box
 * whose content follows its size.
 */
#include "ui/kit/CompositedPanel.h"

namespace qel {

// Goes through the setter because the member's default alone would leave Qt's autoFillBackground
// off.
TCompositedPanel::TCompositedPanel(QWidget* parent) : QFrame(parent) { SetDoEraseBackGround(true); }

void TCompositedPanel::SetDoEraseBackGround(const bool value) {
  fDoEraseBackground = value;
  setAutoFillBackground(value);
  update();
}

TCompositedScrollBox::TCompositedScrollBox(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
}

}  // namespace qel
