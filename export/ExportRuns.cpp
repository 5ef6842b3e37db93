/*
 * Carries an export through from creating the exporter to opening the written file. Exporters for
 * the media come from the service container by file extension, while the path list exporter is
 * built directly. File and system errors become a message and a false result; other exceptions
 * pass to the caller. The asynchronous functions queue the same synchronous ones on the global
 * worker pool.
 */
#include "export/ExportRuns.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/system/WebLinks.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/WorkerPool.h"
#include "export/ExportOptionsAccess.h"
#include "export/TextExports.h"
#include "model/FileFilters.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// A work item the pool does not cut off at exit.
class TExportWorkItem final : public TAsyncProcedure, public virtual INonInterruptable {
 public:
  using TAsyncProcedure::TAsyncProcedure;
};

// Joins a relative name to the current folder: in /data, a.csv becomes /data/a.csv. Empty and
// absolute names stay as they are, and so does a relative one when the current folder cannot be
// read.
std::string AbsoluteFileName(const std::string& pFileName) {
  if (pFileName.empty() || std::filesystem::path(pFileName).is_absolute()) return pFileName;
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  return error ? pFileName : (folder / pFileName).string();
}

// A file that cannot be written is the user's to fix: he is told. Anything
// else is a fault and passes on.
template <class F>
bool ReportingFileErrors(const std::string& pFileName, F&& pRun) {
  try {
    // Success means that the run threw nothing; whether the file was opened afterwards has no
    // effect on the result.
    pRun();
    return true;
  } catch (const EInOutError& error) {
    (void)ShowTaskDialog(TTaskDialogProperties::Error(
        Translate("Export"), Translate("An error occurred while exporting to file: ") + pFileName + "\n" + error.what()));
  } catch (const EOSError& error) {
    (void)ShowTaskDialog(TTaskDialogProperties::Error(
        Translate("Export"), Translate("An error occurred while exporting to file: ") + pFileName + "\n" + error.what()));
  }
  return false;
}

void RunAndDispose(const std::shared_ptr<IExportMaster>& pExporter, const TExportSettings& pExportSettings) {
  // A scope guard: a shared_ptr calls its deleter even for a null pointer, so Dispose runs whether
  // PerformExport returns or throws.
  const std::shared_ptr<void> dispose(nullptr, [&pExporter](void*) { pExporter->Dispose(); });
  pExporter->PerformExport(pExportSettings);
}

// The two lambdas share the flag through a pointer because they run after this function has
// returned. It starts as false, so pOnFinished is skipped when pRun returns false or throws.
std::shared_ptr<IWorkItem> Queue(std::function<bool()> pRun, std::function<void()> pOnFinished) {
  auto succeeded = std::make_shared<bool>(false);
  auto item = New<TExportWorkItem>([pRun = std::move(pRun), succeeded] { *succeeded = pRun(); }, nullptr,
                                   [succeeded, pOnFinished = std::move(pOnFinished)] {
                                     if (*succeeded && pOnFinished) pOnFinished();
                                   });
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

}  // namespace

std::shared_ptr<IExportMaster> CreateExportMaster(TMediaType pMediaType, const std::string& pFileName,
                                                  const std::string&) {
  const std::string fileName = AbsoluteFileName(pFileName);
  // The listed media share one path: the medium gives a file type, and its extension selects the
  // registered exporter. Other media, such as cmMail, throw.
  switch (pMediaType) {
    case TMediaType::cmText:
    case TMediaType::cmHTML:
    case TMediaType::cmCSV:
    case TMediaType::cmXML:
    case TMediaType::cmPDF:
    case TMediaType::cmExcel:
      return TQelGlobalContainer::Resolve<IExportMaster, std::string>(
          TFileFilterHelper::GetExtension(MediaTypeToFileType(pMediaType)), std::string(fileName));
    default: throw EUnknownEnumException::CreateFor(pMediaType);
  }
}

// Looks up registrations by service name instead of resolving exporters, so the result follows
// what the container holds at the time of the call.
TFileFilters RegisteredExportFileTypes() {
  TFileFilters types;
  for (const TFileFilter type : {TFileFilter::ffText, TFileFilter::ffCsv, TFileFilter::ffHtml, TFileFilter::ffExcelSave,
                                 TFileFilter::ffPdf, TFileFilter::ffxmlZippedSave})
    if (detail::TryFindRegistration(
            TQelGlobalContainer::ServiceName<IExportMaster>(TFileFilterHelper::GetExtension(type))))
      types.Include(type);
  return types;
}

bool OpenSavedFile(const std::string& pFileName, TMediaType pMediaType,
                   const std::shared_ptr<IQelProgressControl>& pProgress) {
  if (IsNoGui() || pMediaType == TMediaType::cmXML || pMediaType == TMediaType::cmMail) return false;
  const auto* options = ExportProgramOptions();
  if (options == nullptr || !options->GetOpenSavedFiles()) return false;
  // Checked after the export has run, since a cancelled one may have left an incomplete file.
  // Without a progress control there is nothing to ask.
  if (pProgress && pProgress->IsCancellationRequested()) return false;
  std::error_code error;
  // With an error_code, exists returns false instead of throwing when the path cannot be queried.
  if (!std::filesystem::exists(pFileName, error)) return false;
  return OpenWithDefaultProgram(pFileName);
}

// The file is opened after RunAndDispose, so the exporter has been disposed before another program
// gets the file.
bool PerformExport(const std::string& pFileName, TMediaType pMediaType, const TExportSettings& pExportSettings) {
  return ReportingFileErrors(pFileName, [&] {
    RunAndDispose(CreateExportMaster(pMediaType, pFileName, pExportSettings.SheetName), pExportSettings);
    (void)OpenSavedFile(pFileName, pMediaType, pExportSettings.Progress);
  });
}

std::shared_ptr<IWorkItem> PerformExportAsync(const std::string& pFileName, TMediaType pMediaType,
                                              const TExportSettings& pExportSettings,
                                              std::function<void()> pOnFinished) {
  // Captures copies, because the caller's references may be gone when the pool runs the item.
  return Queue([pFileName, pMediaType, pExportSettings] { return PerformExport(pFileName, pMediaType, pExportSettings); },
               std::move(pOnFinished));
}

bool PerformPathListExport(const std::string& pFileName, TMediaType pMediaType, const TExportSettings& pExportSettings) {
  return ReportingFileErrors(pFileName, [&] {
    // Group headings of several lists would read as one list's groups.
    const auto* options = ExportProgramOptions();
    // Two lists turn the headings off even when the option is on; missing options do the same.
    const bool withGroups =
        options != nullptr && options->GetSaveDuplicatesWithGroups() && pExportSettings.Presenter.size() == 1;
    // The medium plays no part in creating this exporter; it just decides whether OpenSavedFile
    // may open the result.
    RunAndDispose(New<TPathListExport>(AbsoluteFileName(pFileName), withGroups), pExportSettings);
    (void)OpenSavedFile(pFileName, pMediaType, pExportSettings.Progress);
  });
}

std::shared_ptr<IWorkItem> PerformPathListExportAsync(const std::string& pFileName, TMediaType pMediaType,
                                                      const TExportSettings& pExportSettings,
                                                      std::function<void()> pOnFinished) {
  // A reported file error makes the run return false, so pOnFinished is not called after one.
  return Queue(
      [pFileName, pMediaType, pExportSettings] { return PerformPathListExport(pFileName, pMediaType, pExportSettings); },
      std::move(pOnFinished));
}

}  // namespace qel
