#include "ui/locations/MoveToDialog.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "columns/SizeFormatting.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "fileops/FileOperation.h"
#include "fileops/MetaRootOperations.h"
#include "model/RemoteStorageService.h"
#include "model/results/ItemCellText.h"
#include "options/global/GlobalOptions.h"
#include "shell/controls/PathEdit.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/Notification.h"
#include "ui/kit/SmallControls.h"
#include "ui/locations/MoveOptionsFrame.h"
#include "ui/locations/ScanTargetCards.h"
#include "ui/views/ModelDialogs.h"

namespace qel {

namespace {

constexpr int kMoveToDialogHelpContext = 575;
constexpr const char* kNoItemsToMoveHint = "No items to move";

QString DialogText(const char* pText) { return QString::fromStdString(Translate(pText)); }

// The option that remembers the destination of the operation; none for
// delete and no operation.
const char* DestinationOptionOf(TFileOperationType pType) {
  using enum TFileOperationType;
  switch (pType) {
    case MoveOperation:
    case CopyOperation: return "MovePath";
    case ZipOperation: return "ZipPath";
    case ExecOperation: return "ExecPath";
    default: return nullptr;
  }
}

std::string DefaultDestinationOf(TFileOperationType pType) {
  using enum TFileOperationType;
  if (pType == MoveOperation || pType == CopyOperation) return TMoveOptionsFrame::DefaultMovePath();
  if (pType == ZipOperation) return TMoveOptionsFrame::DefaultZipPath();
  return {};
}

// The chosen button's operation: the frame answers DeleteNoUndo for a
// delete without the recycle bin, which keeps no destination either.
TFileOperationType ChosenOperation(const TMoveOptionsFrame& pFrame) {
  for (const auto type : {TFileOperationType::MoveOperation, TFileOperationType::CopyOperation,
                          TFileOperationType::DeleteOperation, TFileOperationType::ZipOperation,
                          TFileOperationType::ExecOperation, TFileOperationType::NoOperation})
    if (pFrame.RadioButtonOf(type).isChecked()) return type;
  return TFileOperationType::NoOperation;
}

void ShowDialogError(const std::string& pMessage) {
  (void)ShowTaskDialog(TTaskDialogProperties::Error(Translate("Error"), pMessage));
}

// The roots whose prefix needs no check of the settings before a sign-in.
bool IsPlainProtocol(std::string pPrefix) {
  for (char& c : pPrefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return pPrefix == "file:" || pPrefix == "webdav:" || pPrefix == "vdisk:";
}

// What the user hears when the operation ended: a toast unless cancelled,
// the failed items in a list. Any thread: both queue their work.
void ReportOperationEnd(const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffected,
                        const THierarchicalObjects& pErrors, bool pCancelled) {
  if (IsNoGui()) return;
  if (!pCancelled) {
    const std::string text =
        FormatPlaceholders(Translate("{0} operation finished:\r\n{1} objects have been processed\r\nTotal size: {2}"),
                           std::vector<std::string>{FileOperationTypeToString(pOptions.OperationType),
                                                    std::to_string(pAffected.size()),
                                                    Format(ItemSizeFormat(), TMoveToDialog::TotalSizeOf(pAffected))});
    TQELNotification::Notify(TProductInfo::ProductName() + " ", text, false, true);
  }
  if (!pErrors.empty()) {
    const auto list = TObservableConcurrentList<PHierarchicalObject>::CreateList();
    list->AddRange(pErrors);
    TDSMDialog::ShowErrors(list, Translate("Errors detected within the last file operation:"), {});
  }
}

}  // namespace

std::int64_t TMoveToDialog::TotalSizeOf(const THierarchicalObjects& pObjects) {
  std::int64_t total = 0;
  for (const auto& object : pObjects) {
    if (!object) continue;
    const std::int64_t size = object->GetSize();
    if (size != NoValue) total += size;
  }
  return total;
}

int TMoveToDialog::ShowFileOperationDialog(const THierarchicalObjects& pObjects,
                                           TFileOperationOptions& pFileOperationOptions, TMarkState pMarkState,
                                           TOnOperationFinishedEvent pFileOperationFinished, QWidget* pParent) {
  TMoveToDialog dialog(pObjects, pParent != nullptr ? pParent : TQELFormCore::MainForm());
  dialog.Apply(pFileOperationOptions);
  dialog.SetNumberOfFiles(static_cast<int>(pObjects.size()));
  dialog.SetTotalSizeOfFiles(TotalSizeOf(pObjects));
  dialog.SetMarkState(pMarkState);
  const int result = dialog.ShowModal();
  if (result != mrCancel) dialog.AssignTo(pFileOperationOptions);
  if (result == mrOk) {
    TFileOperation::Execute(
        pObjects, pFileOperationOptions,
        [finished = std::move(pFileOperationFinished)](const TFileOperationOptions& pOptions,
                                                       const THierarchicalObjects& pAffected,
                                                       const THierarchicalObjects& pErrors, bool pCancelled) {
          ReportOperationEnd(pOptions, pAffected, pErrors, pCancelled);
          if (finished) finished(pOptions, pAffected, pErrors, pCancelled);
        });
  }
  return result;
}

TMoveToDialog::TMoveToDialog(THierarchicalObjects pObjects, QWidget* pParent)
    : TQELForm<QDialog>(pParent), fObjects(std::move(pObjects)) {
  setObjectName("MoveToDialog");
  setWindowTitle(DialogText("File Operation"));
  setProperty(kHelpContextProperty, kMoveToDialogHelpContext);
  resize(564, 752);
  CreateControls();
  fVerifySettings = [this] { return fMoveOptionsFrame->VerifyOperationSettings(); };
  RefreshTexts();
}

TMoveToDialog::~TMoveToDialog() = default;

void TMoveToDialog::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* topPanel = new QFrame(this);
  topPanel->setObjectName("TopPanel");
  topPanel->setFixedHeight(90);
  topPanel->setAutoFillBackground(true);
  QPalette topColours = topPanel->palette();
  topColours.setColor(QPalette::Window, QColor(0x25, 0x2E, 0x30));
  topPanel->setPalette(topColours);
  auto* topLayout = new QHBoxLayout(topPanel);
  auto* icon = new QLabel(topPanel);
  icon->setObjectName("ProductIcon1");
  icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  icon->setFixedSize(64, 64);
  auto* description = new QLabel(DialogText("Choose a destination and configure the options."), topPanel);
  description->setObjectName("DescriptionTextLabel");
  QFont descriptionFont = description->font();
  descriptionFont.setPointSizeF(descriptionFont.pointSizeF() + 2);
  descriptionFont.setBold(true);
  description->setFont(descriptionFont);
  description->setStyleSheet("color: white;");
  topLayout->addWidget(icon);
  topLayout->addWidget(description, 1);
  layout->addWidget(topPanel);

