#pragma once
// What the drag and drop of the shell list, the file list and the shell tree
// share: the key state of a drag from Qt's buttons and modifiers, and the
// steps of dragging the selection out as a uri-list with Qt's drag loop.

#include <cstdint>
#include <memory>

#include <QtCore/Qt>

#include "model/DragData.h"
#include "model/ShellCommand.h"
#include "shell/DropEffects.h"
#include "shell/ShellControlTypes.h"

class QMimeData;
class QObject;

namespace qel {

// The key-state bits of a drag (kDragKey...) for the held mouse buttons and
// modifier keys.
[[nodiscard]] std::uint32_t DragKeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept;

// The dragged paths as the uri-list a drag carries.
[[nodiscard]] std::unique_ptr<QMimeData> UriListMimeDataOf(const TDragData& dragged);

// The action a drag out prefers: the copy mode's effect where the offered
// effects permit it, else none.
[[nodiscard]] Qt::DropAction PreferredDragAction(TQelDropEffect copyMode, DROPEFFECT offered) noexcept;

// Qt's drag loop with the source as the drag's parent; the action done.
Qt::DropAction ExecQtDrag(QObject& source, std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                          Qt::DropAction preferred);

// The operations a finished drag out reports for the action done; none when
// nothing was dropped.
[[nodiscard]] TQelShellOperations DragOutOperations(Qt::DropAction done) noexcept;

}  // namespace qel
