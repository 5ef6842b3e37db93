// The filtered values of the size columns, their texts and the share of an
// item in its parent.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/text/Format.h"
#include "model/results/ExtensionSizeArray.h"
#include "model/results/FolderSizeArrays.h"
#include "model/results/HierarchicalComparer.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// Two choices hang on the kind: which size array is read, and whether the filter's key is looked
// up directly or stands for a group whose extensions are summed.
enum class TComparerFilterKind { fkExtension, fkFileGroup, fkUser };

// The columns whose values a filter restricts.
const TViewTypes& ComparerFilteredViewTypes() {
  using enum TViewType;
  // A column missing here keeps its plain value even on a folder with a filter. vt_Percent is
  // listed but never looked up in an array: GetFilteredValue hands it to GetPercentOfParent.
  static const TViewTypes viewTypes{vt_Size,  vt_Allocated, vt_Percent,    vt_Wasted,           vt_CDSize,
                                    vt_Files, vt_Folders,   vt_SizeChange, vt_SizeChangePercent};
  return viewTypes;
}

// The columns whose texts GetFilteredFormattedString writes itself.
const TViewTypes& ComparerFilteredTextViewTypes() {
  using enum TViewType;
  // vt_SizeChangePercent and vt_Folders are filtered in value but absent here, so their text is
  // the item's own. The reverse holds for vt_AverageFileSize, vt_ADS and the weekly and monthly
  // changes: their plain value is formatted as a size.
  static const TViewTypes viewTypes{vt_Size,
                                    vt_Allocated,
                                    vt_Percent,
                                    vt_Wasted,
                                    vt_CDSize,
                                    vt_Files,
                                    vt_AverageFileSize,
                                    vt_ADS,
                                    vt_SizeChange,
                                    vt_SizeChangeLastWeek,
                                    vt_SizeChangeLastMonth};
  return viewTypes;
}

bool IsComparerViewType(const TShellColumnId& column, TViewType viewType) noexcept {
  return column == TViewTypeHelper::ToMetaData(viewType);
}

// Folders and file collections carry size arrays; files keep their own values.
bool HasComparerSizeArrays(const std::shared_ptr<IHierarchicalBase>& object) {
  // IsFolder is asked on the base interface first, so a folder that is no IHierarchicalObject
  // counts too. If it has no IFolderSizeArrays either, GetFilteredValue ends in NoValue instead of
  // the plain value.
  if (object->IsFolder()) return true;
  const auto item = Supports<IHierarchicalObject>(object);
  return item && (item->GetObjectType() == THierarchicalObjectType::htFolder ||
                  item->GetObjectType() == THierarchicalObjectType::htFileCollection);
}

// GetFilteredValue asks for the kind after its early returns, so a file accepts a filter of any
// kind while a folder with the same filter throws.
TComparerFilterKind ComparerFilterKindOf(const TShellColumnId& filter) {
  if (filter.Fmtid() == ExtensionFilterFmtid) return TComparerFilterKind::fkExtension;
  if (filter.Fmtid() == FileGroupFilterFmtid) return TComparerFilterKind::fkFileGroup;
  if (filter.Fmtid() == UserFilterFmtid) return TComparerFilterKind::fkUser;
  throw EInvalidArgumentValue("pFilterViewType", TMetaDataHelper::GetDisplayName(filter),
                              "Unknown filter type. Supported are Extensions, Groups, and Users only!");
}

// Groups sum over the extension array; users have one of their own.
std::shared_ptr<ICustomAssocSizeArray> ComparerFilterArray(const IFolderSizeArrays& arrays, TComparerFilterKind kind) {
  // The result may be null when the folder has no such array; callers have to test it before use.
  return kind == TComparerFilterKind::fkUser ? arrays.GetUserSizeArray() : arrays.GetExtensionSizeArray();
}

