#pragma once
// The export entry points of views and folders: the save dialog of one view
// or of a folder with the views of a presenter manager, printing and the
// print preview, the e-mail report of a folder, the settings of a medium,
// the export order of views and the check for a scan that still runs.
// Exports that save a file run as work items of the global pool. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "core/threading/ThreadingTypes.h"
#include "model/ExportRecords.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"

class QAction;

namespace qel {

using TPrintProperties = EnumSet<TPrintProperty>;
using TExportPresenter = std::shared_ptr<IPresenter<IHierarchicalObject>>;
using TExportPresenterManager = IPresenterManager<IHierarchicalObject>;

// The do-not-ask-again id of the warning before a folder is exported while its scan runs.
inline constexpr std::string_view kFolderScanRunningWarningId = "{173FAEF1-0EFF-40E3-915A-F4BE281BDC8F}";
// Service name suffixes of the printer and the print-preview exporter
// ("IExportMaster" + suffix), made with the print properties or the action
// that opens the print settings.
inline constexpr std::string_view kPrinterExporterKey = "PRINTER";
inline constexpr std::string_view kPrintPreviewExporterKey = "PRINTPREVIEW";

// Registers the printer and the print-preview exporter under their keys.
void RegisterPrintExporters();

// The save dialog of one view (with "Export selected only", "Export checked
// only", the workbook's row groups and "Open file after saving"), then the
// export of that view on the pool. Without a user interface no dialog shows:
// the view goes to the proposed name (with the type's extension) in the last
// export folder. nullptr when cancelled.
std::shared_ptr<IWorkItem> UIExport(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                    const TExportPresenter& pSinglePresenter, TMediaTypes pMediaTypes,
                                    QAction* pCustomAction = nullptr);
// The save dialog of a folder over the views the medium exports, then the
// export on the pool. An empty set offers Excel, text, HTML, CSV and PDF.
// The mail medium and the program without a user interface show no dialog:
// a set with mail sends the e-mail report, else the first file medium of the
// set goes to the proposed name in the last export folder. nullptr when cancelled.
std::shared_ptr<IWorkItem> UIExport(const std::shared_ptr<IHierarchicalObject>& pFolder,
                                    TExportPresenterManager& pPresenterManager, TMediaTypes pMediaTypes,
                                    QAction* pCustomAction = nullptr);

// Prints, or with ppShowPreview opens the print preview, of the given views
// or (none given) of the views the printer medium exports. The print dialog
// runs here; the pages are drawn on the pool. The preview is modal.
void PrintExport(const std::shared_ptr<IHierarchicalObject>& pFolder, TExportPresenterManager& pPresenterManager,
                 TPrintProperties pPrintProperties, QAction* pCustomAction = nullptr,
                 const std::vector<TExportPresenter>& pPresenters = {});

// The e-mail report of the folder to the options' recipients, with its
// dialogs; written on the pool and sent when the report ends.
std::shared_ptr<IWorkItem> PerformEmailExport(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                              TExportPresenterManager& pPresenterManager);

// The settings of an export to the medium that runs on the calling thread:
// the medium's views in export order, walked as the main tree shows them.
[[nodiscard]] TExportSettings ConstructExportSettings(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                      TMediaType pMediaType,
                                                      TExportPresenterManager& pPresenterManager,
                                                      const TRecursionLevel& pRecursionLevel);
// The same under the medium's level, small folders left out when the options hide them.
[[nodiscard]] TExportSettings ConstructExportSettings(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                      TMediaType pMediaType,
                                                      TExportPresenterManager& pPresenterManager);
// The medium's level; when it keeps small folders and the options hide
// them, folders below the options' final expand size are left out.
[[nodiscard]] TRecursionLevel MediumRecursionLevel(TMediaType pMediaType);

// The views of the ids in export order: views leading the report, the main
// tree, lists, then the extension and user charts and lists in their fixed order.
[[nodiscard]] std::vector<TExportPresenter> GetPresentersSorted(const TPresenterIDs& pPresenterIDs,
                                                                TExportPresenterManager& pPresenterManager);

// True when the folder's scan has ended, or when the user exports anyway.
[[nodiscard]] bool ConfirmExportOfUnfinishedScan(const std::shared_ptr<IHierarchicalObject>& pFolder);

}  // namespace qel
