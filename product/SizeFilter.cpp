/*
 * Turns a size preset into a minimum and a maximum in bytes and tells which of the two applies.
 * Fixed presets have constant ranges, while Custom reads its limits from the current filter
 * options on each call, so all Custom filters share one range and follow its changes. Callers need
 * the two IsActive methods as well as the limits, because a returned limit may be one that does
 * not apply.
 */
#include "product/SizeFilter.h"

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "options/common/SizeFormat.h"
#include "product/ProductOptionsSlots.h"

namespace tolvane {
namespace {

constexpr std::int64_t kSizeFilterKiB = 1024;
constexpr std::int64_t kSizeFilterMiB = 1024 * kSizeFilterKiB;
constexpr std::int64_t kSizeFilterGiB = 1024 * kSizeFilterMiB;
// None has an upper bound all the same: the largest 32-bit value.
constexpr std::int64_t kSizeFilterNoneMax = 2147483647;

struct TSizeFilterBounds {
  std::int64_t Min;
  std::int64_t Max;
};

// The fixed ranges; Custom reads the current filter options instead.
TSizeFilterBounds SizeFilterPresetBounds(TSizeFilterPreset preset) {
  switch (preset) {
    case TSizeFilterPreset::None: return {0, kSizeFilterNoneMax};
    case TSizeFilterPreset::Empty: return {0, 0};
    case TSizeFilterPreset::VerySmall: return {0, 16 * kSizeFilterKiB};
    // Neighbouring presets share a limit: 16 KiB, or 16384, ends VerySmall and begins Small.
    case TSizeFilterPreset::Small: return {16 * kSizeFilterKiB, kSizeFilterMiB};
    case TSizeFilterPreset::Medium: return {kSizeFilterMiB, 128 * kSizeFilterMiB};
    case TSizeFilterPreset::Large: return {128 * kSizeFilterMiB, kSizeFilterGiB};
    // 4 GiB is 4294967296, more than 32 bits can hold, hence the 64-bit constants.
    case TSizeFilterPreset::Huge: return {kSizeFilterGiB, 4 * kSizeFilterGiB};
    // The maximum is the marker for no bound, not a size to compare with.
    case TSizeFilterPreset::Gigantic: return {4 * kSizeFilterGiB, kNoCustomSizeBound};
    case TSizeFilterPreset::Custom: {
      const auto options = GetCurrentFilterOptions();
      return {options->GetCustomMinSize(), options->GetCustomMaxSize()};
    }
  }
  // Reached only by a number that names no preset, for example after a cast.
  throw qel::EUnknownEnumException::CreateFor(preset);
}

std::string SizeFilterBoundText(std::int64_t size) { return qel::Format(qel::TSizeFormat::Default(), size); }

}  // namespace

void TSizeFilter::DeclareProperties(qel::TPropertyTable<TSizeFilter>& table) {
  table.Add("SelectedPreset", &TSizeFilter::SelectedPreset);
}

TSizeFilter TSizeFilter::CustomValue(std::int64_t pCustomMinSize, std::int64_t pCustomMaxSize) {
  // Without any limit the result is None, and the limits kept in the options stay as they are.
  if (pCustomMinSize == kNoCustomSizeBound && pCustomMaxSize == kNoCustomSizeBound)
    return Create(TSizeFilterPreset::None);
  const auto options = GetCurrentFilterOptions();
  // This changes the shared options, so existing Custom filters take the new range too.
  options->SetCustomMinSize(pCustomMinSize);
  options->SetCustomMaxSize(pCustomMaxSize);
  return Create(TSizeFilterPreset::Custom);
}

std::string TSizeFilter::CustomFilterString() {
  const auto options = GetCurrentFilterOptions();
  const std::int64_t minSize = options->GetCustomMinSize();
  const std::int64_t maxSize = options->GetCustomMaxSize();
  const bool hasMin = minSize != kNoCustomSizeBound;
  const bool hasMax = maxSize != kNoCustomSizeBound;
  // Two limits give a range, a single one gives ">" or "<" with its size, and none gives an empty
  // string. The selected preset is not considered.
  if (hasMin && hasMax)
    return qel::FormatPlaceholders(qel::Translate("({0}-{1})"), SizeFilterBoundText(minSize),
                                   SizeFilterBoundText(maxSize));
  if (hasMin) return qel::FormatPlaceholders(qel::Translate("(>{0})"), SizeFilterBoundText(minSize));
  if (hasMax) return qel::FormatPlaceholders(qel::Translate("(<{0})"), SizeFilterBoundText(maxSize));
  return {};
}

bool TSizeFilter::Equals(const TSizeFilter& pOther) const {
  return SelectedPreset == pOther.SelectedPreset && GetMinSize() == pOther.GetMinSize() &&
         GetMaxSize() == pOther.GetMaxSize();
}

std::int64_t TSizeFilter::GetMinSize() const { return SizeFilterPresetBounds(SelectedPreset).Min; }

std::int64_t TSizeFilter::GetMaxSize() const { return SizeFilterPresetBounds(SelectedPreset).Max; }

bool TSizeFilter::IsMinSizeFilterActive() const {
  switch (SelectedPreset) {
    case TSizeFilterPreset::None: return false;
    case TSizeFilterPreset::Custom: return GetMinSize() != kNoCustomSizeBound;
    // Includes Empty and VerySmall, whose minimum is 0.
    default: return true;
  }
}

bool TSizeFilter::IsMaxSizeFilterActive() const {
  switch (SelectedPreset) {
    case TSizeFilterPreset::None:
    case TSizeFilterPreset::Gigantic: return false;
    case TSizeFilterPreset::Custom: return GetMaxSize() != kNoCustomSizeBound;
    // Includes Empty, where the maximum of 0 does the filtering.
    default: return true;
  }
}

}  // namespace tolvane
