#pragma once
// The size filter of the search box and of saved searches: one of a few
// preset size ranges, or the custom range. The custom bounds always come from
// the product's current filter options (ProductOptionsSlots.h), also for the
// size filter of a saved search.

#include <cstdint>
#include <string>

#include "core/EnumTexts.h"
#include "core/xml/RTTIUtils.h"

namespace tolvane {

// Persisted by ordinal: append only.
QEL_ENUM(TSizeFilterPreset, None, Empty, VerySmall, Small, Medium, Large, Huge, Gigantic, Custom);

// A custom bound of this value leaves that side of the range open.
inline constexpr std::int64_t kNoCustomSizeBound = -1;

struct TSizeFilter {
  TSizeFilterPreset SelectedPreset = TSizeFilterPreset::None;

  QEL_PERSISTENT_RECORD(TSizeFilter)
  static void DeclareProperties(qel::TPropertyTable<TSizeFilter>& table);

  [[nodiscard]] static constexpr TSizeFilter Create(TSizeFilterPreset pPreset) noexcept { return {pPreset}; }
  [[nodiscard]] static constexpr TSizeFilter FromPreset(TSizeFilterPreset pPreset) noexcept { return {pPreset}; }
  // None when both bounds are kNoCustomSizeBound (the stored bounds stay as
  // they are); otherwise both bounds are stored in the current filter options
  // and the result is Custom.
  [[nodiscard]] static TSizeFilter CustomValue(std::int64_t pCustomMinSize, std::int64_t pCustomMaxSize);
  // The custom range of the current filter options in the automatic size
  // unit: "(min-max)", "(>min)", "(<max)", or empty when both sides are open.
  [[nodiscard]] static std::string CustomFilterString();

  // The same preset and the same bounds.
  [[nodiscard]] bool Equals(const TSizeFilter& pOther) const;
  // Bytes. None spans 0 to 2147483647; Gigantic's maximum is -1 (no upper
  // bound); Custom gives the current filter options' bounds as they stand.
  [[nodiscard]] std::int64_t GetMinSize() const;
  [[nodiscard]] std::int64_t GetMaxSize() const;
  // Whether the lower bound filters at all: not for None, nor for Custom
  // without a lower bound (Empty and VerySmall do, with 0).
  [[nodiscard]] bool IsMinSizeFilterActive() const;
  // Whether the upper bound filters: not for None and Gigantic, nor for
  // Custom without an upper bound.
  [[nodiscard]] bool IsMaxSizeFilterActive() const;
};

}  // namespace tolvane
