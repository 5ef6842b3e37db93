/*
 * Reads and writes margins as a dynamic Qt property, with zero margins standing for a property
 * never set.
 */
#include "ui/kit/ControlMargins.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace qel {

namespace {

constexpr const char* kControlMarginsProperty = "qelControlMargins";

}  // namespace

QMargins ControlMargins(const QWidget& control) {
  const QVariant value = control.property(kControlMarginsProperty);
  return value.isValid() ? value.value<QMargins>() : QMargins();
}

void SetControlMargins(QWidget& control, const QMargins& margins) {
  // Equal margins, zero ones on an untouched control included, cost no new layout pass.
  if (ControlMargins(control) == margins) return;
  control.setProperty(kControlMarginsProperty, QVariant::fromValue(margins));
  control.updateGeometry();
}

}  // namespace qel
