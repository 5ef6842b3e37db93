#pragma once
// Paints the cells of the list on screen and runs its in-place editor. A cell
// is painted in this order: the sort column's tint, OnBeforeCellPaint, the
// selection, in the main column the check box and the system icon
// (OnGetImageIndex), the text in the colour and weight that OnPaintText
// leaves, then OnDrawText over it. The editor is a QLineEdit that starts
// with the part OnCreateEditor names selected and commits through OnNewText.

#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>

class QLineEdit;

namespace qel {

class TVirtualStringTreeEx;

class TVirtualTreeDelegate final : public QStyledItemDelegate {
 public:
  explicit TVirtualTreeDelegate(TVirtualStringTreeEx& pTree);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The view selects all of a new editor's text; this puts the selection
  // OnCreateEditor asked for back.
  void ApplyEditorSelection() const;

 private:
  TVirtualStringTreeEx& fTree;
  mutable QPointer<QLineEdit> fNewEditor;
  mutable int fNewEditorSelStart = 0;
  mutable int fNewEditorSelLength = 0;
};

}  // namespace qel
