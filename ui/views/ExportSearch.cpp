/*
 * Takes the user from the command to a queued export of the search results. Control runs from a
 * warning while a scan is still going on, through the save dialog, the choice of file type and the
 * question about an existing file, to the work item that writes the file. Cancelling at any of
 * these dialogs ends the export before anything is queued. The program's export options supply the
 * starting values and take back the user's choices; they may be absent, so each use tests for
 * null. Both questions can be answered for good through the "do not ask again" list.
 */
#include "ui/views/ExportSearch.h"

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/text/Format.h"
#include "columns/ViewTypes.h"
#include "model/ExportRecords.h"
#include "export/ExportOptionsAccess.h"
#include "export/ExportRuns.h"
#include "model/FileFilters.h"
#include "model/search/SearchContainer.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/views/SearchListPresenter.h"

namespace qel {

namespace {

// Results of the custom buttons in both questions below. The scan warning uses them for "export
// anyway" and "cancel" and also stores them as its remembered answer, so changing the numbers
// changes what a remembered answer means.
constexpr int kAppendResult = 100;
constexpr int kReplaceResult = 101;

// Finds the presenters that show a search result list by the interface they support; with
// pOnlyVisible the search is limited to the visible ones.
std::vector<std::shared_ptr<IPresenter<IHierarchicalObject>>> SearchLists(
    IPresenterManager<IHierarchicalObject>& pPresenterManager, bool pOnlyVisible) {
  const TPresenterInterfaceTests<IHierarchicalObject> tests{[](const auto& presenter) {
    return Supports<IQelBaseSearchListPresenter>(presenter) != nullptr;
  }};
  return pPresenterManager.GetPresentersSupporting(tests, pOnlyVisible, {});
}

// Counts the items in the given mark state. A presenter that is no search list, or that has no
// result summary, counts as 0 and not as an error.
std::int32_t ItemCount(const std::shared_ptr<IPresenter<IHierarchicalObject>>& pPresenter, TMarkState pState) {
  const auto list = Supports<IQelBaseSearchListPresenter>(pPresenter);
  const auto summary = list ? list->GetResultSummary() : nullptr;
  return summary ? summary->NumberOfItems(pState) : 0;
}

std::string BareFileName(const std::string& pFileName) { return std::filesystem::path(pFileName).filename().string(); }

}  // namespace

TFileExistsUserSelection ShowAppendOverrideDialog(const std::string& pFileName) {
  auto* options = ExportProgramOptions();
  const auto remembered = options != nullptr ? options->GetDoNotAskAgainList() : nullptr;
  if (remembered) {
    const auto found = remembered->Items().find(std::string(kAppendOverrideQuestionId));
    if (found != remembered->Items().end()) {
      // Only the numbers of Append and Overwrite are accepted. Any other stored value is ignored
      // and the question is asked again.
      const int answer = found->second;
      if (answer == static_cast<int>(TFileExistsUserSelection::Append)) return TFileExistsUserSelection::Append;
      if (answer == static_cast<int>(TFileExistsUserSelection::Overwrite)) return TFileExistsUserSelection::Overwrite;
    }
  }
  // The type is taken from the file name, which decides below whether appending is offered at all.
  const TFileFilter type = TFileFilterUtils::GetFileType(pFileName);
  TTaskDialogProperties properties;
  switch (type) {
    case TFileFilter::ffExcelOpen:
    // Excel files are appended to without a question.
    case TFileFilter::ffExcelSave: return TFileExistsUserSelection::Append;
    case TFileFilter::ffxmlZippedSave:
    case TFileFilter::ffXml:
    case TFileFilter::ffRtf:
    case TFileFilter::ffPng:
    case TFileFilter::ffJpeg:
    case TFileFilter::ffBmp:
    case TFileFilter::ffGif:
    case TFileFilter::ffPdf:
      // For these types the dialog offers only to replace the file, and cancelling is the default,
      // so pressing Enter does not destroy an existing file.
      properties.MessageTitle = Translate("Overwrite the existing file?");
      properties.MessageText = Format(Translate("The file \"%s\" already exists."), {BareFileName(pFileName)});
      properties.DefaultButton = mrCancel;
      break;
    default:
      properties.MessageTitle = Translate("Append to file?");
      properties.MessageText = Format(Translate("The file \"%s\" already exists."), {BareFileName(pFileName)}) + " " +
                               Translate("Would you like to append the result list to this file?");
      properties.CustomButtons().Add(Translate("Append"), Translate("Append the result list to the existing file."),
                                     kAppendResult);
      properties.DefaultButton = kAppendResult;
      break;
  }
  properties.CustomButtons().Add(Translate("Replace"), Translate("Replace the content of the existing file."),
                                 kReplaceResult);
  properties.CommonButtons = TQelDialogButtons{TQelDialogButton::dbAbort};
  properties.DialogCaption = Translate("Warning");
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CheckBoxMessage = Translate("&Do not show again");
  properties.CheckState = false;
  // Taken before the dialog runs, because properties also carries values back from it. It records
  // whether the Append button was offered, and only then is that result accepted.
  const bool offersAppend = properties.DefaultButton == kAppendResult;
  const int result = ShowTaskDialog(properties);
  // Every result that is not one of the two buttons, such as closing the window, counts as Abort.
  TFileExistsUserSelection answer = TFileExistsUserSelection::Abort;
  if (offersAppend && result == kAppendResult) answer = TFileExistsUserSelection::Append;
  if (result == kReplaceResult) answer = TFileExistsUserSelection::Overwrite;
  // Abort is never remembered; otherwise later exports to an existing file would end without a
  // word.
  if (properties.CheckState && answer != TFileExistsUserSelection::Abort && remembered)
    remembered->AddOrSetValue(std::string(kAppendOverrideQuestionId), static_cast<std::int32_t>(answer));
  return answer;
}

// Returns true when the export may go on. The id names the remembered answer, so different callers
// can keep separate ones.
bool ShowScanIsStillRunningWarning(std::string_view pUniqueId) {
  auto* options = ExportProgramOptions();
  const auto remembered = options != nullptr ? options->GetDoNotAskAgainList() : nullptr;
  if (remembered) {
    const auto found = remembered->Items().find(std::string(pUniqueId));
    // Any remembered value other than "export anyway" means no, and the caller then stops without
    // showing a dialog.
    if (found != remembered->Items().end()) return found->second == kAppendResult;
  }
  TTaskDialogProperties properties = TTaskDialogProperties::Warning(
      Translate("Export might be incomplete"), Translate("It is not recommended to perform an export before scanning is finished."));
  properties.CustomButtons().Add(Translate("Export anyway (not recommended)"),
                                 Translate("The resulting file might be incomplete."), kAppendResult);
  properties.CustomButtons().Add(Translate("Cancel"), Translate("Try again after scan has finished."), kReplaceResult);
  properties.CommonButtons = TQelDialogButtons{TQelDialogButton::dbCancel};
  properties.CheckBoxMessage = Translate("&Do not show again");
  const int result = ShowTaskDialog(properties);
  // Both custom buttons are remembered, the refusal included. Closing the dialog another way gives
  // neither number and is not stored.
  if (properties.CheckState && remembered && (result == kAppendResult || result == kReplaceResult))
    remembered->AddOrSetValue(std::string(pUniqueId), result);
  return result == kAppendResult;
}

namespace {

// "All files", "supported" and "undefined" are entries for choosing, not formats that can be
// written, so they are refused even when the available set contains them.
bool IsExportableType(const TFileFilter pType, const TFileFilters pAvailable) {
  return pType != TFileFilter::ffAllFiles && pType != TFileFilter::ffSupported && pType != TFileFilter::ffUndefined &&
         pAvailable.Contains(pType);
}

}  // namespace

TResolvedExportFile ResolveExportFile(const TFileFilter pChosenFileType, const std::string& pFileName,
                                      const TFileFilters pAvailableFileTypes) {
  // The type chosen in the dialog wins over the file name, and the name is then left unchanged
  // even if its extension differs.
  if (IsExportableType(pChosenFileType, pAvailableFileTypes)) return {pChosenFileType, pFileName};
  // With "all files" chosen, the name decides: a PDF name gives the PDF type, provided that type
  // is offered.
  if (const TFileFilter byName = TFileFilterUtils::GetFileType(pFileName); IsExportableType(byName, pAvailableFileTypes))
    return {byName, pFileName};
  // Only a name without any extension is completed. "report" becomes "report." plus the extension
  // of the first offered type, whereas a name with an extension that is not offered goes on to the
  // error below.
  if (std::filesystem::path(pFileName).extension().empty()) {
    // Tries the types in the order of their enumeration, so that order decides which one a bare
    // name gets. ffUndefined serves as the end of the range.
    for (int value = 0; value < static_cast<int>(TFileFilter::ffUndefined); ++value) {
      const auto type = static_cast<TFileFilter>(value);
      if (IsExportableType(type, pAvailableFileTypes))
        return {type, pFileName + "." + TFileFilterHelper::GetExtension(type)};
    }
  }
  throw EInvalidArgumentValue(Format(
      Translate("Search results cannot be saved as \"%s\": choose one of the offered file types."), {pFileName}));
}

// Fills the dialog before it is shown and returns what was offered. It does not open the dialog
// itself.
TExportSearchChoice PrepareExportSearchDialog(TQELCheckBoxSaveDialog& pDialog,
                                              IPresenterManager<IHierarchicalObject>& pPresenterManager,
                                              TFileFilters pAvailableFileTypes, TFileFilter pSelectedFileType) {
  const auto* options = ExportProgramOptions();
  pDialog.SetTitle(Translate("Save Search Results"));
  pDialog.SetDefaultExtension("txt");
  pDialog.SetFileFilters(pAvailableFileTypes);
  pDialog.SetFileName(options != nullptr ? options->GetExportTitle() : std::string());
  pDialog.SetDefaultFolder(options != nullptr ? options->GetLastExportPath() : std::string());
  pDialog.SetCheckBoxCaption1(Translate("O&pen file after saving"));
  TFileFilter type = pSelectedFileType;
  // Undefined means the caller has no preference: the last used type is taken if it is still
  // available, otherwise "all files".
  if (type == TFileFilter::ffUndefined) {
    const TFileFilter last = options != nullptr ? options->GetLastReportType() : TFileFilter::ffAllFiles;
    type = pAvailableFileTypes.Contains(last) ? last : TFileFilter::ffAllFiles;
  }
  pDialog.SetFileType(type);

  TExportSearchChoice choice;
  std::int64_t checked = 0;
  // Hidden lists are counted as well, since "save all result lists" would include them.
  for (const auto& presenter : SearchLists(pPresenterManager, false)) {
    if (ItemCount(presenter, TMarkState::ms_All) > 0) ++choice.ListsWithResults;
    checked += ItemCount(presenter, TMarkState::ms_Checked);
  }
  choice.OffersCheckedOnly = checked != 0;
  pDialog.SetCheckBoxCaption2(choice.OffersCheckedOnly ? Translate("Save only checked items") : std::string());
  pDialog.RadioButtons().clear();
  // The choice between one and all lists makes sense only from two lists with results on. With
  // fewer, the buttons stay cleared, which UIExportSearch reads as "current list only".
  if (choice.ListsWithResults > 1) {
    pDialog.RadioButtons() = {Translate("Save the current result list only"), Translate("Save all result lists")};
    pDialog.SetSelectedRadioGroupIndex(0);
  }
  pDialog.SetChecked1(options != nullptr && options->GetOpenSavedFiles());
  // Starts unchecked, so checked items alone are exported only when the user asks for it in this
  // dialog.
  pDialog.SetChecked2(false);
  return choice;
}

void UIExportSearch(QWidget* pOwner, IPresenterManager<IHierarchicalObject>& pPresenterManager,
                    TFileFilters pAvailableFileTypes, TFileFilter pSelectedFileType, bool pPathsOnly,
                    std::function<void(const std::string&)> pShowHint) {
  // The warning appears only while a search is actually running. Refusing it ends the command
  // before the save dialog opens.
  if (const auto container = TSearchContainer::Instance();
      container && container->GetState() == TSearchState::ssSearching &&
      !ShowScanIsStillRunningWarning(kScanRunningWarningId))
    return;
  TQELCheckBoxSaveDialog dialog(pOwner);
  // An existing file gets the question whether to append to it.
  dialog.SetConfirmOverwrite(false);
  PrepareExportSearchDialog(dialog, pPresenterManager, pAvailableFileTypes, pSelectedFileType);
  if (!dialog.Execute()) return;
  auto* options = ExportProgramOptions();
  // An unusable type raises here, before any option is stored or an existing file is asked about.
  const TResolvedExportFile target = ResolveExportFile(dialog.FileType(), dialog.FileName(), pAvailableFileTypes);
  const std::string& fileName = target.FileName;
  if (options != nullptr) {
    options->SetLastReportType(target.FileType);
    options->SetOpenSavedFiles(dialog.Checked1());
  }
  // With an error code, exists() does not throw; a path that cannot be examined is treated like
  // one that does not exist.
  std::error_code error;
  if (std::filesystem::exists(fileName, error)) {
    const TFileExistsUserSelection answer = ShowAppendOverrideDialog(fileName);
    // The file type and the "open after saving" choice are already stored at this point, but the
    // export folder is not.
    if (answer == TFileExistsUserSelection::Abort) return;
    // The answer is written to the options of each medium from the first up to cmPDF, so it holds
    // whichever medium the file type leads to.
    for (int medium = 0; medium <= static_cast<int>(TMediaType::cmPDF); ++medium)
      ExportMediaOptions()->GetItem(static_cast<TMediaType>(medium))->SetAppendtoFiles(answer == TFileExistsUserSelection::Append);
  }
  const TMediaType mediaType = FileTypeToMediaType(target.FileType);
  if (options != nullptr) options->SetLastExportPath(std::filesystem::path(fileName).parent_path().string());
  if (pShowHint)
    pShowHint(Translate("Exporting search results. This may take a while if the columns for owner or permissions are active."));

  TRecursionLevel level = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile, THierarchicalObjectType::htFileCollection},
      nullptr);
  // The second check box narrows the export to checked items. The same mark state decides below
  // which lists have something to export.
  level.MarkState = dialog.Checked2() ? TMarkState::ms_Checked : TMarkState::ms_All;
  // Without radio buttons there was nothing to choose, so the current list is meant. The test for
  // empty has to come before the index is used.
  const bool currentOnly = dialog.RadioButtons().empty() || dialog.SelectedRadioGroupIndex() == 0;
  TExportPresenters presenters;
  // The current list is exported even when it has no matching items. When all lists are saved,
  // those without a matching item are left out.
  for (const auto& presenter : SearchLists(pPresenterManager, currentOnly))
    if (currentOnly || ItemCount(presenter, level.MarkState) >= 1) presenters.push_back(presenter);
  TExportSettings settings = TExportSettings::Create(nullptr, level, presenters, true, {});
  settings.UseBoldTextAndColors = true;
  // Reported when the work item ends without error, not when it is queued.
  auto finished = [pShowHint, fileName] {
    if (pShowHint) pShowHint(Format(Translate("Finished exporting search results to file \"%s\"."), {fileName}));
  };
  // Both ways take the same target, settings and completion callback; pPathsOnly only selects the
  // path list instead of the full export.
  if (pPathsOnly)
    PerformPathListExportAsync(fileName, mediaType, settings, finished);
  else
    PerformExportAsync(fileName, mediaType, settings, finished);
}

}  // namespace qel
