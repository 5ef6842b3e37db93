/*
 * Follows one Enter from press to release and closes the pop-up with mrOk when it has seen both.
 * Keys arrive by two routes, the pop-up's own handlers and the event filter on its controls;
 * either route sets fEnterPressed on the press and hands the release to KeyReleased(). Each show
 * clears the flag and renews the filters.
 */
#include "ui/filters/FilterPopup.h"

#include <QtGui/QKeyEvent>

namespace qel {
namespace {

bool IsEnterKey(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

}  // namespace

TQelFilterPopup::TQelFilterPopup(QWidget* const parent) : TQelAutoHideForm(parent) {
  SetPreserveFormSettings(false);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void TQelFilterPopup::CloseWithOk() {
  SetModalResult(TPopupResult::mrOk);
  close();
}

void TQelFilterPopup::KeyReleased(QObject& /*sender*/, const QKeyEvent& event) {
  if (!IsEnterKey(event) || !fEnterPressed) return;
  // Cleared before closing: a release the control ignores travels on to keyReleaseEvent(), and
  // that second call must find the flag down.
  fEnterPressed = false;
  CloseWithOk();
}

void TQelFilterPopup::showEvent(QShowEvent* event) {
  fEnterPressed = false;
  WatchKeysOfControls();
  TQelAutoHideForm::showEvent(event);
}

void TQelFilterPopup::WatchKeysOfControls() {
  // Installing a filter twice keeps one; controls made since the last show
  // are added. The pop-up's own keys arrive through its key handlers.
  for (QWidget* const control : findChildren<QWidget*>()) control->installEventFilter(this);
}

void TQelFilterPopup::keyPressEvent(QKeyEvent* event) {
  // A key held since before the show sends auto-repeated presses here, which must not set the
  // flag.
  if (IsEnterKey(*event) && !event->isAutoRepeat()) fEnterPressed = true;
  TQelAutoHideForm::keyPressEvent(event);
}

void TQelFilterPopup::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) KeyReleased(*this, *event);
  TQelAutoHideForm::keyReleaseEvent(event);
}

bool TQelFilterPopup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (IsEnterKey(key) && !key.isAutoRepeat()) fEnterPressed = true;
  } else if (event->type() == QEvent::KeyRelease && isVisible()) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!key.isAutoRepeat()) KeyReleased(*watched, key);
  }
  return TQelAutoHideForm::eventFilter(watched, event);
}

}  // namespace qel
