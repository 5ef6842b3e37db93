#include "options/common/ColorHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "options/common/SystemPalette.h"

namespace qel {
namespace {

constexpr TColor Grey(int level) { return RGBToColor(level, level, level); }

TEST(ColorHelperTest, ConversionsBetweenWebValuesTColorAndArgb) {
  EXPECT_EQ(TColorHelper::ToColor(0x112233), RGBToColor(0x11, 0x22, 0x33));
  EXPECT_EQ(TColorHelper::ToColor(0xAB112233), RGBToColor(0x11, 0x22, 0x33));
  EXPECT_EQ(TColorHelper::GetRgbValues(RGBToColor(1, 2, 3)), (TRgbValues{1, 2, 3}));

  // clNone is opaque black: negative as a 64-bit number.
  EXPECT_EQ(TColorHelper::ToARGB(clNone, 255), static_cast<std::int32_t>(0xFF000000u));
  EXPECT_LT(TColorHelper::ToARGB(clNone, 255), 0);
  EXPECT_EQ(TColorHelper::ToARGB(clRed, 128), static_cast<std::int32_t>(0x80FF0000u));
  EXPECT_EQ(TColorHelper::ToARGB(RGBToColor(1, 2, 3), 0), 0x010203);
  // A system colour is resolved through the palette first.
  EXPECT_EQ(TColorHelper::ToARGB(clHighlight, 255), static_cast<std::int32_t>(0xFF0078D7u));
}

TEST(ColorHelperTest, ChannelArithmeticStaysWithinAByte) {
  EXPECT_EQ(TColorHelper::IncreaseRgbValues(clRed, 10, 10, 10), RGBToColor(255, 10, 10));
  EXPECT_EQ(TColorHelper::IncreaseRgbValues(Grey(5), -10, 0, 1), RGBToColor(0, 5, 6));
  EXPECT_EQ(TColorHelper::DecreaseRgbValues(Grey(5), 10, 0, 0), RGBToColor(0, 5, 5));
  EXPECT_EQ(TColorHelper::DecreaseRgbValues(Grey(5), 5, 4, 6), RGBToColor(0, 1, 0));

  struct TCase {
    TColor Color;
    double Factor;
    TColor Changed;
  };
  const TCase cases[] = {
      {clBlack, 0.5, Grey(128)},  // 127.5 rounds to the even 128
      {clWhite, -0.5, Grey(127)},
      {Grey(100), 0.0, Grey(100)},
      {clWhite, -1.0, clBlack},
      // A step beyond a whole channel darkens to black, not around again.
      {clWhite, -1.5, clBlack},
      {clBlack, 1.5, clWhite},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TColorHelper::ChangeLuminance(c.Color, c.Factor), c.Changed) << c.Color << " by " << c.Factor;

  // Toward the middle: 0.12 × 255 = 30.6, rounded to 31.
  EXPECT_EQ(TColorHelper::GetReducedColor(clBlack, 0.12), Grey(31));
  EXPECT_EQ(TColorHelper::GetReducedColor(clWhite, 0.12), Grey(224));
}

TEST(ColorHelperTest, LuminanceDecidesDarkAndGrey) {
  struct TCase {
    TColor Color;
    bool Dark;
  };
  const TCase cases[] = {
      {clBlack, true},
      {RGBToColor(0, 0, 128), true},  // navy
      {clRed, true},
      {Grey(160), true},
      {Grey(161), false},
      {clWhite, false},
      {RGBToColor(192, 192, 192), false},  // silver
      {RGBToColor(255, 255, 0), false},    // yellow
  };
  for (const auto& c : cases) EXPECT_EQ(TColorHelper::IsDark(c.Color), c.Dark) << c.Color;

  EXPECT_EQ(TColorHelper::Luminance(clRed), 139U);  // √(0.299) × 255 = 139.4
  EXPECT_EQ(TColorHelper::ToGray(clRed), Grey(139));
  EXPECT_EQ(TColorHelper::Luminance(Grey(77)), 77U);
}

class TDarkTestPalette : public TInterfacedObject, public virtual ISystemPalette {
 public:
  [[nodiscard]] TColor GetSystemColor(TColor color) const override { return IsSystemColor(color) ? Grey(20) : color; }
  [[nodiscard]] bool IsHighContrast() const override { return false; }
};

TEST(ColorHelperTest, SystemColoursAreResolvedThroughTheInstalledPalette) {
  EXPECT_FALSE(TColorHelper::IsDark(clWindow));
  SetSystemPalette(New<TDarkTestPalette>());
  EXPECT_TRUE(TColorHelper::IsDark(clWindow));
  EXPECT_EQ(TColorHelper::GetRgbValues(clWindowText), (TRgbValues{20, 20, 20}));
  EXPECT_EQ(TColorHelper::ChangeLuminance(clWindow, 0.1), Grey(46));
  SetSystemPalette({});
}

TEST(ColorHelperTest, RandomColoursArePlainColours) {
  for (int i = 0; i < 200; ++i) {
    const auto color = TColorHelper::GetRandomColor();
    EXPECT_GE(color, 0);
    EXPECT_LE(color, 0xFFFFFF);
  }
}

}  // namespace
}  // namespace qel
