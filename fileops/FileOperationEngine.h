#pragma once
// The run of one file operation: prepared on the caller's thread, carried
// out by a work item of the global pool that fills a pool of its own with one
// item per source folder or file, and finished in phases once that pool ran
// dry (emptied folders, log end and summary, undo footer, the callback).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/threading/WorkItem.h"
#include "fileops/FileOperationRecords.h"
#include "fileops/FileOperationsZip.h"
#include "fileops/MetaRootOperations.h"
#include "fileops/UndoScriptWriter.h"

namespace qel {

class IWorkerThreadPool;

// The pool of one operation and its completion phases.
class TFileOperationThreadPool : public TInterfacedObject {
 public:
  TFileOperationThreadPool(std::vector<TRootShare> pRootDictionary, TFileOperationOptions pOptions,
                           TFileOperationLogging pLogging, std::shared_ptr<IUndoStreamWriter> pUndoStreamWriter,
                           std::shared_ptr<IQelZIP> pContainer, TOnOperationFinishedEvent pOnOperationFinished);
  ~TFileOperationThreadPool() override;

  void AfterConstruction() override;
  // Queues the items in one batch; the most recently queued runs first.
  void AddWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& pWorkItems);
  [[nodiscard]] bool IsOperationFinished() const;
  // Returns once the last phase has ended.
  void WaitUntilFinished();

 private:
  void HandleAllWorkItemsDone();
  void Finish();

  const std::vector<TRootShare> fRootDictionary;
  TFileOperationOptions fOptions;
  TFileOperationLogging fLogging;
  std::shared_ptr<IUndoStreamWriter> fUndoStreamWriter;
  std::shared_ptr<IQelZIP> fContainer;
  const TOnOperationFinishedEvent fOnOperationFinished;
  std::shared_ptr<IWorkerThreadPool> fPool;
  mutable std::mutex fLock;
  std::condition_variable fFinishedChanged;
  bool fIsOperationFinished = false;
};

// Writes the operation's archive in the pool's phase after the items.
class TWriteZipFileWorkItem : public TBasicWorkItem {
 public:
  explicit TWriteZipFileWorkItem(std::shared_ptr<IQelZIP> pContainer);
  void DoWork() override;

 private:
  std::shared_ptr<IQelZIP> fContainer;
};

// Deletes the folders that are empty now, deepest first.
class TDeleteEmptyFoldersWorkItem : public TBasicWorkItem {
 public:
  TDeleteEmptyFoldersWorkItem(THierarchicalObjects pFolders, TFileOperationLogging pLogging);
  void DoWork() override;

 private:
  const THierarchicalObjects fHierarchicalObjects;
  const TFileOperationLogging fLogging;
};

// Prepares and runs one operation on a worker of the global pool.
class TFileOperationWorkItem : public TBasicWorkItem, public virtual INonInterruptable {
 public:
  TFileOperationWorkItem(THierarchicalObjects pHierarchicalObjects, TFileOperationOptions pFileOperationOptions,
                         TOnOperationFinishedEvent pOnOperationFinished);
  void DoWork() override;

 private:
  // A paste: the clipboard's paths become the objects, the selected folder
  // the destination; moved when the clipboard says so, else copied, new
  // names for existing targets.
  void PreparePaste();
  [[nodiscard]] bool InitializeLogFile();
  [[nodiscard]] bool ConfirmOperation();
  [[nodiscard]] bool InitializeUndoStreamWriter();
  [[nodiscard]] int CountObjects();
  // 1 without asking; else the answer to "Ignore this file?".
  [[nodiscard]] int CheckSourceAndDestination(const std::shared_ptr<IHierarchicalObject>& pObject,
                                              int pPreviousAnswer) const;
  [[nodiscard]] bool IsRootLevelOperation(const std::shared_ptr<IHierarchicalRoot>& pRoot) const;
  void InvokeCancelFinishEvent();

  THierarchicalObjects fHierarchicalObjects;
  std::vector<TRootShare> fRootDictionary;
  TFileOperationOptions fFileOperationOptions;
  const TOnOperationFinishedEvent fOnOperationFinished;
  std::shared_ptr<TObjectList> fErrors;
  std::shared_ptr<TObjectList> fAffectedElements;
  std::shared_ptr<IQelProgressControl> fProgress;
  std::shared_ptr<IFileOperationLogFile> fLogFile;
  std::shared_ptr<IUndoStreamWriter> fUndoStreamWriter;
};

}  // namespace qel
