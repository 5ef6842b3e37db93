#pragma once
// How sizes are shown: the unit, the decimals and whether the unit is written.
// The texts themselves are made by the column layer (columns/SizeFormatting.h).

#include <cstdint>
#include <string>

#include "core/EnumTexts.h"

namespace qel {

// Fixed units step by 1,024; suAuto picks the unit per value; suDefault
// stands for a column's default format and is replaced before formatting.
QEL_ENUM_TYPED(TSizeUnit, std::uint8_t, suByte, suKilo, suMega, suGiga, suTera, suAuto, suDefault);
// Sizes write their unit for iuSizeValues and iuAlways alike; formats of
// counts tell the two apart.
QEL_ENUM_TYPED(TIncludeUnit, std::uint8_t, iuNoUnit, iuSizeValues, iuAlways);

struct TSizeUnitHelper {
  // " Bytes", " KB", " MB", " GB", " TB" (translated; each begins with a
  // blank). suAuto and suDefault raise EInvalidOperation, a value outside
  // the enumeration EUnknownEnumException.
  [[nodiscard]] static std::string GetUnitText(TSizeUnit unit);
};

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
  // The format a bare unit stands for: that unit, no decimals, unit shown.
  [[nodiscard]] static constexpr TSizeFormat Implicit(TSizeUnit pSource) noexcept {
    return {pSource, 0, TIncludeUnit::iuSizeValues};
  }

  friend constexpr bool operator==(const TSizeFormat&, const TSizeFormat&) = default;
};

}  // namespace qel
