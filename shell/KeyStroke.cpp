#include "shell/KeyStroke.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

namespace qel {

namespace {

// The text a key types: printable ASCII keys without Ctrl or Alt, letters in
// upper case only with Shift.
QString KeyStrokeText(const int key, const Qt::KeyboardModifiers modifiers) {
  if (key < Qt::Key_Space || key > Qt::Key_AsciiTilde) return {};
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  QChar character(static_cast<char16_t>(key));
  if (character.isLetter() && !(modifiers & Qt::ShiftModifier)) character = character.toLower();
  return QString(character);
}

}  // namespace

void PostKeyStroke(QWindow* const window, const int key, const Qt::KeyboardModifiers modifiers,
                   const bool extendedKey) {
  (void)extendedKey;
  if (!window) return;
  QObject* receiver = QGuiApplication::focusWindow() == window ? QGuiApplication::focusObject() : nullptr;
  if (!receiver) receiver = window->focusObject();
  if (!receiver) receiver = window;
  const QString text = KeyStrokeText(key, modifiers);
  QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
  QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
  QCoreApplication::sendPostedEvents(receiver, QEvent::KeyPress);
  QCoreApplication::sendPostedEvents(receiver, QEvent::KeyRelease);
}

}  // namespace qel
