/*
 * Decides the colour and weight of an element's cell, and the column and direction by which an
 * element tree is sorted. ApplyFormattingToCanvas takes the style from a canvas, passes it through
 * CalculateStyleSettings and writes it back; CalculateStyleSettings asks ToShowBold for the weight
 * and GetSizeIncreaseColor for the colour of a change. No result is kept between calls: options,
 * root and values are read afresh, so a changed option takes effect at the next call.
 */
#include "model/results/ViewModelBase.h"

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

constexpr std::int64_t kViewModelMegabyte = 1'048'576;

// The format id is compared first because a pid has its meaning only within one: a column of
// another format id can carry the same number without being a view type.
[[nodiscard]] bool ViewModelColumnIs(const TShellColumnId& pColumn, const TViewTypes& pViewTypes) {
  return pColumn.Fmtid() == ViewTypeFmtid && pViewTypes.Contains(static_cast<TViewType>(pColumn.GetPid()));
}

[[nodiscard]] bool IsSizeChangeColumn(const TShellColumnId& pColumn) {
  using enum TViewType;
  return ViewModelColumnIs(pColumn, {vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek,
                                     vt_SizeChangeLastMonth, vt_FilesChange});
}

// value > reference x factor / 100, exactly: in 128 bits no product of a
// 64-bit value and a 32-bit factor overflows or rounds, so a value of exactly
// the factor's share is never bold.
[[nodiscard]] bool ExceedsPercentOf(const std::int64_t pValue, const std::int64_t pReference,
                                    const std::int32_t pPercent) {
  // With a reference of 1000 and 10 percent, a value of 100 gives 10000 > 10000, which is false,
  // and 101 gives 10100 > 10000, which is true.
  return static_cast<__int128>(pValue) * 100 > static_cast<__int128>(pReference) * pPercent;
}

[[nodiscard]] bool ExceedsMegabytes(const std::int64_t pValue, const std::int32_t pMegabytes) {
  return static_cast<__int128>(pValue) > static_cast<__int128>(pMegabytes) * kViewModelMegabyte;
}

}  // namespace

bool TDefaultHierarchicalViewModelProvider::IsComparedRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (!pRoot) return false;
  const TRootStates state = pRoot->GetState();
  // 0x80 counts as compared; 0x84 does not, because bit 2 is set as well.
  return (state & kRootStateCompared) != 0 && (state & kRootStateCompareActive) == 0;
}

void TDefaultHierarchicalViewModelProvider::CalculateStyleSettings(const std::shared_ptr<IHierarchicalElement>& pElement,
                                                                   const TShellColumnId& pColumn,
                                                                   TCustomStyleSettings& pStyles) {
  if (!pElement) return;
  const TFolderStates folderState = pElement->GetFolderState();
  // Leaving here, before the first assignment, keeps the incoming colour and weight untouched.
  if (folderState.Contains(TFolderState::fsRemoving)) return;
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();

  if (options.GetColorForLongPaths() && folderState.Contains(TFolderState::fsContainsLongPaths)) {
    pStyles.FontColor = kLongPathColor;
  } else if (options.GetColorForCompressed()) {
    // The plain value is a set of bits. With compr_yes alone the element is fully compressed, with
    // compr_no beside it partly; without compr_yes the incoming colour stays.
    const auto compression =
        TCompressionStates::FromBits(static_cast<std::uint32_t>(pElement->GetPlainValue(CompressionStateColumn)));
    if (compression.Contains(TCompressionState::compr_yes))
      pStyles.FontColor = compression.Contains(TCompressionState::compr_no) ? options.GetColorPartialCompressed()
                                                                             : options.GetColorFullCompressed();
  }

  // The incoming style may already be bold, for instance when it was taken from a canvas, so the
  // flag is cleared as well as set.
  if (ToShowBold(pElement))
    pStyles.FontStyle.Include(TFontStyle::fsBold);
  else
    pStyles.FontStyle.Exclude(TFontStyle::fsBold);

  // This step must stay last to win over the colours above. It also assigns a colour for a change
  // of 0, so an unchanged element with long paths loses its red in these columns.
  if (IsSizeChangeColumn(pColumn) && IsComparedRoot(pElement->GetRoot())) {
    // The percentage column takes its colour from the change in bytes.
    const TShellColumnId valueColumn = pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_SizeChangePercent)
                                           ? TViewTypeHelper::ToMetaData(TViewType::vt_SizeChange)
                                           : pColumn;
    pStyles.FontColor = GetSizeIncreaseColor(pElement->GetPlainValue(valueColumn));
  }
}

