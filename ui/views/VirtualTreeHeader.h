#pragma once
// The header of the list on screen: a QHeaderView that serves the column set
// binding (IColumnSetHeader), keeps the sort column and direction its owner
// sets (a click never changes them by itself), shows the master check box in
// the first column, and hands clicks of any button to the tree, which
// reports them through OnHeaderClick. One shown column fills the free
// width of the list (the fill column while it is shown, else the last
// shown one): it grows and shrinks with the list between its own width,
// which the user or the program gives it and which Width answers, and the
// width that reaches the right edge, also while the header is hidden.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include "ui/views/ColumnSetBinding.h"
#include "ui/views/HeaderSections.h"
#include "ui/views/VirtualTree.h"

namespace qel {

class TVirtualStringTreeEx;
class TVirtualTreeModel;

class TVTHeaderEx final : public QHeaderView, public IColumnSetHeader {
 public:
  TVTHeaderEx(TVirtualStringTreeEx& pTree, TVirtualTreeModel& pModel);

  // The sort column's cells are tinted (on by default).
  [[nodiscard]] bool ColorizeSortColumn() const { return fColorizeSortColumn; }
  void SetColorizeSortColumn(bool pValue);
  // Where the master check box is drawn, in header coordinates; empty when
  // it is not shown.
  [[nodiscard]] QRect MasterCheckboxRect() const;

  [[nodiscard]] int PixelsPerInch() const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  [[nodiscard]] int ColumnCount() const override;
  void ClearColumns() override;
  void AddColumn() override;
  void SetText(int pColumn, const std::string& pText, const std::string& pHint) override;
  [[nodiscard]] std::string Text(int pColumn) const override;
  void SetAlignment(int pColumn, TAlignment pAlignment) override;
  [[nodiscard]] int Position(int pColumn) const override;
  void SetPosition(int pColumn, int pPosition) override;
  [[nodiscard]] int Width(int pColumn) const override;
  void SetWidth(int pColumn, int pWidth) override;
  void SetMinWidth(int pColumn, int pWidth) override;
  [[nodiscard]] bool Visible(int pColumn) const override;
  void SetVisible(int pColumn, bool pVisible) override;
  void AddFixed(int pColumn) override;
  [[nodiscard]] int SortColumn() const override { return fSortColumn; }
  [[nodiscard]] TSortDirection SortDirection() const override { return fSortDirection; }
  void SetSort(int pColumn, TSortDirection pDirection) override;
  void SetMainColumn(int /*pColumn*/) override {}
  void SetFillColumn(int pColumn) override;
  // The section that fills the free width now; -1 for none.
  [[nodiscard]] int FilledSection() const noexcept { return fFilledSection; }
  // A left click on the column, as if the user made it.
  void Click(int pColumn) override;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The tree's viewport changed its size: a hidden header gets no resize of
  // its own, yet its sections are the tree's columns.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool MasterShown() const;
  [[nodiscard]] int SectionToFill() const;
  // Gives the free width to the section that fills it; the section that
  // filled before goes back to its own width.
  void Fill();
  void ResizeToFill(int pSection, int pWidth);
  [[nodiscard]] QPixmap MasterCheckboxPixmap() const;
  void ShowSortIndicator();

  TVirtualStringTreeEx& fTree;
  // The tree's viewport, held apart: its events still come while the tree
  // is being destroyed, when the tree must not be asked for it.
  QPointer<QWidget> fTreeViewport;
  TVirtualTreeModel& fModel;
  bool fColorizeSortColumn = true;
  int fSortColumn = -1;
  TSortDirection fSortDirection = TSortDirection::sdAscending;
  bool fMasterPressed = false;
  int fPressedSection = -1;
  Qt::MouseButton fPressedButton = Qt::NoButton;
  int fClickedSection = -1;
  THeaderSections fSections{*this};
  // The resize notice waits until the header has finished its change.
  QTimer fResizeNotice;
  int fResizedSection = -1;
  int fFillColumn = -1;
  int fFilledSection = -1;
  int fFilledOwnWidth = 0;
  // The header is resizing the filled section itself.
  bool fFilling = false;
};

}  // namespace qel
