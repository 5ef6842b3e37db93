/*
 * Lets the user edit which extensions a content search reads, in a list that is filled from the
 * options on showing. OK builds a new dictionary from the list and hands it to the options. Reset
 * changes only the list, so Cancel drops it like any other edit. The options object must exist, as
 * it is used without a null test.
 */
#include "ui/filters/FileContentFilterDialog.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/text/StringUtils.h"
#include "ui/filters/DialogButtonPanel.h"
#include "ui/filters/ExtensionPattern.h"
#include "ui/filters/PatternManager.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Dialogs.h"

namespace qel {

namespace {
QString ContentFilterText(const char* text) { return QString::fromStdString(Translate(text)); }
}  // namespace

TFileContentFilterForm::TFileContentFilterForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                                               QWidget* const pParent)
    : TQELForm<QDialog>(pParent), fOptions(std::move(pOptions)) {
  setObjectName("FileContentFilterForm");
  setWindowTitle(ContentFilterText("Edit File Extensions For Content Search"));
  SetPosition(TFormPosition::poMainFormCenter);
  auto* const description = new QLabel(
      ContentFilterText("When searching for file content, only files with the following file extensions  are "
                        "searched, as long as no explicit file type is specified in the search."),
      this);
  description->setObjectName("DescriptionPanel");
  description->setWordWrap(true);
  auto* const groupBox = new QGroupBox(ContentFilterText("File extensions"), this);
  groupBox->setObjectName("FileContentFilterGroupBox");
  fPatternManager = new TQelPatternManager(groupBox);
  fPatternManager->setObjectName("FileContentIncludesPatternManager");
  fPatternManager->SetAutoFormatForPaths(true);
  fPatternManager->SetSorted(true);
  fPatternManager->SetShowCheckBoxes(true);
  fPatternManager->SetAllowEdit(true);
  // The rule can rewrite the text or reject it, so typing "txt" adds "*.txt". It is set here in
  // the constructor and is therefore in place before showEvent() first fills the list.
  fPatternManager->OnBeforeInsertNewPattern = ApplyExtensionRule;
  fPatternManager->SetAddButtonCaption(ContentFilterText("&Add File Extension"));
  auto* const groupLayout = new QVBoxLayout(groupBox);
  groupLayout->addWidget(fPatternManager);
  // The left caption must not be empty: LeftBtn() would then be nullptr, and the connect below
  // relies on the button.
  fButtons = new TDialogButtonPanel(
      *this, *this, ContentFilterText("Reset to &default"),
      ContentFilterText("Reset included files for file content search to default settings."));
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(groupBox, 1);
  layout->addWidget(fButtons);
  resize(ScaleValue(*this, 520), ScaleValue(*this, 420));
  // The panel wires Cancel and Help itself but leaves OK to the dialog.
  connect(&fButtons->OkBtn(), &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(fButtons->LeftBtn(), &QPushButton::clicked, this, [this] { DefaultFileContentIncludesButtonClick(); });
}

void TFileContentFilterForm::showEvent(QShowEvent* const pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  // Clearing first drops what an earlier, cancelled showing left behind. If the options hold no
  // dictionary, the list stays empty.
  fPatternManager->Clear();
  if (const auto& extensions = fOptions->GetFileContentExtensions())
    for (const auto& [pattern, checked] : extensions->Items()) fPatternManager->AddString(pattern, checked);
}

void TFileContentFilterForm::OkBtnClick() {
  // Starting from an empty dictionary makes entries that were removed from the list disappear from
  // the options too. Unchecked entries are written along with their mark, not left out.
  auto extensions = New<tolvane::TCheckableItemsDictionary>();
  for (int index = 0; index < fPatternManager->Count(); ++index)
    extensions->AddOrSetValue(fPatternManager->Items(index), fPatternManager->Checked(index));
  fOptions->SetFileContentExtensions(std::move(extensions));
  // Closes only after the options are set, so code that waits in exec() finds the new list.
  accept();
}

void TFileContentFilterForm::DefaultFileContentIncludesButtonClick() {
  // Only drCancel stops the reset; another result goes on.
  if (TDialog::Show(Translate("Reset file extensions for file content search?"),
                    Translate("All file extensions will be reset to their defaults."), TQelDialogType::dtWarning,
                    {TQelDialogButton::dbOk, TQelDialogButton::dbCancel},
                    TQelDialogResult::drOk) == TQelDialogResult::drCancel)
    return;
  // The list is emptied, not merged, so the user's own entries go as well.
  fPatternManager->Clear();
  for (const std::string& pattern : SplitAndTrim(tolvane::kDefaultFileContentExtensions, ";", true))
    fPatternManager->AddString(pattern, true);
}

}  // namespace qel
