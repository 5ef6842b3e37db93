#pragma once
// A tree without a window for the tests of presenters: the nodes, check boxes,
// selection and sorting of the real list, with what a window shows kept in
// memory: the selection and focus, a visible flag, a header of plain columns,
// the in-place editor's state, hit tests from a table the test fills, the
// empty-list message and the hint. OnChange fires at once after each
// selection change (no delay).

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/views/VirtualTreeBase.h"

namespace qel::testing {

// Header columns in memory. Click runs the handler the tree installs.
class TFakeColumnSetHeader final : public IColumnSetHeader {
 public:
  struct TColumn {
    std::string Text;
    std::string Hint;
    TAlignment Alignment = TAlignment::taLeftJustify;
    int Position = 0;
    int Width = 100;
    int MinWidth = 0;
    bool Visible = true;
    bool Fixed = false;
  };

  void SetClickHandler(std::function<void(int)> pHandler) { fClickHandler = std::move(pHandler); }
  [[nodiscard]] const TColumn& Column(int pColumn) const { return fColumns.at(static_cast<std::size_t>(pColumn)); }
  [[nodiscard]] int MainColumnSet() const { return fMainColumn; }
  [[nodiscard]] int UpdateDepth() const { return fUpdateCount; }
  void SetPixelsPerInch(int pValue) { fPixelsPerInch = pValue; }

  [[nodiscard]] int PixelsPerInch() const override { return fPixelsPerInch; }
  void BeginUpdate() override { ++fUpdateCount; }
  void EndUpdate() override {
    if (fUpdateCount > 0) --fUpdateCount;
  }
  [[nodiscard]] int ColumnCount() const override { return static_cast<int>(fColumns.size()); }
  void ClearColumns() override {
    fColumns.clear();
    fSortColumn = -1;
  }
  void AddColumn() override {
    TColumn column;
    column.Position = ColumnCount();
    fColumns.push_back(column);
  }
  void SetText(int pColumn, const std::string& pText, const std::string& pHint) override {
    At(pColumn).Text = pText;
    At(pColumn).Hint = pHint;
  }
  [[nodiscard]] std::string Text(int pColumn) const override { return Column(pColumn).Text; }
  void SetAlignment(int pColumn, TAlignment pAlignment) override { At(pColumn).Alignment = pAlignment; }
  [[nodiscard]] int Position(int pColumn) const override { return Column(pColumn).Position; }
  // Moves the column to the place; the columns between shift by one, as
  // when a header section is dragged.
  void SetPosition(int pColumn, int pPosition) override {
    const int old = At(pColumn).Position;
    for (TColumn& column : fColumns) {
      if (old < pPosition && column.Position > old && column.Position <= pPosition) --column.Position;
      if (pPosition < old && column.Position >= pPosition && column.Position < old) ++column.Position;
    }
    At(pColumn).Position = pPosition;
  }
  [[nodiscard]] int Width(int pColumn) const override { return Column(pColumn).Width; }
  void SetWidth(int pColumn, int pWidth) override { At(pColumn).Width = std::max(pWidth, At(pColumn).MinWidth); }
  void SetMinWidth(int pColumn, int pWidth) override {
    At(pColumn).MinWidth = pWidth;
    At(pColumn).Width = std::max(At(pColumn).Width, pWidth);
  }
  [[nodiscard]] bool Visible(int pColumn) const override { return Column(pColumn).Visible; }
  void SetVisible(int pColumn, bool pVisible) override { At(pColumn).Visible = pVisible; }
  void AddFixed(int pColumn) override { At(pColumn).Fixed = true; }
  [[nodiscard]] int SortColumn() const override { return fSortColumn; }
  [[nodiscard]] TSortDirection SortDirection() const override { return fSortDirection; }
  void SetSort(int pColumn, TSortDirection pDirection) override {
    fSortColumn = pColumn;
    fSortDirection = pDirection;
  }
  void SetMainColumn(int pColumn) override { fMainColumn = pColumn; }
  void Click(int pColumn) override {
    if (fClickHandler) fClickHandler(pColumn);
  }

 private:
  TColumn& At(int pColumn) { return fColumns.at(static_cast<std::size_t>(pColumn)); }

  std::vector<TColumn> fColumns;
  std::function<void(int)> fClickHandler;
  int fSortColumn = -1;
  TSortDirection fSortDirection = TSortDirection::sdAscending;
  int fMainColumn = -1;
  int fUpdateCount = 0;
  int fPixelsPerInch = 96;
};

class TFakeVirtualTree : public TBaseVirtualTree {
 public:
  TFakeVirtualTree() {
    fHeader.SetClickHandler([this](int column) { ClickHeader(column); });
  }

  // Columns with these captions (a convenience for tests).
  void SetColumns(const std::vector<std::string>& pCaptions) {
    fHeader.ClearColumns();
    for (const std::string& caption : pCaptions) {
      fHeader.AddColumn();
      fHeader.SetText(fHeader.ColumnCount() - 1, caption, "");
    }
  }
  [[nodiscard]] TFakeColumnSetHeader& FakeHeader() { return fHeader; }
  [[nodiscard]] IColumnSetHeader& Header() override { return fHeader; }
  [[nodiscard]] const IColumnSetHeader& Header() const override { return fHeader; }

  // The cell text as the list would show it (OnGetText with etNone).
  [[nodiscard]] std::string Text(PVirtualNode pNode, int pColumn) {
    std::string text;
    if (Events().OnGetText) Events().OnGetText(pNode, pColumn, TVTExportType::etNone, text);
    return text;
  }

