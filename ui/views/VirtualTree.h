#pragma once
// The tree under every result list, as the presenters see it: a flat list of
// nodes, each holding one item, with check boxes, a selection, a header with
// a sort column, and the events through which its owner formats, paints,
// compares and reacts. The presenters talk to this interface only, so their
// tests run over a tree without a window; the list on screen
// (TVirtualStringTreeEx) is a QTreeView over a model that answers cells
// lazily.
//
// Nodes are handles with stable addresses: a node keeps its address while it
// lives, whatever is added, removed or sorted around it. They are created,
// read and removed on the main thread only. The tree is flat: every node is a
// top-level node (its parent is the root, it has no children).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/Interfaces.h"
#include "model/SortOptions.h"
#include "options/global/OptionGeometry.h"
#include "ui/views/ColumnSetBinding.h"

class QPainter;
class QStyleOptionViewItem;
class QRect;
class QColor;
class QFont;

namespace qel {

class IQelProgressControl;
class IDataObject;

QEL_ENUM_TYPED(TCheckState, std::uint8_t, csUncheckedNormal, csUncheckedPressed, csCheckedNormal, csCheckedPressed, csMixedNormal,
         csMixedPressed, csUncheckedDisabled, csCheckedDisabled, csMixedDisabled);
QEL_ENUM_TYPED(TCheckType, std::uint8_t, ctNone, ctCheckBox);
// Long operations the tree announces through OnStartOperation/OnEndOperation.
QEL_ENUM(TVTOperationKind, okAutoFitColumns, okGetMaxColumnWidth, okSortNode, okSortTree, okExport, okExpand);
// The steps of an update bracket as OnUpdating reports them.
QEL_ENUM(TVTUpdateState, usBegin, usBeginSynch, usSynch, usEnd, usEndSynch, usUpdate);
QEL_ENUM(TVTMouseButton, mbLeft, mbRight, mbMiddle);
QEL_ENUM(TShiftStateFlag, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = EnumSet<TShiftStateFlag>;
// What lies under a point of the list.
QEL_ENUM(THitPosition, hiNowhere, hiOnItem, hiOnItemCheckbox, hiOnItemIcon, hiOnItemLabel, hiOnItemLeft,
         hiOnItemRight, hiBelowLastNode);
using THitPositions = EnumSet<THitPosition>;
QEL_ENUM(THeaderHitPosition, hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox);
using THeaderHitPositions = EnumSet<THeaderHitPosition>;
// The kind of cell text asked for: on screen, or for an export.
QEL_ENUM(TVTExportType, etNone, etRTF, etHTML, etText, etExcel, etWord, etPDF, etPrinter, etCSV, etCustom);

// The key of a node whose data is set when it is made (AddChild).
inline constexpr std::uint32_t kNoNodeKey = 0xFFFFFFFFu;

// One row of the list. Owned by the tree; valid from its creation to its
// removal (OnFreeNode is its last event). A row costs this node and a
// pointer, so it stays small: a list of hundreds of thousands of rows
// keeps its items elsewhere and names them by Key.
struct TVirtualNode {
  // The item the row shows; the tree keeps a counted reference. A node with
  // a key gets it when the tree hands the node out (OnInitData) and may
  // lose it again while nothing needs it (ReleaseUnusedData).
  std::shared_ptr<IMetaDataFormatter> Data;
  // The row's position among the top-level nodes; kept current by the tree.
  std::uint32_t Index = 0;
  // Where the owner finds the row's item (a list index), or kNoNodeKey.
  std::uint32_t Key = kNoNodeKey;
  TCheckState CheckState = TCheckState::csUncheckedNormal;
  TCheckType CheckType = TCheckType::ctNone;
  // Mirrors the view's selection; read through IsSelected.
  bool Selected = false;
  // The owner holds the item anyway: ReleaseUnusedData leaves it.
  bool KeepData = false;
};
using PVirtualNode = TVirtualNode*;
static_assert(sizeof(TVirtualNode) <= 32, "a row must stay small: lists hold hundreds of thousands");

struct THitInfo {
  PVirtualNode HitNode = nullptr;
  int HitColumn = -1;
  THitPositions HitPositions;
};

struct THeaderHitInfo {
  int Column = -1;
  TVTMouseButton Button = TVTMouseButton::mbLeft;
  TShiftState Shift;
  THeaderHitPositions HitPosition;
};

// A key as the list hands it on: a Qt key code with the modifiers. Setting
// Key to 0 consumes it.
struct TVTKey {
  int Key = 0;
  TShiftState Shift;
};

// What a cell is painted with; the handlers change it before the text is drawn.
struct TVTPaintCell {
  QPainter* Canvas = nullptr;
  PVirtualNode Node = nullptr;
  int Column = -1;
  // The cell in list coordinates.
  TRect CellRect;
  // Text colour and weight; the handlers adjust them.
  std::uint32_t TextColor = 0;  // 0xRRGGBB
  bool Bold = false;
  bool UseTextColor = false;
};

// The events of a tree, in the names of the list events that the presenters
// handle. Every handler may be empty. All run on the main thread.
struct TVirtualTreeEvents {
  // The cell text on screen (pType etNone) or for an export.
  std::function<void(PVirtualNode pNode, int pColumn, TVTExportType pType, std::string& pText)> OnGetText;
  // The image of a cell (only the first visible column asks); pIndex -1 for none.
  std::function<void(PVirtualNode pNode, TImageKind pKind, int pColumn, bool& pGhosted, int& pIndex)>
      OnGetImageIndex;
  // Colour and weight of a cell's text, before it is drawn.
  std::function<void(TVTPaintCell& pCell)> OnPaintText;
  // Fills the cell's background before the text is painted.
  std::function<void(TVTPaintCell& pCell)> OnBeforeCellPaint;
  // Draws over the text after it is painted (search-term highlights).
  std::function<void(TVTPaintCell& pCell, const std::string& pText, const TRect& pTextRect)> OnDrawText;
  // After the rows are painted: fills the parts no cell covers.
  std::function<void(QPainter& pCanvas)> OnAfterPaint;
  // Order of two nodes for the column: < 0, 0, > 0.
  std::function<void(PVirtualNode pNode1, PVirtualNode pNode2, int pColumn, int& pResult)> OnCompareNodes;
  // Asked before a sort of the rows by OnCompareNodes: a handler that can
  // order them faster rearranges pRows (the rows in their present order)
  // into the order the sort by OnCompareNodes gives and sets pHandled; one
  // that cannot leaves pRows as they are.
  std::function<void(std::vector<PVirtualNode>& pRows, int pColumn, bool pDescending, bool& pHandled)> OnSortNodes;
  // The last event of a node; its data is still set (empty for a node with
  // a key whose data was never made).
  std::function<void(PVirtualNode pNode)> OnFreeNode;
  // A node with a key and without data is handed out: the handler sets its
  // Data (it may leave it empty when the item is gone).
  std::function<void(PVirtualNode pNode)> OnInitData;
  // The data of a node with a key is about to be dropped (ReleaseUnusedData).
  std::function<void(PVirtualNode pNode)> OnReleaseData;
  // The selection changed; delayed by ChangeDelay after the last change.
  std::function<void(PVirtualNode pNode)> OnChange;
  std::function<void(PVirtualNode pNode)> OnAddToSelection;
  std::function<void(PVirtualNode pNode)> OnRemoveFromSelection;
  // A check box is about to change (pAllowed false refuses) and has changed.
  std::function<void(PVirtualNode pNode, TCheckState& pNewState, bool& pAllowed)> OnChecking;
  std::function<void(PVirtualNode pNode)> OnChecked;
  std::function<void(const THeaderHitInfo& pHitInfo)> OnHeaderClick;
  // A column's width changed (by the user, or by the program outside a
  // header update; the last column also when it fills the list anew);
  // told once the header has finished the change, once for a burst.
  std::function<void(int pColumn)> OnColumnResize;
  // The user dragged a column from pOldPosition to another place.
  std::function<void(int pColumn, int pOldPosition)> OnHeaderDragged;
  // A column was shown or hidden outside a header update (those of a whole
  // column set come without it).
  std::function<void(int pColumn, bool pVisible)> OnColumnVisibilityChanged;
  std::function<void(TVTKey& pKey)> OnKeyDown;
  std::function<void(TVTMouseButton pButton, TShiftState pShift, TPoint pPoint)> OnMouseDown;
  std::function<void(TShiftState pShift, TPoint pPoint)> OnMouseMove;
  // pHandled true keeps the list from scrolling.
  std::function<void(TShiftState pShift, int pWheelDelta, TPoint pPoint, bool& pHandled)> OnMouseWheel;
  // A context menu asked for at pPoint (list coordinates); pHandled true when shown.
  std::function<void(TPoint pPoint, bool& pHandled)> OnContextPopup;
  std::function<void(PVirtualNode pNode, int pColumn, bool& pAllowed)> OnEditing;
  // The editor's initial selection: [start, start + length) in bytes of the
  // UTF-8 text; the default selects everything.
  std::function<void(PVirtualNode pNode, int pColumn, const std::string& pText, int& pSelStart, int& pSelLength)>
      OnCreateEditor;
  std::function<void(PVirtualNode pNode, int pColumn, const std::string& pNewText)> OnNewText;
  // Type-ahead: pResult 0 when the node matches the typed text.
  std::function<void(PVirtualNode pNode, const std::string& pSearchText, int& pResult)> OnIncrementalSearch;
  // pCancel (through CancelOperation) stops the operation before it runs.
  std::function<void(TVTOperationKind pKind)> OnStartOperation;
  std::function<void(TVTOperationKind pKind)> OnEndOperation;
  std::function<void(TVTUpdateState pState)> OnUpdating;
  // A drag starts from the list: the data object to drag; empty refuses.
  std::function<void(std::shared_ptr<IDataObject>& pDataObject)> OnCreateDataObject;
  // While something is dragged over the list (pLeaving when it leaves).
  std::function<void(const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, bool pLeaving,
                     TPoint pPoint, PVirtualNode pTarget, std::uint32_t& pEffect, bool& pAccept)>
      OnDragOver;
  std::function<void(const std::shared_ptr<IDataObject>& pDataObject, TShiftState pShift, TPoint pPoint,
                     std::uint32_t& pEffect)>
      OnDragDrop;
};

class IVirtualTree {
 public:
  virtual ~IVirtualTree() = default;

  [[nodiscard]] virtual TVirtualTreeEvents& Events() = 0;

  // --- nodes ---
  // Adds a top-level node after the last one.
  virtual PVirtualNode AddChild(std::shared_ptr<IMetaDataFormatter> pData) = 0;
  // Adds pCount top-level nodes after the last one, without data: their
  // keys run from pFirstKey on, and each gets its data when it is first
  // handed out (OnInitData).
  virtual void AddChildren(std::uint32_t pFirstKey, std::uint32_t pCount) = 0;
  // The nodes whose keys are among pKeys (ascending), in row order, without
  // making their data.
  [[nodiscard]] virtual std::vector<PVirtualNode> NodesWithKeys(std::span<const std::uint32_t> pKeys) const = 0;
  // The items at pKeys (ascending) left the owner's list: every other key
  // goes down by the number of those below it.
  virtual void KeysRemoved(std::span<const std::uint32_t> pKeys) = 0;
  // pCount items entered the owner's list at pFirst: keys from pFirst on go
  // up by pCount.
  virtual void KeysInserted(std::uint32_t pFirst, std::uint32_t pCount) = 0;
  // Drops the data made for keyed nodes from row pFromRow on that nothing
  // needs now: neither selected, focused, nor edited (OnReleaseData before
  // each). Nothing while an editor is open. The number of nodes whose data
  // went.
  virtual std::size_t ReleaseUnusedData(std::uint32_t pFromRow) = 0;
  // Keyed nodes whose data is made now.
  [[nodiscard]] virtual std::size_t NodesWithData() const = 0;
  // Some row has a key.
  [[nodiscard]] virtual bool HasKeyedRows() const = 0;
  // The rows' keys in row order (kNoNodeKey for a row without one), without
  // making their data.
  [[nodiscard]] virtual std::vector<std::uint32_t> RowKeys() const = 0;
  // Puts the rows into the order given as their present row numbers
  // (pOrder[i] becomes row i) at once, as ApplyRowOrder does; rows past the
  // end of pOrder keep their order after it. EArgumentException when pOrder
  // names a row twice or one that is not there.
  virtual void ApplyRowPermutation(const std::vector<std::uint32_t>& pOrder) = 0;
  // Removes the node (OnFreeNode first).
  virtual void DeleteNode(PVirtualNode pNode) = 0;
  // Removes several nodes at once (one removal per run of adjacent rows).
  virtual void DeleteNodes(const std::vector<PVirtualNode>& pNodes) = 0;
  // Removes every node.
  virtual void Clear() = 0;
  [[nodiscard]] virtual std::uint32_t RootNodeCount() const = 0;
  // Flat: the total equals RootNodeCount.
  [[nodiscard]] virtual std::uint32_t TotalCount() const = 0;
  [[nodiscard]] virtual PVirtualNode NodeAt(std::uint32_t pIndex) const = 0;
  [[nodiscard]] virtual PVirtualNode GetFirst() const = 0;
  [[nodiscard]] virtual PVirtualNode GetLast() const = 0;
  [[nodiscard]] virtual PVirtualNode GetNext(PVirtualNode pNode) const = 0;
  [[nodiscard]] virtual PVirtualNode GetPrevious(PVirtualNode pNode) const = 0;
  // Calls pVisit with every node in row order, without making their data:
  // for changes to the nodes' own flags over a list of any length.
  virtual void ForEachNode(const std::function<void(PVirtualNode)>& pVisit) const = 0;
  // Repaints the node's row.
  virtual void InvalidateNode(PVirtualNode pNode) = 0;
  // Repaints the list.
  virtual void Invalidate() = 0;

  // --- update bracket: changes inside are shown once at the outermost end ---
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  [[nodiscard]] virtual int UpdateCount() const = 0;

  // --- selection ---
  [[nodiscard]] virtual bool IsSelected(PVirtualNode pNode) const = 0;
  virtual void SetSelected(PVirtualNode pNode, bool pSelected) = 0;
  [[nodiscard]] virtual std::uint32_t SelectedCount() const = 0;
  // In selection order (here: row order).
  [[nodiscard]] virtual std::vector<PVirtualNode> GetSelectedNodes() const = 0;
  [[nodiscard]] virtual PVirtualNode GetFirstSelected() const = 0;
  virtual void SelectAll() = 0;
  virtual void InvertSelection() = 0;
  virtual void ClearSelection() = 0;
  [[nodiscard]] virtual PVirtualNode FocusedNode() const = 0;
  virtual void SetFocusedNode(PVirtualNode pNode) = 0;

  // --- check boxes ---
  virtual void SetCheckState(PVirtualNode pNode, TCheckState pState) = 0;
  // Leaves disabled nodes alone; a node without a check box gets one.
  virtual void SetChecked(PVirtualNode pNode, bool pValue) = 0;
  // csCheckedNormal or csCheckedPressed.
  [[nodiscard]] virtual bool Checked(PVirtualNode pNode) const = 0;
  [[nodiscard]] virtual std::uint32_t GetCheckedCount() const = 0;
  [[nodiscard]] virtual std::uint32_t GetUnCheckedCount() const = 0;
  // Every node but the disabled ones becomes csCheckedNormal.
  virtual void Checkall() = 0;
  virtual void SetShowMasterCheckbox(bool pValue) = 0;
  [[nodiscard]] virtual bool ShowMasterCheckbox() const = 0;
  // The header check box's state.
  [[nodiscard]] virtual TCheckState MasterCheckState() const = 0;

  // --- header and sorting ---
  // The header's columns, sort column and sort direction.
  [[nodiscard]] virtual IColumnSetHeader& Header() = 0;
  [[nodiscard]] virtual const IColumnSetHeader& Header() const = 0;
  // Sorts the nodes by the header's sort column and direction through
  // OnCompareNodes, inside OnStartOperation/OnEndOperation(okSortTree); a
  // CancelOperation from OnStartOperation keeps the order.
  virtual void SortTree() = 0;
  // Called from OnStartOperation: the operation does not run.
  virtual void CancelOperation() = 0;
  // Puts the rows into the order given at once (one reorder for the view),
  // without OnCompareNodes: pRows holds every row once. The selection and
  // the focused node stay with their nodes. EArgumentException when pRows is
  // not an order of the rows.
  virtual void ApplyRowOrder(std::vector<PVirtualNode> pRows) = 0;
  // Changes when rows go or change their order (not when rows are added at
  // the end): an order made from the rows as they were still fits them
  // while it is unchanged.
  [[nodiscard]] virtual std::uint64_t RowOrderStamp() const = 0;
  // The first visible column (the one with the check box and the icon).
  [[nodiscard]] virtual int MainColumn() const = 0;

  // --- editing ---
  // Starts the in-place editor on the node's cell (OnEditing may refuse).
  virtual bool EditNode(PVirtualNode pNode, int pColumn) = 0;
  [[nodiscard]] virtual bool IsEditing() const = 0;

  // --- the view ---
  [[nodiscard]] virtual bool IsVisible() const = 0;
  // What lies under a point (list coordinates).
  [[nodiscard]] virtual THitInfo GetHitTestInfoAt(TPoint pPoint) const = 0;
  // The node's text rectangle in the column, in list coordinates.
  [[nodiscard]] virtual TRect GetDisplayRect(PVirtualNode pNode, int pColumn) const = 0;
  [[nodiscard]] virtual TPoint ClientToScreen(TPoint pPoint) const = 0;
  // The text shown when the list is empty ("" for none).
  virtual void SetEmptyListMessage(std::string pMessage) = 0;
  [[nodiscard]] virtual std::string EmptyListMessage() const = 0;
  // The tooltip of the list.
  virtual void SetHint(std::string pHint) = 0;
  virtual void SetDefaultNodeHeight(int pHeight) = 0;
  [[nodiscard]] virtual int DefaultNodeHeight() const = 0;
  virtual void SetShowGridLines(bool pValue) = 0;
  [[nodiscard]] virtual bool ShowGridLines() const = 0;
  // The delay of OnChange after the last selection change, in ms.
  virtual void SetChangeDelay(int pMilliseconds) = 0;
};

}  // namespace qel
