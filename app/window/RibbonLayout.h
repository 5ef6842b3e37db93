#pragma once
// The main window's ribbon as data: its five tabs with their groups and
// controls, the application menu and the help button; the plain actions that
// only give tabs, groups, menu headers and menu buttons their captions; and
// the user's minimised state in "RibbonOptions.xml".

#include <cstdint>
#include <string>

#include "ui/kit/RibbonLayoutTypes.h"

class QObject;

namespace qel {

// Application-mode bits of the window's groups.
inline constexpr std::uint32_t kRibbonModeUnelevated = 0x2U;       // mode 1
inline constexpr std::uint32_t kRibbonModeElevated = 0x4U;         // mode 2
inline constexpr std::uint32_t kRibbonModeStartButton = 0x800U;    // mode 11
inline constexpr std::uint32_t kRibbonModeDebugLog = 0x80000000U;  // mode 31

// The layout; every name in it is a row of the ribbon command table.
[[nodiscard]] const TRibbonLayout& MainWindowRibbonLayout();

// Creates, as children of the owner, the caption-only actions of tabs,
// groups, menu headers and menu buttons that the owner does not hold yet.
void CreateRibbonCaptionActions(QObject& pActions);

// The minimised state kept in the ribbon settings file; false when the file
// is missing or unreadable.
[[nodiscard]] bool ReadRibbonMinimized(const std::string& pFileName);
// Stores it, keeping the file's other content; false when nothing was saved.
bool WriteRibbonMinimized(const std::string& pFileName, bool pMinimized);

}  // namespace qel
