#pragma once
// The search box's auto-suggest: which earlier entries the drop-down list
// shows while the user types. An entry is offered when it begins with the
// text the edit will hold once the pressed key is applied, compared in upper
// case; the list keeps the entries' order and is cut at the most entries it
// may show.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qel {

// The character that Backspace stands for in a key press.
inline constexpr QChar kAutoSuggestBackspace{u'\b'};

// The edit's text after a key press that typed `typed` into the text with
// the selection (selStart, selLength): Backspace removes the selection, or
// without one the character before the caret; anything else replaces the
// selection. Out-of-range selections are clamped to the text.
[[nodiscard]] QString AutoSuggestText(const QString& text, int selStart, int selLength, const QString& typed);

// The first maxCount entries, in order (none for a count of 0 or less).
[[nodiscard]] QStringList FirstEntries(const QStringList& entries, int maxCount);

// The first maxCount entries that begin with the typed text in upper case,
// in order. An empty typed text matches no entry.
[[nodiscard]] QStringList AutoSuggestEntries(const QStringList& entries, const QString& typed, int maxCount);

// The index of the first entry equal to the text ignoring case; -1 when none.
[[nodiscard]] int IndexOfIgnoringCase(const QStringList& entries, const QString& text);

}  // namespace qel
