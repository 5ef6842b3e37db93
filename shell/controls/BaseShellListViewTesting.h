#pragma once
// A base shell list for tests: items with a caption and column texts set
// directly, counting the loads the view asks for, and helpers that send a
// user's clicks and keys through the real views.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include "shell/controls/BaseShellListView.h"
#include "shell/controls/SelectionStateImages.h"

namespace qel::testing {

class TTestShellList : public TQelBaseShellListView {
 public:
  using TQelBaseShellListView::TQelBaseShellListView;

  TQelCheckableListItem& Add(const std::string& caption, std::vector<std::string> subItems = {},
                             TQelSelectionState state = TQelSelectionState::ssUnused) {
    auto& item = AddItem();
    item.SetCaption(caption);
    if (!subItems.empty()) item.SetSubItems(std::move(subItems));
    item.SetCheckState(state);
    return item;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> result;
    for (int i = 0; i < ItemCount(); ++i) result.push_back(Item(i).GetCaption());
    return result;
  }
  void FillItem(TQelCheckableListItem& item, int /*column*/, bool /*asynchronous*/) override {
    ++FillCount;
    item.SetSubItems({"loaded " + item.GetCaption()});
  }

  int FillCount = 0;
};

inline void SendClick(QWidget& target, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF local(position);
  const QPointF global(target.mapToGlobal(position));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(&target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(&target, &release);
}

inline void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QApplication::sendEvent(&target, &release);
}

// The middle of the check mark of a row in the view the list shows.
inline QPoint CheckMarkPosition(const TQelBaseShellListView& list, int row) {
  const QRect cell = list.CurrentView().visualRect(list.CurrentView().model()->index(row, 0));
  return {cell.left() + 2 + list.StateImages()->Height() / 2, cell.center().y()};
}

}  // namespace qel::testing
