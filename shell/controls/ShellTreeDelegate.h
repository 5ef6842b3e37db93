#pragma once
// Paints the rows of the shell tree: the check box of the link's selection
// list in front of the icon, ghosted icons of hidden and cut items, the
// colours of compressed and encrypted items and each node's own colour and
// font style, in the palette's colours.

#include <QtWidgets/QStyledItemDelegate>

namespace qel {

class TQelShellTree;

class TShellTreeDelegate final : public QStyledItemDelegate {
 public:
  // Pixels between the check box and the icon.
  static constexpr int kStateGap = 2;

  explicit TShellTreeDelegate(TQelShellTree& tree);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  TQelShellTree& fTree;
};

}  // namespace qel
