/*
 * Works out the colours, backgrounds, texts and export links of a result list's cells. Most
 * decisions are functions that take plain input and return a value, and small painting functions
 * then apply the result to a QPainter or to the cell. For the area beside and below the rows the
 * order is RowSlotsInputFor, AfterPaintRowSlots, PaintRowSlots: read the tree, compute the
 * rectangles, fill them. GetRowColor serves both cells and fillers, so the stripes continue past
 * the last row.
 */
#include "ui/views/ListPainting.h"

#include <algorithm>

#include <QtCore/QRect>
#include <QtGui/QPainter>

#include "columns/Attributes.h"
#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/ResultObjects.h"
#include "options/common/ColorHelper.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

constexpr int kListOddRowRaiseDark = 10;
constexpr int kListOddRowRaiseLight = 38;
constexpr int kListGreyShift = 178;
constexpr std::uint32_t kListCompressedAttribute = 0x800;
constexpr std::uint32_t kListSmartAutoFitLimit = 9'999;

// Rebuilds the colour from its red, green and blue parts, so that the shifts below start from a
// plain RGB value.
[[nodiscard]] TColor ListPlainColor(const TColor pColor) {
  const TRgbValues rgb = TColorHelper::GetRgbValues(pColor);
  return RGBToColor(rgb.Red, rgb.Green, rgb.Blue);
}

// Right and Bottom lie just outside a TRect, whereas a QRect made from two points includes both.
// Left 0 and Right 10 become the points 0 and 9, a width of 10.
[[nodiscard]] QRect ListQRect(const TRect& pRect) {
  return QRect(QPoint(pRect.Left, pRect.Top), QPoint(pRect.Right - 1, pRect.Bottom - 1));
}

}  // namespace

// --- row colours -------------------------------------------------------------

TColor GetRowColor(const std::int64_t pRowIndex, const TColor pBaseColor, const TColor pScrollBarColor,
                   const bool pDarkMode) {
  // Rows count from 0, so the first row has the base colour and the second the raised scroll bar
  // colour.
  if (pRowIndex % 2 == 0) return ListPlainColor(pBaseColor);
  const int raise = pDarkMode ? kListOddRowRaiseDark : kListOddRowRaiseLight;
  return TColorHelper::IncreaseRgbValues(ListPlainColor(pScrollBarColor), raise, raise, raise);
}

TColor GetRowColor(const std::int64_t pRowIndex, const TColor pBaseColor, const bool pDarkMode) {
  return GetRowColor(pRowIndex, pBaseColor, clScrollBar, pDarkMode);
}

// --- text colour -------------------------------------------------------------

TColor GreyedTextColor(const TColor pColor) {
  const TColor plain = ListPlainColor(pColor);
  // The shift goes away from the end of the scale where the colour lies: black text becomes a
  // light grey and white text a darker one.
  if (TColorHelper::IsDark(plain))
    return TColorHelper::IncreaseRgbValues(plain, kListGreyShift, kListGreyShift, kListGreyShift);
  return TColorHelper::DecreaseRgbValues(plain, kListGreyShift, kListGreyShift, kListGreyShift);
}

std::optional<TColor> ListTextColor(const TListTextColorInput& pInput) {
  // No colour means that PaintListText leaves the cell's own text colour in force for a selected
  // row.
  if (pInput.Selected) return std::nullopt;
  TColor color = pInput.ColorForCompressed && pInput.Compressed ? pInput.CompressedColor : pInput.WindowText;
  // Greying comes after the choice of colour, so a disabled compressed item shows a greyed form of
  // the compressed colour, not of the window text.
  if (pInput.CheckState == TCheckState::csUncheckedDisabled) color = GreyedTextColor(color);
  return color;
}

bool IsCompressedItem(const std::shared_ptr<IMetaDataFormatter>& pItem) {
  const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem);
  if (!object) return false;
  const TAttributes attributes = object->GetAttributes();
  // Attributes marked as unknown count as not compressed, whatever their other bits say.
  return !attributes.Contains(TAttributes::kUnknownBit) && (attributes.Bits() & kListCompressedAttribute) != 0;
}

bool IsGroupRow(const bool pHighlightFirstLevelNodes, const bool pTopLevel, const bool pHasChildren) noexcept {
  return pHighlightFirstLevelNodes && pTopLevel && pHasChildren;
}

// Packs the colour with red in the highest of three bytes: red 0x12, green 0x34 and blue 0x56 give
// 0x123456.
std::uint32_t ToPaintCellColor(const TColor pColor) {
  const TRgbValues rgb = TColorHelper::GetRgbValues(pColor);
  return (std::uint32_t{rgb.Red} << 16) | (std::uint32_t{rgb.Green} << 8) | rgb.Blue;
}

