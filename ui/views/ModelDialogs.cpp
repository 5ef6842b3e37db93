/*
 * These static functions and one dialog class put questions, item lists and error messages before
 * the user. The list calls funnel into one path: ShowErrors and ShowScanErrors choose columns and
 * message and end in ShowHierarchicalObjects, which moves to the main thread if needed, then runs
 * a TItemListDialog modally. The save dialog pair works as a round trip: AssignGlobalSettings
 * fills the properties from the options, and ExtractGlobalSettings writes the choices back under
 * the same media conditions, so a change to one half needs the matching change in the other. The
 * text helpers build their strings without showing anything.
 */
#include "ui/views/ModelDialogs.h"

#include <set>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "model/RootOperations.h"
#include "model/UserDialogs.h"
#include "model/ViewTypeListColumns.h"
#include "model/results/ViewModelProvider.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/Form.h"
#include "ui/views/VirtualTreeView.h"

#include <QtGui/QAction>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qel {

namespace {

TShellColumnId ModelDialogsColumn(const TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// Lengths count bytes, so the cut may fall inside a character. With a three-byte character at
// bytes 1999 to 2001, byte 2000 is a continuation byte, end steps back to 1999, and the character
// is dropped whole. The result is at most the limit plus the three dots.
std::string ModelDialogsShownMessage(const std::string& pText) {
  if (pText.size() <= kItemListDialogMaxMessage) return pText;
  // Cut at a character boundary of the UTF-8 text.
  std::size_t end = kItemListDialogMaxMessage;
  while (end > 0 && (static_cast<unsigned char>(pText[end]) & 0xC0) == 0x80) --end;
  return pText.substr(0, end) + "...";
}

}  // namespace

// --- the item list dialog ---

TItemListDialog::TItemListDialog(QWidget* pParent, const PResultList& pItems, IViewTypeColumnsPtr pColumns,
                                 const std::string& pMessageText, const std::string& pTitle,
                                 const TItemListActions& pActions)
    : QDialog(pParent) {
  // The title set here is read back through windowTitle() for the view model below, so the
  // fallback has to be applied first.
  setWindowTitle(QString::fromStdString(pTitle.empty() ? TProductInfo::Title() : pTitle));
  auto* const layout = new QVBoxLayout(this);
  fMessage = new QLabel(QString::fromStdString(ModelDialogsShownMessage(pMessageText)), this);
  fMessage->setWordWrap(true);
  fMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A hidden label takes no room in the layout, so without a message the list moves up to the top
  // edge.
  fMessage->setVisible(!pMessageText.empty());
  layout->addWidget(fMessage);

  fTree = new TVirtualStringTreeEx(this);
  fTree->setMinimumSize(ScaleValue(*this, kItemListDialogWidth), ScaleValue(*this, kItemListDialogHeight));
  layout->addWidget(fTree, 1);

  // The list's own view model formats and sorts the cells.
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(pItems, windowTitle().toStdString());
  fPresenter = New<TQelResultListPresenter<IHierarchicalObject>>(fTree, nullptr, viewModel, kItemListDialogPresenterId,
                                                                std::move(pColumns));
  TCommandMenuItem copy;
  copy.Caption = Translate(kModelDialogsCopy);
  // The handler holds a plain pointer to the dialog, so the menu must not be used once the dialog
  // is gone.
  copy.OnClick = [this] { CopyRows(); };
  fPresenter->SetPopupMenu({std::move(copy), TCommandMenuItem::Separator()});
  fPresenter->Update(nullptr, TUpdateLevel::ualConfigChanged);
  fPresenter->SetResultList(pItems);
  // The sorting may finish after the constructor has returned, so code that reads the rows at once
  // can still meet them in the order of pItems.
  fPresenter->SortBy(ModelDialogsColumn(TViewType::vt_DisplayPath));

  auto* const buttons = new QDialogButtonBox(this);
  // Caption and enabled state are taken over once; later changes of the action do not reach its
  // button. The action is the receiver of the connection, so Qt drops the connection if the action
  // is destroyed first. The ActionRole keeps the dialog open after a click.
  for (QAction* const action : pActions) {
    if (action == nullptr) continue;
    auto* const button = buttons->addButton(action->text(), QDialogButtonBox::ActionRole);
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
  }
  // The AcceptRole makes the box emit accepted, which ends the dialog with the result Accepted. As
  // the default button it also answers Enter.
  auto* const close = buttons->addButton(QString::fromStdString(Translate(kModelDialogsClose)),
                                         QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// The tree is a child widget, deleted only by the base class destructor after this body. Disposing
// of the presenter here therefore happens while its tree still exists.
TItemListDialog::~TItemListDialog() {
  if (fPresenter) fPresenter->Dispose();
}

std::string TItemListDialog::RowsAsText() const {
  std::string text;
  const IColumnSetHeader& header = fTree->Header();
  for (PVirtualNode node = fTree->GetFirst(); node != nullptr; node = fTree->GetNext(node)) {
    // A flag of its own, since an empty text cannot tell whether a cell was written: an empty path
    // with the error "Not found" must still give a tab before the error, or the columns would
    // shift.
    bool first = true;
    for (int column = 0; column < header.ColumnCount(); ++column) {
      if (!header.Visible(column)) continue;
      std::string cell;
      fPresenter->GetNodeText(node, column, TSizeFormat{}, cell);
      if (!first) text += '\t';
      text += cell;
      first = false;
    }
    text += '\n';
  }
  return text;
}

void TItemListDialog::CopyRows() const {
  // Without a clipboard service the command does nothing.
  if (const auto clipboard = GetClipboardAccess()) clipboard->SetText(RowsAsText());
}

// --- the export's save dialog ---

namespace {

// The media whose export may be opened after saving.
bool SaveDialogOffersOpen(const TMediaTypes pMediaTypes) {
  // One of these media is enough: Excel together with XML offers the box, XML alone does not.
  for (const TMediaType medium :
       {TMediaType::cmExcel, TMediaType::cmText, TMediaType::cmHTML, TMediaType::cmCSV, TMediaType::cmPDF})
    if (pMediaTypes.Contains(medium)) return true;
  return false;
}

}  // namespace

// The general title, file name and Open box come first, then single media override them. Sets are
// compared as a whole, so Excel together with CSV counts as several media and gets no first check
// box.
TQelSaveDialogProperties TDSMDialog::AssignGlobalSettings(const TMediaTypes pMediaTypes,
                                                          const TQELDiskSpaceGlobalOptions& pOptions,
                                                          const TExportCheckSettings& pMedia) {
  TQelSaveDialogProperties properties;
  properties.Title = TProductInfo::Title() + " " + Translate(kSaveDialogExport);
  properties.FileName = properties.Title;
  if (SaveDialogOffersOpen(pMediaTypes)) {
    properties.CheckBoxCaption2 = Translate(kSaveDialogOpenAfterSaving);
    properties.CheckState2 = pOptions.GetOpenSavedFiles();
  }
  if (pMediaTypes == TMediaTypes{TMediaType::cmExcel}) {
    // FileName already holds the general title at this point. Without a configured Excel file it
    // keeps that one, not the Excel title set on the next line.
    if (!pOptions.GetDefaultExcelExportFileW().empty()) properties.FileName = pOptions.GetDefaultExcelExportFileW();
    properties.Title = TProductInfo::Title() + " - Excel " + Translate(kSaveDialogExport);
    properties.CheckBoxCaption1 = Translate(kSaveDialogExpandableExcel);
    properties.CheckState1 = pMedia.ExcelExpandableReport;
  } else if (pMediaTypes == TMediaTypes{TMediaType::cmHTML}) {
    properties.CheckBoxCaption1 = Translate(kSaveDialogExpandedOnly);
    properties.CheckState1 = pMedia.HtmlIncludeExpandedOnly;
  }
  // The call fills FileFilters through its reference argument and returns the preselected type, so
  // it must run before the Contains test. A last report type that is not among the filters leaves
  // the returned type in place.
  properties.FileFilterSelected = MediaTypesToFileTypes(pMediaTypes, properties.FileFilters);
  if (properties.FileFilters.Contains(pOptions.GetLastReportType()))
    properties.FileFilterSelected = pOptions.GetLastReportType();
  return properties;
}

// A check box state is written back only where AssignGlobalSettings offered the box. Without these
// conditions, an export that shows no box would overwrite the stored setting with an unused state.
void TDSMDialog::ExtractGlobalSettings(const TQelSaveDialogProperties& pDialogProperties, const TMediaTypes pMediaTypes,
                                       TQELDiskSpaceGlobalOptions& pOptions, TExportCheckSettings& pMedia) {
  if (pMediaTypes == TMediaTypes{TMediaType::cmExcel}) pMedia.ExcelExpandableReport = pDialogProperties.CheckState1;
  if (pMediaTypes == TMediaTypes{TMediaType::cmHTML}) pMedia.HtmlIncludeExpandedOnly = pDialogProperties.CheckState1;
  if (SaveDialogOffersOpen(pMediaTypes)) pOptions.SetOpenSavedFiles(pDialogProperties.CheckState2);
  pOptions.SetLastReportType(pDialogProperties.FileFilterSelected);
}

// --- the confirmations ---

bool TDSMDialog::ShowDeleteConfirmation(const THierarchicalObjects& pSource, const bool pNoUndo) {
  // The qualification is needed: inside the class the bare name finds this member, which would
  // call itself without end.
  return qel::ShowDeleteConfirmation(pSource, pNoUndo);
}

// The first root that cannot delete to the bin brings up the question, and its answer stands for
// all items, so several such roots still ask once. Every answer but Yes, including closing the
// window, returns false.
bool TDSMDialog::ShowForceDeleteConfirmation(const TItemsByRoot& pSource) {
  if (IsNoGui()) return true;
  for (const auto& [root, items] : pSource) {
    (void)items;
    const auto operations = ResolveRootOperations(root);
    // A root for which no operations are found is passed over and raises no question.
    if (!operations || operations->SupportsCommand(TShellCommand(TShellAction::saDelete), nullptr)) continue;
    const std::string text = Translate(kModelDialogsNoRecycleBin) + "\n" + Translate(kModelDialogsRemoveFromDisk);
    return TDialog::Show(Translate(kModelDialogsConfirmDelete), text, TQelDialogType::dtConfirmation,
                         {TQelDialogButton::dbCancel, TQelDialogButton::dbYes},
                         TQelDialogResult::drOk) == TQelDialogResult::drYes;
  }
  return true;
}

bool TDSMDialog::WarnForSystemFolders(const THierarchicalObjects& pObjects, const TFileOperationType pOperation) {
  return qel::WarnForSystemFolders(pObjects, pOperation);
}

// --- the lists ---

void TDSMDialog::ShowErrors(const PResultList& pScanErrors) { ShowScanErrors(pScanErrors, {}); }

// A null list becomes an empty copy, so the dialog still opens with its message and no rows.
void TDSMDialog::ShowScanErrors(const PResultList& pScanErrors, const std::string& pMessageText) {
  const auto copy = TObservableConcurrentList<PHierarchicalObject>::CreateList();
  if (pScanErrors) copy->AddRange(pScanErrors->ToArray());
  ShowErrors(copy, pMessageText.empty() ? Translate(kModelDialogsScanErrors) : pMessageText, {}, {});
}

void TDSMDialog::ShowErrors(const PResultList& pPathErrors, const std::string& pMessageText,
                            const std::string& pTitle, const TItemListActions& pActions) {
  const auto columns = New<TViewTypeListColumns>(
      TMetaDataArray{ModelDialogsColumn(TViewType::vt_DisplayPath), ModelDialogsColumn(TViewType::vt_Error)});
  ShowHierarchicalObjects(pPathErrors, columns, pMessageText, pTitle, pActions);
}

void TDSMDialog::ShowHierarchicalObjects(const PResultList& pItems, IViewTypeColumnsPtr pColumns,
                                         const std::string& pMessageText, const std::string& pTitle,
                                         const TItemListActions& pActions) {
  // The queued call runs this function again, now on the main thread, and stays inside exec()
  // until the dialog closes, so the roots are held for the whole time it is open. The set keeps
  // each root once, however many items share it. The actions are captured as plain pointers: the
  // caller must keep them alive until then.
  if (!IsMainThread()) {
    // Items refer to their roots without keeping them: hold them until shown.
    std::set<std::shared_ptr<IHierarchicalRoot>> roots;
    if (pItems)
      for (const auto& item : pItems->ToArray())
        if (item)
          if (auto root = item->GetRoot()) roots.insert(std::move(root));
    QueueToMainThread([pItems, pColumns = std::move(pColumns), pMessageText, pTitle, pActions,
                       roots = std::move(roots)]() mutable {
      ShowHierarchicalObjects(pItems, std::move(pColumns), pMessageText, pTitle, pActions);
      roots.clear();
    });
    return;
  }
  if (IsNoGui()) return;
  TItemListDialog dialog(TQELFormCore::MainForm(), pItems, std::move(pColumns), pMessageText, pTitle, pActions);
  dialog.exec();
}

// --- messages ---

std::string TDSMDialog::PathsCommaText(const std::vector<std::string>& pPaths) {
  // An empty path is written as two quotes. That keeps it as an entry and also keeps the separator
  // right, because text is no longer empty afterwards: an empty path followed by /a gives "",/a.
  std::string text;
  for (const std::string& path : pPaths) {
    if (!text.empty()) text += ',';
    const bool quote = path.empty() || path.find_first_of(" ,\"\t") != std::string::npos;
    if (!quote) {
      text += path;
      continue;
    }
    text += '"';
    for (const char c : path) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

TQelDialogResult TDSMDialog::ShowPathsNotFoundError(const std::vector<std::string>& pPaths) {
  if (pPaths.empty()) return TQelDialogResult::drNone;
  return TDialog::ShowError(PathsCommaText(pPaths),
                            Translate(kModelDialogsPathsSkipped) + "\n" + Translate(kModelDialogsFurtherInformation),
                            TQelDialogType::dtWarning, {TQelDialogButton::dbOk}, TQelDialogResult::drClose,
                            kModelDialogsPathsArticle);
}

std::string TDSMDialog::ErrorMessageText(const std::string& pMessage, const std::string& pPath) {
  if (pPath.empty()) return pMessage;
  // The trailing delimiter is removed because messages often name a folder without it: the path
  // /data/x/ is looked up as /data/x. If nothing is left after that, there is nothing to look up
  // and the prefix is added.
  const std::string bare = TPath::ExcludeTrailingPathDelimiter(pPath);
  if (!bare.empty() && FindTextUpper(pMessage, bare) != std::string::npos) return pMessage;
  return Translate(kModelDialogsPath) + " \"" + pPath + "\": " + pMessage;
}

TQelDialogResult TDSMDialog::ShowErrorMessage(const std::string& pMessage, const std::string& pPath,
                                              const TQelDialogButtons pDialogButtons) {
  return TDialog::ShowError(ErrorMessageText(pMessage, pPath), TQelDialogType::dtError, pDialogButtons,
                            TQelDialogResult::drClose);
}

}  // namespace qel
