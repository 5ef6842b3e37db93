#include "options/common/ColorHelper.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "options/common/SystemPalette.h"

namespace qel {
namespace {

// Nearest integer, halves to even (the default rounding mode).
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

std::uint8_t Channel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

TColor FromRgb(const TRgbValues& rgb) { return RGBToColor(rgb.Red, rgb.Green, rgb.Blue); }

}  // namespace

TColor TColorHelper::ToColor(std::uint32_t hexValue) noexcept {
  return static_cast<TColor>((hexValue >> 16 & 0xFF) | (hexValue & 0xFF00) | (hexValue & 0xFF) << 16);
}

TRgbValues TColorHelper::GetRgbValues(TColor color) {
  const auto resolved = static_cast<std::uint32_t>(IsSystemColor(color) ? GetSystemPalette()->GetSystemColor(color) : color);
  return {static_cast<std::uint8_t>(resolved), static_cast<std::uint8_t>(resolved >> 8),
          static_cast<std::uint8_t>(resolved >> 16)};
}

TColor TColorHelper::IncreaseRgbValues(TColor baseColor, int red, int green, int blue) {
  const auto rgb = GetRgbValues(baseColor);
  return FromRgb({Channel(rgb.Red + red), Channel(rgb.Green + green), Channel(rgb.Blue + blue)});
}

TColor TColorHelper::DecreaseRgbValues(TColor baseColor, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto rgb = GetRgbValues(baseColor);
  return FromRgb({Channel(rgb.Red - red), Channel(rgb.Green - green), Channel(rgb.Blue - blue)});
}

TColor TColorHelper::ChangeLuminance(TColor color, double factor) {
  const int delta = RoundHalfEven(factor * 255);
  if (delta >= 0) return IncreaseRgbValues(color, delta, delta, delta);
  // Beyond a whole channel the colour is black: the step is kept within a
  // byte rather than wrapped around, which would lighten it again.
  const auto step = Channel(-delta);
  return DecreaseRgbValues(color, step, step, step);
}

TColor TColorHelper::GetReducedColor(TColor color, double factor) {
  return ChangeLuminance(color, IsDark(color) ? factor : -factor);
}

std::uint32_t TColorHelper::Luminance(TColor color) {
  const auto rgb = GetRgbValues(color);
  const double red = rgb.Red, green = rgb.Green, blue = rgb.Blue;
  return static_cast<std::uint32_t>(
      RoundHalfEven(std::sqrt(0.299 * red * red + 0.587 * green * green + 0.114 * blue * blue)));
}

TColor TColorHelper::ToGray(TColor color) {
  const auto grey = static_cast<int>(Luminance(color));
  return RGBToColor(grey, grey, grey);
}

bool TColorHelper::IsDark(TColor color) { return Luminance(color) < 161; }

std::int64_t TColorHelper::ToARGB(TColor color, int alpha) {
  std::uint32_t value = static_cast<std::uint32_t>(color);
  if (IsSystemColor(color)) value = static_cast<std::uint32_t>(GetSystemPalette()->GetSystemColor(color));
  if (value >> 24 > 2) value = 0;
  const std::uint32_t argb = static_cast<std::uint32_t>(alpha) << 24 | (value & 0xFF) << 16 | (value & 0xFF00) |
                             (value >> 16 & 0xFF);
  return static_cast<std::int32_t>(argb);
}

TColor TColorHelper::GetRandomColor() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<TColor>(std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(generator));
}

}  // namespace qel
