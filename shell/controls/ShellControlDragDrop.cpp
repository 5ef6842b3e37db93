/*
 * Translates between Qt's drag types and the program's own, and runs a drag out. The packed paths
 * and the preferred action go into ExecQtDrag(), whose result DragOutOperations() turns into the
 * operations to report; no state is kept between the steps.
 */
#include "shell/controls/ShellControlDragDrop.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>

namespace qel {

// Each held key adds its own bit, so the left button with Ctrl gives two; buttons and modifiers
// not tested here are dropped.
std::uint32_t DragKeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept {
  std::uint32_t state = 0;
  if (buttons & Qt::LeftButton) state |= kDragKeyLeftButton;
  if (buttons & Qt::RightButton) state |= kDragKeyRightButton;
  if (buttons & Qt::MiddleButton) state |= kDragKeyMiddleButton;
  if (modifiers & Qt::ShiftModifier) state |= kDragKeyShift;
  if (modifiers & Qt::ControlModifier) state |= kDragKeyControl;
  if (modifiers & Qt::AltModifier) state |= kDragKeyAlt;
  return state;
}

std::unique_ptr<QMimeData> UriListMimeDataOf(const TDragData& dragged) {
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(dragged.ToUriList()));
  return mime;
}

Qt::DropAction PreferredDragAction(TQelDropEffect copyMode, DROPEFFECT offered) noexcept {
  // The cast relies on drop effects and Qt's actions sharing their bits (copy 1, move 2, link 4).
  // A copy effect where only move is offered gives 1 & 2 = 0, so nothing is preferred.
  const auto preferred = static_cast<Qt::DropAction>(QelDropEffectToDropEffect(copyMode) & offered);
  return preferred == 0 ? Qt::IgnoreAction : preferred;
}

Qt::DropAction ExecQtDrag(QObject& source, std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                          Qt::DropAction preferred) {
  auto* drag = new QDrag(&source);  // Qt frees it once the drag has ended
  // setMimeData() takes ownership, hence release().
  drag->setMimeData(data.release());
  return drag->exec(offered, preferred);
}

TQelShellOperations DragOutOperations(Qt::DropAction done) noexcept {
  switch (done) {
    case Qt::CopyAction:
      return {TQelShellOperation::sopDrag, TQelShellOperation::sopCopy};
    // Either kind of move takes the items from the source, hence the added sopRemove.
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
      return {TQelShellOperation::sopDrag, TQelShellOperation::sopMove, TQelShellOperation::sopRemove};
    case Qt::LinkAction:
      return {TQelShellOperation::sopDrag};
    default:
      return {};
  }
}

}  // namespace qel
