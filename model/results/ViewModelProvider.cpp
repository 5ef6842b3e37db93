/*
 * Answers a view's questions about one cell, one item or a pair of items. Cost and size texts are
 * built from GetPlainValue, so the number shown and the raw value come from one place; other
 * columns take their text from THierarchicalComparer or the item. The cost rate, percentage
 * reference and filter column are read from the global options at each call, so the same item can
 * give another answer once they change. CompareItems and MakeSortKeys both work from the column
 * and direction stored by SetSortColumn and have to agree on the order.
 */
#include "model/results/ViewModelProvider.h"

#include <cmath>

#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ThumbnailAddress.h"
#include "core/text/TextCompare.h"
#include "model/results/ColumnInfoProviders.h"
#include "model/results/HierarchicalComparer.h"
#include "model/results/ViewModelBase.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

constexpr double kViewModelBytesPerGB = 1'073'741'824.0;
// Costs are kept in millionths of the currency unit.
constexpr double kViewModelCostScale = 1'000'000.0;

// The property id is a view type only within ViewTypeFmtid, so the format id is tested first; a
// column of another set with the same id would otherwise match.
[[nodiscard]] bool ViewModelColumnIn(const TShellColumnId& pColumn, const TViewTypes& pViewTypes) {
  return pColumn.Fmtid() == ViewTypeFmtid && pViewTypes.Contains(static_cast<TViewType>(pColumn.GetPid()));
}

[[nodiscard]] bool ViewModelColumnIs(const TShellColumnId& pColumn, const TViewType pViewType) {
  return pColumn == TViewTypeHelper::ToMetaData(pViewType);
}

[[nodiscard]] bool IsSizeLikeColumn(const TShellColumnId& pColumn) {
  using enum TViewType;
  return ViewModelColumnIn(pColumn, {vt_Size, vt_Allocated, vt_Wasted, vt_CDSize, vt_AverageFileSize, vt_ADS,
                                     vt_SizeChange, vt_SizeChangeLastWeek, vt_SizeChangeLastMonth});
}

[[nodiscard]] bool IsPercentageColumn(const TShellColumnId& pColumn) {
  using enum TViewType;
  return ViewModelColumnIn(pColumn, {vt_Percent, vt_CompressionRate, vt_SizeChangePercent});
}

// An empty item yields an empty name, which lets CompareItems order empty items too.
[[nodiscard]] std::string ViewModelName(const TViewModelItem& pItem) {
  return pItem ? pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)) : std::string();
}

}  // namespace

std::string TViewModelProviderBase::GetFormattedString(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                       const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                                       const TSizeFormat& pSizeFormat) const {
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();
  // GetPlainValue gives the cost in millionths, so it is divided back here: 100,000 becomes 0.1.
  if (ViewModelColumnIs(pColumn, TViewType::vt_Cost))
    return FormatCost(static_cast<double>(GetPlainValue(pObject, pColumn, pCurrent)) / kViewModelCostScale,
                      pSizeFormat.Decimals, pSizeFormat.IncludeUnit != TIncludeUnit::iuNoUnit,
                      options.GetDefaultCostUnit());

  // A picture address shows, and is exported, without the access token it
  // may carry for its download.
  if (pColumn == TShellColumns::ThumbnailSmallUri())
    return ThumbnailAddressWithoutToken(pObject ? pObject->GetFormattedString(pColumn) : std::string());

  // The name column displays vt_Title, while sorting goes on reading vt_Name, so the text shown
  // can differ from the text sorted by.
  const TShellColumnId displayColumn =
      ViewModelColumnIs(pColumn, TViewType::vt_Name) ? TViewTypeHelper::ToMetaData(TViewType::vt_Title) : pColumn;
  const TShellColumnId& percentReference = options.GetDefaultViewTypeForPercent();
  // A relative column follows the percentage reference: with vt_Size as reference it is formatted
  // as a size, with vt_Files it falls through to the filtered text. vt_SizeChange is size-like by
  // itself and so gets into the branch below with either reference.
  const bool shownAsSize =
      IsSizeLikeColumn(pColumn) || (!IsPercentageColumn(displayColumn) &&
                                    TBaseColumInfoProvider::ShouldIncludeRelativeViewType(pColumn) &&
                                    IsSizeLikeColumn(percentReference));
  if (shownAsSize) {
    // A change counted in files is a number of files, not a size.
    if (ViewModelColumnIs(pColumn, TViewType::vt_SizeChange) &&
        ViewModelColumnIs(percentReference, TViewType::vt_Files)) {
      std::string text = FormatNumber(static_cast<double>(GetPlainValue(pObject, pColumn, pCurrent)), {});
      if (pSizeFormat.IncludeUnit == TIncludeUnit::iuAlways)
        text += " " + TViewTypeHelper::GetCaption(TViewType::vt_Files);
      return text;
    }
    return Format(pSizeFormat, GetPlainValue(pObject, pColumn, pCurrent));
  }
  return THierarchicalComparer::GetFilteredFormattedString(pObject, displayColumn, options.GetFilteredViewType(),
                                                           pSizeFormat);
}

