/*
 * Tests the style rules and the switching of the application. The rules are checked through the
 * overloads that take the desktop's state, so the results do not depend on the machine. Only the
 * last test touches the application.
 */
#include "ui/kit/UIStyle.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "product/SystemColorScheme.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(UIStyleTest, EffectiveStyleDarknessAndNameFollowTheDesktopOnlyForAuto) {
  struct Case {
    TUIStyle Style;
    bool DesktopDark;
    TUIStyle Effective;
    bool Dark;
    const char* Name;
  };
  // The fixed styles are paired with the opposite desktop, so a rule that wrongly followed the
  // desktop would fail.
  const Case cases[] = {
      {TUIStyle::Auto, false, TUIStyle::Light, false, "Windows"},
      {TUIStyle::Auto, true, TUIStyle::Dark, true, "QelWindows11Dark"},
      {TUIStyle::Light, true, TUIStyle::Light, false, "Windows"},
      {TUIStyle::Dark, false, TUIStyle::Dark, true, "QelWindows11Dark"},
      {TUIStyle::DarkDirectoryTree, false, TUIStyle::DarkDirectoryTree, true, "QelWindows10DarkDirectoryTree"},
  };
  for (const Case& c : cases) {
    // Identifies the failing row: a style of value 2 on a dark desktop shows as 21.
    SCOPED_TRACE(static_cast<int>(c.Style) * 10 + c.DesktopDark);
    EXPECT_EQ(GetEffectiveStyle(c.Style, c.DesktopDark), c.Effective);
    EXPECT_EQ(IsDark(c.Style, c.DesktopDark), c.Dark);
    EXPECT_EQ(GetStyleName(c.Style, c.DesktopDark), c.Name);
  }
}

TEST(UIStyleTest, ValuesOutsideTheEnumerationAreRefused) {
  const auto bad = static_cast<TUIStyle>(7);
  // The inner catch checks the message and throws again, since EXPECT_THROW must still see the
  // exception.
  EXPECT_THROW(
      {
        try {
          (void)GetEffectiveStyle(bad, false);
        } catch (const EInvalidOperation& e) {
          EXPECT_STREQ(e.what(), "No effective style defined for this value.");
          throw;
        }
      },
      EInvalidOperation);
  EXPECT_THROW(
      {
        try {
          (void)GetStyleName(bad, false);
        } catch (const EInvalidOperation& e) {
          EXPECT_STREQ(e.what(), "No stylename defined for this value.");
          throw;
        }
      },
      EInvalidOperation);
  EXPECT_THROW((void)StylePalette("NoSuchStyle"), EInvalidOperation);
}

TEST(UIStyleTest, ApplyingSwitchesTheApplicationPaletteAndAutoFollowsTheQuery) {
  const QPalette before = QApplication::palette();
  ApplyUIStyle(TUIStyle::Dark);
  EXPECT_EQ(AppliedStyleName(), "QelWindows11Dark");
  // The dark window colour is a grey of 0x2b, a lightness of 43.
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");

  // A fixed answer makes Auto resolve to Light on any desktop.
  SetDarkColorSchemeQuery([] { return false; });
  ApplyUIStyle(TUIStyle::Auto);
  EXPECT_EQ(AppliedStyleName(), "Windows");
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
  // The query and the palette outlive the test, so neither may stay changed.
  SetDarkColorSchemeQuery({});
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace qel
