#pragma once
// Colours as the options keep them: the chart colour list and the custom
// colours of chart slices by name.

#include <cstdint>
#include <string>
#include <vector>

#include "core/xml/SerializableContainers.h"

namespace qel {

// 0x00BBGGRR; negative values name system colours.
using TColor = std::int32_t;

// The chart colours; reading wraps around, so any index gives a colour.
class TQelColorList : public TInterfacedObject {
 public:
  void Add(TColor color) { fColors.push_back(color); }
  void Clear() noexcept { fColors.clear(); }
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fColors.size()); }
  // The colour at |index| mod Count; EArgumentOutOfRangeException for an empty list.
  [[nodiscard]] TColor Item(int index) const;

 private:
  std::vector<TColor> fColors;
};

// Named colours (string to colour); new dictionaries are empty and reading
// adds to what is there.
class TCustomColorDictionary : public TSerializableDictionary<std::string, TColor> {
 public:
  TCustomColorDictionary() : TSerializableDictionary(false) {}
};

}  // namespace qel
