#pragma once
// One simulated key stroke in a window of this program: a key press and its
// release, delivered to what has the keyboard focus there.

#include <QtCore/qnamespace.h>

class QWindow;

namespace qel {

// Posts a key press and a key release of key (a Qt::Key) with the modifiers
// to the window's focus object (the application's focus object when the
// window has the focus; the window itself when nothing in it has), then
// delivers them at once. Nothing happens without a window. The extended-key
// flag of other keyboards has no counterpart in the events and changes
// nothing. Runs on the window's thread (the GUI thread).
void PostKeyStroke(QWindow* window, int key, Qt::KeyboardModifiers modifiers, bool extendedKey = false);

}  // namespace qel
