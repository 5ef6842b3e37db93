/*
 * Paints, measures and edits the cells of the virtual tree for Qt's item views. The delegate asks
 * the tree for node, layout and event handlers on each call and keeps only the pending selection
 * of a new editor. Painting goes from back to front: tint, handler background, selection, check
 * box, icon, text, grid lines. For editing, createEditor comes first, setEditorData fills the
 * editor and setModelData passes changed text to the OnNewText handler.
 */
#include "ui/views/VirtualTreeDelegate.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <algorithm>
#include <string>
#include <string_view>

#include "regfile/Utf8.h"
#include "ui/kit/SystemImageList.h"
#include "ui/views/VirtualTreeModel.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

// TRect's right and bottom lie just outside the area, while QRect's corner points lie inside it.
// {0, 0, 100, 20} becomes the corners (0, 0) and (99, 19), still 100 by 20.
QRect VTDelegateRect(const TRect& pRect) {
  return QRect(QPoint(pRect.Left, pRect.Top), QPoint(pRect.Right - 1, pRect.Bottom - 1));
}

// The way back adds the width to the left edge, because QRect::right() is one less than that.
TRect VTDelegateTRect(const QRect& pRect) {
  return {pRect.left(), pRect.top(), pRect.left() + pRect.width(), pRect.top() + pRect.height()};
}

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
QColor VTDelegateColor(std::uint32_t pRgb) {
  return QColor(static_cast<int>((pRgb >> 16) & 0xFF), static_cast<int>((pRgb >> 8) & 0xFF), static_cast<int>(pRgb & 0xFF));
}

// Packs the same way and drops alpha.
std::uint32_t VTDelegateRgb(const QColor& pColor) {
  return (static_cast<std::uint32_t>(pColor.red()) << 16) | (static_cast<std::uint32_t>(pColor.green()) << 8) |
         static_cast<std::uint32_t>(pColor.blue());
}

// Builds the style state in three steps: the mark, then whether the box is enabled, then whether
// it is pressed. A disabled checked box thus keeps its mark but loses State_Enabled.
QStyle::State VTDelegateCheckState(TCheckState pState) {
  QStyle::State state = QStyle::State_Enabled;
  switch (pState) {
    case TCheckState::csCheckedNormal:
    case TCheckState::csCheckedPressed:
    case TCheckState::csCheckedDisabled: state |= QStyle::State_On; break;
    case TCheckState::csMixedNormal:
    case TCheckState::csMixedPressed:
    case TCheckState::csMixedDisabled: state |= QStyle::State_NoChange; break;
    default: state |= QStyle::State_Off; break;
  }
  if (IsCheckStateDisabled(pState)) state &= ~QStyle::State_Enabled;
  if (pState == TCheckState::csCheckedPressed || pState == TCheckState::csUncheckedPressed ||
      pState == TCheckState::csMixedPressed)
    state |= QStyle::State_Sunken;
  return state;
}

// The editor's text of a cell. A name need not be UTF-8: each byte that is
// not part of a UTF-8 sequence becomes a lone surrogate (U+DC80..U+DCFF),
// which the way back turns into that byte again, so what the user leaves
// alone keeps its bytes.
QString VTDelegateEditorText(std::string_view pText) {
  const std::u16string text = Utf8ToUtf16(pText);
  // QString copies the characters, so the local string may go. The size is passed along, so a zero
  // character in the text does not cut it short.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string VTDelegateEditedText(const QString& pText) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(pText.utf16()),
                                         static_cast<std::size_t>(pText.size())));
}

// A byte offset of the cell's text as a position in the editor's text.
int VTDelegateCharPosition(const std::string& pText, int pByteOffset) {
  // Offsets come from a handler and may lie outside the text, so they are held to 0 up to its
  // size.
  const auto offset = static_cast<std::size_t>(std::clamp(pByteOffset, 0, static_cast<int>(pText.size())));
  // Converts the text before the offset and counts the result: in "é.txt" byte offset 2 is
  // position 1, since é takes two bytes but one UTF-16 unit.
  return static_cast<int>(Utf8ToUtf16(std::string_view(pText).substr(0, offset)).size());
}

}  // namespace

