#include "ui/kit/ControlStyle.h"

#include <QtWidgets/QWidget>

namespace qel {

// QWidget::style() answers the widget's own style, else the application's.
QStyle& GetControlStyleServices(const QWidget& control) { return *control.style(); }

}  // namespace qel
