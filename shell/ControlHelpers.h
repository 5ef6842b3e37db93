#pragma once
// What the shell controls ask of any control: its resolution, values scaled
// to it, and its text. A control is taken as a paint device (widgets, windows
// and images are) or as an object with properties.

#include <cstdint>
#include <string>

class QObject;
class QPaintDevice;

namespace qel {

// The control's current pixels per inch: its logical resolution, which
// follows the screen it is on.
[[nodiscard]] int GetControlPPI(const QPaintDevice& control);
// A value given for 96 pixels per inch at the control's resolution and back,
// rounded half to even; unchanged at 96.
[[nodiscard]] std::int64_t ScaleToControlPPI(const QPaintDevice& control, std::int64_t value);
[[nodiscard]] std::int64_t ScaleFromControlPPI(const QPaintDevice& control, std::int64_t value);

// The control's text in UTF-8: the first of its properties "text" (labels,
// buttons, edits), "plainText" (multi-line edits), "currentText" (combo
// boxes), "title" (windows) and "windowTitle" (other widgets) that it has;
// empty when it has none.
[[nodiscard]] std::string GetControlText(const QObject& control);

}  // namespace qel
