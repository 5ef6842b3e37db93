/*
 * Checks that system colours are read from the expected palette roles and that plain colours
 * convert in both directions. A table names the group and role expected for each tested system
 * colour, and a generated palette gives the roles different colours, so that a read from the wrong
 * role shows up as a wrong value. The fixture changes state shared by the whole process, the
 * application palette and the installed system palette, and puts it back after each test. The
 * conversion test at the end runs without the fixture and counts on no system palette being
 * installed.
 */
#include "ui/kit/PaletteColors.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include "options/common/ColorHelper.h"
#include "options/common/SystemPalette.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

struct RoleCase {
  TColor SystemColor;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

constexpr RoleCase kRoleCases[] = {
    {clBtnFace, QPalette::Active, QPalette::Window},
    {clWindow, QPalette::Active, QPalette::Base},
    {clWindowText, QPalette::Active, QPalette::Text},
    {clHighlight, QPalette::Active, QPalette::Highlight},
    {clHighlightText, QPalette::Active, QPalette::HighlightedText},
    {clBtnText, QPalette::Active, QPalette::ButtonText},
    {clCaptionText, QPalette::Active, QPalette::HighlightedText},
    {clGrayText, QPalette::Disabled, QPalette::Text},
    {clInfoBk, QPalette::Active, QPalette::ToolTipBase},
    {clInfoText, QPalette::Active, QPalette::ToolTipText},
    {clHotLight, QPalette::Active, QPalette::Link},
    {clMenuText, QPalette::Active, QPalette::WindowText},
    {clBtnShadow, QPalette::Active, QPalette::Dark},
    {clBtnHighlight, QPalette::Active, QPalette::Light},
    {cl3DLight, QPalette::Active, QPalette::Midlight},
    {cl3DDkShadow, QPalette::Active, QPalette::Shadow},
};

// A palette in which every role of every group has a colour of its own.
QPalette DistinctPalette(int variant) {
  // Green alone tells the entries apart: group * 40 + role stays unique while there are fewer than
  // 40 roles. The variant shifts red and blue, so two variants differ in each entry. Active Base
  // (group 0, role 9) is (64, 9, 102) for variant 1 and (153, 9, 113) for variant 90.
  QPalette palette;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (int role = 0; role < QPalette::NColorRoles; ++role)
      palette.setColor(group, static_cast<QPalette::ColorRole>(role),
                       QColor((variant + role * 7) % 256, (group * 40 + role) % 256, (variant * 3 + role * 11) % 256));
  return palette;
}

class PaletteColors : public ::testing::Test {
 protected:
  // The palette is copied before the test body can replace it.
  PaletteColors() : fOriginal(QGuiApplication::palette()) {}
  ~PaletteColors() override {
    // Both settings outlive the test object; one left behind would colour the tests that run later
    // in the same process.
    SetSystemPalette(nullptr);
    QApplication::setPalette(fOriginal);
  }

 private:
  QPalette fOriginal;
};

TEST_F(PaletteColors, SystemColoursReadTheRolesOfTheApplicationsPaletteAndFollowItsChanges) {
  QApplication::setPalette(DistinctPalette(1));
  InstallPaletteColors();
  // Variant 1 is set before the installation and so checks the colours first read; variant 90 is
  // set afterwards and checks that the installed palette follows the change.
  for (const int variant : {1, 90}) {
    SCOPED_TRACE(variant);
    if (variant != 1) QApplication::setPalette(DistinctPalette(variant));
    const QPalette palette = QGuiApplication::palette();
    for (const RoleCase& test : kRoleCases) {
      SCOPED_TRACE(test.SystemColor & 0xFF);
      const QColor expected = palette.color(test.Group, test.Role);
      EXPECT_EQ(GetSystemPalette()->GetSystemColor(test.SystemColor),
                RGBToColor(expected.red(), expected.green(), expected.blue()));
      // QColor's equality also compares the colour model, so the expected colour is brought to RGB
      // first.
      EXPECT_EQ(ToQColor(test.SystemColor), expected.toRgb());
    }
    // The colour helpers see the same colours.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(TColorHelper::GetRgbValues(clWindow),
              (TRgbValues{static_cast<std::uint8_t>(base.red()), static_cast<std::uint8_t>(base.green()),
                          static_cast<std::uint8_t>(base.blue())}));
  }
}

TEST_F(PaletteColors, EverySystemIndexHasAnAnswerAndPlainColoursPassThrough) {
  const QPalette palette = DistinctPalette(5);
  // The low byte of a system colour is its index, so this loop covers all 256 of them: 0 to 30
  // have a role, except 25, and the rest must fall back to black.
  for (int index = 0; index <= 0xFF; ++index) {
    TPaletteRole role;
    const bool known = FindPaletteRole(clSystemColor | index, role);
    EXPECT_EQ(known, index <= 30 && index != 25) << index;
    if (!known) {
      EXPECT_EQ(SystemColorFromPalette(clSystemColor | index, palette), clBlack) << index;
    }
  }
  TPaletteRole role;
  EXPECT_FALSE(FindPaletteRole(clRed, role));
  EXPECT_EQ(SystemColorFromPalette(RGBToColor(17, 34, 51), palette), RGBToColor(17, 34, 51));
}

TEST(PaletteColorsConversion, PlainColoursKeepTheirChannelsAndNoneIsTransparent) {
  struct Case {
    TColor Color;
    QColor Expected;
  };
  const Case cases[] = {
      {RGBToColor(17, 34, 51), QColor(17, 34, 51)},
      {clRed, QColor(255, 0, 0)},
      {clWhite, QColor(255, 255, 255)},
      {clBlack, QColor(0, 0, 0)},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ToQColor(test.Color), test.Expected) << test.Color;
    EXPECT_EQ(ToTColor(test.Expected), test.Color) << test.Color;
  }
  // An invalid QColor and a fully transparent one both come back as clNone. Without that check
  // they could pass for black, whose channels are also 0.
  EXPECT_EQ(ToQColor(clNone).alpha(), 0);
  EXPECT_EQ(ToTColor(ToQColor(clNone)), clNone);
  EXPECT_EQ(ToTColor(QColor()), clNone);
  // Without an installed palette the headless one answers.
  EXPECT_EQ(ToQColor(clWindow), QColor(255, 255, 255));
}

}  // namespace
}  // namespace qel
