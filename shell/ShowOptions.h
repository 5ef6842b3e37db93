#pragma once
// The show options of the shell controls: which objects a tree or a list
// of the shell layer shows. TPaneview::ShowObjectAccordingShowOptions
// decides for its current object; IsItemShownByOptions for any item.

#include <memory>
#include <string_view>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

QEL_ENUM(TQelShellShowOption, soShowNethood, soShowRecycleBin, soShowErrorMessages, soShowHidden, soShowFiles,
         soShowContextMenuOnTop, soColorCompressed, soColorEncrypted, soFileSystemOnly, soNoFillOnStartup,
         soShowShellNames, soHideZips);
using TQelShellShowOptions = EnumSet<TQelShellShowOption>;

// Whether the name is that of a trash folder that a mount keeps at its root
// (".Trash" or ".Trash-<uid>").
[[nodiscard]] bool IsMountTrashFolderName(std::string_view name) noexcept;

// Whether a control with these options shows the item (asked of a
// navigator standing on it). False for a missing or invalid item.
[[nodiscard]] bool IsItemShownByOptions(TQelShellShowOptions options, const std::shared_ptr<IItemIdList>& item);

}  // namespace qel
