#pragma once
// A child area that paints nothing of its own, so that what its parent
// paints behind it stays visible, and tells its owner about mouse presses.
// GUI thread only.

#include <functional>

#include <QtWidgets/QWidget>

namespace qel {

class TTransparentControl : public QWidget {
 public:
  using TMouseEvent =
      std::function<void(QWidget& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos)>;

  explicit TTransparentControl(QWidget* parent = nullptr);

  // A press on the area (or on a child that passes the press on), in the
  // area's coordinates.
  TMouseEvent OnMouseDown;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace qel
