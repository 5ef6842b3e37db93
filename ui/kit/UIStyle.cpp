/*
 * Turns a style setting into a style name, the name into a palette, and the palette into the look
 * of the whole application. ApplyUIStyle runs that chain, so StylePalette has to know every name
 * GetStyleName can return. The overloads without desktopDark ask SystemUsesDarkColorScheme and
 * pass the answer on, while the others depend on their arguments alone. Auto is resolved at the
 * moment of the call, and the name of the last style applied is kept for AppliedStyleName.
 */
#include "ui/kit/UIStyle.h"

#include <memory>

#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "core/Exceptions.h"
#include "product/SystemColorScheme.h"

namespace qel {
namespace {

std::string gUIStyleApplied;  // GUI thread only

QPalette UIStyleDarkPalette() {
  const QColor window(0x2b, 0x2b, 0x2b);
  const QColor base(0x1e, 0x1e, 0x1e);
  const QColor text(0xf0, 0xf0, 0xf0);
  const QColor disabledText(0x80, 0x80, 0x80);
  const QColor highlight(0x2a, 0x82, 0xda);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
  palette.setColor(QPalette::ToolTipBase, QColor(0x3c, 0x3c, 0x3c));
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
  palette.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
  palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
  palette.setColor(QPalette::Link, highlight.lighter(130));
  palette.setColor(QPalette::LinkVisited, QColor(0xa0, 0x80, 0xe0));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  // The calls above name no colour group and so set the active, inactive and disabled groups
  // together. The group-specific colours from here on must come after them, or they would be
  // overwritten.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x3d, 0x5a, 0x7a));
  return palette;
}

QPalette UIStyleLightPalette() {
  // The factory hands over a new style object, needed only until its palette has been copied out.
  // If no Fusion style can be made, Qt derives a palette from a light grey button colour.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  return fusion ? fusion->standardPalette() : QPalette(QColor(0xef, 0xef, 0xef));
}

}  // namespace

TUIStyle GetEffectiveStyle(const TUIStyle style, const bool desktopDark) {
  switch (style) {
    case TUIStyle::Auto:
      return desktopDark ? TUIStyle::Dark : TUIStyle::Light;
    case TUIStyle::Light:
    case TUIStyle::Dark:
    case TUIStyle::DarkDirectoryTree:
      // Every desktop here can show the dark styles.
      return style;
  }
  // Reached only by a value outside the enumeration, as each case returns. With no default label,
  // a compiler that checks switches can point out a new enumerator that has no case.
  throw EInvalidOperation("No effective style defined for this value.");
}

TUIStyle GetEffectiveStyle(const TUIStyle style) { return GetEffectiveStyle(style, SystemUsesDarkColorScheme()); }

bool IsDark(const TUIStyle style, const bool desktopDark) {
  const TUIStyle effective = GetEffectiveStyle(style, desktopDark);
  return effective == TUIStyle::Dark || effective == TUIStyle::DarkDirectoryTree;
}

bool IsDark(const TUIStyle style) { return IsDark(style, SystemUsesDarkColorScheme()); }

std::string GetStyleName(const TUIStyle style, const bool desktopDark) {
  switch (style) {
    case TUIStyle::Auto:
      // Recurses once at most, because the effective style is never Auto: Auto on a dark desktop
      // becomes Dark, which gives kDarkStyleName.
      return GetStyleName(GetEffectiveStyle(style, desktopDark), desktopDark);
    case TUIStyle::Light:
      return kLightStyleName;
    case TUIStyle::Dark:
      return kDarkStyleName;
    case TUIStyle::DarkDirectoryTree:
      return kDarkDirectoryTreeStyleName;
  }
  throw EInvalidOperation("No stylename defined for this value.");
}

std::string GetStyleName(const TUIStyle style) { return GetStyleName(style, SystemUsesDarkColorScheme()); }

QPalette StylePalette(const std::string& styleName) {
  if (styleName == kLightStyleName) return UIStyleLightPalette();
  // Both dark styles share one palette; here they differ in name only.
  if (styleName == kDarkStyleName || styleName == kDarkDirectoryTreeStyleName) return UIStyleDarkPalette();
  throw EInvalidOperation("Unknown interface style: " + styleName);
}

void ApplyUIStyle(const TUIStyle style) {
  // The name and the palette are worked out first because both steps can throw; a bad value then
  // leaves the application and the recorded name as they were.
  std::string name = GetStyleName(style);
  const QPalette palette = StylePalette(name);
  if (QStyle* const fusion = QStyleFactory::create(QStringLiteral("Fusion")); fusion != nullptr)
    QApplication::setStyle(fusion);  // the application takes it over
  // Set after the widget style, so that this palette has the last word over one the style brings
  // along.
  QApplication::setPalette(palette);
  gUIStyleApplied = std::move(name);
}

std::string AppliedStyleName() { return gUIStyleApplied; }

void InstallUIStyle(const TUIStyle style) { ApplyUIStyle(style); }

}  // namespace qel
