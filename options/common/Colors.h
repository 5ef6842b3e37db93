#pragma once
// Colours as the options keep them: the chart colour list and the custom
// colours of chart slices by name.

#include <cstdint>
#include <string>
#include <vector>

#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/SerializableContainers.h"

namespace qel {

// 0x00BBGGRR; negative values name system colours.
using TColor = std::int32_t;

[[nodiscard]] constexpr TColor RGBToColor(int red, int green, int blue) noexcept {
  return red | (green << 8) | (blue << 16);
}

// A system colour is this flag plus the index of the colour in the system
// palette (the indices of the Windows palette, so stored colours keep their
// meaning); ISystemPalette (options/common/SystemPalette.h) gives its current
// red, green and blue.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;
// No colour: drawn as nothing, converted as black.
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr TColor clBlack = RGBToColor(0, 0, 0);
inline constexpr TColor clGray = RGBToColor(128, 128, 128);
inline constexpr TColor clRed = RGBToColor(255, 0, 0);
inline constexpr TColor clWhite = RGBToColor(255, 255, 255);

[[nodiscard]] constexpr bool IsSystemColor(TColor color) noexcept {
  return (color & clSystemColor) == clSystemColor;
}

// The chart colours; reading wraps around, so any index gives a colour. In
// the options it is a section of "Item" elements, each with the decimal
// colour as its text.
class TQelColorList : public TInterfacedObject, public virtual IQELSerializable {
 public:
  void Add(TColor color) { fColors.push_back(color); }
  void Clear() noexcept { fColors.clear(); }
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fColors.size()); }
  // The colour at |index| mod Count; EArgumentOutOfRangeException for an empty list.
  [[nodiscard]] TColor Item(int index) const;
  void SetItem(int index, TColor color);
  // The other list's colours in its order, in place of these.
  void Assign(const TQelColorList& other) { fColors = other.fColors; }

  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override;
  // False, and the colours unchanged, when the section is missing; an item
  // that is no integer raises, keeping the items read before it.
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override;

 private:
  [[nodiscard]] std::size_t Position(int index) const;

  std::vector<TColor> fColors;
};

// Named colours (string to colour); new dictionaries are empty and reading
// adds to what is there.
class TCustomColorDictionary : public TSerializableDictionary<std::string, TColor> {
 public:
  TCustomColorDictionary() : TSerializableDictionary(false) {}

 protected:
  // A colour is stored as a 64-bit number and read back from its low 32
  // bits, so that unsigned forms of system colours read as they were meant.
  bool ReadValue(std::string_view valueID, const std::string& key, TColor& value,
                 IOptionsReaderWriter& reader) override;
  void WriteValue(std::string_view valueID, const TColor& value, IOptionsReaderWriter& writer) override;
};

}  // namespace qel
