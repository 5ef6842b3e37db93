#pragma once
// The base of the kit's pop-ups: a frameless tool window that closes itself
// as soon as the focus is neither in it nor in one of its focusable controls
// outside (its edit, say) and the mouse is not over one of its trigger
// controls (the button that opened it), when the application loses the
// focus, and on Escape with a cancel result. It keeps no placement: the code
// that opens it positions it.

#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QPointer>

#include "core/EnumTexts.h"
#include "ui/kit/Form.h"

namespace qel {

// How a pop-up ended.
QEL_ENUM(TPopupResult, mrNone, mrOk, mrCancel);

class TQelAutoHideForm : public TQELForm<QWidget> {
 public:
  explicit TQelAutoHideForm(QWidget* pParent = nullptr);
  ~TQelAutoHideForm() override;

  // Controls that open the pop-up; while the mouse is over one it stays open.
  [[nodiscard]] std::vector<QPointer<QWidget>>& TriggerControls() noexcept { return fTriggerControls; }
  // Controls outside the pop-up that may hold the focus while it is open.
  [[nodiscard]] std::vector<QPointer<QWidget>>& FocussableControls() noexcept { return fFocussableControls; }
  // The form the pop-up belongs to: as set, else its parent's window when
  // that is a program form.
  [[nodiscard]] QWidget* ContainingForm();
  void SetContainingForm(QWidget* form) { fContainingForm = form; }

  [[nodiscard]] bool DropShadow() const noexcept { return fDropShadow; }
  void SetDropShadow(bool value);
  // Above 0: the contents keep that margin and a one-pixel frame is drawn.
  [[nodiscard]] int BorderWidth() const noexcept { return fBorderWidth; }
  void SetBorderWidth(int value);

  [[nodiscard]] TPopupResult ModalResult() const noexcept { return fModalResult; }
  void SetModalResult(TPopupResult value) noexcept { fModalResult = value; }

  // Pop-ups open where their owner puts them.
  void AdjustPosition() override {}
  // The application lost the focus: closes. Descendants may stay open.
  virtual void FocusLost();
  // The focused control is the pop-up, inside it, or one of its focusable
  // controls.
  [[nodiscard]] virtual bool OwnsFocus() const;
  // Closes the pop-up when it is shown, does not own the focus and the mouse
  // is not over a trigger control.
  void CloseWhenFocusLeft();

 protected:
  // Where the mouse is, in global coordinates.
  [[nodiscard]] virtual QPoint CursorPosition() const;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] bool MouseOverTrigger() const;

  std::vector<QPointer<QWidget>> fTriggerControls;
  std::vector<QPointer<QWidget>> fFocussableControls;
  QPointer<QWidget> fContainingForm;
  bool fDropShadow = true;
  int fBorderWidth = 0;
  TPopupResult fModalResult = TPopupResult::mrNone;
  QMetaObject::Connection fFocusConnection;
  QMetaObject::Connection fStateConnection;
};

}  // namespace qel