void PaintListText(const IVirtualTree& pTree, TVTPaintCell& pCell, const TListPaintOptions& pOptions) {
  if (!pCell.Node || !pTree.IsVisible()) return;
  // The list is flat: its nodes are top-level nodes without children.
  if (IsGroupRow(pOptions.HighlightFirstLevelNodes, true, false)) pCell.Bold = true;
  TListTextColorInput input;
  input.Selected = pTree.IsSelected(pCell.Node);
  input.ColorForCompressed = pOptions.ColorForCompressed;
  // The option is tested first, so the item's attributes are not asked for when compressed items
  // have no colour of their own.
  input.Compressed = pOptions.ColorForCompressed && IsCompressedItem(pCell.Node->Data);
  input.CompressedColor = pOptions.CompressedColor;
  input.WindowText = pOptions.WindowText;
  input.CheckState = pCell.Node->CheckState;
  if (const auto color = ListTextColor(input)) {
    pCell.TextColor = ToPaintCellColor(*color);
    pCell.UseTextColor = true;
  }
}

// --- cell backgrounds --------------------------------------------------------

TListCellBackground ListCellBackground(const std::int64_t pRowIndex, const bool pGroupRow,
                                       const bool pShowHorzGridLines, const TListPaintOptions& pOptions) {
  TListCellBackground background;
  if (pOptions.EnableRowColors)
    background.RowFill = GetRowColor(pRowIndex, pOptions.BaseColor, pOptions.ScrollBarColor, pOptions.DarkMode);
  if (pGroupRow) {
    background.GroupFill = pOptions.GroupBackgroundColor;
    // The group's own top line is wanted only where no horizontal grid lines are shown.
    background.TopLine = !pShowHorzGridLines;
  }
  return background;
}

void PaintListCellBackground(QPainter& pPainter, const TRect& pCellRect, const TListCellBackground& pBackground) {
  const QRect rect = ListQRect(pCellRect);
  if (pBackground.RowFill) pPainter.fillRect(rect, ToQColor(*pBackground.RowFill));
  // Painted after the row colour, so an opaque group colour hides the stripe when both are set.
  if (pBackground.GroupFill) pPainter.fillRect(rect, ToQColor(*pBackground.GroupFill));
  if (pBackground.TopLine) {
    pPainter.save();
    pPainter.setPen(Qt::black);
    pPainter.drawLine(pCellRect.Left, pCellRect.Top, pCellRect.Right, pCellRect.Top);
    pPainter.restore();
  }
}

// --- rows below the last node ------------------------------------------------

std::vector<TRowSlot> AfterPaintRowSlots(const TRowSlotsInput& pInput) {
  std::vector<TRowSlot> rowSlots;
  // Without a top row there is nothing to continue the stripes from, and the height test also
  // keeps the division below from dividing by zero.
  if (!pInput.TopIndex || pInput.RowHeight <= 0 || pInput.ClientHeight < 0) return rowSlots;
  // One slot more than the whole rows that fit: a height of 100 with rows of 30 gives 4. If the
  // top row ends at 20, the slots span 0 to 20, 20 to 50, 50 to 80 and 80 to 110.
  const int count = pInput.ClientHeight / pInput.RowHeight + 1;
  rowSlots.reserve(static_cast<std::size_t>(count));
  for (int slot = 0; slot < count; ++slot) {
    const std::int64_t row = *pInput.TopIndex + slot;
    TRowSlot filler;
    filler.Color = GetRowColor(row, pInput.BaseColor, pInput.ScrollBarColor, pInput.DarkMode);
    filler.Rect.Top = slot == 0 ? 0 : pInput.TopRowBottom + (slot - 1) * pInput.RowHeight;
    filler.Rect.Bottom = pInput.TopRowBottom + slot * pInput.RowHeight;
    filler.Rect.Right = pInput.ClientWidth;
    // Beside an existing row only the space right of the columns is filled, so its cells stay
    // untouched. Past the last row the filler starts at the left edge.
    filler.Rect.Left = row < pInput.VisibleCount ? pInput.ColumnsRight : 0;
    rowSlots.push_back(filler);
  }
  return rowSlots;
}

TRowSlotsInput RowSlotsInputFor(const IVirtualTree& pTree, const int pClientWidth, const int pClientHeight,
                                const TColor pBaseColor, const bool pDarkMode) {
  TRowSlotsInput input;
  input.ClientWidth = pClientWidth;
  input.ClientHeight = pClientHeight;
  input.RowHeight = pTree.DefaultNodeHeight();
  input.VisibleCount = pTree.TotalCount();
  input.BaseColor = pBaseColor;
  input.DarkMode = pDarkMode;
  const PVirtualNode top = pTree.GetHitTestInfoAt(TPoint{0, 0}).HitNode;
  // An empty list has no node at the origin. TopIndex then stays unset, and AfterPaintRowSlots
  // returns no slots.
  if (!top) return input;
  input.TopIndex = top->Index;
  input.TopRowBottom = pTree.GetDisplayRect(top, pTree.MainColumn()).Bottom;
  const IColumnSetHeader& header = pTree.Header();
  // Taking the largest right edge makes the result independent of the order in which the columns
  // stand on screen.
  int right = 0;
  for (int column = 0; column < header.ColumnCount(); ++column)
    if (header.Visible(column)) right = std::max(right, pTree.GetDisplayRect(top, column).Right);
  input.ColumnsRight = right + 1;
  return input;
}

