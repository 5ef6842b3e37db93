#pragma once
// The room a container keeps free around a control it places: above it,
// below it and beside it. Kept on the control itself, so that any container
// of the kit (the navigation column, the group box's automatic height) reads
// the same margins. None until set. GUI thread only.

#include <QtCore/QMargins>

class QWidget;

namespace qel {

[[nodiscard]] QMargins ControlMargins(const QWidget& control);
// Stores the margins and asks the control's container to place it again.
void SetControlMargins(QWidget& control, const QMargins& margins);

}  // namespace qel
