#pragma once
// One work item of a file operation: the copy or move of one selected folder
// or file (its files below a folder), with the collision behaviours, numbered
// backups, folder creation and undo lines. It runs on the operation's pool.

#include <cstdint>
#include <memory>
#include <string>

#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItem.h"
#include "fileops/FileOperationRecords.h"
#include "fileops/FileOperationsZip.h"
#include "fileops/UndoScriptWriter.h"
#include "model/RootOperations.h"

namespace qel {

class TInvokeOperationWorkItem : public TBasicWorkItem, public virtual INonInterruptable {
 public:
  TInvokeOperationWorkItem(TOperationWorkItemSettings pSettings, std::shared_ptr<IUndoStreamWriter> pUndoStreamWriter,
                           std::shared_ptr<IQelZIP> pContainer = nullptr);

  void DoWork() override;

  // True when the source is to be written to the (possibly renamed) target;
  // a skip is reported as a success with its reason.
  [[nodiscard]] bool HandleExistingFiles(const std::shared_ptr<IHierarchicalObject>& pSource, std::string& pTarget);

 protected:
  void InvokeMoveCopyOperation(const std::shared_ptr<IHierarchicalObject>& pSource);
  // The source to the trash (or for good) through its root's operations.
  void InvokeDeleteOperation();
  // Runs the options' program with the object's path as its one argument.
  void InvokeExecOperation(const std::shared_ptr<IHierarchicalObject>& pObject);
  // The source's files (an empty folder itself) into the operation's archive.
  void InvokeZipOperation();
  // 0 (also for a skipped collision), or the system error code reported.
  std::uint32_t CopyOrMoveLocal(const std::shared_ptr<IHierarchicalObject>& pFile, std::string pTarget, bool pMove);
  void CreateDestinationFolder(const std::string& pTargetFolder, const std::string& pSourceFolder);
  // A folder's files (the folder itself when it is empty); a file itself.
  [[nodiscard]] THierarchicalObjects GetObjectFiles(const std::shared_ptr<IHierarchicalObject>& pSource) const;

  [[nodiscard]] const TOperationWorkItemSettings& Settings() const noexcept { return fSettings; }
  [[nodiscard]] bool IsCancelled() const { return fSettings.Logging.IsCancelled(); }

 private:
  const std::shared_ptr<IUndoStreamWriter> fUndoStreamWriter;
  const std::shared_ptr<IQelZIP> fContainer;
  TOperationWorkItemSettings fSettings;
  bool fStopItem = false;
};

// The objects of one root handled together: the deletion (to the trash or for
// good) of a plain root's share in one call, a program run for each object,
// or a copy to the clipboard.
class TInvokeMultiOperationWorkItem : public TInvokeOperationWorkItem {
 public:
  TInvokeMultiOperationWorkItem(TOperationWorkItemSettings pSettings, std::shared_ptr<IHierarchicalRoot> pRoot);

  void DoWork() override;

 private:
  void InvokeRecycleOperation();
  void InvokeCopyToClipboardOperation();
  // Each source as moved to the trash; pOnlyGone: only those no longer there.
  void ReportRecycled(IRootOperations& pOperations, bool pOnlyGone);

  const std::shared_ptr<IHierarchicalRoot> fRoot;
};

}  // namespace qel
