#include "shell/FileOperation.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/threading/Future.h"
#include "platform/OsError.h"
#include "shell/FileOperationEngine.h"
#include "shell/ItemIdListCollection.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// One prepared run, with copies of everything it needs, so that a queued
// run never touches the object that prepared it.
struct TFileOperationTask {
  TQelOperationType Operation = TQelOperationType::otCopy;
  std::vector<std::shared_ptr<IItemIdList>> Sources;
  std::shared_ptr<IItemIdList> Destination;
  std::string DestinationName;
  TShellPropertyMap Properties;
  TOperationOptions Options;
};

std::int32_t FileOperationHresultOf(std::uint32_t pCode) {
  const auto code = static_cast<std::int32_t>(pCode);
  if (code <= 0) return code;
  return static_cast<std::int32_t>(0x80070000u | (pCode & 0xFFFFu));
}

TFileTimes FileOperationTimesOf(const TShellPropertyMap& pProperties) {
  TFileTimes times;
  for (const auto& [key, value] : pProperties) {
    const auto name = key.ToString();
    const auto time = value.AsFileTime();
    if (!time || (name != "System.DateModified" && name != "System.DateAccessed"))
      throw EPaneviewError(static_cast<std::uint32_t>(kFileOperationNotSupported),
                           "Only the modified and accessed times can be set: " + ShellColumnIdToDebugText(key));
    (name == "System.DateModified" ? times.LastWriteTime : times.LastAccessTime) = *time;
  }
  return times;
}

// A ZIP file without entries (its end record alone), so that every reader
// takes it as an archive; EPaneviewError 1013 when it cannot be written.
void CreateEmptyZipFile(const std::string& pPath) {
  try {
    TFile::WriteAllBytes(pPath, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  } catch (const EOSError& error) {
    throw EPaneviewError(1013, error.Message());
  }
}

// The engine's task, with every item turned into its path on the calling
// thread, so that a queued run works on plain values of its own.
TFileEngineTask PrepareFileEngineTask(TFileOperationTask& pTask) {
  TFileEngineTask task;
  task.Options = pTask.Options;
  task.Name = std::filesystem::path(pTask.DestinationName).filename().string();
  switch (pTask.Operation) {
    case TQelOperationType::otCopy: task.Operation = TFileEngineOperation::feCopy; break;
    case TQelOperationType::otMove: task.Operation = TFileEngineOperation::feMove; break;
    case TQelOperationType::otDelete: task.Operation = TFileEngineOperation::feDelete; break;
    case TQelOperationType::otRename: task.Operation = TFileEngineOperation::feRename; break;
    case TQelOperationType::otNewFile: task.Operation = TFileEngineOperation::feNewFile; break;
    case TQelOperationType::otNewFolder: task.Operation = TFileEngineOperation::feNewFolder; break;
    case TQelOperationType::otSetProperties:
      task.Operation = TFileEngineOperation::feSetTimes;
      task.Times = FileOperationTimesOf(pTask.Properties);
      break;
    case TQelOperationType::otZip: task.Operation = TFileEngineOperation::feZip; break;
    case TQelOperationType::otUnzip: task.Operation = TFileEngineOperation::feUnzip; break;
  }
  const bool withDestination = pTask.Operation != TQelOperationType::otDelete &&
                               pTask.Operation != TQelOperationType::otRename &&
                               pTask.Operation != TQelOperationType::otSetProperties;
  if (pTask.Operation == TQelOperationType::otZip && pTask.Destination && pTask.Destination->IsInvalid() &&
      !pTask.Destination->Path().empty()) {
    CreateEmptyZipFile(pTask.Destination->Path());
    pTask.Destination = TQelItemIdList::CreateFromPath(pTask.Destination->Path());
  }
  if (withDestination) {
    if (!pTask.Destination || pTask.Destination->IsInvalid() || pTask.Destination->Path().empty())
      throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND,
                           "Destination is invalid: Parameter 'Destination' contains an invalid path");
    task.DestinationFolder = pTask.Destination->Path();
  } else {
    if (pTask.Sources.empty()) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, "No source files.");
  }
  if (pTask.Operation != TQelOperationType::otNewFile && pTask.Operation != TQelOperationType::otNewFolder) {
    if (pTask.Sources.empty()) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, "No source files.");
    for (const auto& source : pTask.Sources) {
      auto path = source->Path();
      if (path.empty())
        throw EPaneviewError(platform::winerror::ERROR_NOT_SUPPORTED,
                             "The item has no file-system path: " + source->DisplayPath());
      task.Sources.push_back(std::move(path));
    }
  }
  return task;
}

