#pragma once
// The enumerations of the scanning-and-view options: interface style and
// touch mode, highlighting, authentication types tried with SharePoint, and
// the sets of result-model enumerations they keep (the context-menu entries
// are in ContextMenuTypes.h, the enumerator flags in the result model).

#include <cstdint>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "model/ResultModelTypes.h"
#include "options/common/Colors.h"
#include "product/ContextMenuTypes.h"

namespace qel {

// Persisted by ordinal: append only.
QEL_ENUM(TUIStyle, Auto, Light, Dark, DarkDirectoryTree);
QEL_ENUM(TTouchMode, tmAuto, tmTouch, tmNormal);
QEL_ENUM(THighlight, hlNone, hlDefault);
QEL_ENUM(TAuthType, atSTSWithoutAssertion, atHTTP, atSTSWithAssertion, atADAL);
using TAuthTypes = EnumSet<TAuthType>;
// Sets of the result model's enumerations that the options hold (the tree
// map's options fit 16 bits).
using THistoryShowTypes = EnumSet<THistoryShowType>;
using TTreeMapAdditionalOptions = EnumSet<TTreeMapAdditionalOption>;

// A colour from its red, green and blue parts (0x00BBGGRR).
[[nodiscard]] constexpr TColor ColorFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
  return static_cast<TColor>(std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16));
}

// The colour value that means "no colour".
inline constexpr TColor kNoColor = 0x1FFFFFFF;

}  // namespace qel
