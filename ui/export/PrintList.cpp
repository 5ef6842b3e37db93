/*
 * Turns a presenter's result list into export settings, shows the print dialog and queues the
 * export as a work item, unless the presenter is null or the dialog is cancelled.
 */
#include "ui/export/PrintList.h"

#include "core/logging/ErrorDialog.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/WorkerPool.h"
#include "model/ExportRecords.h"
#include "model/RecursionLevel.h"
#include "ui/export/PrinterExport.h"
#include "ui/kit/PrinterHelper.h"

namespace qel {

void PrintResultList(const std::shared_ptr<IPresenter<IHierarchicalObject>>& pPresenter) {
  if (!pPresenter) return;
  TRecursionLevel level = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile, THierarchicalObjectType::htFileCollection},
      Supports<IViewStateProvider<IMetaDataFormatter>>(pPresenter));
  level.MarkState = TMarkState::ms_All;
  const TExportSettings settings = TExportSettings::Create(nullptr, level, {pPresenter}, true, {});
  if (!TPrinterHelper::ExecutePrintDialog(true, PrintJobTitle(settings), true)) return;
  // The settings are captured by value because the work item can run after this function has
  // returned.
  auto print = [settings] {
    const auto exporter = New<TPrinterExport>(TPrintProperties{TPrintProperty::ppShowPrintDialog});
    // An aborted print ends without a message; other standard exceptions are shown to the user.
    try {
      exporter->PerformExport(settings);
    } catch (const EPrintAborted&) {
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
    // Ends the job on every way out: what was drawn goes to the printer.
    try {
      // Dispose has a try block of its own, so that its failure is reported too and does not
      // escape the work item.
      exporter->Dispose();
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  };
  TWorkerPool::GlobalInstance()->AddWorkItem(New<TAsyncProcedure>(std::move(print)), TPriority::Normal);
}

}  // namespace qel
