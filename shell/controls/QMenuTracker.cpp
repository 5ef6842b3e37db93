/*
 * Turns a menu model into a QMenu, runs it and answers the chosen identifier. Filling stores each
 * identifier in its action's data, where TrackPopupMenu reads it back once exec returns. The hover
 * connections refer back to the model's entries, so the model must outlive the filled menu.
 * Installing puts this tracker and two Qt-based helpers into the shell layer's slots.
 */
#include "shell/controls/QMenuTracker.h"

#include <memory>

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

#include "core/Core.h"
#include "shell/ShellUiSlots.h"
#include "ui/kit/WaitCursor.h"

namespace qel {

QString QMenuCaption(const std::string& caption) {
  QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  for (QChar& character : text) {
    // Read before any replacement, so both tests see the original character: a newline, 0x0A,
    // becomes U+240A.
    const char16_t code = character.unicode();
    // A newline or tab would split the entry or start its shortcut column.
    if (code < 0x20) character = QChar(static_cast<char16_t>(0x2400 + code));
    if (code == 0x7F) character = QChar(static_cast<char16_t>(0x2421));
  }
  return text;
}

void FillQMenu(QMenu& target, const TQelMenuItem& menu, const TMenuHoverFunc& onHover) {
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (!entry.Visible) continue;
    if (entry.Separator) {
      target.addSeparator();
      continue;
    }
    QAction* action = nullptr;
    if (entry.Count() > 0) {
      QMenu* const submenu = target.addMenu(QMenuCaption(entry.Caption));
      FillQMenu(*submenu, entry, onHover);
      action = submenu->menuAction();
    } else {
      action = target.addAction(QMenuCaption(entry.Caption));
      action->setData(QVariant::fromValue(entry.Id));
      if (entry.Checked) {
        // Qt shows a tick only on a checkable action.
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
    action->setEnabled(entry.Enabled);
    if (!entry.Image.isNull()) action->setIcon(QIcon(QPixmap::fromImage(entry.Image)));
    if (entry.Default) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    if (onHover) QObject::connect(action, &QAction::hovered, &target, [onHover, &entry] { onHover(entry); });
  }
}

std::uint32_t TQMenuTracker::TrackPopupMenu(const TQelMenuItem& menu, const TPoint point, std::uint32_t /*flags*/,
                                            const TMenuHoverFunc& onHover) {
  // Widgets belong to the GUI thread, so this leaves before a QMenu is made.
  if (!IsMainThread()) return 0;
  QMenu shown;
  FillQMenu(shown, menu, onHover);
  // exec blocks until the menu closes, so a handler that wants to act on the open menu has to
  // queue its work here.
  if (OnMenuShowing) OnMenuShowing(shown);
  const QAction* const chosen = shown.exec(QPoint(point.X, point.Y));
  // Closing the menu gives 0, so an entry whose Id is 0 looks the same to the caller.
  return chosen != nullptr ? chosen->data().toUInt() : 0;
}

void InstallQMenuTracker() {
  SetMenuTracker(New<TQMenuTracker>());
  SetBusyCursorHandler([]() -> std::shared_ptr<void> { return TQelWaitCursor::CreateAndApply(crHourGlass); });
  // Asks for the keys held right now, not those of the last event Qt handled.
  SetShiftKeyQuery([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); });
}

}  // namespace qel