  fContentScrollBox = new QScrollArea(this);
  fContentScrollBox->setObjectName("ContentScrollBox");
  fContentScrollBox->setWidgetResizable(true);
  fContentScrollBox->setFrameShape(QFrame::NoFrame);
  fContentScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(fContentScrollBox);
  content->setBackgroundRole(QPalette::Base);
  content->setAutoFillBackground(true);
  auto* contentLayout = new QVBoxLayout(content);

  fDescriptionItemsLabel = new QLabel(content);
  fDescriptionItemsLabel->setObjectName("DescriptionItemsLabel");
  fDescriptionItemsLabel->hide();
  contentLayout->addWidget(fDescriptionItemsLabel);

  const auto makeRow = [content, contentLayout](const char* pName, QLabel*& pStatic, QLabel*& pValue) {
    auto* panel = new QWidget(content);
    panel->setObjectName(pName);
    auto* rowLayout = new QHBoxLayout(panel);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    pStatic = new QLabel(panel);
    pValue = new QLabel(panel);
    rowLayout->addWidget(pStatic);
    rowLayout->addWidget(pValue, 1);
    contentLayout->addWidget(panel);
    return panel;
  };
  fSizeOfFilesPanel = makeRow("SizeOfFilesPanel", fTotalSizeOfFilesStaticLabel, fTotalSizeOfFilesLabel);
  fNumberOfFilesPanel = makeRow("NumberOfFilesPanel", fNumberofFilesStaticLabel, fNumberOfFilesLabel);
  fTotalSizeOfFilesStaticLabel->setObjectName("TotalSizeOfFilesStaticLabel");
  fTotalSizeOfFilesLabel->setObjectName("TotalSizeOfFilesLabel");
  fNumberofFilesStaticLabel->setObjectName("NumberofFilesStaticLabel");
  fNumberOfFilesLabel->setObjectName("NumberOfFilesLabel");
  QFont rowFont = fNumberofFilesStaticLabel->font();
  rowFont.setPointSizeF(rowFont.pointSizeF() + 1);
  rowFont.setBold(true);
  for (QLabel* label : {fNumberofFilesStaticLabel, fNumberOfFilesLabel, fTotalSizeOfFilesStaticLabel,
                        fTotalSizeOfFilesLabel, fDescriptionItemsLabel})
    label->setFont(rowFont);
  fTotalSizeOfFilesStaticLabel->setText(DialogText("Total size of checked items:"));
  fNumberofFilesStaticLabel->setText(DialogText("Number of checked items:"));

