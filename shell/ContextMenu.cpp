/*
 * Keeps the interface id in static storage, so the returned reference stays valid.
 */
#include "shell/ContextMenu.h"

namespace qel {

const TGUID& ContextMenuInterfaceId() noexcept {
  static constexpr TGUID kContextMenu{0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  return kContextMenu;
}

}  // namespace qel