void PerformFileEngineTask(const TFileEngineTask& pTask, bool& pAborted) {
  const auto result = RunFileEngineTask(pTask);
  if (result.ErrorCode == platform::winerror::ERROR_CANCELLED) {
    pAborted = true;
    return;
  }
  // A failure that stopped the run is reported as that failure, not as a cancel.
  if (result.ErrorCode != 0) throw EPaneviewError(result.ErrorCode, result.ErrorMessage);
  pAborted = result.Aborted;
}

// Runs the task and turns its errors into the outcome; other exceptions pass.
TFileOperationOutcome RunFileOperationTask(const TFileEngineTask& pTask, std::exception_ptr& pError) {
  TFileOperationOutcome outcome;
  try {
    PerformFileEngineTask(pTask, outcome.OperationAborted);
    // A cancelled run is reported as such, never as a success.
    if (outcome.OperationAborted)
      throw EPaneviewError(platform::winerror::ERROR_CANCELLED);
  } catch (const EArgumentException&) {
    outcome.LastErrorCode = kFileOperationInvalidArgument;
    pError = std::current_exception();
  } catch (const EOSError& error) {
    outcome.LastErrorCode = FileOperationHresultOf(error.ErrorCode());
    outcome.OperationAborted = outcome.OperationAborted || outcome.LastErrorCode == kFileOperationCancelled;
    pError = std::current_exception();
  }
  return outcome;
}

}  // namespace

std::uint32_t FileOperationFlags(TOperationOptions pOptions) noexcept {
  static constexpr struct {
    TOperationOption Option;
    std::uint32_t Flag;
  } kFlags[] = {
      {TOperationOption::soAllowUndo, 0x40},          {TOperationOption::soFilesOnly, 0x80},
      {TOperationOption::soNoConfirmation, 0x10},     {TOperationOption::soNoConfirmMkDir, 0x200},
      {TOperationOption::soNoErrorUI, 0x400},         {TOperationOption::soRenameCollision, 0x8},
      {TOperationOption::soSilent, 0x4},              {TOperationOption::soSimpleProgress, 0x80000000u},
      {TOperationOption::soKeepNewer, 0x400000},
  };
  std::uint32_t flags = 0;
  for (const auto& entry : kFlags)
    if (pOptions.Contains(entry.Option)) flags |= entry.Flag;
  return flags;
}

TQelFileOperation::TQelFileOperation() : fSourceFiles(New<TItemIdListCollection>()) {}

void TQelFileOperation::SetSourceFiles(const std::shared_ptr<IItemIdListCollection>& pFiles) {
  fSourceFiles->Clear();
  if (pFiles) fSourceFiles->Add(pFiles);
}