  fMoveOptionsFrame = new TMoveOptionsFrame(content);
  fMoveOptionsFrame->setObjectName("MoveOptionsFrame");
  // Return in the destination runs the operation. The edit's completer
  // takes the key while its list shows and hands it to the edit directly,
  // past any filter: then the edit's returnPressed says so.
  QLineEdit& destination = fMoveOptionsFrame->PathEdit().Edit();
  destination.installEventFilter(this);
  QObject::connect(&destination, &QLineEdit::returnPressed, this, [this] { accept(); });
  contentLayout->addWidget(fMoveOptionsFrame);
  contentLayout->addStretch(1);
  fContentScrollBox->setWidget(content);
  layout->addWidget(fContentScrollBox, 1);

  auto* separator = new QFrame(this);
  separator->setObjectName("SeparatorPanelBottom");
  separator->setFrameShape(QFrame::HLine);
  separator->setFixedHeight(1);
  layout->addWidget(separator);

  auto* buttonPanel = new QWidget(this);
  buttonPanel->setObjectName("ButtonPanel");
  buttonPanel->setFixedHeight(40);
  auto* buttons = new QHBoxLayout(buttonPanel);
  buttons->setContentsMargins(8, 4, 8, 4);
  auto* helpButton = new QPushButton(DialogText("&Help"), buttonPanel);
  helpButton->setObjectName("HelpBtn");
  helpButton->setAutoDefault(false);
  QObject::connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(this); });
  fOKButton = new QPushButton(DialogText("Execute"), buttonPanel);
  fOKButton->setObjectName("OKButton");
  fOKButton->setDefault(true);
  QObject::connect(fOKButton, &QPushButton::clicked, this, [this] { accept(); });
  fCancelButton = new QPushButton(DialogText("Cancel"), buttonPanel);
  fCancelButton->setObjectName("CancelButton");
  fCancelButton->setAutoDefault(false);
  QObject::connect(fCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  fCloseButton = new QPushButton(DialogText("Save && Close"), buttonPanel);
  fCloseButton->setObjectName("CloseButton");
  fCloseButton->setAutoDefault(false);
  QObject::connect(fCloseButton, &QPushButton::clicked, this, [this] { done(mrAbort); });
  buttons->addWidget(helpButton);
  buttons->addStretch(1);
  buttons->addWidget(fOKButton);
  buttons->addWidget(fCancelButton);
  buttons->addWidget(fCloseButton);
  layout->addWidget(buttonPanel);
}

void TMoveToDialog::Apply(const TFileOperationOptions& pFileOperationOptions) {
  fMoveOptionsFrame->Apply(pFileOperationOptions);
  fOptionsApplied = true;
}

void TMoveToDialog::AssignTo(TFileOperationOptions& pFileOperationOptions) const {
  fMoveOptionsFrame->AssignTo(pFileOperationOptions);
}

int TMoveToDialog::ShowModal() {
  if (IsNoGui()) {
    setResult(mrOk);
    return mrOk;
  }
  return exec();
}

void TMoveToDialog::SetNumberOfFiles(int pValue) {
  fNumberOfFiles = pValue;
  fOKButton->setEnabled(pValue > 0);
  fOKButton->setToolTip(pValue > 0 ? QString() : DialogText(kNoItemsToMoveHint));
  RefreshTexts();
}

void TMoveToDialog::SetTotalSizeOfFiles(std::int64_t pValue) {
  fTotalSizeOfFiles = pValue;
  RefreshTexts();
}

void TMoveToDialog::SetMarkState(TMarkState pValue) {
  fMarkState = pValue;
  RefreshTexts();
}

void TMoveToDialog::SetDecimals(int pValue) {
  fSizeFormat.Decimals = pValue;
  RefreshTexts();
}

void TMoveToDialog::RefreshTexts() {
  fNumberOfFilesLabel->setText(
      QString::fromStdString(Format("%.0n", {static_cast<double>(fNumberOfFiles)})));
  fDescriptionItemsLabel->setText(QString::fromStdString("- " + Translate("No items have been checked.") + " -"));
  const bool none = fNumberOfFiles == 0;
  fDescriptionItemsLabel->setVisible(none);
  fNumberOfFilesPanel->setVisible(!none);
  fSizeOfFilesPanel->setVisible(!none);
  if (fMarkState == TMarkState::ms_Selected) {
    fNumberofFilesStaticLabel->setText(DialogText("Number of selected items:"));
    fTotalSizeOfFilesStaticLabel->setText(DialogText("Total size of selected items:"));
  } else if (fMarkState == TMarkState::ms_Checked) {
    fNumberofFilesStaticLabel->setText(DialogText("Number of checked items:"));
    fTotalSizeOfFilesStaticLabel->setText(DialogText("Total size of checked items:"));
  }
  fTotalSizeOfFilesLabel->setText(QString::fromStdString(Format(fSizeFormat, fTotalSizeOfFiles)));
}