bool TDefaultHierarchicalViewModelProvider::ToShowBold(const std::shared_ptr<IHierarchicalObject>& pFolderData) {
  if (!pFolderData) return false;
  const auto root = pFolderData->GetRoot();
  if (!root) return false;
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();
  if (options.GetShowSizeChangesIfCompared() && IsComparedRoot(root)) return false;

  // Only the percentage rule below uses this column; the two megabyte rules name their own.
  TShellColumnId reference = options.GetViewMode();
  if (options.GetViewType() == TViewType::vt_Percent)
    reference = options.GetDefaultViewTypeForPercent();
  else if (options.GetViewType() == TViewType::vt_Name)
    reference = TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);

  switch (options.GetBoldFactorType()) {
    case TBoldFactorType::bftPercent: {
      const auto rootElement = root->GetRootElement();
      // Without a root element there is no total to take a share of.
      if (!rootElement) return false;
      return ExceedsPercentOf(pFolderData->GetPlainValue(reference), rootElement->GetPlainValue(reference),
                              options.GetBoldFactor());
    }
    case TBoldFactorType::bftAllocated:
      return ExceedsMegabytes(pFolderData->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Allocated)),
                              options.GetBoldFactor());
    case TBoldFactorType::bftSize:
      return ExceedsMegabytes(pFolderData->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size)),
                              options.GetBoldFactor());
  }
  // Reached when the option holds a value that matches none of the cases.
  return false;
}

TColor TDefaultHierarchicalViewModelProvider::GetSizeIncreaseColor(const std::int64_t pSize) {
  if (pSize > 0) return TQELDiskSpaceGlobalOptions::Instance().IsDarkMode() ? kSizeGrewDarkColor : kSizeGrewColor;
  if (pSize < 0) return kSizeShrankColor;
  // The system colour: the UI resolves it to its style's normal text colour.
  return clWindowText;
}

void TDefaultHierarchicalViewModelProvider::ApplyFormattingToCanvas(
    const std::shared_ptr<IHierarchicalElement>& pFolderData, IStyleCanvas& pTargetCanvas,
    const TShellColumnId& pColumn) {
  // Starting from the canvas's own style means that whatever the rules leave alone is written back
  // as it was.
  TCustomStyleSettings styles = TCustomStyleSettings::Create(&pTargetCanvas);
  CalculateStyleSettings(pFolderData, pColumn, styles);
  styles.ApplyToCanvas(pTargetCanvas);
}

TShellColumnId TDefaultHierarchicalViewModelProvider::GetSortColumn() const {
  return TQELDiskSpaceGlobalOptions::Instance().GetSortBy();
}

std::int8_t TDefaultHierarchicalViewModelProvider::GetSortDirection() const {
  using enum TViewType;
  // Built once, at the first call, and shared by all instances. A view type added later sorts
  // ascending until it is listed here.
  static const TViewTypes kLargestFirst{vt_Size,
                                        vt_Allocated,
                                        vt_Percent,
                                        vt_Wasted,
                                        vt_CDSize,
                                        vt_Files,
                                        vt_Folders,
                                        vt_CompressionRate,
                                        vt_AverageFileSize,
                                        vt_ADS,
                                        vt_SizeChange,
                                        vt_SizeChangePercent,
                                        vt_SizeChangeLastWeek,
                                        vt_SizeChangeLastMonth,
                                        vt_Cost};
  // The direction is derived from the current SortBy column, so the two cannot disagree. A column
  // that is no view type gives 1.
  return ViewModelColumnIs(GetSortColumn(), kLargestFirst) ? -1 : 1;
}

std::shared_ptr<IViewModelProvider<IHierarchicalElement>> TDefaultHierarchicalViewModelProvider::Clone() const {
  // The title is all that has to be handed over here: the copy takes its sort column and direction
  // from the options, as this object does.
  return New<TDefaultHierarchicalViewModelProvider>(GetTitle(TMarkState::ms_UnSpecified));
}

}  // namespace qel
