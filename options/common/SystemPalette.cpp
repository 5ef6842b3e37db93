#include "options/common/SystemPalette.h"

#include <utility>

#include "core/Core.h"
#include "core/Slot.h"
#include "options/common/Colors.h"

namespace qel {
namespace {

constinit TSlot<std::shared_ptr<ISystemPalette>> gInstalledSystemPalette;

}  // namespace

TColor THeadlessSystemPalette::GetSystemColor(TColor color) const {
  if (!IsSystemColor(color)) return color;
  switch (color) {
    case clWindow:
    case clHighlightText:
      return clWhite;
    case clHighlight:
      return RGBToColor(0, 120, 215);
    case clGrayText:
      return RGBToColor(109, 109, 109);
    case clHotLight:
      return RGBToColor(0, 102, 204);
    default:
      return clBlack;
  }
}

void SetSystemPalette(std::shared_ptr<ISystemPalette> palette) {
  gInstalledSystemPalette.Install(std::move(palette));
}

std::shared_ptr<ISystemPalette> GetSystemPalette() {
  if (auto installed = gInstalledSystemPalette.Get()) return installed;
  static const std::shared_ptr<ISystemPalette> headless = New<THeadlessSystemPalette>();
  return headless;
}

}  // namespace qel