void TMoveToDialog::showEvent(QShowEvent* pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  if (pEvent->spontaneous()) return;
  if (fOptionsApplied) {
    const TFileOperationType type = ChosenOperation(*fMoveOptionsFrame);
    if (const char* option = DestinationOptionOf(type)) {
      const std::string fallback = DefaultDestinationOf(type);
      TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
      fMoveOptionsFrame->SetMovePath(options != nullptr ? options->ReadString(option, fallback) : fallback);
    }
  }
  FocusChosenOperation();
}

void TMoveToDialog::FocusChosenOperation() {
  using enum TFileOperationType;
  TMoveOptionsFrame& frame = *fMoveOptionsFrame;
  if (frame.RadioButtonOf(DeleteOperation).isChecked()) {
    if (frame.RecycleCheckBox().isChecked())
      frame.RecycleCheckBox().setFocus();
    else
      frame.RadioButtonOf(DeleteOperation).setFocus();
    return;
  }
  for (const auto type : {MoveOperation, CopyOperation, ZipOperation, ExecOperation})
    if (frame.RadioButtonOf(type).isChecked()) {
      frame.RadioButtonOf(type).setFocus();
      return;
    }
}

bool TMoveToDialog::OKButtonClick() {
  const std::string destination = fMoveOptionsFrame->MovePath();
  bool verify = TURL::IsURL(destination);
  if (!verify && !fObjects.empty()) {
    for (const TRootShare& share : TMetaRootOperations::SplitByRoot(fObjects)) {
      const auto provider = Supports<IRemoteStorageServiceProvider>(share.Root);
      if (!provider) continue;
      const auto service = provider->GetRemoteStorageService();
      if (!service) continue;
      const std::string prefix =
          share.Root->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix));
      if (!IsPlainProtocol(prefix)) verify = true;
      try {
        service->Authenticate(false);
      } catch (const EOSError& error) {
        ShowDialogError(Translate("Authentication error") + ": " + error.what());
        return false;
      }
    }
  }
  if (verify && !fVerifySettings()) return false;
  if (ChosenOperation(*fMoveOptionsFrame) == TFileOperationType::ZipOperation && !destination.ends_with(".zip")) {
    TTaskDialogProperties question;
    question.DialogCaption = Translate("Invalid path");
    question.MessageTitle = Translate("Invalid destination path");
    question.MessageText =
        FormatPlaceholders(Translate("The destination path '{0}' is not a zip file path.\r\nA valid zip file path "
                                     "must end with '.zip'."),
                           destination);
    question.IconType = TQelDialogIcon::diQuestion;
    question.CommonButtons = TQelDialogButtons{TQelDialogButton::dbOk};
    (void)ShowTaskDialog(question);
    return false;
  }
  return true;
}

bool TMoveToDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == &fMoveOptionsFrame->PathEdit().Edit() && pEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(pEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return TQELForm<QDialog>::eventFilter(pWatched, pEvent);
}

void TMoveToDialog::accept() {
  if (!fOKButton->isEnabled()) return;
  if (OKButtonClick()) done(mrOk);
}

void TMoveToDialog::reject() { done(mrCancel); }

void TMoveToDialog::done(int pResult) {
  if (pResult == mrOk && fMoveOptionsFrame->DestinationPathNeeded()) {
    const std::string destination = fMoveOptionsFrame->MovePath();
    if (!TPath::IsPath(destination) && !TURL::IsURL(destination)) {
      ShowDialogError(Translate("The destination path is not valid."));
      return;
    }
  }
  if (pResult != mrCancel) StoreDestination();
  TQELForm<QDialog>::done(pResult);
}

void TMoveToDialog::StoreDestination() const {
  TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  if (options == nullptr || !fOptionsApplied) return;
  if (const char* option = DestinationOptionOf(ChosenOperation(*fMoveOptionsFrame)))
    // A password typed into a URL is not kept in the options.
    options->WriteString(option, fMoveOptionsFrame->DestinationURL().Protocol == "file"
                                     ? fMoveOptionsFrame->MovePath()
                                     : ScanTargetTextWithoutPassword(fMoveOptionsFrame->DestinationURL()));
}

}  // namespace qel
