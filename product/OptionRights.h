#pragma once
// What the restricted and read-only modes take away: clearing, relocating and
// deleting history, renaming, and the default actions on files are allowed
// only when neither mode is on. Dragging and dropping follows its own option.
// The options class has members of these names: call these qualified (qel::).

namespace qel {

[[nodiscard]] constexpr bool AllowedOutsideRestrictedModes(bool restrictedMode, bool readOnlyMode) noexcept {
  return !restrictedMode && !readOnlyMode;
}

[[nodiscard]] constexpr bool AllowClearHistory(bool restrictedMode, bool readOnlyMode) noexcept {
  return AllowedOutsideRestrictedModes(restrictedMode, readOnlyMode);
}
[[nodiscard]] constexpr bool AllowDeleteHistoryPoints(bool restrictedMode, bool readOnlyMode) noexcept {
  return AllowedOutsideRestrictedModes(restrictedMode, readOnlyMode);
}
[[nodiscard]] constexpr bool AllowRelocateHistory(bool restrictedMode, bool readOnlyMode) noexcept {
  return AllowedOutsideRestrictedModes(restrictedMode, readOnlyMode);
}
[[nodiscard]] constexpr bool AllowRenaming(bool restrictedMode, bool readOnlyMode) noexcept {
  return AllowedOutsideRestrictedModes(restrictedMode, readOnlyMode);
}
[[nodiscard]] constexpr bool PerformDefaultActionsOnFiles(bool restrictedMode, bool readOnlyMode) noexcept {
  return AllowedOutsideRestrictedModes(restrictedMode, readOnlyMode);
}
[[nodiscard]] constexpr bool AllowDragDrop(bool enableDragDrop) noexcept { return enableDragDrop; }

}  // namespace qel
