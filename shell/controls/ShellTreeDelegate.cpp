/*
 * Draws a node's row with its check box, text colour, font and faded icon. Qt calls
 * initStyleOption from the base class's paint and sizeHint, so colours and fonts set there reach
 * both. The box lies outside the base class's drawing: paint draws it and hands on a narrower
 * rectangle, and sizeHint adds the same width.
 */
#include "shell/controls/ShellTreeDelegate.h"

#include <QtGui/QPainter>

#include "shell/controls/SelectionStateImages.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeModel.h"

namespace qel {

TShellTreeDelegate::TShellTreeDelegate(TQelShellTree& tree) : QStyledItemDelegate(&tree), fTree(tree) {}

void TShellTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Removes Qt's own check indicator, which would otherwise appear beside the tree's box.
  option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
  const TQelShellTreeNode* node = TShellTreeModel::NodeOf(index);
  if (node == nullptr) return;
  // Encrypted wins over compressed; a node's own colour otherwise.
  QColor text;
  if (fTree.ColorEncrypted() && node->IsEncrypted())
    text = QColor(0x00, 0x80, 0x00);
  else if (fTree.ColorCompressed() && node->IsCompressed())
    text = QColor(0x00, 0x00, 0xFF);
  else
    text = node->TextColor();
  // An invalid colour leaves the palette alone, and a selected row keeps its highlight colour so
  // the text stays readable.
  if (text.isValid() && (option->state & QStyle::State_Selected) == 0)
    option->palette.setColor(QPalette::Text, text);
  const TFontStyles style = node->TextStyle();
  if (!style.Empty()) {
    option->font.setBold(style.Contains(TFontStyle::fsBold));
    option->font.setItalic(style.Contains(TFontStyle::fsItalic));
    option->font.setUnderline(style.Contains(TFontStyle::fsUnderline));
    option->font.setStrikeOut(style.Contains(TFontStyle::fsStrikeOut));
  }
  if (node->Cut && !option->icon.isNull()) {
    const QSize size = option->decorationSize;
    // The canvas takes the size of the pixmap the icon really delivers, which can be smaller than
    // the size asked for.
    QPixmap faded(option->icon.pixmap(size).size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, option->icon.pixmap(size));
    painter.end();
    option->icon = QIcon(faded);
  }
}

void TShellTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* images = fTree.Checkboxes() ? fTree.StateImages() : nullptr;
  const int state = index.data(TShellTreeModel::kStateIndexRole).toInt();
  // A negative state means a row without a box, which starts at the left edge as usual.
  if (images == nullptr || state < 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QRect box(option.rect.left() + kStateGap, option.rect.top() + (option.rect.height() - images->Height()) / 2,
                  images->Width(), images->Height());
  // A state beyond the last image draws nothing but still keeps its space, so the captions stay
  // aligned.
  if (state < TQelSelectionStateImageList::kImageCount) painter->drawPixmap(box.topLeft(), images->Image(state));
  QStyleOptionViewItem rest = option;
  // right() is the last pixel inside the box, hence the extra 1. With the row at 40 and an image
  // 16 wide, the box covers 42 to 57 and the rest starts at 60, which is the 16 + 2 * 2 that
  // sizeHint adds.
  rest.rect.setLeft(box.right() + 1 + kStateGap);
  QStyledItemDelegate::paint(painter, rest, index);
}

QSize TShellTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(std::max(size.height(), fTree.RowHeight()));
  if (const auto* images = fTree.Checkboxes() ? fTree.StateImages() : nullptr) {
    size.rwidth() += images->Width() + 2 * kStateGap;
    size.setHeight(std::max(size.height(), images->Height()));
  }
  return size;
}

bool TShellTreeDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) {
  // The tree's own click and key rules decide every check mark.
  return false;
}

}  // namespace qel
