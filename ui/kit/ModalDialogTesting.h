#pragma once
// Drives a modal dialog in a widget test: the step runs on the dialog as
// soon as it is shown (on the GUI thread) and must close it.

#include <functional>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

namespace qel::testing {

inline void OnModalDialog(std::function<void(QDialog&)> step) {
  auto* const timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(*dialog);
  });
  timer->start();
}

}  // namespace qel::testing
