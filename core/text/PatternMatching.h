#pragma once
// Names against mask texts, and mask texts as the user types them.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The program-wide test of a name or path against a ";"-separated mask text
// (the rules are those of MaskMatch.h: "*.*" every name, "*." names
// without a dot, case ignored). For a text tested against many names, compile
// it once as a TMaskList.
[[nodiscard]] bool MatchesFileSpec(std::string_view name, std::string_view masks) noexcept;

// The masks of a text the user typed, in their order: ",", ";" and tabs
// separate masks, and so do spaces when the text has no other separator;
// separators are read as the current format settings' list separator. Each
// mask loses its leading blanks (trailing ones stay: they count when
// matching); empty parts are skipped. After each mask the rest of the text is
// cut to kMaxPatternTextRest characters, so a very long text loses its tail.
[[nodiscard]] std::vector<std::string> SplitMaskText(std::string_view text);

inline constexpr std::size_t kMaxPatternTextRest = 9999;

}  // namespace qel
