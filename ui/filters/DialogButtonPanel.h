#pragma once
// The button row at the bottom of the filter dialogs: an optional button at
// the left ("Reset to default"), then OK (default, accepts), Cancel
// (rejects) and Help (the form's help topic). GUI thread only.

#include <QtWidgets/QWidget>

class QDialog;
class QPushButton;

namespace qel {

class TQELFormCore;

class TDialogButtonPanel : public QWidget {
 public:
  // pLeftCaption empty: no left button.
  TDialogButtonPanel(QDialog& pDialog, TQELFormCore& pForm, const QString& pLeftCaption, const QString& pLeftHint);

  [[nodiscard]] QPushButton& OkBtn() const noexcept { return *fOkBtn; }
  [[nodiscard]] QPushButton& CancelBtn() const noexcept { return *fCancelBtn; }
  [[nodiscard]] QPushButton& HelpBtn() const noexcept { return *fHelpBtn; }
  // nullptr without a left button.
  [[nodiscard]] QPushButton* LeftBtn() const noexcept { return fLeftBtn; }

 private:
  QPushButton* fLeftBtn = nullptr;
  QPushButton* fOkBtn;
  QPushButton* fCancelBtn;
  QPushButton* fHelpBtn;
};

}  // namespace qel
