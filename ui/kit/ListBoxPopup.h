#pragma once
// The drop-down list of the search box: a borderless pop-up that holds one
// list and selects the item under the mouse as the mouse moves. It never
// takes the focus: the search box keeps it in its edit, fills the list and
// decides what a click or a key in it does (the list's itemClicked, or an
// event filter on the edit).

#include <QtCore/QPoint>
#include <QtWidgets/QListWidget>

#include "ui/kit/AutoHideForm.h"

namespace qel {

class TQelListBoxPopup : public TQelAutoHideForm {
 public:
  explicit TQelListBoxPopup(QWidget* parent = nullptr);

  [[nodiscard]] QListWidget& Dropdown() const noexcept { return *fDropdown; }

  // The mouse moved to (x, y) over the list (its viewport's coordinates):
  // the item there becomes the selection, none over the empty part of the
  // list. A "move" to the last position seen changes nothing, so a still
  // mouse leaves the keyboard's choice alone.
  void DropdownMouseMove(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* fDropdown;  // a child
  QPoint fOldPosition{0, 0};
};

}  // namespace qel
