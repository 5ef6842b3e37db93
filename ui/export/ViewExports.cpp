/*
 * Turns a user's export or print command into export settings and a job. The entry points work out
 * the target, from a save dialog or, without a GUI, from the remembered folder and type, then
 * collect the presenters and the view state that controls the walk. Files go to
 * PerformExportAsync, mail and printing to a worker pool item, and the preview runs on the calling
 * thread. Choices are shared through the global options and the settings of each medium, so the
 * dialogs have to finish before the export settings are read from there.
 */
#include "ui/export/ViewExports.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/WorkerPool.h"
#include "export/ExportOptionsAccess.h"
#include "export/ExportRuns.h"
#include "model/FileFilters.h"
#include "model/ViewStateProvider.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/MailSettings.h"
#include "ui/export/ExportFileNames.h"
#include "ui/export/ExportPresenterInterfaces.h"
#include "ui/export/PrintPreviewExport.h"
#include "ui/export/PrinterExport.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/PrinterHelper.h"
#include "ui/views/ExportSearch.h"
#include "ui/views/ModelDialogs.h"

namespace qel {

namespace {

// Offered by the dialog of a single view. \"All files\" is a member too, so a type checked against
// this set may still name no format to write.
const TFileFilters kExportFileFilters{TFileFilter::ffAllFiles, TFileFilter::ffText, TFileFilter::ffHtml,
                                     TFileFilter::ffCsv,      TFileFilter::ffPdf,  TFileFilter::ffExcelSave};
// Stands in for an empty set in the folder export. The single view export does not use it: there
// an empty set means the last used type.
const TMediaTypes kDefaultMediaTypes{TMediaType::cmExcel, TMediaType::cmText, TMediaType::cmHTML, TMediaType::cmCSV,
                                     TMediaType::cmPDF};
// The charts and lists of extensions and users: exported after the tree and
// the lists, in this order.
const TPresenterIDs kSecondaryPresenters{
    presenter_ids::ExtensionsBarChart, presenter_ids::ExtensionsMap, presenter_ids::ExtensionsPieChart,
    presenter_ids::ExtensionsList,     presenter_ids::UsersBarChart, presenter_ids::UsersMap,
    presenter_ids::UsersPieChart,      presenter_ids::UsersList};

// A work item the pool does not cut off at exit.
class TEntryPointWorkItem final : public TAsyncProcedure, public virtual INonInterruptable {
 public:
  using TAsyncProcedure::TAsyncProcedure;
};

// The result is empty when the presenter has no view state, so a caller that looks for a usable
// one has to test it.
TQueryablePresenter ViewStateOf(const std::shared_ptr<IInterface>& pPresenter) {
  return Supports<IViewStateProvider<IMetaDataFormatter>>(pPresenter);
}

// The view state of the main tree, the one that decides which items a folder export walks.
TQueryablePresenter ScantreeViewState(TExportPresenterManager& pPresenterManager) {
  // Without a main tree the result is null, and the settings built from it carry no queryable
  // presenter.
  TExportPresenter scantree;
  if (!pPresenterManager.TryGetPresenter(presenter_ids::Scantree, scantree)) return nullptr;
  return ViewStateOf(scantree);
}

template <class I>
std::vector<TExportPresenter> Supporting(TExportPresenterManager& pPresenterManager, const TPresenterIDs& pIDs) {
  // Looks only among the given IDs and asks for presenters of interface I; GetPresentersSorted
  // calls this once per kind to build its order.
  return pPresenterManager.GetPresentersSupporting({SupportsPresenterInterface<I, IHierarchicalObject>()}, false,
                                                   pIDs);
}

void Append(std::vector<TExportPresenter>& pTo, const std::vector<TExportPresenter>& pFrom) {
  pTo.insert(pTo.end(), pFrom.begin(), pFrom.end());
}

std::string FolderPath(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  return pFolder ? pFolder->GetFullPath() : std::string();
}

std::string TitleOf(const TExportPresenter& pPresenter) {
  const auto titled = Supports<IHasTitle>(pPresenter);
  return titled ? titled->GetTitle() : std::string();
}

// The name in the last export folder; the current folder without one.
std::string InExportFolder(const std::string& pBareName) {
  // The options can be missing, which counts as having no remembered folder. With the folder
  // \"/out\", the name \"a.txt\" becomes \"/out/a.txt\"; otherwise it stays \"a.txt\".
  const auto* options = ExportProgramOptions();
  const std::string folder = options != nullptr ? options->GetLastExportPath() : std::string();
  return folder.empty() ? pBareName : (std::filesystem::path(folder) / pBareName).string();
}

// The append-or-replace question for an existing file; false on Abort.
bool SettleExistingFile(const std::string& pFileName, TMediaType pMediaType) {
  // The overload with an error code does not throw. A path that cannot be examined counts as not
  // existing, so no question is asked and the export goes on.
  std::error_code error;
  if (!std::filesystem::exists(pFileName, error)) return true;
  const TFileExistsUserSelection answer = ShowAppendOverrideDialog(pFileName);
  if (answer == TFileExistsUserSelection::Abort) return false;
  // The answer travels through the settings of the medium, not through the return value: true only
  // means that the export may continue.
  TBaseExport::MediaSettingsOf(pMediaType)->SetAppendtoFiles(answer == TFileExistsUserSelection::Append);
  return true;
}

// The type the view's dialog starts with: the set's default type, else the
// remembered one as long as it is one of the offered file types.
TFileFilter InitialViewFileType(TMediaTypes pMediaTypes) {
  // A given set wins over the remembered type. Without options, or when the remembered type is one
  // the view dialog does not offer, such as XML, the result is text.
  if (!pMediaTypes.Empty()) return MediaTypesToDefaultFileType(pMediaTypes);
  const auto* options = ExportProgramOptions();
  const TFileFilter last = options != nullptr ? options->GetLastReportType() : TFileFilter::ffText;
  return kExportFileFilters.Contains(last) ? last : TFileFilter::ffText;
}

std::string WithExtension(const std::string& pName, TFileFilter pFileType) {
  // The extension is added and never replaces one: a name like \"disk.old\" keeps its \".old\" in
  // front of the new extension.
  return pName + "." + TFileFilterHelper::GetExtension(pFileType);
}

// The pool and the caller share the item, so the caller can follow the work after this returns.
// What pRun needs must be owned by it, because it runs after the caller's locals are gone.
std::shared_ptr<IWorkItem> QueueWorkItem(std::function<void()> pRun) {
  auto item = New<TEntryPointWorkItem>(std::move(pRun));
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

// The e-mail report is made, run and let go on the worker: it sends when
// it is released, and that must not happen on the GUI thread.
std::shared_ptr<IWorkItem> QueueEmailReport(const TExportSettings& pSettings) {
  const auto* options = ExportProgramOptions();
  const auto mail = options != nullptr ? options->GetMail() : nullptr;
  // The recipient is read here, on the calling thread, and copied into the work item together with
  // the settings. The worker therefore does not reach back into the global options for it.
  std::string mailTo = mail ? mail->GetMailTo() : std::string();
  return QueueWorkItem([pSettings, mailTo = std::move(mailTo)] {
    try {
      // The exporter is local to the try block, so its release on the worker happens before the
      // handler is entered, also when PerformExport throws.
      auto exporter = TQelGlobalContainer::Resolve<IExportMaster, std::string, bool>("EMAIL", std::string(mailTo), true);
      exporter->PerformExport(pSettings);
      exporter->Dispose();
    } catch (const EInvalidMailSettings&) {
      // The report, let go on the way out, tells the user what is wrong.
    }
  });
}

// Target of an export as the dialogs return it. For mail the file name stays empty, since nothing
// is written to a file the user picked.
struct TChosenFile {
  std::string FileName;
  TMediaType MediaType = TMediaType::cmText;
};

// The save dialog of one view; nullopt when cancelled.
std::optional<TChosenFile> AskForViewFile(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                          const TExportPresenter& pPresenter, TMediaTypes pMediaTypes,
                                          TRecursionLevel& pLevel, QAction* pCustomAction) {
  // May be null; each use below is guarded, and the dialog then opens without a remembered folder
  // and with \"open after saving\" unchecked.
  auto* options = ExportProgramOptions();
  TQELCheckBoxSaveDialog dialog(nullptr);
  // An existing file gets the question whether to append to it.
  dialog.SetConfirmOverwrite(false);
  // The proposed name is built from the folder's path and the view's title; a missing folder
  // contributes an empty path.
  dialog.SetFileName(GetFileNameFromScanPath(FolderPath(pFolder), TitleOf(pPresenter)));
  dialog.SetTitle(TProductInfo::Title() + " " + TitleOf(pPresenter));
  dialog.SetFileFilters(kExportFileFilters);
  const TFileFilter type = InitialViewFileType(pMediaTypes);
  dialog.SetFileType(type);
  dialog.SetDefaultExtension(TFileFilterHelper::GetExtension(type));
  if (options != nullptr) dialog.SetDefaultFolder(options->GetLastExportPath());
  if (pCustomAction != nullptr) dialog.AdditionalActions().push_back(pCustomAction);

  const auto selectable = Supports<ISelectable>(pPresenter);
  const auto checkable = Supports<ICheckable>(pPresenter);
  // A single selected row does not count as a selection worth offering, and a real selection hides
  // the checked choice. With 2 rows selected and 3 checked only \"selected\" is offered; with 1
  // selected and 3 checked, only \"checked\".
  const bool offersSelected = selectable && selectable->SelectedCount() > 1;
  const bool offersChecked = !offersSelected && checkable && checkable->CheckedCount() > 0;
  // Only for a set that is exactly Excel: with several types offered the user could still switch
  // to a format to which the box does not apply.
  const bool offersExpandable = pMediaTypes == TMediaTypes{TMediaType::cmExcel} &&
                                Supports<IExpandableReportPresenter>(pPresenter) != nullptr;
  const auto excel = TBaseExport::MediaSettingsOf(TMediaType::cmExcel);
  // The numbers 0 to 3 identify the boxes and have to match the reads after Execute. A choice that
  // does not apply gets an empty caption and is unchecked.
  dialog.SetCheckBoxCaption(offersSelected ? Translate("E&xport selected only") : std::string(), 0);
  dialog.SetCheckBoxCheckState(offersSelected, 0);
  dialog.SetCheckBoxCaption(offersChecked ? Translate("Export &checked only") : std::string(), 1);
  dialog.SetCheckBoxCheckState(offersChecked, 1);
  dialog.SetCheckBoxCaption(offersExpandable ? Translate("Generate &expandable/collapsible Excel export") : std::string(),
                            2);
  dialog.SetCheckBoxCheckState(offersExpandable && excel->GetExpandableReport(), 2);
  dialog.SetCheckBoxCaption(Translate("O&pen file after saving"), 3);
  dialog.SetCheckBoxCheckState(options != nullptr && options->GetOpenSavedFiles(), 3);
  if (!dialog.Execute()) return std::nullopt;

  // The dialog's type can be \"all files\", so name and type are resolved together, and only the
  // resolved pair is used and remembered from here on.
  const TResolvedExportFile target = ResolveExportFile(dialog.FileType(), dialog.FileName(), kExportFileFilters);
  TChosenFile chosen{target.FileName, FileTypeToMediaType(target.FileType)};
  // pLevel belongs to the caller, which builds its export settings from it after this returns.
  // Without either mark it keeps the state it came with.
  if (offersSelected && dialog.GetCheckBoxCheckState(0)) pLevel.MarkState = TMarkState::ms_Selected;
  if (offersChecked && dialog.GetCheckBoxCheckState(1)) pLevel.MarkState = TMarkState::ms_Checked;
  // A box the dialog did not show leaves the remembered choice alone.
  if (offersExpandable) excel->SetExpandableReport(dialog.GetCheckBoxCheckState(2));
  if (options != nullptr) {
    // Stored before the question about an existing file, so the type and the open choice are
    // remembered even if the user aborts there.
    options->SetLastReportType(target.FileType);
    options->SetOpenSavedFiles(dialog.GetCheckBoxCheckState(3));
  }
  if (!SettleExistingFile(chosen.FileName, chosen.MediaType)) return std::nullopt;
  return chosen;
}

// The types the folder's dialog offers: those with an exporter.
TFileFilters FolderFileFilters() {
  // \"All files\" is offered even if no exporter is registered. The list below also has XML and
  // zipped XML, which the dialog of a single view leaves out.
  TFileFilters offered{TFileFilter::ffAllFiles};
  const TFileFilters registered = RegisteredExportFileTypes();
  for (const TFileFilter type : {TFileFilter::ffText, TFileFilter::ffHtml, TFileFilter::ffCsv, TFileFilter::ffPdf, TFileFilter::ffExcelSave, TFileFilter::ffxmlZippedSave, TFileFilter::ffXml})
    if (registered.Contains(type)) offered.Include(type);
  return offered;
}

// The save dialog of a folder; nullopt when cancelled.
std::optional<TChosenFile> AskForFolderFile(const std::string& pProposedName, TMediaTypes pMediaTypes,
                                            QAction* pCustomAction) {
  auto* options = ExportProgramOptions();
  const auto excel = TBaseExport::MediaSettingsOf(TMediaType::cmExcel);
  const auto html = TBaseExport::MediaSettingsOf(TMediaType::cmHTML);
  // Starts with the current values of both media, passes through the dialog properties and is
  // written back after the dialog, so a value the dialog did not touch is stored unchanged.
  TExportCheckSettings media{excel->GetExpandableReport(), html->IncludeExpandedOnly()};
  TQelSaveDialogProperties properties =
      options != nullptr ? TDSMDialog::AssignGlobalSettings(pMediaTypes, *options, media)
                         : TQelSaveDialogProperties::Create(TProductInfo::Title(), {}, TFileFilter::ffText);
  properties.FileName = pProposedName;
  const TFileFilters offered = FolderFileFilters();
  properties.FileFilters = offered;
  // A preselected type without a registered exporter would not be in the dialog's list, so the
  // selection falls back to the entry that is always there.
  if (!offered.Contains(properties.FileFilterSelected)) properties.FileFilterSelected = TFileFilter::ffAllFiles;
  if (options != nullptr && properties.DefaultFolder.empty()) properties.DefaultFolder = options->GetLastExportPath();

  TQELCheckBoxSaveDialog dialog(nullptr, properties, pCustomAction);
  dialog.SetConfirmOverwrite(false);
  if (!dialog.Execute()) return std::nullopt;
  const TResolvedExportFile target = ResolveExportFile(dialog.FileType(), dialog.FileName(), offered);
  // The same properties object carries the answers back: name, type and both boxes have to be
  // filled in before ExtractGlobalSettings reads them.
  properties.FileName = target.FileName;
  properties.FileFilterSelected = target.FileType;
  properties.CheckState1 = dialog.Checked1();
  properties.CheckState2 = dialog.Checked2();
  if (options != nullptr) {
    // Fills media from the boxes; only after that can the two medium settings be updated. Without
    // options the boxes are not evaluated and both settings stay as they are.
    TDSMDialog::ExtractGlobalSettings(properties, pMediaTypes, *options, media);
    excel->SetExpandableReport(media.ExcelExpandableReport);
    html->SetIncludeExpandedOnly(media.HtmlIncludeExpandedOnly);
  }
  TChosenFile chosen{target.FileName, FileTypeToMediaType(target.FileType)};
  if (!SettleExistingFile(chosen.FileName, chosen.MediaType)) return std::nullopt;
  return chosen;
}

// The first file medium of the set, for the export without a dialog.
TMediaType FirstFileMedium(TMediaTypes pMediaTypes) {
  // The order of this list decides, not the order in which the set was written: a set of CSV and
  // HTML yields HTML. A set without any file medium yields text.
  for (const TMediaType medium : {TMediaType::cmExcel, TMediaType::cmText, TMediaType::cmHTML, TMediaType::cmCSV,
                                  TMediaType::cmPDF, TMediaType::cmXML})
    if (pMediaTypes.Contains(medium)) return medium;
  return TMediaType::cmText;
}

}  // namespace

// Has to run before PrintExport, which resolves both exporters by these keys. The constructor
// argument types registered here must stay the same as those named in its Resolve calls.
void RegisterPrintExporters() {
  TQelGlobalContainer::RegisterType<IExportMaster, TPrinterExport, TPrintProperties>(kPrinterExporterKey);
  TQelGlobalContainer::RegisterType<IExportMaster, TPrintPreviewExport, QAction*>(kPrintPreviewExporterKey);
}

bool ConfirmExportOfUnfinishedScan(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  const auto root = pFolder ? pFolder->GetRoot() : nullptr;
  // The state is a set of bits, so only the scanning bit is tested. A missing folder or root
  // cannot show that a scan has finished; it leads to the warning, whose answer becomes the
  // result.
  if (root && (root->GetState() & RootStateBit(TRootState::rsScanning)) == 0) return true;
  return ShowScanIsStillRunningWarning(kFolderScanRunningWarningId);
}

std::vector<TExportPresenter> GetPresentersSorted(const TPresenterIDs& pPresenterIDs,
                                                  TExportPresenterManager& pPresenterManager) {
  // Everything but the charts and lists of extensions and users. For Scantree and UsersList this
  // leaves Scantree; UsersList is fetched in the last step.
  const TPresenterIDs main = ExceptPresenterIDs(pPresenterIDs, kSecondaryPresenters);
  std::vector<TExportPresenter> result;
  // Order of the report: lead presenters, trees, other lists, then the secondary ones. The lead
  // and list queries are skipped when nothing is left in main, so they never run with an empty ID
  // list.
  if (!main.empty()) Append(result, Supporting<IReportLeadPresenter>(pPresenterManager, main));
  Append(result, Supporting<IScantreePresenter>(pPresenterManager, pPresenterIDs));
  if (!main.empty()) Append(result, Supporting<IListPresenter>(pPresenterManager, main));
  if (const TPresenterIDs secondary = IntersectPresenterIDs(kSecondaryPresenters, pPresenterIDs); !secondary.empty())
    Append(result, pPresenterManager.GetPresenters(secondary));
  return result;
}

TRecursionLevel MediumRecursionLevel(TMediaType pMediaType) {
  // A local copy, so the fallback below does not change the stored settings of the medium.
  TRecursionLevel level = TBaseExport::MediaSettingsOf(pMediaType)->GetRecursionLevel();
  const auto* options = ExportProgramOptions();
  // The medium's own limit has priority. A limit of 5 stays 5; a limit of 0 is replaced by the
  // final expand size if small folders are hidden. Value and metadata are taken over together
  // because the number is measured in that column.
  if (level.FilterSmallerThan < 1 && options != nullptr && options->GetHideSmallFolders()) {
    level.FilterSmallerThanMetaData = options->GetFinalExpandLevel().MetaData;
    level.FilterSmallerThan = options->GetFinalExpandSize();
  }
  return level;
}

TExportSettings ConstructExportSettings(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                        TMediaType pMediaType, TExportPresenterManager& pPresenterManager,
                                        const TRecursionLevel& pRecursionLevel) {
  TExportSettings settings = TExportSettings::Create(pRootFolder, pRecursionLevel, {}, false, {});
  settings.Presenter =
      GetPresentersSorted(TBaseExport::MediaSettingsOf(pMediaType)->GetPresenterIDs(), pPresenterManager);
  // Replaces any queryable presenter that came in with pRecursionLevel: the main tree decides, and
  // without one the field becomes null.
  settings.RecursionLevel.QueryablePresenter = ScantreeViewState(pPresenterManager);
  return settings;
}

TExportSettings ConstructExportSettings(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                        TMediaType pMediaType, TExportPresenterManager& pPresenterManager) {
  return ConstructExportSettings(pRootFolder, pMediaType, pPresenterManager, MediumRecursionLevel(pMediaType));
}

std::shared_ptr<IWorkItem> UIExport(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                    const TExportPresenter& pSinglePresenter, TMediaTypes pMediaTypes,
                                    QAction* pCustomAction) {
  // Starts with unlimited depth and with folders, files and file collections. The dialog may still
  // restrict it to selected or checked items.
  TRecursionLevel level = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, true,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile, THierarchicalObjectType::htFileCollection},
      nullptr);
  TChosenFile chosen;
  // Without a GUI no question is asked, neither about a running scan nor about an existing file.
  // Name and type come from the remembered settings alone.
  if (IsNoGui()) {
    // "All files" names no type to write: text then.
    TFileFilter type = InitialViewFileType(pMediaTypes);
    if (type == TFileFilter::ffAllFiles) type = TFileFilter::ffText;
    chosen = {InExportFolder(WithExtension(GetFileNameFromScanPath(FolderPath(pFolder), TitleOf(pSinglePresenter)), type)),
              FileTypeToMediaType(type)};
  } else {
    if (!ConfirmExportOfUnfinishedScan(pFolder)) return nullptr;
    // Takes level by reference, so the export settings must be created after this call or the mark
    // state chosen in the dialog would be lost. A cancelled dialog ends in a null work item.
    auto answer = AskForViewFile(pFolder, pSinglePresenter, pMediaTypes, level, pCustomAction);
    if (!answer) return nullptr;
    chosen = std::move(*answer);
  }
  TExportSettings settings = TExportSettings::Create(pFolder, level, {}, true, {});
  settings.UseBoldTextAndColors = true;
  settings.WYSIWYG = true;
  settings.Presenter = {pSinglePresenter};
  // Uses the state of the exported view itself and not that of the main tree, unlike the folder
  // export below.
  settings.RecursionLevel.QueryablePresenter = ViewStateOf(pSinglePresenter);
  return PerformExportAsync(chosen.FileName, chosen.MediaType, settings);
}