  // --- repaints, counted ---
  void InvalidateNode(PVirtualNode pNode) override { fInvalidatedNodes.push_back(pNode); }
  void Invalidate() override { ++fInvalidateCount; }
  [[nodiscard]] int InvalidateCount() const { return fInvalidateCount; }
  [[nodiscard]] const std::vector<PVirtualNode>& InvalidatedNodes() const { return fInvalidatedNodes; }

  // --- editing: EditNode asks OnEditing and OnCreateEditor; the test then
  // ends the edit with AcceptEdit (OnNewText) or CancelEdit ---
  bool EditNode(PVirtualNode pNode, int pColumn) override {
    if (pNode == nullptr || fEditNode != nullptr) return false;
    bool allowed = true;
    if (Events().OnEditing) Events().OnEditing(pNode, pColumn, allowed);
    if (!allowed) return false;
    fEditNode = pNode;
    fEditColumn = pColumn;
    fEditorText = Text(pNode, pColumn);
    fEditorSelStart = 0;
    fEditorSelLength = static_cast<int>(fEditorText.size());
    if (Events().OnCreateEditor)
      Events().OnCreateEditor(pNode, pColumn, fEditorText, fEditorSelStart, fEditorSelLength);
    return true;
  }
  [[nodiscard]] bool IsEditing() const override { return fEditNode != nullptr; }
  [[nodiscard]] PVirtualNode EditedNode() const { return fEditNode; }
  [[nodiscard]] int EditedColumn() const { return fEditColumn; }
  [[nodiscard]] const std::string& EditorText() const { return fEditorText; }
  // The editor's selection: [start, start + length) of EditorText.
  [[nodiscard]] std::pair<int, int> EditorSelection() const { return {fEditorSelStart, fEditorSelLength}; }
  void AcceptEdit(const std::string& pNewText) {
    const PVirtualNode node = std::exchange(fEditNode, nullptr);
    if (node != nullptr && pNewText != fEditorText && Events().OnNewText) Events().OnNewText(node, fEditColumn, pNewText);
  }
  void CancelEdit() { fEditNode = nullptr; }

  // --- the view ---
  void SetVisible(bool pValue) { fVisible = pValue; }
  [[nodiscard]] bool IsVisible() const override { return fVisible; }
  // Hit tests answer from this table; other points are hiNowhere.
  void SetHitTestInfo(TPoint pPoint, THitInfo pInfo) { fHitTests[{pPoint.X, pPoint.Y}] = pInfo; }
  [[nodiscard]] THitInfo GetHitTestInfoAt(TPoint pPoint) const override {
    const auto found = fHitTests.find({pPoint.X, pPoint.Y});
    if (found != fHitTests.end()) return found->second;
    THitInfo nowhere;
    nowhere.HitPositions = THitPositions{THitPosition::hiNowhere};
    return nowhere;
  }
  // Rows of DefaultNodeHeight from the top; columns side by side in their
  // order of position.
  [[nodiscard]] TRect GetDisplayRect(PVirtualNode pNode, int pColumn) const override {
    if (pNode == nullptr) return {};
    int left = 0;
    int width = 100;
    if (pColumn >= 0 && pColumn < fHeader.ColumnCount()) {
      const int position = fHeader.Position(pColumn);
      for (int column = 0; column < fHeader.ColumnCount(); ++column)
        if (fHeader.Visible(column) && fHeader.Position(column) < position) left += fHeader.Width(column);
      width = fHeader.Width(pColumn);
    }
    const int top = static_cast<int>(pNode->Index) * fNodeHeight;
    return {left, top, left + width, top + fNodeHeight};
  }
  void SetScreenOffset(TPoint pOffset) { fScreenOffset = pOffset; }
  [[nodiscard]] TPoint ClientToScreen(TPoint pPoint) const override {
    return {pPoint.X + fScreenOffset.X, pPoint.Y + fScreenOffset.Y};
  }
  void SetEmptyListMessage(std::string pMessage) override { fEmptyListMessage = std::move(pMessage); }
  [[nodiscard]] std::string EmptyListMessage() const override { return fEmptyListMessage; }
  void SetHint(std::string pHint) override { fHint = std::move(pHint); }
  [[nodiscard]] const std::string& Hint() const { return fHint; }
  void SetDefaultNodeHeight(int pHeight) override { fNodeHeight = pHeight; }
  [[nodiscard]] int DefaultNodeHeight() const override { return fNodeHeight; }
  void SetShowGridLines(bool pValue) override { fShowGridLines = pValue; }
  [[nodiscard]] bool ShowGridLines() const override { return fShowGridLines; }
  void SetChangeDelay(int pMilliseconds) override { fChangeDelay = pMilliseconds; }
  [[nodiscard]] int ChangeDelay() const { return fChangeDelay; }

 private:
  TFakeColumnSetHeader fHeader;
  std::vector<PVirtualNode> fInvalidatedNodes;
  int fInvalidateCount = 0;
  PVirtualNode fEditNode = nullptr;
  int fEditColumn = -1;
  std::string fEditorText;
  int fEditorSelStart = 0;
  int fEditorSelLength = 0;
  bool fVisible = true;
  std::map<std::pair<int, int>, THitInfo> fHitTests;
  TPoint fScreenOffset;
  std::string fEmptyListMessage;
  std::string fHint;
  int fNodeHeight = 20;
  bool fShowGridLines = false;
  int fChangeDelay = 200;
};

}  // namespace qel::testing
