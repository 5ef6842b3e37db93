#pragma once
// The program's interface style: which style is in force for a setting
// (Auto follows the desktop's colour scheme), whether it is dark, the name of
// the style to load, and switching the application to it. Light and the dark
// styles are the Fusion widget style with a light or a dark palette. GUI
// thread only, except the pure rules.

#include <string>

#include <QtGui/QPalette>

#include "product/DiskSpaceOptionTypes.h"

namespace qel {

// The style names, as the options and the style loader know them.
inline constexpr const char* kLightStyleName = "Windows";
inline constexpr const char* kDarkStyleName = "QelWindows11Dark";
inline constexpr const char* kDarkDirectoryTreeStyleName = "QelWindows10DarkDirectoryTree";

// The style in force for the setting when the desktop is (or is not) dark;
// never Auto. A value outside the enumeration raises EInvalidOperation.
[[nodiscard]] TUIStyle GetEffectiveStyle(TUIStyle style, bool desktopDark);
// The same for the desktop as the dark-colour-scheme query reports it.
[[nodiscard]] TUIStyle GetEffectiveStyle(TUIStyle style);

// Dark and DarkDirectoryTree are dark; Auto is what it stands for.
[[nodiscard]] bool IsDark(TUIStyle style, bool desktopDark);
[[nodiscard]] bool IsDark(TUIStyle style);

// The name of the style to load; only Auto goes through the effective style.
// A value outside the enumeration raises EInvalidOperation.
[[nodiscard]] std::string GetStyleName(TUIStyle style, bool desktopDark);
[[nodiscard]] std::string GetStyleName(TUIStyle style);

// The palette of a named style; an unknown name raises EInvalidOperation.
[[nodiscard]] QPalette StylePalette(const std::string& styleName);

// Switches the application to the style of the setting: the Fusion widget
// style and the style's palette (through which the system colours follow).
void ApplyUIStyle(TUIStyle style);
// The name of the style applied last; empty before the first.
[[nodiscard]] std::string AppliedStyleName();

// At start-up, once the application object exists, the desktop's colour
// scheme query is installed and before any window is shown: applies the style
// of the setting.
void InstallUIStyle(TUIStyle style);

}  // namespace qel
