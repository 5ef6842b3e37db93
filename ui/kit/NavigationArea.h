#pragma once
// The column of a side navigation: entries stacked from the top, each as
// wide as the column less its margins, scrolled when they do not fit (the
// scroll bar at the left). A gradient strip with a line marks the right
// edge; dragging the rightmost 8 px (at 96 DPI) widens or narrows the
// column. GUI thread only.
//
//   auto* area = new TNavigationArea(popup);
//   for (TNavigationPanel* entry : entries) area->AddControl(entry);
//   area->SetControlIndex(suggestions, 0);

#include <QtWidgets/QLayout>

#include "options/common/Colors.h"
#include "ui/kit/CompositedPanel.h"

namespace qel {

// Places its widgets one below the other, spacing apart, each keeping its
// control margins (ControlMargins.h) and its own height, as wide as the
// room less its margins.
class TNavigationColumnLayout : public QLayout {
 public:
  explicit TNavigationColumnLayout(QWidget* parent);
  ~TNavigationColumnLayout() override;
  TNavigationColumnLayout(const TNavigationColumnLayout&) = delete;
  TNavigationColumnLayout& operator=(const TNavigationColumnLayout&) = delete;

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override { return static_cast<int>(fItems.size()); }
  [[nodiscard]] QLayoutItem* itemAt(int index) const override;
  [[nodiscard]] QLayoutItem* takeAt(int index) override;
  [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
  [[nodiscard]] QSize minimumSize() const override;
  [[nodiscard]] QSize sizeHint() const override { return minimumSize(); }
  void setGeometry(const QRect& rect) override;

  // Moves the item at from to the place to (both within the items).
  void MoveItem(int from, int to);

 private:
  std::vector<QLayoutItem*> fItems;
};

class TNavigationArea : public TCompositedScrollBox {
 public:
  explicit TNavigationArea(QWidget* parent = nullptr);

  // The start colour of the edge strip; clNone: no strip.
  [[nodiscard]] TColor GradientColor() const noexcept { return fGradientColor; }
  void SetGradientColor(TColor value);
  // The colour of the edge line; clNone: no line.
  [[nodiscard]] TColor RightBorderColor() const noexcept { return fRightBorderColor; }
  void SetRightBorderColor(TColor value);
  [[nodiscard]] int Spacing() const;
  void SetSpacing(int value);

  // Appends the control to the column; the column becomes its parent.
  void AddControl(QWidget* control);
  // The control's place in the column; -1 for one not in it.
  [[nodiscard]] int GetControlIndex(QWidget* control) const;
  // Moves a control of the column to that place; past the end: the last.
  void SetControlIndex(QWidget* control, int index);

  // The column that holds the entries.
  [[nodiscard]] QWidget& ContentPanel() const noexcept { return *fContentPanel; }
  // Whether the point (in the widget's coordinates) lies on the resize edge;
  // the widget is the area, its viewport or the column.
  [[nodiscard]] bool IsOverResizeEdge(const QWidget& widget, const QPoint& pos) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DrawRightBorder(QPainter& painter) const;

  QWidget* fContentPanel = nullptr;
  TNavigationColumnLayout* fColumn = nullptr;
  TColor fGradientColor = 0xF7F6F5;
  TColor fRightBorderColor = clActiveBorder;
  // While the edge is dragged: the distance of the press from the right edge.
  int fDragOffset = -1;
};

}  // namespace qel
