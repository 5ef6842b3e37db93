/*
 * Turns a tree view's contents into delimited text around one column list: the header's visual
 * order is resolved once, then the captions and the cells of each row go through the same append
 * helper, so both lines agree in columns. Rows are read from the model under the view's root index
 * and in model order. Only direct children of that root are written, not the branches below them.
 */
#include "ui/kit/ListViewText.h"

#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

namespace qel {
namespace {

// Narrower columns are taken as hidden: the user cannot read them.
constexpr int kListViewMinTextColumnWidth = 3;

struct TListViewTextColumn {
  int Logical;   // the model's column
  int Position;  // where the header shows it
};

// The shown columns in the header's order, which the user may have changed.
std::vector<TListViewTextColumn> ListViewTextColumns(const QTreeView& view) {
  std::vector<TListViewTextColumn> columns;
  const QHeaderView& header = *view.header();
  for (int position = 0; position < header.count(); ++position) {
    // Position and logical index part once the user drags a column; the hidden state and the size
    // are asked by logical index.
    const int column = header.logicalIndex(position);
    if (!header.isSectionHidden(column) && header.sectionSize(column) >= kListViewMinTextColumnWidth)
      columns.push_back({column, position});
  }
  return columns;
}

void AppendListViewCell(std::string& text, const TListViewTextColumn& column, const QVariant& value,
                        std::string_view separator, std::string_view quote) {
  // Goes by the header position: with ";" as separator and position 0 hidden, cells x and y give
  // ";x;y".
  if (column.Position > 0) text += separator;
  text += quote;
  text += value.toString().toStdString();
  text += quote;
}

}  // namespace

std::string ListViewToText(const QTreeView& view, bool includeHeader, std::string_view separator,
                           std::string_view quote) {
  const QAbstractItemModel* const model = view.model();
  if (model == nullptr) return {};
  const auto columns = ListViewTextColumns(view);
  std::string text;
  if (includeHeader) {
    for (const auto& column : columns)
      AppendListViewCell(text, column, model->headerData(column.Logical, Qt::Horizontal, Qt::DisplayRole),
                         separator, quote);
    text += "\r\n";
  }
  const QModelIndex root = view.rootIndex();
  for (int row = 0; row < model->rowCount(root); ++row) {
    for (const auto& column : columns)
      AppendListViewCell(text, column, model->index(row, column.Logical, root).data(Qt::DisplayRole), separator,
                         quote);
    text += "\r\n";
  }
  return text;
}

}  // namespace qel
