#pragma once
// The dialog that shows an error report: send it to the maker, look at it
// (Ctrl+C copies it), and continue, restart or close the program.

#include <QtWidgets/QDialog>

#include "app/crash/CrashReporter.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qel {

class TCrashReportDialog final : public QDialog {
 public:
  explicit TCrashReportDialog(const TCrashReportView& view, QWidget* parent = nullptr);

  [[nodiscard]] TCrashAction Action() const noexcept { return fAction; }
  [[nodiscard]] QPushButton* SendButton() const noexcept { return fSend; }
  [[nodiscard]] QPushButton* ShowButton() const noexcept { return fShow; }
  [[nodiscard]] QLabel* MessageLabel() const noexcept { return fMessage; }

 private:
  void Send();
  void ShowReport();
  void Choose(TCrashAction action);

  std::string fReport;
  TCrashAction fAction = TCrashAction::Continue;
  QLabel* fMessage = nullptr;
  QLabel* fStatus = nullptr;
  QPlainTextEdit* fText = nullptr;
  QPushButton* fSend = nullptr;
  QPushButton* fShow = nullptr;
};

// Shows the dialog modally; the choice. Main thread.
[[nodiscard]] TCrashAction ShowCrashReportDialog(const TCrashReportView& view);

// The box of an error for want of memory: Abort starts the program again,
// Ignore (true) asks for no further box, Retry goes on.
[[nodiscard]] bool AskAboutOutOfMemory(const std::string& text);

}  // namespace qel
