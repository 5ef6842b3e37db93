#pragma once
// One text style as the edits paint it part by part: the search-box colouring
// fills it per token, and the result views, their view models and the exports
// fill it from a canvas and apply it to one. Free of Qt: the UI kit reaches
// its painter through IStyleCanvas. It sits in the result model so that the
// view models below the query language can style cells with it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/Object.h"
#include "options/common/Colors.h"

namespace qel {

QEL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = EnumSet<TFontStyle>;

// The font and brush of whatever the UI paints on.
class IStyleCanvas : public virtual IInterface {
 public:
  [[nodiscard]] virtual TColor GetFontColor() const = 0;
  [[nodiscard]] virtual TFontStyles GetFontStyle() const = 0;
  [[nodiscard]] virtual TColor GetBrushColor() const = 0;
  virtual void SetFontColor(TColor color) = 0;
  virtual void SetFontStyle(TFontStyles style) = 0;
  virtual void SetBrushColor(TColor color) = 0;
};

struct TCustomStyleSettings {
  TColor FontColor = clBlack;
  TFontStyles FontStyle;
  TColor BackGroundColor = clWhite;
  // Carried for users of the record; the edit does not read the two selected
  // font fields.
  TColor FontColorSelected = clWindow;
  TFontStyles FontStyleSelected;
  // The translucent overlay over selected text.
  TColor BackGroundColorSelected = clHighlight;
  TColor FontColorTextHint = clGray;

  // Font colour, both styles and background from the canvas; without one,
  // black on white and no style. The selected and hint colours are always
  // the defaults above.
  [[nodiscard]] static TCustomStyleSettings Create(const IStyleCanvas* canvas);
  // Font colour, font style and background; the selected and hint fields stay
  // with the caller.
  void ApplyToCanvas(IStyleCanvas& canvas) const;

  friend bool operator==(const TCustomStyleSettings&, const TCustomStyleSettings&) = default;
};

// One part of an edit's text and its style.
using TStyledTextPart = std::pair<std::string, TCustomStyleSettings>;

// Called by an edit with its whole text at every paint and hit test. The
// parts' texts, joined in order, are exactly the text (blanks included), so
// the edit can count character positions across them; a part may be empty.
using TStringCustomStyleMappingFunction = std::function<std::vector<TStyledTextPart>(const std::string& text)>;

}  // namespace qel