// pObject must not be empty: the cost branch and the last line dereference it.
std::int64_t TViewModelProviderBase::GetPlainValue(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                   const std::shared_ptr<IHierarchicalObject>&) const {
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();
  if (ViewModelColumnIs(pColumn, TViewType::vt_Cost)) {
    // The bytes are read from the item directly, so the filter column does not restrict a cost.
    const auto bytes =
        static_cast<double>(pObject->GetPlainValue(TViewTypeHelper::ToMetaData(options.GetCostViewType())));
    // With 5,368,709,120 bytes and a rate of 0.02 per GB: 5 * 0.02 = 0.1, stored as 100,000.
    // Rounding keeps the result an integer that sorts and sums exactly.
    return std::llround(bytes / kViewModelBytesPerGB * options.GetDefaultCostPerGB() * kViewModelCostScale);
  }
  if (const auto item = CachedDynamicPointerCast<IHierarchicalObject>(pObject))
    return THierarchicalComparer::GetFilteredValue(item, pColumn, options.GetFilteredViewType());
  return pObject->GetPlainValue(pColumn);
}

TProvidedImage TViewModelProviderBase::GetImageIndex(const TViewModelItem& pObject, const TImageKind pKind,
                                                   const int pSize) const {
  // Result items answer through their own interface (a separate base would
  // grow every search hit); enumerator entries and their wrappers provide
  // icons as image providers.
  if (const auto item = CachedDynamicPointerCast<IHierarchicalObject>(pObject)) return item->GetImage(pKind, pSize);
  if (const auto provider = CachedDynamicPointerCast<IImageProvider>(pObject)) return provider->GetImage(pKind, pSize);
  // Index -1 marks the missing icon; the size is still filled in from the requested edge.
  return TProvidedImage{-1, SystemImageListSizeOfEdge(pSize)};
}

int TViewModelProviderBase::CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                         const std::shared_ptr<IHierarchicalObject>&) const {
  const auto item1 = CachedDynamicPointerCast<IHierarchicalObject>(pItem1);
  const auto item2 = CachedDynamicPointerCast<IHierarchicalObject>(pItem2);
  // This order ignores the direction, as TViewModelSortKeys::Compare does for such pairs.
  if (!item1 || !item2) return CompareTextLogical(ViewModelName(pItem1), ViewModelName(pItem2));
  const int result = THierarchicalComparer::Compare(item1, item2, GetSortColumn(), false);
  // The caller reverses the result for a descending sort. The tie-break is therefore multiplied by
  // the direction, and the two reversals cancel: for equal sizes, "a" against "b" gives -1 * -1 =
  // 1, which a descending sort reads as "a" first. Ties stay in ascending name order both ways;
  // direction 0 leaves them equal.
  if (result != 0) return result;
  // The direction orders only the name tie-break; the column's order is
  // returned as the comparer gives it.
  return CompareTextLogical(ViewModelName(pItem1), ViewModelName(pItem2)) * GetSortDirection();
}

std::unique_ptr<TViewModelSortKeys> TViewModelProviderBase::MakeSortKeys(
    std::span<const TViewModelItem> pItems, const std::shared_ptr<IHierarchicalObject>&) const {
  if (!GetSortColumn().IsValid()) return nullptr;
  // Without options of this type the filter state is unknown, so no keys are made and the caller
  // has to use CompareItems.
  const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  if (options == nullptr) return nullptr;
  // An active filter rules out keys for vt_Size, vt_Allocated, vt_CDSize and vt_Files, because
  // keys hold the unfiltered plain values.
  return TViewModelSortKeys::Make(GetSortColumn(), GetSortDirection(), options->GetFilteredViewType().IsValid(),
                                  pItems);
}

std::int64_t TViewModelProviderBase::GetItemCount(const TViewModelItem& pObject,
                                                  const TRecursionLevel& pRecursionLevel, bool& pFromObject) const {
  // pFromObject is left untouched here, so the caller must set it beforehand.
  if (!pObject) return 1;
  pFromObject = true;
  std::int64_t count = pObject->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Folders));
  // An item with 3 folders and 40 files counts 43 when the level includes files, otherwise 3.
  if (pRecursionLevel.HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFile))
    count += pObject->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Files));
  return count;
}

void TViewModelProviderBase::CalculateStyleSettings(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                    const std::shared_ptr<IHierarchicalObject>&,
                                                    TCustomStyleSettings& pStyles) const {
  if (const auto element = std::dynamic_pointer_cast<IHierarchicalElement>(pObject))
    TDefaultHierarchicalViewModelProvider::CalculateStyleSettings(element, pColumn, pStyles);
}

// Sort keys copy the direction and the column's values when made, so keys made before this call
// keep the old order and must be made again.
void TViewModelProviderBase::SetSortColumn(const TShellColumnId& pColumn, const std::int8_t pDirection) {
  fSortColumn = pColumn;
  fSortDirection = pDirection;
}

}  // namespace qel