// The key's value of the column; for a group, the sum over its extensions
// (no value for a group the options do not know).
std::int64_t ComparerFilterKeyValue(const ICustomAssocSizeArray& array, TComparerFilterKind kind,
                                    const std::string& key, const TShellColumnId& column,
                                    TQELDiskSpaceGlobalOptions& options) {
  if (kind != TComparerFilterKind::fkFileGroup) return array.GetPlainValue(key, column, nullptr);
  const auto groups = options.GetFileTypes();
  const auto group = groups ? groups->FindGroup(key) : nullptr;
  // NoValue keeps an unknown group apart from a known group whose extensions add up to 0.
  if (!group) return THierarchicalComparer::NoValue;
  // With "*.txt;*.log" as the group, .txt at 100 and .log at 7 give 107.
  return TExtensionSizeArray::CalculateSizeDataForGroup(array, *group, column);
}

// The array of the same kind of the element's counterpart in the scan its
// root compares with; none when any piece is missing.
std::shared_ptr<ICustomAssocSizeArray> ComparedFilterArray(const std::shared_ptr<IHierarchicalBase>& object,
                                                           TComparerFilterKind kind) {
  const auto element = Supports<IHierarchicalElement>(object);
  if (!element) return nullptr;
  const auto root = Supports<IComparisonRoot>(element->GetRoot());
  if (!root) return nullptr;
  const auto arrays = Supports<IFolderSizeArrays>(root->GetComparedElement(element));
  return arrays ? ComparerFilterArray(*arrays, kind) : nullptr;
}

// Gives null both for an item without a parent and for one that does not implement the parent
// link.
std::shared_ptr<IHierarchicalBase> ComparerParentOf(const std::shared_ptr<IHierarchicalBase>& item) {
  const auto link = Supports<IHasParent<IHierarchicalObject>>(item);
  return link ? link->GetParent() : nullptr;
}

}  // namespace

std::int64_t THierarchicalComparer::GetFilteredValue(const std::shared_ptr<IHierarchicalBase>& pObject,
                                                     const TShellColumnId& pViewType,
                                                     const TShellColumnId& pFilterViewType) {
  if (!pObject) throw EArgumentNilException("pObject");
  // An invalid filter, an item without size arrays or an unrestricted column all mean the plain
  // value. This test must stay ahead of the kind lookup below, which throws for unsupported
  // filters.
  if (!pFilterViewType.IsValid() || !HasComparerSizeArrays(pObject) ||
      !TMetaDataHelper::IsViewTypeIn(pViewType, ComparerFilteredViewTypes()))
    return pObject->GetPlainValue(pViewType);
  // The share uses the filter set in the options, not pFilterViewType. GetPercentOfParent calls
  // back into this method with the reference column, so that column must not be vt_Percent, or the
  // two would call each other without end.
  if (IsComparerViewType(pViewType, TViewType::vt_Percent)) return GetPercentOfParent(pObject);

  const auto arrays = Supports<IFolderSizeArrays>(pObject);
  if (!arrays) return NoValue;
  const TComparerFilterKind kind = ComparerFilterKindOf(pFilterViewType);
  const auto array = ComparerFilterArray(*arrays, kind);
  if (!array) return NoValue;
  auto& options = TQELDiskSpaceGlobalOptions::Instance();
  // The column id carries no text, just an index in its pid; the mapper turns it back into the
  // key, such as ".txt" or a user name.
  const std::string key =
      options.GetCustomColumnsMapper()->IndexToName(static_cast<std::int32_t>(pFilterViewType.GetPid()));

  const bool change = IsComparerViewType(pViewType, TViewType::vt_SizeChange);
  if (!change && !IsComparerViewType(pViewType, TViewType::vt_SizeChangePercent))
    return ComparerFilterKeyValue(*array, kind, key, pViewType, options);

  const auto earlierArray = ComparedFilterArray(pObject, kind);
  if (!earlierArray) return NoValue;
  // Growth is measured in the column used for percentages, not always in vt_Size. With allocated
  // sizes of 110 now and 80 before, the difference is 30.
  const TShellColumnId reference = PercentReferenceColumn(options);
  const std::int64_t current = ComparerFilterKeyValue(*array, kind, key, reference, options);
  const std::int64_t earlier = ComparerFilterKeyValue(*earlierArray, kind, key, reference, options);
  // NoValue is an ordinary integer, so it has to be caught before the subtraction or it would turn
  // into a believable growth.
  if (current == NoValue || earlier == NoValue) return NoValue;
  const std::int64_t difference = current - earlier;
  // The percentage is worked out from the current value and the difference; 110 and 30 imply 80
  // before and give 375,000 ppm.
  return change ? difference : GetPlainSizeChangePercentValue(current, difference);
}

