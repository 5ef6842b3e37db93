#pragma once
// Colours between the program's TColor values and Qt: plain colours convert
// channel by channel, system colours (clBtnFace, clWindowText, ...) are read
// from the roles of a QPalette. Installed as the system palette, the desktop's
// palette answers every system colour that the engine and the controls ask for.

#include <QtGui/QColor>
#include <QtGui/QPalette>

#include "options/common/Colors.h"

namespace qel {

// Where a system colour lives in a QPalette.
struct TPaletteRole {
  QPalette::ColorGroup Group = QPalette::Active;
  QPalette::ColorRole Role = QPalette::Window;

  friend bool operator==(const TPaletteRole&, const TPaletteRole&) = default;
};

// The palette role that stands for the system colour; false for a colour
// that is no system colour or an index without a counterpart.
[[nodiscard]] bool FindPaletteRole(TColor systemColor, TPaletteRole& role) noexcept;

// The system colour as the palette shows it; a colour that is no system
// colour is returned as it is, an index without counterpart as black.
[[nodiscard]] TColor SystemColorFromPalette(TColor color, const QPalette& palette);

// The colour to draw with: a system colour resolved through the installed
// system palette, clNone as transparent (nothing is drawn), other values by
// their red (low byte), green and blue.
[[nodiscard]] QColor ToQColor(TColor color);
// The red, green and blue of the colour as a TColor; an invalid or fully
// transparent colour is clNone.
[[nodiscard]] TColor ToTColor(const QColor& color);

// Makes the application's palette the source of system colours: installs it
// as the system palette and keeps it current when the application's palette
// changes. Call once on the GUI thread after the QApplication is made; the
// colours may be read from any thread afterwards.
void InstallPaletteColors();

}  // namespace qel
