#pragma once
// The file-operation engine's helpers: target paths below a destination,
// result objects for paths that may not exist yet, the affected size, the
// replacement of a file by a link, and the reports through which every work
// item records an outcome so that log, lists and debug log agree.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "fileops/FileOperationRecords.h"
#include "fileops/OperationLog.h"
#include "model/HierarchicalEnumerator.h"

namespace qel {

class TFileOperation {
 public:
  // Queues the operation on the global pool and returns at once; the
  // callback hears the end on a thread of the operation's pool (or, when the
  // run ends before it started, cancelled on the calling worker). Empty
  // objects: the user is told, except for a paste.
  static void Execute(const THierarchicalObjects& pHierarchicalObjects,
                      const TFileOperationOptions& pFileOperationOptions,
                      TOnOperationFinishedEvent pOnOperationFinished);

  // --- target paths ---

  // The path's components from the level on, joined by pDelimiter; level
  // -1 keeps the last one. The root "/" counts as a level, as a drive does.
  [[nodiscard]] static std::string GetRelativeSourcePath(std::string_view pPath, int pLevel,
                                                         std::string_view pDelimiter);
  // pLevel, or for -1 the object's absolute directory level.
  [[nodiscard]] static int GetDirLevel(const IHierarchicalObject& pObject, int pLevel);
  // The target of the source below the settings' destination.
  [[nodiscard]] static std::string CombinePath(const IHierarchicalObject& pSource,
                                               const TOperationWorkItemSettings& pSettings);
  // Below a folder the relative part after one delimiter; below a ".zip"
  // the relative part alone, an entry name with "/"; below a URL the
  // relative part percent-encoded.
  [[nodiscard]] static std::string CombinePath(std::string_view pSourcePath, std::string_view pDestinationFolderPath,
                                               int pPreserveSourceDirLevel, std::string_view pDelimiter);

  // --- collection ---

  // The files directly in the folder, or the folder itself when it holds
  // nothing at all (so an empty folder is made again at the target); a
  // folder holding only folders gives nothing. Appends to pResult.
  static void GetFiles(const std::shared_ptr<IHierarchicalObject>& pFolder, THierarchicalObjects& pResult);
  // Every folder below the folder, parents before their children; each file
  // met raises the progress maximum by one. pEnumerator: the folder's
  // enumerator, else its root's is asked. Appends to pResult.
  static void GetAllFolders(const std::shared_ptr<IHierarchicalObject>& pFolder,
                            const std::shared_ptr<IHierarchicalEnumerator>& pEnumerator,
                            const std::shared_ptr<IQelProgressControl>& pProgress, THierarchicalObjects& pResult);
  // A folder gives the files of every folder below it; a file itself.
  [[nodiscard]] static THierarchicalObjects Collect(const THierarchicalObjects& pObjects,
                                                    const std::shared_ptr<IQelProgressControl>& pProgress);

  // --- objects ---

  // The root's own object when pFolder is set and the path lies in the root,
  // else a placeholder; it carries the root's volume and protocol values.
  [[nodiscard]] static std::shared_ptr<IHierarchicalObject> CreateObjectForPath(
      const std::string& pPath, const std::shared_ptr<IHierarchicalRoot>& pRoot, bool pFolder);
  [[nodiscard]] static std::shared_ptr<IHierarchicalObject> CreateFileSystemObject(
      const std::string& pPath, const std::shared_ptr<IHierarchicalRoot>& pRoot);
  // The summed known sizes, formatted by the options' size format.
  [[nodiscard]] static std::string GetAffectedElementsSize(const std::shared_ptr<TObjectList>& pAffectedElements);

  // Replaces the file by a link to pDestination: a hard link on the same
  // file system, else (when allowed) a symbolic one. Answers 0 or the error
  // code: 17 across file systems without symbolic links, 336 for a folder,
  // 87 for an empty destination (then nothing is touched), 1223 when
  // cancelled.
  [[nodiscard]] static std::uint32_t ReplaceFileByHardLink(const std::string& pSource, const std::string& pDestination,
                                                           bool pReplaceFilesOnOtherDrivesBySymbolicLinks,
                                                           const std::shared_ptr<IQelProgressControl>& pProgressDialog,
                                                           const std::shared_ptr<IFileOperationLogFile>& pLogFile);

  // --- reports ---

  // " (code) message".
  [[nodiscard]] static std::string FormatOSError(const EOSError& pError);
  // Debug line; a copy of the object carrying the message in its error
  // column into pErrors; the log entry "Error: message" on one line.
  static void HandleError(const std::shared_ptr<IFileOperationLogFile>& pLog, std::string_view pOperation,
                          const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                          const std::shared_ptr<TObjectList>& pErrors, std::string_view pMessage);
  static void ReportError(const TOperationWorkItemSettings& pSettings,
                          const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                          std::string_view pMessage);
  static void ReportErrorForAll(const TOperationWorkItemSettings& pSettings, const THierarchicalObjects& pObjects,
                                std::string_view pDestination, std::string_view pMessage);
  // Into the affected list, then the entry "Success. " and the remark.
  static void ReportSuccess(const TOperationWorkItemSettings& pSettings,
                            const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                            std::string_view pRemark = {});
  static void ReportClipboardSuccess(const TOperationWorkItemSettings& pSettings);
  static void WriteLog(const std::shared_ptr<IFileOperationLogFile>& pLog, bool pTimestamp,
                       std::string_view pOperation, std::string_view pSource, std::string_view pDestination,
                       std::string_view pInformation);
  static void WriteLogSummary(const TFileOperationLogging& pLogging);
};

}  // namespace qel
