#pragma once
// The visual style that paints a control: its own when one was set on it,
// else the application's.

class QStyle;
class QWidget;

namespace qel {

[[nodiscard]] QStyle& GetControlStyleServices(const QWidget& control);

}  // namespace qel
