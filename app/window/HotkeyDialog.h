#pragma once
// The small dialog in which the user picks the global hotkey: a double press
// of Ctrl, or a key combination typed into the kit's hotkey edit. While it is
// open the hotkey is unregistered, so that typing a new one does not fire the
// old; closing it in any way registers what the option then holds.
//
//   THotkeyDialog dialog(hotkeyEvent, options, mainWindow);
//   dialog.exec();

#include <memory>

#include <QtWidgets/QDialog>

#include "app/window/HotkeyEvent.h"
#include "product/Options.h"
#include "ui/kit/Form.h"
#include "ui/kit/SmallControls.h"

class QPushButton;
class QRadioButton;

namespace qel {

class THotkeyDialog final : public TQELForm<QDialog> {
 public:
  THotkeyDialog(IQelHotkeyEvent& pHotkeyEvent, std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                QWidget* pParent = nullptr);

  [[nodiscard]] QRadioButton& CtrlRadioButton() const { return *fCtrlRadioBtn; }
  [[nodiscard]] QRadioButton& HotkeyRadioButton() const { return *fHotkeyRadioBtn; }
  [[nodiscard]] TQelHotKey& HotkeyEdit() const { return *fHotkeyEdit; }
  [[nodiscard]] QPushButton& ApplyButton() const { return *fOKButton; }

  // "Apply": the option becomes the edited combination, or double Ctrl. An
  // empty edit, or a key that cannot be a hotkey, leaves the option as it was.
  void Apply();

  void done(int pResult) override;

 protected:
  void showEvent(QShowEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  IQelHotkeyEvent& fHotkeyEvent;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  QRadioButton* fCtrlRadioBtn;
  QRadioButton* fHotkeyRadioBtn;
  TQelHotKey* fHotkeyEdit;
  QPushButton* fOKButton;
};

}  // namespace qel
