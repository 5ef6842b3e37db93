/*
 * Builds the progress dialog and turns each way of dismissing it into one cancel report. The
 * button, Escape and the close box all lead to UserCancel, which changes the display once and then
 * calls OnUserCancel; the dialog never closes itself. Texts are kept in full beside the labels, so
 * they can be shortened again whenever the width changes.
 */
#include "ui/kit/ProgressWindow.h"

#include <algorithm>

#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

TProgressWindow::TProgressWindow(QWidget* parent, TProgressDialogOptions flags)
    : QDialog(parent), fCanCancel((flags & pdoNoCancel) == 0) {
  Qt::WindowFlags windowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  // CustomizeWindowHint switches off the default title-bar buttons, so each one wanted has to be
  // added by its own hint.
  if (fCanCancel) windowFlags |= Qt::WindowCloseButtonHint;
  if ((flags & pdoNoMinimize) == 0) windowFlags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(windowFlags);
  setWindowModality((flags & pdoModal) != 0 ? Qt::ApplicationModal : Qt::NonModal);
  setMinimumWidth(ScaleValue(*this, 420));

  auto* const layout = new QVBoxLayout(this);
  for (auto*& label : fLines) {
    label = new QLabel(this);
    // Plain text keeps a file name with markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(ScaleValue(*this, 100));
    // With the width ignored, a long text cannot widen the window; ShowLine fits the text to the
    // label instead.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label);
  }
  fBar = new QProgressBar(this);
  fBar->setTextVisible(false);
  fBar->setVisible((flags & pdoNoProgressBar) == 0);
  // The bar sits between line 2 and the footer.
  layout->insertWidget(2, fBar);

  auto* const buttons = new QHBoxLayout;
  buttons->addStretch();
  fCancelButton = new QPushButton(QString::fromStdString(Translate("Cancel")), this);
  // The button exists even when it is hidden, so the other methods can use the pointer without a
  // check.
  fCancelButton->setVisible(fCanCancel);
  connect(fCancelButton, &QPushButton::clicked, this, [this] { UserCancel(); });
  buttons->addWidget(fCancelButton);
  layout->addLayout(buttons);
}

void TProgressWindow::SetLine(int line, const std::string& text) {
  if (line < 1 || line > 3) return;
  fLineTexts[line - 1] = QString::fromStdString(text);
  // After a cancel the lines keep saying so.
  if (!fUserCancelled) ShowLine(line - 1);
}

void TProgressWindow::SetCancelMessage(const std::string& text) {
  fCancelMessage = QString::fromStdString(text);
  if (fUserCancelled) fLines[0]->setText(fCancelMessage);
}

void TProgressWindow::SetProgress(int position, int max, bool marquee) {
  if (marquee) {
    fBar->setRange(0, 0);
    return;
  }
  fBar->setRange(0, std::max(max, 0));
  // QProgressBar ignores a value outside its range, so without the clamp 120 of 100 would leave
  // the bar at its former place; now it shows 100.
  fBar->setValue(std::clamp(position, 0, std::max(max, 0)));
}

QString TProgressWindow::LineText(int line) const {
  return line >= 1 && line <= 3 ? fLines[line - 1]->text() : QString();
}

void TProgressWindow::reject() {
  // Escape cancels the operation; the owner closes the window.
  if (fCanCancel) UserCancel();
}

void TProgressWindow::closeEvent(QCloseEvent* event) {
  // An ignored close event keeps the window open, also when the owner calls close(); it has to
  // hide or delete the window.
  event->ignore();
  if (fCanCancel) UserCancel();
}

bool TProgressWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowBlocked && OnBlocked) {
    // Paused after the event is handled: the owner may delete this window.
    auto handler = OnBlocked;
    QMetaObject::invokeMethod(this, [handler] { handler(); }, Qt::QueuedConnection);
  }
  return QDialog::event(event);
}

void TProgressWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  for (int index = 0; index < 3; ++index) {
    if (!fUserCancelled || index != 0) ShowLine(index);
  }
}

void TProgressWindow::UserCancel() {
  // Later clicks or key presses end here, so OnUserCancel runs at most once per window.
  if (fUserCancelled) return;
  fUserCancelled = true;
  fCancelButton->setEnabled(false);
  fLines[0]->setText(fCancelMessage);
  fLines[1]->clear();
  // Called last: HasUserCancelled() and the cancel message are already in place when the owner
  // reacts.
  if (OnUserCancel) OnUserCancel();
}

void TProgressWindow::ShowLine(int index) {
  QLabel* const label = fLines[index];
  // A label that has not been laid out may be narrower than its minimum; the larger value avoids
  // shortening more than needed.
  const int width = std::max(label->width(), label->minimumWidth());
  label->setText(label->fontMetrics().elidedText(fLineTexts[index], Qt::ElideMiddle, width));
}

}  // namespace qel
