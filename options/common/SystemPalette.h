#pragma once
// The desktop's colours as the query colouring needs them: the current red,
// green and blue of a system colour and whether high contrast is on. The UI
// installs the desktop's palette at start-up; until then (and without a
// desktop) a fixed light palette without high contrast answers. Installing
// an empty pointer brings that default back.

#include <memory>

#include "core/Object.h"
#include "options/common/Colors.h"

namespace qel {

class ISystemPalette : public virtual IInterface {
 public:
  // The colour that a system colour (clWindowText, ...) stands for now; any
  // other colour as given.
  [[nodiscard]] virtual TColor GetSystemColor(TColor color) const = 0;
  [[nodiscard]] virtual bool IsHighContrast() const = 0;
};

// Black text on white, the classic light highlight colours, high contrast off.
class THeadlessSystemPalette : public TInterfacedObject, public virtual ISystemPalette {
 public:
  [[nodiscard]] TColor GetSystemColor(TColor color) const override;
  [[nodiscard]] bool IsHighContrast() const override { return false; }
};

void SetSystemPalette(std::shared_ptr<ISystemPalette> palette);

// Never empty.
[[nodiscard]] std::shared_ptr<ISystemPalette> GetSystemPalette();

}  // namespace qel
