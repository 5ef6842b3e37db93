#pragma once
// The pictures of the program's icon collection. Where a desktop icon-theme
// name fits an item and the current theme has that icon, the theme's picture
// is used; every other item is drawn here: a monochrome glyph for the small
// toolbar signs (dark grey, so that their lightened dark-mode variants read
// on dark backgrounds), stars, checks and progress rings, and for the rest
// one or a few letters on a rounded square in a colour of the item's group.

#include <array>
#include <vector>

#include <QtGui/QImage>

namespace qel {

// The sizes in which every item is made, in pixels.
inline constexpr std::array<int, 5> kProgramImageSizes{16, 24, 32, 48, 64};

// The item's pictures at kProgramImageSizes, each size × size.
[[nodiscard]] std::vector<QImage> MakeProgramImage(int index, bool useIconTheme);

// Our own picture of the item at size × size (no theme).
[[nodiscard]] QImage DrawProgramImage(int index, int size);

// The freedesktop icon name that fits the item; nullptr when none does.
[[nodiscard]] const char* ProgramImageThemeName(int index) noexcept;

}  // namespace qel
