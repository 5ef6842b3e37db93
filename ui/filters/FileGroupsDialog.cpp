/*
 * Hosts the file-group editor frame: showing the dialog loads the options' groups into it, and OK
 * writes the edited groups back. The button panel supplies Cancel and Help, and its left button
 * triggers the frame's own reset action. The options and their file types are used without a null
 * test, so both must exist.
 */
#include "ui/filters/FileGroupsDialog.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "ui/filters/DialogButtonPanel.h"
#include "ui/filters/FileGroupsEditFrame.h"
#include "ui/filters/PatternManager.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {
QString FileGroupsText(const char* text) { return QString::fromStdString(Translate(text)); }
}  // namespace

TFileGroupsOptionForm::TFileGroupsOptionForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                                             std::function<void()> pDoUpdate, QWidget* const pParent)
    : TQELForm<QDialog>(pParent), fOptions(std::move(pOptions)), fDoUpdate(std::move(pDoUpdate)) {
  setObjectName("FileGroupsOptionForm");
  setWindowTitle(FileGroupsText("Edit File Types"));
  SetPosition(TFormPosition::poMainFormCenter);
  fFrame = new TFileGroupsEditFrame(this);
  fFrame->SetDefaultFileTypeGroups(New<TVZFileTypes>());
  fFrame->ExtensionsPatternManager().SetAddButtonCaption(FileGroupsText("&Add File Extension"));
  fButtons = new TDialogButtonPanel(*this, *this, FileGroupsText("Reset to &default"),
                                    FileGroupsText("Reset file groups to default settings."));
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(fFrame, 1);
  layout->addWidget(fButtons);
  resize(ScaleValue(*this, 760), ScaleValue(*this, 440));
  connect(&fButtons->OkBtn(), &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(fButtons->LeftBtn(), &QPushButton::clicked, &fFrame->ResetToDefaultAction(), &QAction::trigger);
  // While a caption is edited in place, Enter and Escape end the editing,
  // not the dialog.
  fFrame->OnStartEditNode = [this] {
    // Qt presses the default button on Enter and can promote an auto-default one, so OK must be
    // neither during the editing.
    fButtons->OkBtn().setDefault(false);
    fButtons->OkBtn().setAutoDefault(false);
  };
  // Only the default mark has to come back, as the panel creates OK with auto-default off.
  fFrame->OnEndEditNode = [this] { fButtons->OkBtn().setDefault(true); };
}

void TFileGroupsOptionForm::showEvent(QShowEvent* const pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  fFrame->Assign(fOptions->GetFileTypes().get());
}

void TFileGroupsOptionForm::OkBtnClick() {
  // The groups go into the options' existing file types object, which is not replaced.
  fOptions->GetFileTypes()->AssignGroups(fFrame->FileTypeGroups().get());
  // Runs after the write, so the handler can read the new groups, and before accept(), while the
  // dialog is still open.
  if (fDoUpdate) fDoUpdate();
  accept();
}

}  // namespace qel
