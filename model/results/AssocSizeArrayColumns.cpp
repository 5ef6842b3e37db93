// Column values, texts, comparison and sorting of the keyed size arrays.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/text/Format.h"
#include "model/results/AssocSizeArray.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// Keeps a zero parent from dividing by zero.
constexpr double kSizeArrayPercentOffset = 1E-8;
// GetPlainValue gives shares in parts per million: 250,000 of them divided by this are 25 per
// cent.
constexpr double kSizeArrayPpmPerPercent = 10'000.0;
// Turns a rate in parts per million into a fraction: 750,000 becomes 0.75.
constexpr double kSizeArrayPartsPerMillion = 1'000'000.0;

// The column that percentages are shares of: the options' choice, the
// allocated size (its factory default) while there are no options.
TShellColumnId SizeArrayPercentColumn() {
  // The cast of a null instance is null too, so missing options and options of another class both
  // lead to the fallback.
  if (const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance()))
    return options->GetDefaultViewTypeForPercent();
  return TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);
}

// The order of the two tests matters: the view type is read only once the column is known to have
// one.
bool IsSizeArrayViewType(const TShellColumnId& column, TViewType viewType) noexcept {
  return TMetaDataHelper::IsViewType(column) && TMetaDataHelper::GetViewType(column) == viewType;
}

// A missing parent counts as a parent of 0, so callers need not tell the two apart.
std::int64_t SizeArrayParentValue(const IMetaDataFormatter* parent, const TShellColumnId& column) {
  return parent == nullptr ? 0 : parent->GetPlainValue(column);
}

}  // namespace

// Only looks the entry up, so asking for an absent key does not add it.
std::int64_t TCustomAssocSizeArray::GetPlainValue(std::string_view pKey, const TShellColumnId& pColumn,
                                                  const IMetaDataFormatter* pParent) const {
  const auto entry = FindEntry(NormalizeKey(pKey));
  if (!entry) return 0;
  if (IsSizeArrayViewType(pColumn, TViewType::vt_Percent)) {
    // Fetched once, so that entry and parent are measured in the same column even if the options
    // change meanwhile. With allocated sizes, 4,096 of 16,384 gives 250,000.
    const TShellColumnId reference = SizeArrayPercentColumn();
    return GetPercentOfParentInPPM(entry->GetPlainValue(reference), SizeArrayParentValue(pParent, reference));
  }
  return entry->GetPlainValue(pColumn);
}

// Names come back as the caller spelled them, without a lookup. The size, percentage and file
// count texts go through GetPlainValue, so an absent key reads as 0 there and stays absent.
std::string TCustomAssocSizeArray::GetFormattedString(std::string_view pKey, const TShellColumnId& pColumn,
                                                      const TSizeFormat& pSizeFormat,
                                                      const IMetaDataFormatter* pParent) {
  if (TMetaDataHelper::IsViewType(pColumn)) {
    switch (TMetaDataHelper::GetViewType(pColumn)) {
      case TViewType::vt_Name:
      case TViewType::vt_Title:
        return std::string(pKey);
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
      case TViewType::vt_CDSize:
        return qel::Format(pSizeFormat, GetPlainValue(pKey, pColumn, pParent));
      case TViewType::vt_Percent: {
        const auto ppm = static_cast<double>(GetPlainValue(pKey, pColumn, pParent));
        return FormatPercent(ppm / kSizeArrayPpmPerPercent, pSizeFormat.Decimals, true);
      }
      case TViewType::vt_Files:
        return qel::Format("%.0n", {static_cast<double>(GetPlainValue(pKey, pColumn, pParent))});
      default:
        break;
    }
  }
  // Reached by the remaining view types and by columns that are no view types. The entry formats
  // its own text, so pSizeFormat and pParent have no effect here, and a missing entry is added to
  // the array.
  return GetOrCreate(pKey)->GetFormattedString(pColumn);
}

