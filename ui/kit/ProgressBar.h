#pragma once
// A progress bar placed in a window (the main window's status area) that
// serves as a progress display. It belongs to its window and is used on the
// GUI thread only; workers reach it through QueueToMainThread. (The bar's
// mirror on a task-bar button has no counterpart on the desktops served.)

#include <string>

#include <QtWidgets/QProgressBar>

#include "model/ProgressControl.h"

namespace qel {

class TQelProgressBar final : public QProgressBar, public virtual IQelProgressControl {
 public:
  explicit TQelProgressBar(QWidget* parent = nullptr);

  [[nodiscard]] bool IsCancellationRequested() const override { return fCancelled; }
  [[nodiscard]] std::int32_t GetMax() const override { return maximum(); }
  // The caption is the bar's tool tip.
  [[nodiscard]] std::string GetCaption() const override { return toolTip().toStdString(); }
  void SetMax(std::int32_t value) override;
  void SetCaption(const std::string& value) override { setToolTip(QString::fromStdString(value)); }
  void SetPosition(std::int32_t position) override;
  // Indeterminate: a zero-width range; off brings the total back.
  void SetMarquee(bool value) override;
  [[nodiscard]] bool GetMarquee() const override { return fMarquee; }
  // Switches an indeterminate bar to a counting one and advances it; the
  // lines are not shown.
  void StepIt(std::int32_t delta, const std::string& line1, const std::string& line2) override;
  void StepBy(std::int32_t delta) { StepIt(delta, {}, {}); }
  // Show clears a cancel and shows the bar; Close empties and hides it.
  void Show() override;
  void Close() override;
  void Cancel() override { fCancelled = true; }
  // The bar without its frame.
  void RemoveBorder();

 private:
  void PaintNow();

  bool fCancelled = false;
  bool fMarquee = false;
  // The total while the bar is indeterminate.
  int fMax = 100;
};

}  // namespace qel
