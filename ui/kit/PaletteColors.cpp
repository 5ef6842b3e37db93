#include "ui/kit/PaletteColors.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "options/common/SystemPalette.h"
#include "ui/kit/ColorScheme.h"

namespace qel {
namespace {

// The system colour indices run from 0 (clScrollBar) to 30 (clMenuBar).
constexpr int kPaletteColorCount = 31;
constexpr int kPaletteNoRole = -1;

struct TPaletteColorsEntry {
  QPalette::ColorGroup Group;
  int Role;  // a QPalette::ColorRole, or kPaletteNoRole
};

// By system colour index. Three-dimensional shades follow Qt's names for the
// same shades (Light, Midlight, Dark, Shadow); captions and menu highlights
// take the selection colours, forms and buttons the window and button faces.
constexpr std::array<TPaletteColorsEntry, kPaletteColorCount> kPaletteColorsRoles{{
    {QPalette::Active, QPalette::Button},           // clScrollBar
    {QPalette::Active, QPalette::Dark},             // clBackground (the desktop)
    {QPalette::Active, QPalette::Highlight},        // clActiveCaption
    {QPalette::Inactive, QPalette::Mid},            // clInactiveCaption
    {QPalette::Active, QPalette::Window},           // clMenu
    {QPalette::Active, QPalette::Base},             // clWindow
    {QPalette::Active, QPalette::Shadow},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // clMenuText
    {QPalette::Active, QPalette::Text},             // clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // clCaptionText
    {QPalette::Active, QPalette::Window},           // clActiveBorder
    {QPalette::Inactive, QPalette::Window},         // clInactiveBorder
    {QPalette::Active, QPalette::Mid},              // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},        // clHighlight
    {QPalette::Active, QPalette::HighlightedText},  // clHighlightText
    {QPalette::Active, QPalette::Window},           // clBtnFace: the face of forms and buttons
    {QPalette::Active, QPalette::Dark},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // clGrayText
    {QPalette::Active, QPalette::ButtonText},       // clBtnText
    {QPalette::Disabled, QPalette::WindowText},     // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},            // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},           // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},         // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},      // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},      // clInfoBk
    {QPalette::Active, kPaletteNoRole},             // 25 is no colour
    {QPalette::Active, QPalette::Link},             // clHotLight
    {QPalette::Active, QPalette::Highlight},        // clGradientActiveCaption
    {QPalette::Inactive, QPalette::Mid},            // clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},        // clMenuHighlight
    {QPalette::Active, QPalette::Window},           // clMenuBar
}};

TColor PaletteColorsFromRgb(QRgb rgb) { return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// A copy of the application's palette as TColor values, written on the GUI
// thread when the palette changes and read by any thread.
class TQtSystemPalette : public TInterfacedObject, public virtual ISystemPalette {
 public:
  void Refresh(const QPalette& palette) {
    for (int index = 0; index < kPaletteColorCount; ++index)
      fColors[static_cast<std::size_t>(index)].store(SystemColorFromPalette(clSystemColor | index, palette),
                                                     std::memory_order_relaxed);
  }

  [[nodiscard]] TColor GetSystemColor(TColor color) const override {
    if (!IsSystemColor(color)) return color;
    const int index = color & 0xFF;
    if (index >= kPaletteColorCount) return clBlack;
    return fColors[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
  }

  // Qt 6.4 does not tell whether the desktop asks for high contrast: the
  // desktop portal's appearance setting does, read without waiting.
  [[nodiscard]] bool IsHighContrast() const override { return fHighContrast.load(std::memory_order_relaxed); }
  void SetHighContrast(bool value) { fHighContrast.store(value, std::memory_order_relaxed); }

 private:
  std::array<std::atomic<TColor>, kPaletteColorCount> fColors{};
  std::atomic<bool> fHighContrast{false};
};

// Watches the application for palette changes.
class TPaletteColorsWatcher final : public QObject {
 public:
  TPaletteColorsWatcher(std::shared_ptr<TQtSystemPalette> palette, QObject* application)
      : QObject(application), fPalette(std::move(palette)) {
    fPalette->Refresh(QGuiApplication::palette());
    ReadContrast();
    application->installEventFilter(this);
  }

  // A desktop that switches to high contrast changes the palette too: the
  // setting is read again then. No answer means no high contrast.
  void ReadContrast() {
    ReadPortalAppearanceSetting("contrast", *this, [palette = fPalette](std::optional<QVariant> value) {
      palette->SetHighContrast(value && HighContrastFromPortalValue(*value));
    });
  }

  [[nodiscard]] const std::shared_ptr<TQtSystemPalette>& Palette() const noexcept { return fPalette; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange) {
      fPalette->Refresh(QGuiApplication::palette());
      ReadContrast();
    }
    return false;
  }

 private:
  std::shared_ptr<TQtSystemPalette> fPalette;
};

QPointer<TPaletteColorsWatcher> gPaletteColorsWatcher;

}  // namespace

bool FindPaletteRole(TColor systemColor, TPaletteRole& role) noexcept {
  if (!IsSystemColor(systemColor)) return false;
  const int index = systemColor & 0xFF;
  if (index >= kPaletteColorCount) return false;
  const TPaletteColorsEntry& entry = kPaletteColorsRoles[static_cast<std::size_t>(index)];
  if (entry.Role == kPaletteNoRole) return false;
  role = {entry.Group, static_cast<QPalette::ColorRole>(entry.Role)};
  return true;
}

TColor SystemColorFromPalette(TColor color, const QPalette& palette) {
  if (!IsSystemColor(color)) return color;
  TPaletteRole role;
  if (!FindPaletteRole(color, role)) return clBlack;
  return PaletteColorsFromRgb(palette.color(role.Group, role.Role).rgb());
}

QColor ToQColor(TColor color) {
  if (color == clNone) return QColor(Qt::transparent);
  const TColor resolved = IsSystemColor(color) ? GetSystemPalette()->GetSystemColor(color) : color;
  return QColor(resolved & 0xFF, (resolved >> 8) & 0xFF, (resolved >> 16) & 0xFF);
}

TColor ToTColor(const QColor& color) {
  if (!color.isValid() || color.alpha() == 0) return clNone;
  return PaletteColorsFromRgb(color.rgb());
}

void InstallPaletteColors() {
  QCoreApplication* const application = QCoreApplication::instance();
  if (application == nullptr) throw Exception("The palette colours need the application object");
  if (gPaletteColorsWatcher.isNull() || gPaletteColorsWatcher->parent() != application)
    gPaletteColorsWatcher = new TPaletteColorsWatcher(New<TQtSystemPalette>(), application);
  else {
    gPaletteColorsWatcher->Palette()->Refresh(QGuiApplication::palette());
    gPaletteColorsWatcher->ReadContrast();
  }
  SetSystemPalette(gPaletteColorsWatcher->Palette());
}

}  // namespace qel
