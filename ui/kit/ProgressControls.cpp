#include "ui/kit/ProgressControls.h"

#include "core/CommandLine.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/WinProgressDialog.h"

namespace qel {

std::shared_ptr<IQelProgressControl> MakeProgressControl(TProgressDialogOptions options,
                                                         const TProgressDialogStrings& strings) {
  const TQelGlobalOptions* const globalOptions = TQelGlobalOptions::Instance();
  if (IsNoGui() || (globalOptions != nullptr && globalOptions->GetNOGUI()))
    return New<TDummyProgressControl>(options, strings);
  // Without a parent the window sits over the window active when it opens:
  // displays are also made on workers, which must not ask the GUI.
  auto dialog = New<TWinProgressDialog>(nullptr, options, 1000, strings.UnitString);
  if (!strings.Caption.empty()) dialog->SetCaption(strings.Caption);
  if (!strings.UpperLine.empty()) dialog->SetTextLine1(strings.UpperLine);
  if (!strings.LowerLine.empty()) dialog->SetTextLine2(strings.LowerLine);
  if (!strings.Footer.empty()) dialog->SetTextFooter(strings.Footer);
  return dialog;
}

void InstallProgressControls() { SetProgressControlFactory(&MakeProgressControl); }

}  // namespace qel