bool TQelFileOperation::Execute() {
  fLastErrorCode = 0;
  fOperationAborted = false;
  TFileOperationTask task;
  task.Operation = Operation;
  task.Sources = fSourceFiles->Items();
  task.Options = Options;
  task.Properties = std::move(Properties);
  Properties.clear();
  auto destination = std::move(DestinationIdList);
  DestinationIdList.reset();
  std::exception_ptr error;
  try {
    if (Operation == TQelOperationType::otNewFile || Operation == TQelOperationType::otNewFolder) {
      if (!destination) {
        const std::filesystem::path path(Destination);
        destination = TQelItemIdList::CreateFromPath(path.parent_path().string());
        Destination = path.filename().string();
      }
    } else if (Operation != TQelOperationType::otRename && !destination && !Destination.empty()) {
      destination = TQelItemIdList::CreateFromPath(Destination);
    }
    task.Destination = std::move(destination);
    task.DestinationName = Destination;
    const auto engineTask = PrepareFileEngineTask(task);

    if (Options.Contains(TOperationOption::soAsync) && Operation != TQelOperationType::otZip) {
      TFuture<int>::CreateAndQueue([task = engineTask, completion = OnCompleted] {
        TFileOperationOutcome outcome;
        try {
          std::exception_ptr ignored;
          outcome = RunFileOperationTask(task, ignored);
        } catch (...) {
          outcome.LastErrorCode = static_cast<std::int32_t>(0x80004005);  // E_FAIL
        }
        if (completion) QueueToMainThread([completion, outcome] { completion(outcome); });
        return 0;
      });
      return true;
    }
    const auto outcome = RunFileOperationTask(engineTask, error);
    fLastErrorCode = outcome.LastErrorCode;
    fOperationAborted = outcome.OperationAborted;
  } catch (const EArgumentException&) {
    fLastErrorCode = kFileOperationInvalidArgument;
    error = std::current_exception();
  } catch (const EOSError& failure) {
    fLastErrorCode = FileOperationHresultOf(failure.ErrorCode());
    error = std::current_exception();
  }
  if (error && RaiseExceptions) std::rethrow_exception(error);
  return fLastErrorCode >= 0;
}

namespace {

void RunFileOperationStatic(TQelOperationType pOperation, const std::shared_ptr<IItemIdListCollection>& pSources,
                            const std::shared_ptr<IItemIdList>& pDestination, const std::string& pDestinationName,
                            TOperationOptions pOptions, TShellPropertyMap pProperties = {}) {
  TQelFileOperation operation;
  operation.Operation = pOperation;
  if (pSources) operation.SetSourceFiles(pSources);
  operation.DestinationIdList = pDestination;
  operation.Destination = pDestinationName;
  operation.Options = pOptions;
  operation.Properties = std::move(pProperties);
  operation.RaiseExceptions = true;
  operation.Execute();
}

std::shared_ptr<IItemIdListCollection> FileOperationSourcesOf(const std::string& pPath) {
  auto sources = New<TItemIdListCollection>();
  sources->Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(pPath)));
  return sources;
}

std::shared_ptr<IItemIdList> FileOperationItemOf(const std::string& pPath) {
  return TQelItemIdList::CreateFromPath(pPath);
}

}  // namespace