// The tree is also the QObject parent, so Qt deletes the delegate along with it.
TVirtualTreeDelegate::TVirtualTreeDelegate(TVirtualStringTreeEx& pTree) : QStyledItemDelegate(&pTree), fTree(pTree) {}

void TVirtualTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const PVirtualNode node = fTree.NodeOfIndex(index);
  if (node == nullptr) return;
  const TVirtualTreeModel& model = fTree.TreeModel();
  // Handlers are given the event column, while the calls on tree and model below take the model's
  // own column. The two must not be mixed up.
  const int column = model.EventColumn(index.column());
  const QWidget* const widget = option.widget;
  // An option may come without a widget; the application's style serves then.
  QStyle* const style = widget != nullptr ? widget->style() : QApplication::style();

  // One record serves all three paint events; its text fields are filled in just before
  // OnPaintText.
  TVTPaintCell cell;
  cell.Canvas = painter;
  cell.Node = node;
  cell.Column = column;
  cell.CellRect = VTDelegateTRect(option.rect);

  // The handler gets the live painter, so its pen, brush and clip changes are undone before the
  // rest is drawn. The tint goes first and lies under whatever the handler paints.
  painter->save();
  if (const QColor tint = fTree.ColumnTint(index.column()); tint.isValid()) painter->fillRect(option.rect, tint);
  if (fTree.Events().OnBeforeCellPaint) fTree.Events().OnBeforeCellPaint(cell);
  painter->restore();

  const bool selected = (option.state & QStyle::State_Selected) != 0;
  if (selected) {
    // A copy stripped of text, icon and check mark, so the style draws only the selection
    // background; the contents are drawn below from the tree's own layout.
    QStyleOptionViewItem panel(option);
    panel.text.clear();
    panel.icon = QIcon();
    panel.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                        QStyleOptionViewItem::HasCheckIndicator);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
  }

  const TVirtualTreeCellLayout layout = fTree.CellLayout(node, index.column(), option.rect);
  // An empty rectangle means the cell has no check box; the icon test below works the same way.
  if (layout.CheckRect.Right > layout.CheckRect.Left) {
    QStyleOptionButton box;
    box.rect = VTDelegateRect(layout.CheckRect);
    box.state = VTDelegateCheckState(node->CheckState);
    box.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
  }
  if (layout.IconRect.Right > layout.IconRect.Left) {
    bool ghosted = false;
    const int image = fTree.ImageIndex(node, index.column(), selected, ghosted);
    // A negative index means the image list has no picture for the node, so the tree is asked for
    // an icon of its own.
    const QIcon icon = image < 0 ? fTree.ImageIcon(node, index.column(), selected) : QIcon();
    const QPixmap pixmap =
        !icon.isNull() ? icon.pixmap(QSize(fTree.IconSize(), fTree.IconSize()), painter->device()->devicePixelRatioF())
                       : TQtSystemImageList::GetInstance(fTree.IconSize()).Pixmap(image, painter->device()->devicePixelRatioF());
    painter->save();
    // Ghosted icons are drawn half transparent; the restore keeps this from reaching the text.
    if (ghosted) painter->setOpacity(0.5);
    painter->drawPixmap(VTDelegateRect(layout.IconRect), pixmap);
    painter->restore();
  }

  const std::string text = model.CellText(node, index.column());
  // Disabled wins over active, and what is neither takes the inactive colours.
  const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) == 0 ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) != 0 ? QPalette::Active
                                                                                  : QPalette::Inactive;
  const QColor defaultColor = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  // The handler sees the default colour but its own counts only when it sets UseTextColor.
  cell.TextColor = VTDelegateRgb(defaultColor);
  cell.UseTextColor = false;
  cell.Bold = false;
  if (fTree.Events().OnPaintText) fTree.Events().OnPaintText(cell);

  QFont font = option.font;
  if (cell.Bold) font.setBold(true);
  const QRect textRect = VTDelegateRect(layout.TextRect).adjusted(kVirtualTreeCellMargin, 0, -kVirtualTreeCellMargin, 0);
  // Measured after bold has been applied: bold text is wider, and metrics of the plain font would
  // shorten it too late.
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, textRect.width());
  painter->save();
  painter->setFont(font);
  painter->setPen(cell.UseTextColor ? VTDelegateColor(cell.TextColor) : defaultColor);
  painter->drawText(textRect, static_cast<int>(model.ColumnAlignment(index.column())) | Qt::TextSingleLine, shown);
  painter->restore();
  // Runs after the text is drawn and receives the full text, not the shortened one.
  if (fTree.Events().OnDrawText) fTree.Events().OnDrawText(cell, text, VTDelegateTRect(textRect));

  if (fTree.ShowGridLines()) {
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    // Only the bottom and right edges are drawn, so neighbouring cells do not double their lines.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
}