double TCustomAssocSizeArray::GetValueAsDouble(std::string_view pKey, const TShellColumnId& pColumn,
                                               const TSizeFormat& pSizeFormat,
                                               const IMetaDataFormatter* pParent) const {
  // Read before the check because the exception at the end reports it for every column that has no
  // number.
  const TViewType viewType = TMetaDataHelper::GetViewType(pColumn);
  if (TMetaDataHelper::IsViewType(pColumn)) {
    switch (viewType) {
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
      case TViewType::vt_Wasted:
      case TViewType::vt_CDSize:
      case TViewType::vt_AverageFileSize:
        // The stored number is scaled to the format's unit: 3,072 bytes in KB are drawn as 3.0.
        return FormatValue(pSizeFormat, GetPlainValue(pKey, pColumn, pParent));
      case TViewType::vt_Percent: {
        // Divides the two values directly instead of going through parts per million, so small
        // shares are not rounded. With a parent of 0 the offset alone is the divisor: 4,096 gives
        // about 4.1E11, which is large but finite.
        const TShellColumnId reference = SizeArrayPercentColumn();
        return static_cast<double>(GetPlainValue(pKey, reference, pParent)) /
               (static_cast<double>(SizeArrayParentValue(pParent, reference)) + kSizeArrayPercentOffset);
      }
      case TViewType::vt_Files:
      case TViewType::vt_Folders:
        return static_cast<double>(GetPlainValue(pKey, pColumn, pParent));
      case TViewType::vt_CompressionRate:
        return static_cast<double>(GetPlainValue(pKey, pColumn, pParent)) / kSizeArrayPartsPerMillion;
      default:
        break;
    }
  }
  throw EUnknownEnumException::CreateFor(viewType);
}

int TCustomAssocSizeArray::Compare(const IBasicSizeData& pSizeData1, const IBasicSizeData& pSizeData2,
                                   const TShellColumnId& pCompareType) {
  // No parent is needed for percentages: shares of one parent rank like the values they are taken
  // from.
  const TShellColumnId column =
      IsSizeArrayViewType(pCompareType, TViewType::vt_Percent) ? SizeArrayPercentColumn() : pCompareType;
  const std::int64_t value1 = pSizeData1.GetPlainValue(column);
  const std::int64_t value2 = pSizeData2.GetPlainValue(column);
  // Subtracting the values could overflow for operands of opposite sign; the difference of the two
  // comparisons is only ever -1, 0 or 1.
  return (value1 > value2) - (value1 < value2);
}

int TCustomAssocSizeArray::CompareKeys(std::string_view pKey1, std::string_view pKey2, const TShellColumnId& pColumn) {
  // The shared pointers keep both entries alive for the comparison, even if another thread clears
  // the array.
  const auto entry1 = GetOrCreate(pKey1);
  const auto entry2 = GetOrCreate(pKey2);
  return Compare(*entry1, *entry2, pColumn);
}

std::vector<std::string> TCustomAssocSizeArray::GetKeysSorted(ICustomAssocSizeArray& pSizeArray,
                                                              const TShellColumnId& pSortBy) {
  // Scans go on adding while the list is sorted: each value is read once,
  // so the sort sees one consistent order.
  const TShellColumnId column =
      IsSizeArrayViewType(pSortBy, TViewType::vt_Percent) ? SizeArrayPercentColumn() : pSortBy;
  // Filled keys are stored keys: they are looked up as they are, not
  // normalised again.
  std::unordered_map<std::string, std::shared_ptr<IBasicSizeData>> entries;
  // This snapshot is taken before the list of filled keys, and its pointers keep the entries alive
  // while they are ranked.
  for (const auto& pair : pSizeArray) entries.emplace(pair.Key, pair.Value);
  std::vector<std::pair<std::int64_t, std::string>> ranked;
  for (auto& key : pSizeArray.GetKeys(true)) {
    const auto found = entries.find(key);
    // A key that was filled after the snapshot is not found in it and ranks with 0 instead of
    // being dropped.
    const std::int64_t value = found != entries.end() && found->second ? found->second->GetPlainValue(column) : 0;
    ranked.emplace_back(value, std::move(key));
  }
  // Equal values stay in the order GetKeys gave them, which is the dictionary's own and nothing to
  // rely on.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& left, const auto& right) { return left.first > right.first; });
  std::vector<std::string> keys;
  keys.reserve(ranked.size());
  for (auto& [value, key] : ranked) keys.push_back(std::move(key));
  return keys;
}

}  // namespace qel