// Slots without area are skipped. They arise when the columns reach the client's right edge or go
// past it, which leaves Left at or beyond Right.
void PaintRowSlots(QPainter& pPainter, const std::vector<TRowSlot>& pSlots) {
  for (const TRowSlot& slot : pSlots)
    if (slot.Rect.Right > slot.Rect.Left && slot.Rect.Bottom > slot.Rect.Top)
      pPainter.fillRect(ListQRect(slot.Rect), ToQColor(slot.Color));
}

// --- auto-fit ----------------------------------------------------------------

TSmartAutoFitType ListAutoFitType(const std::uint32_t pTopLevelCount) noexcept {
  // The limit itself still counts as small: 9,999 rows give smaNoColumn, 10,000 give
  // smaUseColumnOption.
  return pTopLevelCount > kListSmartAutoFitLimit ? TSmartAutoFitType::smaUseColumnOption
                                                  : TSmartAutoFitType::smaNoColumn;
}

// --- cell texts --------------------------------------------------------------

TMediaType MediumOfExportType(const TVTExportType pType) {
  // Each known type returns from its case, so only a value outside the enumeration reaches the
  // throw. Types without a medium of their own share one: RTF and Word use text, custom exports
  // use PDF.
  switch (pType) {
    case TVTExportType::etNone: return TMediaType::cmScreen;
    case TVTExportType::etRTF: return TMediaType::cmText;
    case TVTExportType::etHTML: return TMediaType::cmHTML;
    case TVTExportType::etText: return TMediaType::cmText;
    case TVTExportType::etExcel: return TMediaType::cmExcel;
    case TVTExportType::etWord: return TMediaType::cmText;
    case TVTExportType::etPDF: return TMediaType::cmPDF;
    case TVTExportType::etPrinter: return TMediaType::cmPrinter;
    case TVTExportType::etCSV: return TMediaType::cmCSV;
    case TVTExportType::etCustom: return TMediaType::cmPDF;
  }
  throw EUnknownEnumException::CreateFor(pType);
}

bool IsPathLikeColumn(const TShellColumnId& pColumn) {
  using enum TViewType;
  static const TViewTypes pathLike{vt_Name,     vt_DisplayPath, vt_DisplayPathWithoutName, vt_LocalPathOnRemoteSystem,
                                   vt_FullPath, vt_PathWithoutName};
  return TMetaDataHelper::IsViewTypeIn(pColumn, pathLike);
}

std::string ListNodeText(const PVirtualNode pNode, const TShellColumnId& pColumn,
                         const IViewModelProviderBase* pViewModel, const std::shared_ptr<IHierarchicalObject>& pCurrent,
                         const TSizeFormat& pSizeFormat, const TListTextFallback& pFallback) {
  if (!pNode) throw EArgumentNilException("Node");
  if (!pNode->Data) throw EArgumentNilException("Node.GetData");
  // The name column shows the title's text. The swap is made before either source is asked, so the
  // view model and the fallback both receive the title column.
  const TShellColumnId column = pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_Name)
                                    ? TViewTypeHelper::ToMetaData(TViewType::vt_Title)
                                    : pColumn;
  if (pViewModel) return pViewModel->GetFormattedString(pNode->Data, column, pCurrent, pSizeFormat);
  // The fallback serves lists without a view model, and may itself be empty, which gives an empty
  // text.
  return pFallback ? pFallback(pNode->Data, column) : std::string();
}

std::optional<TExportHyperLink> ExportHyperLink(const TVTExportType pType, const TShellColumnId& pColumn,
                                                const THyperLinkExportType pUseHyperLinks,
                                                const std::shared_ptr<IMetaDataFormatter>& pItem,
                                                const std::string& pCellText) {
  if (pType != TVTExportType::etHTML || pUseHyperLinks == THyperLinkExportType::hetNotClickable) return std::nullopt;
  if (!IsPathLikeColumn(pColumn)) return std::nullopt;
  // A name alone does not say where the item lies, so its link takes the display path and keeps
  // the cell text as the second field. Other path columns, and a name whose item is not an
  // IHierarchicalObject, use the cell text for both.
  if (pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_Name))
    if (const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem))
      return TExportHyperLink{object->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath)),
                              pCellText};
  return TExportHyperLink{pCellText, pCellText};
}

}  // namespace qel
