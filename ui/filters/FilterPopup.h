#pragma once
// The base of the search box's filter pop-ups: an auto-hide form that sees
// every key before its controls. Enter ends it with mrOk once the key is
// released (a control such as a drop-down still takes the press first);
// focus loss ends it with mrNone and Escape with mrCancel, as every auto-hide
// form does. Only an Enter pressed while the pop-up showed counts, so the
// Enter that opened it from another control does not close it again.

#include "ui/kit/AutoHideForm.h"

class QKeyEvent;

namespace qel {

class TQelFilterPopup : public TQelAutoHideForm {
 public:
  explicit TQelFilterPopup(QWidget* parent = nullptr);

  // Sets mrOk and closes.
  void CloseWithOk();

 protected:
  // A key released in the pop-up or one of its controls, after the control
  // had the key; sender is the control.
  virtual void KeyReleased(QObject& sender, const QKeyEvent& event);
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Every control of the pop-up reports its keys to the pop-up first.
  void WatchKeysOfControls();

  bool fEnterPressed = false;
};

}  // namespace qel
