#pragma once
// The modifier keys the user holds right now, for commands whose meaning
// changes with them (a delete with Shift held skips the trash). The user
// interface installs the query; until then (tests, console) no key is held.

#include <cstdint>
#include <functional>

namespace qel {

// The modifier keys held, as the key-state bits of a drag (kDragKeyShift,
// kDragKeyControl, kDragKeyAlt).
using TKeyboardModifiersQuery = std::function<std::uint32_t()>;

// Installs the user interface's query; empty brings the default back.
void SetKeyboardModifiersQuery(TKeyboardModifiersQuery pQuery);

// The modifier keys held; none without an installed query.
[[nodiscard]] std::uint32_t GetKeyboardModifiers();
[[nodiscard]] bool IsShiftKeyDown();

}  // namespace qel
