/*
 * Adapts QProgressBar to the progress interface, with fMax keeping the total while the
 * indeterminate range 0 to 0 is set. StepIt() returns to counting first, then adds to the value
 * and paints at once.
 */
#include "ui/kit/ProgressBar.h"

#include <algorithm>

#include <QtCore/QCoreApplication>

namespace qel {

TQelProgressBar::TQelProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, fMax);
  setValue(0);
}

void TQelProgressBar::SetMax(std::int32_t value) {
  fMax = value;
  if (!fMarquee) setMaximum(value);
}

void TQelProgressBar::SetPosition(std::int32_t position) {
  setValue(position);
}

void TQelProgressBar::SetMarquee(bool value) {
  if (fMarquee == value) return;
  fMarquee = value;
  if (value) {
    setRange(0, 0);
  } else {
    setRange(0, fMax);
  }
}

void TQelProgressBar::StepIt(std::int32_t delta, const std::string&, const std::string&) {
  SetMarquee(false);
  // QProgressBar ignores a value outside its range, where a counting bar
  // stays full.
  const int current = value() < minimum() ? minimum() : value();
  // A reset bar reads -1, one below its minimum; starting from the minimum makes a step of 1 give
  // 1, not 0.
  setValue(std::min(current + delta, maximum()));
  PaintNow();
}

void TQelProgressBar::Show() {
  fCancelled = false;
  setVisible(true);
}

void TQelProgressBar::Close() {
  setValue(0);
  setVisible(false);
}

void TQelProgressBar::RemoveBorder() {
  const bool wasVisible = isVisible();
  setVisible(false);
  setStyleSheet(QStringLiteral("QProgressBar { border: none; }"));
  setVisible(wasVisible);
}

void TQelProgressBar::PaintNow() {
  // An operation on the GUI thread still sees its bar move.
  repaint();
  // Leaves user input queued, so a click cannot start another action in the middle of the caller's
  // operation.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qel
