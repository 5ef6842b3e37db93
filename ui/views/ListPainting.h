#pragma once
// How a result list fills and paints its cells: the cell text through the
// view model (on screen and in exports), the text colour (compressed items,
// greyed disabled check boxes, selected rows), bold group rows, alternating
// row colours, the filler of the rows below the last node, and the auto-fit
// rule of long lists. The rules are pure functions over colours and numbers;
// thin helpers apply them to IVirtualTree cells and a QPainter.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/paths/Path.h"
#include "model/ResultModelTypes.h"
#include "model/results/ViewModelProvider.h"
#include "options/common/Colors.h"
#include "options/common/SizeFormat.h"
#include "ui/views/VirtualTree.h"

class QPainter;

namespace qel {

// --- row colours -------------------------------------------------------------

// The background of a row: even rows the base colour, odd rows the scroll
// bar's colour raised by 10 per channel in dark mode and by 38 otherwise
// (at most 255). System colours are resolved through the system palette.
[[nodiscard]] TColor GetRowColor(std::int64_t pRowIndex, TColor pBaseColor, TColor pScrollBarColor, bool pDarkMode);
// The same with the system's scroll-bar colour.
[[nodiscard]] TColor GetRowColor(std::int64_t pRowIndex, TColor pBaseColor, bool pDarkMode);

// --- text colour -------------------------------------------------------------

// The text of a disabled unchecked node: a dark colour raised by 178 per
// channel (at most 255), a light one lowered by 178 (at least 0).
[[nodiscard]] TColor GreyedTextColor(TColor pColor);

struct TListTextColorInput {
  bool Selected = false;
  // The option ColorForCompressed and the item's compressed attribute.
  bool ColorForCompressed = false;
  bool Compressed = false;
  TColor CompressedColor = clNone;
  // The normal text colour of the list.
  TColor WindowText = clWindowText;
  TCheckState CheckState = TCheckState::csUncheckedNormal;
};

// The text colour of a cell; none for a selected row, which keeps the
// system's selection colours (whatever else holds for it).
[[nodiscard]] std::optional<TColor> ListTextColor(const TListTextColorInput& pInput);

// Whether the item's attributes mark it compressed (0x800, attributes known).
[[nodiscard]] bool IsCompressedItem(const std::shared_ptr<IMetaDataFormatter>& pItem);

// A top-level node with children shows as a bold group row when the
// presenter highlights first-level nodes.
[[nodiscard]] bool IsGroupRow(bool pHighlightFirstLevelNodes, bool pTopLevel, bool pHasChildren) noexcept;

struct TListPaintOptions {
  bool HighlightFirstLevelNodes = false;
  bool ColorForCompressed = false;
  TColor CompressedColor = clNone;
  TColor WindowText = clWindowText;
  // Alternating row colours.
  bool EnableRowColors = false;
  bool DarkMode = false;
  TColor GroupBackgroundColor = clNone;
  // The list's own background.
  TColor BaseColor = clWindow;
  // The colour odd rows are raised from.
  TColor ScrollBarColor = clScrollBar;
};

// OnPaintText: bold for group rows, the text colour of ListTextColor.
void PaintListText(const IVirtualTree& pTree, TVTPaintCell& pCell, const TListPaintOptions& pOptions);

// The TVTPaintCell form of a colour (0xRRGGBB), a system colour resolved.
[[nodiscard]] std::uint32_t ToPaintCellColor(TColor pColor);

// --- cell backgrounds --------------------------------------------------------

struct TListCellBackground {
  // The row colour, with alternating rows.
  std::optional<TColor> RowFill;
  // The group background over it, for group rows.
  std::optional<TColor> GroupFill;
  // A black line along the cell's top edge: group rows without horizontal
  // grid lines.
  bool TopLine = false;

  friend bool operator==(const TListCellBackground&, const TListCellBackground&) = default;
};

[[nodiscard]] TListCellBackground ListCellBackground(std::int64_t pRowIndex, bool pGroupRow, bool pShowHorzGridLines,
                                                     const TListPaintOptions& pOptions);
// Paints the background into the cell rectangle.
void PaintListCellBackground(QPainter& pPainter, const TRect& pCellRect, const TListCellBackground& pBackground);

// --- rows below the last node ------------------------------------------------

struct TRowSlotsInput {
  // The row index of the node at the top of the client area; none: no slots.
  std::optional<std::int64_t> TopIndex;
  // The bottom of the top node's row and the right edge of the columns
  // (right end of the last visible column + 1), in client coordinates.
  int TopRowBottom = 0;
  int ColumnsRight = 0;
  int RowHeight = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  // The number of visible nodes.
  std::int64_t VisibleCount = 0;
  TColor BaseColor = clWindow;
  TColor ScrollBarColor = clScrollBar;
  bool DarkMode = false;
};

struct TRowSlot {
  TRect Rect;
  TColor Color = clNone;

  friend bool operator==(const TRowSlot&, const TRowSlot&) = default;
};

// The strips that OnAfterPaint fills with the row colours: one per row slot
// of the client area (client height / row height + 1), right of the columns
// while a node occupies the row, across the full width below the last node.
[[nodiscard]] std::vector<TRowSlot> AfterPaintRowSlots(const TRowSlotsInput& pInput);
// The input for the tree as it is shown now.
[[nodiscard]] TRowSlotsInput RowSlotsInputFor(const IVirtualTree& pTree, int pClientWidth, int pClientHeight,
                                              TColor pBaseColor, bool pDarkMode);
void PaintRowSlots(QPainter& pPainter, const std::vector<TRowSlot>& pSlots);

// --- auto-fit ----------------------------------------------------------------

QEL_ENUM(TSmartAutoFitType, smaAllColumns, smaNoColumn, smaUseColumnOption);

// More than 9,999 top-level nodes: the columns marked for it are fitted to
// the visible nodes only; otherwise every column to all nodes.
[[nodiscard]] TSmartAutoFitType ListAutoFitType(std::uint32_t pTopLevelCount) noexcept;

// --- cell texts --------------------------------------------------------------

// The medium whose size format an export of the type uses;
// EUnknownEnumException for a value outside the table.
[[nodiscard]] TMediaType MediumOfExportType(TVTExportType pType);

// The columns that become hyperlinks in HTML exports.
[[nodiscard]] bool IsPathLikeColumn(const TShellColumnId& pColumn);

// The text of a cell: the view model's text (the Name column shows the
// item's title); without a view model pFallback's text. A missing node
// raises EArgumentNilException ("Node"), a node without an item
// EArgumentNilException ("Node.GetData").
using TListTextFallback = std::function<std::string(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                                    const TShellColumnId& pColumn)>;
[[nodiscard]] std::string ListNodeText(PVirtualNode pNode, const TShellColumnId& pColumn,
                                       const IViewModelProviderBase* pViewModel,
                                       const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                       const TSizeFormat& pSizeFormat, const TListTextFallback& pFallback);

// A link in an HTML export: where it leads and what it shows.
struct TExportHyperLink {
  std::string Target;
  std::string Caption;

  friend bool operator==(const TExportHyperLink&, const TExportHyperLink&) = default;
};

// The link a cell of an export becomes: only HTML exports of path-like
// columns with clickable links. The Name cell of a result object links to
// its display path; other cells link to their own text.
[[nodiscard]] std::optional<TExportHyperLink> ExportHyperLink(TVTExportType pType, const TShellColumnId& pColumn,
                                                              THyperLinkExportType pUseHyperLinks,
                                                              const std::shared_ptr<IMetaDataFormatter>& pItem,
                                                              const std::string& pCellText);

}  // namespace qel
