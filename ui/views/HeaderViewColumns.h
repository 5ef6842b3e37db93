#pragma once
// A QHeaderView as the columns of a tree header: logical section n is
// header column n, its visual index the column's position, hidden sections
// the invisible columns. The header's model holds captions, hints and
// alignments; the adapter makes a QStandardItemModel for a header without
// one. A fixed column keeps its place when it stands leftmost (the user
// cannot drag the first section away); the name column keeps its least
// width while the user resizes it.

#include <QObject>
#include <functional>
#include "ui/views/ColumnSetBinding.h"
#include "ui/views/HeaderSections.h"

class QHeaderView;
class QStandardItemModel;

namespace qel {

class THeaderViewColumns final : public QObject, public IColumnSetHeader {
 public:
  // The header must outlive the adapter; its model must be a
  // QStandardItemModel when it has one.
  explicit THeaderViewColumns(QHeaderView& header);

  // What a click on a column does (the tree's owner sorts by it).
  void SetClickHandler(std::function<void(int column)> handler) { fClickHandler = std::move(handler); }
  [[nodiscard]] int MainColumn() const noexcept { return fMainColumn; }

  [[nodiscard]] int PixelsPerInch() const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  [[nodiscard]] int ColumnCount() const override;
  void ClearColumns() override;
  void AddColumn() override;
  void SetText(int column, const std::string& text, const std::string& hint) override;
  [[nodiscard]] std::string Text(int column) const override;
  void SetAlignment(int column, TAlignment alignment) override;
  [[nodiscard]] int Position(int column) const override;
  void SetPosition(int column, int position) override;
  // A hidden section answers the width it shows with.
  [[nodiscard]] int Width(int column) const override;
  void SetWidth(int column, int width) override;
  void SetMinWidth(int column, int width) override;
  [[nodiscard]] bool Visible(int column) const override;
  void SetVisible(int column, bool visible) override;
  void AddFixed(int column) override;
  [[nodiscard]] int SortColumn() const override;
  [[nodiscard]] TSortDirection SortDirection() const override;
  void SetSort(int column, TSortDirection direction) override;
  void SetMainColumn(int column) override { fMainColumn = column; }
  void Click(int column) override;

 private:
  QHeaderView& fHeader;
  THeaderSections fSections{fHeader};
  QStandardItemModel* fModel;
  std::function<void(int)> fClickHandler;
  int fMainColumn = -1;
};

}  // namespace qel
