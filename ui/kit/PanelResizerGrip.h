#pragma once
// A size grip for borderless pop-up forms: a 19 x 19 square the form's
// owner puts in its bottom-right corner; a press on its grip corner lets the
// user resize the form from its bottom-right edge.
//
//   auto* grip = new TResizerGrip(popup);
//   grip->SetResizeComponent(popup);   // placed 4 px inside the corner

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

namespace qel {

class TResizerGrip : public QWidget {
 public:
  explicit TResizerGrip(QWidget* parent = nullptr);

  [[nodiscard]] QWidget* ResizeComponent() const noexcept { return fResizeComponent; }
  // The control (a window) that the grip resizes. A grip without a parent
  // moves into it, 4 px inside its bottom-right corner.
  void SetResizeComponent(QWidget* value);

  // The grip corner in client coordinates: one scroll bar wide and high.
  [[nodiscard]] QRect GripRect() const;
  // Whether the screen point lies on the grip corner (edges included).
  [[nodiscard]] bool IsInGrip(const QPoint& screenPoint) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<QWidget> fResizeComponent;
  // A resize this grip drives itself where the window system has none.
  bool fDragging = false;
  QPoint fDragStart;
  QSize fStartSize;
};

}  // namespace qel
