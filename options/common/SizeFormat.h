#pragma once
// How sizes are shown: the unit, the decimals and whether the unit is written.
// The texts themselves are made by the column layer.

#include <cstdint>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM_TYPED(TSizeUnit, std::uint8_t, suByte, suKilo, suMega, suGiga, suTera, suAuto, suDefault);
QEL_ENUM(TIncludeUnit, iuNoUnit, iuSizeValues, iuAlways);

struct TSizeFormat {
  TSizeUnit SizeUnit = TSizeUnit::suAuto;
  std::int32_t Decimals = 0;
  TIncludeUnit IncludeUnit = TIncludeUnit::iuSizeValues;

  // Bytes have no decimals.
  [[nodiscard]] static constexpr TSizeFormat Create(TSizeUnit pUnit, std::int32_t pDecimals,
                                                    TIncludeUnit pIncludeUnit) noexcept {
    return {pUnit, pUnit == TSizeUnit::suByte ? 0 : pDecimals, pIncludeUnit};
  }
  // Automatic unit, no decimals, unit shown with sizes.
  [[nodiscard]] static constexpr TSizeFormat Default() noexcept {
    return Create(TSizeUnit::suAuto, 0, TIncludeUnit::iuSizeValues);
  }
  // Bytes, no decimals, no unit text.
  [[nodiscard]] static constexpr TSizeFormat Plain() noexcept {
    return Create(TSizeUnit::suByte, 0, TIncludeUnit::iuNoUnit);
  }

  friend constexpr bool operator==(const TSizeFormat&, const TSizeFormat&) = default;
};

}  // namespace qel
