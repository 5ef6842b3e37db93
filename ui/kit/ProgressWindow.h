#pragma once
// The window of a progress display: a caption, two text lines, a footer, a
// bar (indeterminate while the total is unknown) and a Cancel button. It only
// shows what it is told and reports a cancel by the user; the display that
// owns it decides when it opens and what it says.

#include <functional>
#include <string>

#include <QtWidgets/QDialog>

#include "model/ProgressControl.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qel {

class TProgressWindow final : public QDialog {
 public:
  // pdoModal makes the window block the application's other windows;
  // pdoNoCancel leaves out the Cancel button, pdoNoProgressBar the bar.
  TProgressWindow(QWidget* parent, TProgressDialogOptions flags);

  // Lines 1 and 2 and the footer (3); long texts are shortened in the middle
  // so that the end of a path stays visible.
  void SetLine(int line, const std::string& text);
  // What the lines say once the user cancelled.
  void SetCancelMessage(const std::string& text);
  // A zero-width range shows an indeterminate bar.
  void SetProgress(int position, int max, bool marquee);
  [[nodiscard]] bool HasUserCancelled() const noexcept { return fUserCancelled; }

  // Runs when the user cancels (the button, Escape or the window's close box).
  std::function<void()> OnUserCancel;
  // Runs when another modal window starts and blocks this one.
  std::function<void()> OnBlocked;

  // The parts, for tests.
  [[nodiscard]] QPushButton* CancelButton() const noexcept { return fCancelButton; }
  [[nodiscard]] QProgressBar* Bar() const noexcept { return fBar; }
  [[nodiscard]] QString LineText(int line) const;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UserCancel();
  void ShowLine(int line);

  const bool fCanCancel;
  QLabel* fLines[3] = {};
  QString fLineTexts[3];
  QProgressBar* fBar = nullptr;
  QPushButton* fCancelButton = nullptr;
  QString fCancelMessage;
  bool fUserCancelled = false;
};

}  // namespace qel