std::shared_ptr<IWorkItem> UIExport(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                    TExportPresenterManager& pPresenterManager, TMediaTypes pMediaTypes,
                                    QAction* pCustomAction) {
  if (pMediaTypes.Empty()) pMediaTypes = kDefaultMediaTypes;
  const std::string proposedName = GetFileNameFromScanPath(FolderPath(pFolder));
  // Mail wins over any file medium in the same set. It needs no file name and skips both the
  // question about a running scan and the save dialog.
  const bool toMail = pMediaTypes.Contains(TMediaType::cmMail);
  TChosenFile chosen;
  if (toMail) {
    chosen = {{}, TMediaType::cmMail};
  } else if (IsNoGui()) {
    const TMediaType medium = FirstFileMedium(pMediaTypes);
    chosen = {InExportFolder(WithExtension(proposedName, MediaTypeToFileType(medium))), medium};
  } else {
    if (!ConfirmExportOfUnfinishedScan(pFolder)) return nullptr;
    auto answer = AskForFolderFile(proposedName, pMediaTypes, pCustomAction);
    if (!answer) return nullptr;
    chosen = std::move(*answer);
  }
  const auto medium = TBaseExport::MediaSettingsOf(chosen.MediaType);
  // Read only now, because the chosen type determines whose settings apply and the dialog may just
  // have changed them.
  TExportSettings settings = TExportSettings::Create(pFolder, MediumRecursionLevel(chosen.MediaType), {}, true, {});
  settings.UseBoldTextAndColors = medium->GetUseBoldTextAndColors();
  settings.Presenter = GetPresentersSorted(medium->GetPresenterIDs(), pPresenterManager);
  settings.RecursionLevel.QueryablePresenter = ScantreeViewState(pPresenterManager);
  // The mail branch hands over no file name and queues its own work item; the other media share
  // the asynchronous file export.
  if (toMail) return QueueEmailReport(settings);
  return PerformExportAsync(chosen.FileName, chosen.MediaType, settings);
}

