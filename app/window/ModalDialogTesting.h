#pragma once
// Test support: answers every modal dialog that opens while it runs, as a
// user would, and counts them. An input dialog (the kit's one-line query or
// Qt's) gets the given text and is accepted (none given: cancelled); any
// other dialog is cancelled, any other modal window closed. Main thread
// only; only tests include it.

#include <utility>

#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>

namespace qel::testing {

class TModalDialogCloser {
 public:
  explicit TModalDialogCloser(QString pInputText = {}) : fInputText(std::move(pInputText)) {
    QObject::connect(&fTimer, &QTimer::timeout, [this] { AnswerModal(); });
    fTimer.start(30);
  }
  TModalDialogCloser(const TModalDialogCloser&) = delete;
  TModalDialogCloser& operator=(const TModalDialogCloser&) = delete;

  void Stop() { fTimer.stop(); }
  [[nodiscard]] int Count() const noexcept { return fCount; }

 private:
  void AnswerModal() {
    QWidget* const modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    ++fCount;
    auto* const query = modal->findChild<QLineEdit*>(QStringLiteral("ValueEdit"));
    if (auto* input = qobject_cast<QInputDialog*>(modal); input != nullptr && !fInputText.isEmpty()) {
      input->setTextValue(fInputText);
      input->accept();
    } else if (auto* form = qobject_cast<QDialog*>(modal); form && query && !fInputText.isEmpty()) {
      query->setText(fInputText);
      form->accept();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  const QString fInputText;
  QTimer fTimer;
  int fCount = 0;
};

}  // namespace qel::testing
