#pragma once
// A window's placement as the program stores it: the normal (restored)
// rectangle, the show command and the minimised and maximised positions, kept
// at 96 pixels per inch in the options ("<name>WindowPlacement.rcNormalPosition"
// and five more values) or, in older installations, as one 44-byte record in
// the registry. Which forms keep a placement and how a window is fitted into
// its screen's work area are rules here, free of widgets.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QtCore/QRect>

#include "core/EnumTexts.h"
#include "options/global/OptionGeometry.h"

namespace qel {

class TQelGlobalOptions;

// How a form is framed: a dialog frame (never remembered), a fixed or a
// sizeable window, a sizeable tool window, or no frame at all (pop-ups).
QEL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsSizeToolWin);
// Where a form opens: where it was put, or centred on the screen or on the
// main form (a centred form ignores a remembered position).
QEL_ENUM(TFormPosition, poDesigned, poScreenCenter, poMainFormCenter);

// Show commands of a placement.
inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShowMinimized = 2;
inline constexpr std::int32_t kShowMaximized = 3;
inline constexpr std::int32_t kMinimize = 6;

inline constexpr std::size_t kPlacementRecordSize = 44;

struct TWindowPlacement {
  std::int32_t length = static_cast<std::int32_t>(kPlacementRecordSize);
  std::int32_t flags = 0;
  std::int32_t showCmd = kShowNormal;
  TPoint ptMinPosition{-1, -1};
  TPoint ptMaxPosition{-1, -1};
  // Right and Bottom lie just outside the window (Left + width).
  TRect rcNormalPosition;
  friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

// Only fixed and sizeable windows keep their placement.
[[nodiscard]] bool IsPlacementSaved(TFormBorderStyle border);
// ... and a centred one opens centred whatever was stored.
[[nodiscard]] bool IsPlacementRestored(TFormBorderStyle border, TFormPosition position);
// What is stored for a window closed in this placement: a minimised window
// comes back normal.
[[nodiscard]] TWindowPlacement PlacementForSaving(TWindowPlacement placement);

// The normal rectangle with its width and height passed through the scaling
// (96 PPI to the form's or back); left and top stay.
[[nodiscard]] TRect ScaleNormalSize(const TRect& rect, const std::function<std::int64_t(std::int64_t)>& scale);

// The bounds moved into the work area and, where larger, shrunk to it: a
// window beyond the right or bottom edge moves in, one left of or above the
// area moves to its edge, one wider or taller than the area gets its size.
[[nodiscard]] QRect FitIntoWorkArea(const QRect& bounds, const QRect& workArea);

// QRect (x, y, width, height) and the stored rectangle.
[[nodiscard]] TRect ToStoredRect(const QRect& bounds);
[[nodiscard]] QRect FromStoredRect(const TRect& rect);

// The registry record: ten little-endian 32-bit integers after the length,
// flags and show command.
[[nodiscard]] std::array<std::uint8_t, kPlacementRecordSize> EncodePlacementRecord(const TWindowPlacement& placement);
// The record read over the default: a shorter value replaces only the fields
// it holds; nothing for an empty value.
[[nodiscard]] std::optional<TWindowPlacement> DecodePlacementRecord(std::span<const std::uint8_t> data,
                                                                   const TWindowPlacement& defaultPlacement);

// The six options values of the form's settings name, each missing one from
// the default; nothing when "<name>WindowPlacement.length" is missing. The
// stored width and height are at 96 PPI: `toFormPPI` scales them.
[[nodiscard]] std::optional<TWindowPlacement> ReadPlacementFromOptions(
    TQelGlobalOptions& options, std::string_view settingsName, const TWindowPlacement& defaultPlacement,
    const std::function<std::int64_t(std::int64_t)>& toFormPPI);
// Writes the six values, width and height scaled back to 96 PPI by `to96PPI`.
void WritePlacementToOptions(TQelGlobalOptions& options, std::string_view settingsName,
                             const TWindowPlacement& placement,
                             const std::function<std::int64_t(std::int64_t)>& to96PPI);

// The older store: the binary value "<name>WindowPlacement" under the
// program's key of the current user. Reading gives nothing when the key or
// value is missing or unreadable; writing reports a registry error as false.
[[nodiscard]] std::optional<TWindowPlacement> ReadPlacementFromRegistry(std::string_view settingsName,
                                                                       const TWindowPlacement& defaultPlacement);
bool WritePlacementToRegistry(std::string_view settingsName, const TWindowPlacement& placement);

}  // namespace qel
