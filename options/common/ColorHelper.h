#pragma once
// Colour arithmetic that the interface derives its shades from: hover and
// selection tints, lighter or darker borders, text that stays readable on dark
// styles, the dark test, and conversions between TColor, web-style
// hexadecimal colours and 32-bit ARGB. Pure functions, any thread; system
// colours are resolved through the installed system palette.

#include <cstdint>

#include "options/common/Colors.h"

namespace qel {

struct TRgbValues {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  friend bool operator==(const TRgbValues&, const TRgbValues&) = default;
};

class TColorHelper {
 public:
  TColorHelper() = delete;

  // A web-style 0xRRGGBB value as a TColor (red in the low byte); the top
  // byte of the value is dropped.
  [[nodiscard]] static TColor ToColor(std::uint32_t hexValue) noexcept;
  // The channels, a system colour resolved first.
  [[nodiscard]] static TRgbValues GetRgbValues(TColor color);
  // Each channel plus its value, kept within 0 … 255.
  [[nodiscard]] static TColor IncreaseRgbValues(TColor baseColor, int red, int green, int blue);
  // Each channel minus its value; 0 where the value is not smaller.
  [[nodiscard]] static TColor DecreaseRgbValues(TColor baseColor, std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue);
  // Every channel moved by factor × 255 (rounded, halves to even): lighter
  // for a positive factor, darker for a negative one.
  [[nodiscard]] static TColor ChangeLuminance(TColor color, double factor);
  // Moves the colour toward the middle by the factor: a dark colour lighter,
  // a light one darker.
  [[nodiscard]] static TColor GetReducedColor(TColor color, double factor);
  // Perceived brightness, 0 … 255.
  [[nodiscard]] static std::uint32_t Luminance(TColor color);
  [[nodiscard]] static TColor ToGray(TColor color);
  [[nodiscard]] static bool IsDark(TColor color);
  // 0xAARRGGBB as a signed 32-bit value widened to 64 bits; a colour that is
  // neither a system colour nor a plain one (clNone among them) is black.
  [[nodiscard]] static std::int64_t ToARGB(TColor color, int alpha);
  // A random plain colour 0 … 0xFFFFFF.
  [[nodiscard]] static TColor GetRandomColor();
};

}  // namespace qel