void PrintExport(const std::shared_ptr<IHierarchicalObject>& pFolder, TExportPresenterManager& pPresenterManager,
                 TPrintProperties pPrintProperties, QAction* pCustomAction,
                 const std::vector<TExportPresenter>& pPresenters) {
  const auto printer = TBaseExport::MediaSettingsOf(TMediaType::cmPrinter);
  // The preview runs here under a modal progress; printing runs on the pool.
  const bool preview = pPrintProperties.Contains(TPrintProperty::ppShowPreview);
  TExportSettings settings = TExportSettings::Create(pFolder, printer->GetRecursionLevel(), {}, !preview, {});
  settings.UseBoldTextAndColors = printer->GetUseBoldTextAndColors();
  // Without explicit presenters the printer medium's configured ones are printed, in report order.
  // Otherwise the caller's list is used in the order given.
  if (pPresenters.empty()) {
    // Asks for trees that also have a view state, so the first hit can serve directly as the
    // queryable presenter.
    const auto trees = pPresenterManager.GetPresentersSupporting(
        {SupportsPresenterInterface<IScantreePresenter, IHierarchicalObject>(),
         SupportsPresenterInterface<IViewStateProvider<IMetaDataFormatter>, IHierarchicalObject>()},
        false, {});
    if (!trees.empty()) settings.RecursionLevel.QueryablePresenter = ViewStateOf(trees.front());
    settings.Presenter = GetPresentersSorted(printer->GetPresenterIDs(), pPresenterManager);
  } else {
    // The first presenter with a view state decides for the whole print. If none has one, the
    // queryable presenter of the printer's recursion level stays in place.
    for (const auto& presenter : pPresenters)
      if (const auto viewState = ViewStateOf(presenter)) {
        settings.RecursionLevel.QueryablePresenter = viewState;
        break;
      }
    settings.Presenter = pPresenters;
  }

  if (preview) {
    // The preview is a modal window of its own: it runs here.
    const auto exporter =
        TQelGlobalContainer::Resolve<IExportMaster, QAction*>(kPrintPreviewExporterKey, static_cast<QAction*>(pCustomAction));
    // Serves as a scope guard: shared_ptr calls its deleter even for a null pointer. Declared
    // after exporter, it is destroyed first, so Dispose runs while the exporter still exists, also
    // when PerformExport throws.
    const std::shared_ptr<void> dispose(nullptr, [&exporter](void*) { exporter->Dispose(); });
    exporter->PerformExport(settings);
    return;
  }
  // The user picks printer and pages here; the pages are drawn on the pool.
  if (pPrintProperties.Contains(TPrintProperty::ppShowPrintDialog) &&
      !TPrinterHelper::ExecutePrintDialog(true, PrintJobTitle(settings), true))
    return;
  // The properties still contain ppShowPrintDialog, but no second dialog appears: Initialize finds
  // the job running and uses it. Without that property the job is started by Initialize on the
  // worker.
  auto exporter = TQelGlobalContainer::Resolve<IExportMaster, TPrintProperties>(kPrinterExporterKey,
                                                                               TPrintProperties(pPrintProperties));
  // The work item takes over the exporter and a copy of the settings, because this function
  // returns before the pages are drawn.
  QueueWorkItem([exporter = std::move(exporter), settings] {
    try {
      // A cancelled print has a handler of its own and ends without a message; other standard
      // exceptions are shown to the user from the worker.
      exporter->PerformExport(settings);
    } catch (const EPrintAborted&) {
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
    // Ends the job on every way out: what was drawn goes to the printer.
    try {
      // Has its own try block, so a failure while ending the job is shown as well and does not
      // leave the work item as an exception.
      exporter->Dispose();
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  });
}

std::shared_ptr<IWorkItem> PerformEmailExport(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                              TExportPresenterManager& pPresenterManager) {
  // Takes the mail medium's recursion level as it stands, without the small folder limit that
  // MediumRecursionLevel adds, and its presenters as the manager returns them, without
  // GetPresentersSorted.
  const auto mail = TBaseExport::MediaSettingsOf(TMediaType::cmMail);
  // Written and sent on the pool.
  TExportSettings settings = TExportSettings::Create(pRootFolder, mail->GetRecursionLevel(),
                                                     pPresenterManager.GetPresenters(mail->GetPresenterIDs()), true, {});
  settings.RecursionLevel.QueryablePresenter = ScantreeViewState(pPresenterManager);
  return QueueEmailReport(settings);
}

}  // namespace qel
