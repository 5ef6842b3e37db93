#pragma once
// The input the shell list and the file list take from their two views and
// the views' viewports: keys, presses, double clicks, and the move with a
// button held over a selected row that starts a drag. Each list answers
// through the hooks.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/Qt>

class QAbstractItemView;
class QEvent;
class QMouseEvent;

namespace qel {

class TQelBaseShellListView;

class TShellListViewInputFilter : public QObject {
 public:
  // Filters the list's report and icon views and their viewports, as a
  // child object of the list.
  explicit TShellListViewInputFilter(TQelBaseShellListView& list);

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  // A key on either view; true uses it up.
  virtual bool KeyDown(int key, Qt::KeyboardModifiers modifiers) = 0;
  // A press on a viewport before it may start a drag; true uses it up.
  virtual bool ButtonPressed(const QMouseEvent& /*mouse*/) { return false; }
  // A double click on a viewport; true uses it up.
  virtual bool DoubleClicked(QAbstractItemView& view, const QMouseEvent& mouse) = 0;
  virtual void StartDrag(Qt::MouseButton button) = 0;

 private:
  [[nodiscard]] bool IsView(const QObject* watched) const;
  [[nodiscard]] QAbstractItemView* ViewOfViewport(const QObject* watched) const;
  bool Pressed(QAbstractItemView& view, const QMouseEvent& mouse);
  bool Moved(const QMouseEvent& mouse);

  TQelBaseShellListView& fList;
  QAbstractItemView* fDragView = nullptr;
  Qt::MouseButton fDragButton = Qt::NoButton;
  QPoint fPressPos;
};

}  // namespace qel
