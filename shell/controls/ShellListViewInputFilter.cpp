/*
 * Turns raw events of the list's two views and their viewports into the hooks a concrete list
 * implements. Keys are taken from the views, mouse events from the viewports. A drag takes shape
 * over several events: a press stores button, view and position, a move tests them against the
 * distance and the selection, and a release or a started drag clears the button.
 */
#include "shell/controls/ShellListViewInputFilter.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "shell/controls/BaseShellListView.h"

namespace qel {

// Both views must exist by now, as the filters are installed here.
TShellListViewInputFilter::TShellListViewInputFilter(TQelBaseShellListView& list) : QObject(&list), fList(list) {
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(&list.ReportView()), static_cast<QAbstractItemView*>(&list.IconView())}) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }
}

bool TShellListViewInputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (IsView(watched))
        return KeyDown(static_cast<QKeyEvent*>(event)->key(), static_cast<QKeyEvent*>(event)->modifiers());
      break;
    case QEvent::MouseButtonPress:
      if (auto* view = ViewOfViewport(watched)) return Pressed(*view, *static_cast<QMouseEvent*>(event));
      break;
    case QEvent::MouseButtonRelease:
      // Any release seen ends the waiting drag, whichever button or watched object it came from.
      fDragButton = Qt::NoButton;
      break;
    case QEvent::MouseMove:
      if (ViewOfViewport(watched) != nullptr && Moved(*static_cast<QMouseEvent*>(event))) return true;
      break;
    case QEvent::MouseButtonDblClick:
      if (auto* view = ViewOfViewport(watched);
          view != nullptr && DoubleClicked(*view, *static_cast<QMouseEvent*>(event)))
        return true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool TShellListViewInputFilter::IsView(const QObject* watched) const {
  return watched == &fList.ReportView() || watched == &fList.IconView();
}

QAbstractItemView* TShellListViewInputFilter::ViewOfViewport(const QObject* watched) const {
  if (watched == fList.ReportView().viewport()) return &fList.ReportView();
  if (watched == fList.IconView().viewport()) return &fList.IconView();
  return nullptr;
}

bool TShellListViewInputFilter::Pressed(QAbstractItemView& view, const QMouseEvent& mouse) {
  // A press the hook uses up leaves the drag fields as they were.
  if (ButtonPressed(mouse)) return true;
  const bool dragButton = mouse.button() == Qt::LeftButton || mouse.button() == Qt::RightButton;
  // A press on empty space, or with a button other than left or right, stores NoButton, which
  // makes Moved give up at once.
  fDragButton = dragButton && view.indexAt(mouse.position().toPoint()).isValid() ? mouse.button() : Qt::NoButton;
  fDragView = &view;
  fPressPos = mouse.position().toPoint();
  return false;
}

// A move far enough with the button still down over a selected item starts the drag.
bool TShellListViewInputFilter::Moved(const QMouseEvent& mouse) {
  if (fDragButton == Qt::NoButton || (mouse.buttons() & fDragButton) == 0 || fDragView == nullptr) return false;
  if ((mouse.position().toPoint() - fPressPos).manhattanLength() < QApplication::startDragDistance()) return false;
  // Looks up the row under the press, not under the pointer, which may have reached another row by
  // now.
  const QModelIndex index = fDragView->indexAt(fPressPos);
  const Qt::MouseButton button = fDragButton;
  // Cleared before the last checks and before StartDrag, so one press gives at most one attempt at
  // a drag.
  fDragButton = Qt::NoButton;
  if (!index.isValid() || !fList.IsItemSelected(index.row()) || fList.Editor() != nullptr) return false;
  StartDrag(button);
  return true;
}

}  // namespace qel