void TQelFileOperation::Copy(const std::string& pFileName, const std::string& pFolder, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otCopy, FileOperationSourcesOf(pFileName), FileOperationItemOf(pFolder),
                         {}, pOptions);
}
void TQelFileOperation::Copy(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                             const std::shared_ptr<IItemIdList>& pFolder, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otCopy, pFileNames, pFolder, {}, pOptions);
}
void TQelFileOperation::Move(const std::string& pFileName, const std::string& pFolder, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otMove, FileOperationSourcesOf(pFileName), FileOperationItemOf(pFolder),
                         {}, pOptions);
}
void TQelFileOperation::Move(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                             const std::shared_ptr<IItemIdList>& pFolder, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otMove, pFileNames, pFolder, {}, pOptions);
}
void TQelFileOperation::Delete(const std::string& pFileName, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otDelete, FileOperationSourcesOf(pFileName), nullptr, {}, pOptions);
}
void TQelFileOperation::Delete(const std::shared_ptr<IItemIdListCollection>& pFileNames, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otDelete, pFileNames, nullptr, {}, pOptions);
}
void TQelFileOperation::Rename(const std::string& pFileName, const std::string& pNewName, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otRename, FileOperationSourcesOf(pFileName), nullptr, pNewName, pOptions);
}
void TQelFileOperation::Rename(const std::shared_ptr<IItemIdListCollection>& pFileNames, const std::string& pNewName,
                               TOperationOptions pOptions) {
  pOptions.Include(TOperationOption::soRenameCollision);
  RunFileOperationStatic(TQelOperationType::otRename, pFileNames, nullptr, pNewName, pOptions);
}
void TQelFileOperation::NewFile(const std::string& pFileName, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otNewFile, nullptr, nullptr, pFileName, pOptions);
}
void TQelFileOperation::NewFile(const std::shared_ptr<IItemIdList>& pFolder, const std::string& pNewName,
                                TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otNewFile, nullptr, pFolder, pNewName, pOptions);
}
void TQelFileOperation::NewFolder(const std::string& pFileName, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otNewFolder, nullptr, nullptr, pFileName, pOptions);
}
void TQelFileOperation::NewFolder(const std::shared_ptr<IItemIdList>& pFolder, const std::string& pNewName,
                                  TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otNewFolder, nullptr, pFolder, pNewName, pOptions);
}
void TQelFileOperation::Zip(const std::string& pFileName, const std::string& pZipFile) {
  RunFileOperationStatic(TQelOperationType::otZip, FileOperationSourcesOf(pFileName), FileOperationItemOf(pZipFile), {},
                         kFileOperationDefaultOptions);
}
void TQelFileOperation::Zip(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                            const std::shared_ptr<IItemIdList>& pZipFile) {
  RunFileOperationStatic(TQelOperationType::otZip, pFileNames, pZipFile, {}, kFileOperationDefaultOptions);
}
void TQelFileOperation::Unzip(const std::string& pZipFile, const std::string& pFolder, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otUnzip, FileOperationSourcesOf(pZipFile), FileOperationItemOf(pFolder), {},
                         pOptions);
}
void TQelFileOperation::SetProperty(const std::string& pFileName, const TShellColumnId& pProperty,
                                    const TShellPropertyValue& pValue, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otSetProperties, FileOperationSourcesOf(pFileName), nullptr, {}, pOptions,
                         TShellPropertyMap{{pProperty, pValue}});
}
void TQelFileOperation::SetProperties(const std::string& pFileName, const TShellPropertyMap& pProperties,
                                      TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otSetProperties, FileOperationSourcesOf(pFileName), nullptr, {}, pOptions,
                         pProperties);
}

void TQelFileOperation::SetProperty(const std::shared_ptr<IItemIdList>& pFileName, const TShellColumnId& pProperty,
                                    const TShellPropertyValue& pValue, TOperationOptions pOptions) {
  SetProperties(pFileName, TShellPropertyMap{{pProperty, pValue}}, pOptions);
}
void TQelFileOperation::SetProperty(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                                    const TShellColumnId& pProperty, const TShellPropertyValue& pValue,
                                    TOperationOptions pOptions) {
  SetProperties(pFileNames, TShellPropertyMap{{pProperty, pValue}}, pOptions);
}
void TQelFileOperation::SetProperties(const std::shared_ptr<IItemIdList>& pFileName,
                                      const TShellPropertyMap& pProperties, TOperationOptions pOptions) {
  auto sources = New<TItemIdListCollection>();
  if (pFileName) sources->Add(pFileName);
  RunFileOperationStatic(TQelOperationType::otSetProperties, sources, nullptr, {}, pOptions, pProperties);
}
void TQelFileOperation::SetProperties(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                                      const TShellPropertyMap& pProperties, TOperationOptions pOptions) {
  RunFileOperationStatic(TQelOperationType::otSetProperties, pFileNames, nullptr, {}, pOptions, pProperties);
}

}  // namespace qel
