#pragma once
// What the options need of a visual control: its current pixels per inch, so
// that stored sizes and positions stay independent of the screen's scaling.
// The UI's controls implement it; everything else is no control.

#include <cstdint>

#include "core/Object.h"

namespace qel {

class IControlPixelsPerInch : public virtual IInterface {
 public:
  [[nodiscard]] virtual int GetCurrentPPI() const = 0;
};

inline constexpr int kDefaultPPI = 96;

// value × PPI / 96 and value × 96 / PPI, rounded half to even; unchanged at 96
// PPI (or an unknown PPI of 0 or less).
[[nodiscard]] std::int64_t ScaleToControlPPI(const IControlPixelsPerInch& control, std::int64_t value);
[[nodiscard]] std::int64_t ScaleFromControlPPI(const IControlPixelsPerInch& control, std::int64_t value);

}  // namespace qel