QSize TVirtualTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const PVirtualNode node = fTree.NodeOfIndex(index);
  const std::string text = fTree.TreeModel().CellText(node, index.column());
  // Laid out from x = 0, so TextRect.Left is the room taken by what stands before the text. With
  // 40 there and a text 100 wide, the hint is 140 plus four margins; painting uses two of them.
  const TVirtualTreeCellLayout layout = fTree.CellLayout(node, index.column(), QRect(0, 0, 0, fTree.DefaultNodeHeight()));
  const int width = layout.TextRect.Left + option.fontMetrics.horizontalAdvance(QString::fromStdString(text)) +
                    4 * kVirtualTreeCellMargin;
  return {width, fTree.DefaultNodeHeight()};
}

QWidget* TVirtualTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* const editor = new QLineEdit(parent);
  // Without a frame the line edit fits into the cell's text area.
  editor->setFrame(false);
  return editor;
}

void TVirtualTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* const line = qobject_cast<QLineEdit*>(editor);
  const PVirtualNode node = fTree.NodeOfIndex(index);
  if (line == nullptr || node == nullptr) return;
  const std::string text = fTree.TreeModel().CellText(node, index.column());
  int start = 0;
  // The whole text is selected unless the handler narrows it.
  auto length = static_cast<int>(text.size());
  if (fTree.Events().OnCreateEditor)
    fTree.Events().OnCreateEditor(node, fTree.TreeModel().EventColumn(index.column()), text, start, length);
  const QString shown = VTDelegateEditorText(text);
  line->setText(shown);
  // Kept on the editor so that setModelData can tell whether the user changed anything.
  line->setProperty("qelOriginalText", shown);
  // The handler counts in bytes of the UTF-8 text; the editor in characters.
  const int first = VTDelegateCharPosition(text, start);
  // The end is converted on its own because a length in bytes is not one in characters. A negative
  // length gives an empty selection.
  const int last = VTDelegateCharPosition(text, start + std::max(length, 0));
  line->setSelection(first, last - first);
  // Remembered for ApplyEditorSelection, because Qt's item view selects all the text of a line
  // edit once it has opened it.
  fNewEditor = line;
  fNewEditorSelStart = first;
  fNewEditorSelLength = last - first;
}

// Puts the handler's selection back after the view has opened the editor. It works once per
// editor: the pointer is cleared, so a later call does not disturb what the user has selected.
void TVirtualTreeDelegate::ApplyEditorSelection() const {
  if (fNewEditor.isNull()) return;
  fNewEditor->setSelection(fNewEditorSelStart, fNewEditorSelLength);
  fNewEditor.clear();
}

void TVirtualTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  auto* const line = qobject_cast<QLineEdit*>(editor);
  const PVirtualNode node = fTree.NodeOfIndex(index);
  if (line == nullptr || node == nullptr) return;
  // Closing the editor with the text unchanged raises no event, so nothing is renamed to its own
  // name.
  if (line->text() == line->property("qelOriginalText").toString()) return;
  // The model is not written to; the handler receives the text as bytes and decides what to do
  // with it.
  if (fTree.Events().OnNewText)
    fTree.Events().OnNewText(node, fTree.TreeModel().EventColumn(index.column()), VTDelegateEditedText(line->text()));
  fTree.InvalidateNode(node);
}

void TVirtualTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  const TVirtualTreeCellLayout layout = fTree.CellLayout(fTree.NodeOfIndex(index), index.column(), option.rect);
  // Covers the text area only, so check box and icon stay visible beside the editor.
  editor->setGeometry(VTDelegateRect(layout.TextRect));
}

}  // namespace qel
