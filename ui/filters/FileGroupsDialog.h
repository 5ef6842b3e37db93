#pragma once
// The modal dialog "Edit File Types": the file-group editor over a copy of
// the options' file-type groups, which OK writes back (and then tells the
// owner through the update handler). GUI thread only.

#include <functional>
#include <memory>

#include <QtWidgets/QDialog>

#include "product/Options.h"
#include "ui/kit/Form.h"

namespace qel {

class TDialogButtonPanel;
class TFileGroupsEditFrame;

class TFileGroupsOptionForm final : public TQELForm<QDialog> {
 public:
  TFileGroupsOptionForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions, std::function<void()> pDoUpdate,
                        QWidget* pParent = nullptr);

  [[nodiscard]] TFileGroupsEditFrame& FileGroupsEditFrame() const noexcept { return *fFrame; }
  [[nodiscard]] TDialogButtonPanel& Buttons() const noexcept { return *fButtons; }

  // The options' groups become copies of the edited ones; then the update handler runs.
  void OkBtnClick();

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::function<void()> fDoUpdate;
  TFileGroupsEditFrame* fFrame;
  TDialogButtonPanel* fButtons;
};

}  // namespace qel
