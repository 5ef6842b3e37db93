#pragma once
// Small operations that every window uses on its controls: sizes given for
// 96 pixels per inch scaled to a control, layout switched off while a form
// rescales, rounded window shapes.

class QWidget;

namespace qel {

// A size given for 96 pixels per inch at the control's resolution, rounded
// half to even (at 144 PPI 9 becomes 14 and 4 becomes 6).
[[nodiscard]] int ScaleValue(const QWidget& control, int value);

// Suspends (false) or resumes (true) the layouts of the form and of every
// widget inside it, each parent before its children, and its painting with
// them, so that a rescaling form moves its controls once.
void SetAlignEnabledRecursive(QWidget& form, bool enable);

// Gives the widget rounded corners of the radius (at 96 PPI, scaled) by
// masking its shape; the widget repaints.
void SetRoundedCorners(QWidget& control, int radius);

}  // namespace qel
