#include "ui/kit/WindowPlacement.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "core/registry/Registry.h"
#include "options/global/GlobalOptions.h"

namespace qel {
namespace {

constexpr std::string_view kPlacementValue = "WindowPlacement";

std::string PlacementName(std::string_view settingsName, std::string_view part) {
  std::string name(settingsName);
  name += kPlacementValue;
  name += part;
  return name;
}

void PutLittleEndian(std::uint8_t* target, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) target[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetLittleEndian(const std::uint8_t* source) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(source[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

}  // namespace

bool IsPlacementSaved(TFormBorderStyle border) {
  return border == TFormBorderStyle::bsSingle || border == TFormBorderStyle::bsSizeable ||
         border == TFormBorderStyle::bsSizeToolWin;
}

bool IsPlacementRestored(TFormBorderStyle border, TFormPosition position) {
  return IsPlacementSaved(border) && position != TFormPosition::poScreenCenter &&
         position != TFormPosition::poMainFormCenter;
}

TWindowPlacement PlacementForSaving(TWindowPlacement placement) {
  if (placement.showCmd == kShowMinimized) placement.showCmd = kShowNormal;
  return placement;
}

TRect ScaleNormalSize(const TRect& rect, const std::function<std::int64_t(std::int64_t)>& scale) {
  TRect result = rect;
  result.Right = static_cast<std::int32_t>(rect.Left + scale(static_cast<std::int64_t>(rect.Right) - rect.Left));
  result.Bottom = static_cast<std::int32_t>(rect.Top + scale(static_cast<std::int64_t>(rect.Bottom) - rect.Top));
  return result;
}

QRect FitIntoWorkArea(const QRect& bounds, const QRect& workArea) {
  // QRect's right() and bottom() are the last pixel inside; the edges here lie
  // just outside, as the stored rectangles do.
  const auto fitAxis = [](int& position, int& size, int areaStart, int areaSize) {
    const int areaEnd = areaStart + areaSize;
    if (areaEnd < position + size) position = areaEnd - size;
    if (position < areaStart) position = areaStart;
    if (areaSize < size) size = areaSize;
  };
  int left = bounds.x();
  int top = bounds.y();
  int width = bounds.width();
  int height = bounds.height();
  fitAxis(left, width, workArea.x(), workArea.width());
  fitAxis(top, height, workArea.y(), workArea.height());
  return {left, top, width, height};
}

TRect ToStoredRect(const QRect& bounds) {
  return {bounds.x(), bounds.y(), bounds.x() + bounds.width(), bounds.y() + bounds.height()};
}

QRect FromStoredRect(const TRect& rect) { return {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top}; }

std::array<std::uint8_t, kPlacementRecordSize> EncodePlacementRecord(const TWindowPlacement& placement) {
  const std::int32_t fields[] = {placement.length,
                                 placement.flags,
                                 placement.showCmd,
                                 placement.ptMinPosition.X,
                                 placement.ptMinPosition.Y,
                                 placement.ptMaxPosition.X,
                                 placement.ptMaxPosition.Y,
                                 placement.rcNormalPosition.Left,
                                 placement.rcNormalPosition.Top,
                                 placement.rcNormalPosition.Right,
                                 placement.rcNormalPosition.Bottom};
  static_assert(sizeof(fields) == kPlacementRecordSize);
  std::array<std::uint8_t, kPlacementRecordSize> record{};
  for (std::size_t i = 0; i < std::size(fields); ++i) PutLittleEndian(record.data() + 4 * i, fields[i]);
  return record;
}

std::optional<TWindowPlacement> DecodePlacementRecord(std::span<const std::uint8_t> data,
                                                      const TWindowPlacement& defaultPlacement) {
  if (data.empty()) return std::nullopt;
  auto record = EncodePlacementRecord(defaultPlacement);
  std::memcpy(record.data(), data.data(), std::min(data.size(), record.size()));
  const auto field = [&](std::size_t index) { return GetLittleEndian(record.data() + 4 * index); };
  TWindowPlacement placement;
  placement.length = field(0);
  placement.flags = field(1);
  placement.showCmd = field(2);
  placement.ptMinPosition = {field(3), field(4)};
  placement.ptMaxPosition = {field(5), field(6)};
  placement.rcNormalPosition = {field(7), field(8), field(9), field(10)};
  return placement;
}

std::optional<TWindowPlacement> ReadPlacementFromOptions(TQelGlobalOptions& options, std::string_view settingsName,
                                                         const TWindowPlacement& defaultPlacement,
                                                         const std::function<std::int64_t(std::int64_t)>& toFormPPI) {
  if (options.ReadInteger(PlacementName(settingsName, ".length"), -1) == -1) return std::nullopt;
  TWindowPlacement placement;
  placement.length = options.ReadInteger(PlacementName(settingsName, ".length"), defaultPlacement.length);
  placement.flags = options.ReadInteger(PlacementName(settingsName, ".flags"), defaultPlacement.flags);
  placement.showCmd = options.ReadInteger(PlacementName(settingsName, ".showCmd"), defaultPlacement.showCmd);
  placement.ptMinPosition =
      options.ReadPoint(PlacementName(settingsName, ".ptMinPosition"), defaultPlacement.ptMinPosition);
  placement.ptMaxPosition =
      options.ReadPoint(PlacementName(settingsName, ".ptMaxPosition"), defaultPlacement.ptMaxPosition);
  placement.rcNormalPosition = ScaleNormalSize(
      options.ReadRect(PlacementName(settingsName, ".rcNormalPosition"), defaultPlacement.rcNormalPosition),
      toFormPPI);
  return placement;
}

void WritePlacementToOptions(TQelGlobalOptions& options, std::string_view settingsName,
                             const TWindowPlacement& placement,
                             const std::function<std::int64_t(std::int64_t)>& to96PPI) {
  options.WriteInteger(PlacementName(settingsName, ".length"), placement.length);
  options.WriteInteger(PlacementName(settingsName, ".flags"), placement.flags);
  options.WriteInteger(PlacementName(settingsName, ".showCmd"), placement.showCmd);
  options.WritePoint(PlacementName(settingsName, ".ptMinPosition"), placement.ptMinPosition);
  options.WritePoint(PlacementName(settingsName, ".ptMaxPosition"), placement.ptMaxPosition);
  options.WriteRect(PlacementName(settingsName, ".rcNormalPosition"),
                    ScaleNormalSize(placement.rcNormalPosition, to96PPI));
}

std::optional<TWindowPlacement> ReadPlacementFromRegistry(std::string_view settingsName,
                                                          const TWindowPlacement& defaultPlacement) {
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(TQelGlobalOptions::DefaultRegPath())) return std::nullopt;
    const std::string name = PlacementName(settingsName, {});
    if (!registry.ValueExists(name)) return std::nullopt;
    return DecodePlacementRecord(registry.ReadBinaryData(name), defaultPlacement);
  } catch (const std::exception&) {
    // An unreadable value leaves the window as it is.
    return std::nullopt;
  }
}

bool WritePlacementToRegistry(std::string_view settingsName, const TWindowPlacement& placement) {
  try {
    TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenOrCreateKey(TQelGlobalOptions::DefaultRegPath());
    const auto record = EncodePlacementRecord(placement);
    registry.WriteBinaryData(PlacementName(settingsName, {}), record);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qel