std::string THierarchicalComparer::GetFilteredFormattedString(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                              const TShellColumnId& pViewType,
                                                              const TShellColumnId& pFilterViewType,
                                                              const TSizeFormat& pSizeFormat) {
  if (!pObject) throw EArgumentNilException("pObject");
  if (!TMetaDataHelper::IsViewTypeIn(pViewType, ComparerFilteredTextViewTypes()) &&
      pViewType != TShellColumns::FreeSize() && pViewType != TShellColumns::FullCapacity())
    return pObject->GetFormattedString(pViewType);
  // Growth in file counts is no size: the item says it best.
  if (TMetaDataHelper::IsSizeChangeColumn(pViewType) &&
      IsComparerViewType(TQELDiskSpaceGlobalOptions::Instance().GetDefaultViewTypeForPercent(), TViewType::vt_Files))
    return pObject->GetFormattedString(pViewType);

  const auto item = Supports<IHierarchicalObject>(pObject);
  // An item that is no IHierarchicalObject cannot be passed to GetFilteredValue, so it shows its
  // plain value whatever the filter.
  const std::int64_t value =
      item ? GetFilteredValue(item, pViewType, pFilterViewType) : pObject->GetPlainValue(pViewType);
  if (value == NoValue) return {};
  if (IsComparerViewType(pViewType, TViewType::vt_Files)) return qel::Format("%.0n", {static_cast<double>(value)});
  // Shares are held in parts per million, so of the size format just the number of decimals
  // applies, not the unit.
  if (IsComparerViewType(pViewType, TViewType::vt_Percent)) return FormatPercent(value, pSizeFormat.Decimals);
  return qel::Format(pSizeFormat, value);
}

std::int64_t THierarchicalComparer::GetPercentOfParent(const std::shared_ptr<IHierarchicalBase>& pElement) {
  if (!pElement) throw EArgumentNilException("pElement");
  std::shared_ptr<IHierarchicalBase> parent = ComparerParentOf(pElement);
  // An item without a parent is measured against itself, which makes the top 1,000,000 ppm for a
  // nonzero value.
  if (!parent) parent = pElement;
  // A file collection is no level of its own: its parent is the reference.
  if (const auto collection = Supports<IHierarchicalObject>(parent);
      collection && collection->GetObjectType() == THierarchicalObjectType::htFileCollection) {
    // One collection level is skipped: a file of 50 in a collection of 50 under a folder of 200
    // gets 250,000 ppm, not the full million. A collection without a parent falls back to the
    // element itself.
    parent = ComparerParentOf(parent);
    if (!parent) parent = pElement;
  }
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();
  const TShellColumnId reference = PercentReferenceColumn(options);
  const TShellColumnId filter = options.GetFilteredViewType();
  // Both sides use the same column and filter, but a file yields its plain value here while its
  // folder yields the filtered one.
  const std::int64_t value = GetFilteredValue(pElement, reference, filter);
  const std::int64_t parentValue = GetFilteredValue(parent, reference, filter);
  // A share of a missing value would be a number with no meaning.
  if (value == NoValue || parentValue == NoValue) return NoValue;
  return GetPercentOfParentInPPM(value, parentValue);
}

}  // namespace qel
