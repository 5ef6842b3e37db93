#include "options/global/ControlScaling.h"

#include <cmath>

namespace qel {

namespace {
std::int64_t Scale(std::int64_t value, int multiplier, int divisor) {
  if (multiplier == divisor || multiplier <= 0 || divisor <= 0) return value;
  return static_cast<std::int64_t>(
      std::nearbyint(static_cast<double>(value) * multiplier / static_cast<double>(divisor)));
}
}  // namespace

std::int64_t ScaleToControlPPI(const IControlPixelsPerInch& control, std::int64_t value) {
  return Scale(value, control.GetCurrentPPI(), kDefaultPPI);
}

std::int64_t ScaleFromControlPPI(const IControlPixelsPerInch& control, std::int64_t value) {
  return Scale(value, kDefaultPPI, control.GetCurrentPPI());
}

}  // namespace qel
