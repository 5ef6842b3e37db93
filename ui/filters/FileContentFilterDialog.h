#pragma once
// The dialog that edits the extensions a content search reads (the options'
// FileContentExtensions: each pattern with a check mark, checked =
// searched). Every typed or loaded entry passes the extension rule. Each
// showing reloads the list from the options; only OK writes it back.
// GUI thread only.

#include <memory>

#include <QtWidgets/QDialog>

#include "product/Options.h"
#include "ui/kit/Form.h"

class QLabel;

namespace qel {

class TDialogButtonPanel;
class TQelPatternManager;

class TFileContentFilterForm final : public TQELForm<QDialog> {
 public:
  explicit TFileContentFilterForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions, QWidget* pParent = nullptr);

  [[nodiscard]] TQelPatternManager& PatternManager() const noexcept { return *fPatternManager; }
  [[nodiscard]] TDialogButtonPanel& Buttons() const noexcept { return *fButtons; }

  // OK: the list, in its order and with its check marks, replaces the options' list.
  void OkBtnClick();
  // After the user agrees, the list holds the default extensions, all checked.
  void DefaultFileContentIncludesButtonClick();

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  TQelPatternManager* fPatternManager;
  TDialogButtonPanel* fButtons;
};

}  // namespace qel
