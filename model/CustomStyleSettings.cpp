/*
 * Moves font and brush values between a canvas and a style record; the selected font style is
 * filled from the canvas too, but applying the record does not write it back.
 */
#include "model/CustomStyleSettings.h"

namespace qel {

TCustomStyleSettings TCustomStyleSettings::Create(const IStyleCanvas* canvas) {
  TCustomStyleSettings settings;
  if (canvas) {
    settings.FontColor = canvas->GetFontColor();
    settings.FontStyle = canvas->GetFontStyle();
    settings.FontStyleSelected = settings.FontStyle;
    settings.BackGroundColor = canvas->GetBrushColor();
  }
  return settings;
}

void TCustomStyleSettings::ApplyToCanvas(IStyleCanvas& canvas) const {
  canvas.SetFontColor(FontColor);
  canvas.SetFontStyle(FontStyle);
  canvas.SetBrushColor(BackGroundColor);
}

}  // namespace qel
