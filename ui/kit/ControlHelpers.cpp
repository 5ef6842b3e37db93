#include "ui/kit/ControlHelpers.h"

#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include "shell/ControlHelpers.h"

namespace qel {

int ScaleValue(const QWidget& control, int value) { return static_cast<int>(ScaleToControlPPI(control, value)); }

void SetAlignEnabledRecursive(QWidget& form, bool enable) {
  form.setUpdatesEnabled(enable);
  if (QLayout* const layout = form.layout(); layout != nullptr) layout->setEnabled(enable);
  for (QWidget* const child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    SetAlignEnabledRecursive(*child, enable);
  if (enable) {
    if (QLayout* const layout = form.layout(); layout != nullptr) layout->activate();
  }
}

void SetRoundedCorners(QWidget& control, int radius) {
  const qreal scaled = ScaleValue(control, radius);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, control.width() + 1, control.height() + 1), scaled / 2.0, scaled / 2.0);
  control.setMask(QRegion(shape.toFillPolygon().toPolygon()));
  control.update();
}

}  // namespace qel
