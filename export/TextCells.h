#pragma once
// Cells of fixed width counted in characters (code points) of UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>

#include "columns/ColumnInfo.h"

namespace qel {

[[nodiscard]] std::size_t CharacterCount(std::string_view pText);
// At most pCount characters from character pFirst on.
[[nodiscard]] std::string CharacterSlice(std::string_view pText, std::size_t pFirst, std::size_t pCount);
// Padded with blanks to pWidth characters: on the right for left-aligned text, else on the left.
[[nodiscard]] std::string PadCell(const std::string& pText, std::size_t pWidth, TAlignment pAlignment);
// Exactly pWidth characters: a longer text keeps its start (left-aligned) or
// its end and shows the cut with U+2026; a shorter one is padded.
[[nodiscard]] std::string FitCell(const std::string& pText, std::size_t pWidth, TAlignment pAlignment);

}  // namespace qel
