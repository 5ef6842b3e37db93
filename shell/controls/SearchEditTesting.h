#pragma once
// Key presses for tests of the search edit and the dialogs that use it,
// delivered as the window system would: press and release with their text.

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include <string_view>

namespace qel::testing {

inline void SearchEditSendKey(QWidget& widget, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &release);
}

// Types printable ASCII text character by character.
inline void SearchEditType(QWidget& widget, std::string_view text) {
  for (const char c : text) {
    const QChar character = QChar::fromLatin1(c);
    const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
    SearchEditSendKey(widget, key, QString(character));
  }
}

}  // namespace qel::testing
