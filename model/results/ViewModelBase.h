#pragma once
// The view model of element trees and the exports' view model of last
// resort, and the colour and bold rules that every view model applies to the
// cells of elements:
// - an element with too long paths in red, a compressed one in the options'
//   compression colours;
// - an element large against its root (or above a size) in bold;
// - the size-change columns of a compared root in orange (grew, pink in a
//   dark style), green (shrank) or the normal text colour (unchanged).
// The rules read the product options on every call and never raise for a
// missing root, root element or a non-element item.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/ShellColumnId.h"
#include "model/CustomStyleSettings.h"
#include "model/ResultObjects.h"
#include "model/results/ViewModelProvider.h"
#include "options/common/Colors.h"

namespace qel {

// Root state bits of a scan compared with an earlier one: bit 7 set while
// bit 2 (a scan still active) is clear.
inline constexpr TRootStates kRootStateCompared = TRootStates{1} << 7;
inline constexpr TRootStates kRootStateCompareActive = TRootStates{1} << 2;

class TDefaultHierarchicalViewModelProvider final : public TBaseViewModelProvider<IHierarchicalElement> {
 public:
  // $00BBGGRR colours of the rules.
  static constexpr TColor kLongPathColor = 0x002E2ED4;
  static constexpr TColor kSizeGrewColor = 0x000052BB;
  static constexpr TColor kSizeGrewDarkColor = 0x007D87FF;
  static constexpr TColor kSizeShrankColor = 0x00009900;

  using TBaseViewModelProvider<IHierarchicalElement>::TBaseViewModelProvider;
  using TViewModelProviderBase::CalculateStyleSettings;

  // --- The style rules ---
  // Nothing for an element on its way out; otherwise the long-path or
  // compression colour, bold by ToShowBold, and for a size-change column of
  // a compared root the colour of the change, over the other colours.
  static void CalculateStyleSettings(const std::shared_ptr<IHierarchicalElement>& pElement,
                                     const TShellColumnId& pColumn, TCustomStyleSettings& pStyles);
  // Whether the item's value of the reference column (ViewMode; for
  // percentages the percentage reference, for names vt_Allocated) is large:
  // above BoldFactor percent of the root element's value, or above BoldFactor
  // megabytes of allocated or plain size; strictly above. Never for an item
  // without root, nor for a compared root while its size changes are shown.
  [[nodiscard]] static bool ToShowBold(const std::shared_ptr<IHierarchicalObject>& pFolderData);
  // Grew (in a dark style its own colour), shrank, or the system's window
  // text colour for no change.
  [[nodiscard]] static TColor GetSizeIncreaseColor(std::int64_t pSize);
  // The canvas's style through the rules, written back to it.
  static void ApplyFormattingToCanvas(const std::shared_ptr<IHierarchicalElement>& pFolderData,
                                      IStyleCanvas& pTargetCanvas, const TShellColumnId& pColumn);
  // Whether the root compares two scans (see the state bits above).
  [[nodiscard]] static bool IsComparedRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);

  // --- Sorting follows the options ---
  // Ignored: the SortBy option decides.
  void SetSortColumn(const TShellColumnId&, std::int8_t) override {}
  // The SortBy option.
  [[nodiscard]] TShellColumnId GetSortColumn() const override;
  // -1 (largest first) for the size, count, percentage and cost columns, else +1.
  [[nodiscard]] std::int8_t GetSortDirection() const override;
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalElement>> Clone() const override;
};

}  // namespace qel
