#pragma once
// A file operation on shell items, prepared on an object (sources,
// destination, options) and started with Execute: at once on the calling
// thread, or with soAsync on the global worker pool, reporting its outcome
// to a completion handler on the main thread. The work is done by the
// program's own copy engine (shell/FileOperationEngine.h) over the items'
// file-system paths. Static procedures wrap the common cases in one call
// and raise their errors.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"
#include "model/ShellCommand.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

QEL_ENUM(TQelOperationType, otCopy, otDelete, otMove, otRename, otNewFile, otNewFolder, otSetProperties, otZip,
         otUnzip);

using TShellPropertyMap = std::map<TShellColumnId, TShellPropertyValue>;

// The options of a new operation: deletes go to the trash, folders are made without asking.
inline constexpr TOperationOptions kFileOperationDefaultOptions{TOperationOption::soAllowUndo,
                                                                TOperationOption::soNoConfirmMkDir};

// The shell's operation flags for the options (soAsync has none).
[[nodiscard]] std::uint32_t FileOperationFlags(TOperationOptions pOptions) noexcept;

// HRESULTs of the operation.
inline constexpr std::int32_t kFileOperationInvalidArgument = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t kFileOperationCancelled = static_cast<std::int32_t>(0x800704C7);
inline constexpr std::int32_t kFileOperationNotSupported = static_cast<std::int32_t>(0x80070032);

// How a run ended.
struct TFileOperationOutcome {
  std::int32_t LastErrorCode = 0;
  bool OperationAborted = false;
};
using TFileOperationCompletion = std::function<void(const TFileOperationOutcome& pOutcome)>;

class TQelFileOperation {
 public:
  TQelFileOperation();

  // Runs the prepared operation; true when LastErrorCode is not negative
  // afterwards. LastErrorCode and OperationAborted start afresh with every
  // run. With soAsync the run is queued and true is answered at once; its
  // outcome goes to OnCompleted on the main thread.
  bool Execute();

  [[nodiscard]] const std::shared_ptr<IItemIdListCollection>& SourceFiles() const noexcept { return fSourceFiles; }
  // Empties the own collection and adds all items of the given one.
  void SetSourceFiles(const std::shared_ptr<IItemIdListCollection>& pFiles);

  // Target folder as a path, or the new name (rename, new file, new folder).
  std::string Destination;
  TQelOperationType Operation = TQelOperationType::otCopy;
  TOperationOptions Options = kFileOperationDefaultOptions;
  bool RaiseExceptions = false;
  // Target folder as an item; takes precedence over Destination; cleared after every Execute.
  std::shared_ptr<IItemIdList> DestinationIdList;
  // The values to set (otSetProperties); cleared after every Execute.
  TShellPropertyMap Properties;
  // Receives the outcome of an asynchronous run on the main thread.
  TFileOperationCompletion OnCompleted;

  [[nodiscard]] std::int32_t LastErrorCode() const noexcept { return fLastErrorCode; }
  [[nodiscard]] bool OperationAborted() const noexcept { return fOperationAborted; }

  // One-call forms; errors arrive as exceptions (EPaneviewError).
  static void Copy(const std::string& pFileName, const std::string& pFolder,
                   TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Copy(const std::shared_ptr<IItemIdListCollection>& pFileNames, const std::shared_ptr<IItemIdList>& pFolder,
                   TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Move(const std::string& pFileName, const std::string& pFolder,
                   TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Move(const std::shared_ptr<IItemIdListCollection>& pFileNames, const std::shared_ptr<IItemIdList>& pFolder,
                   TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Delete(const std::string& pFileName, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Delete(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                     TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void Rename(const std::string& pFileName, const std::string& pNewName,
                     TOperationOptions pOptions = kFileOperationDefaultOptions);
  // Always renames on collision, whatever the options.
  static void Rename(const std::shared_ptr<IItemIdListCollection>& pFileNames, const std::string& pNewName,
                     TOperationOptions pOptions = kFileOperationDefaultOptions);
  // A full path, split into folder and name.
  static void NewFile(const std::string& pFileName, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void NewFile(const std::shared_ptr<IItemIdList>& pFolder, const std::string& pNewName,
                      TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void NewFolder(const std::string& pFileName, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void NewFolder(const std::shared_ptr<IItemIdList>& pFolder, const std::string& pNewName,
                        TOperationOptions pOptions = kFileOperationDefaultOptions);
  // Packs the item into the ZIP file (made when missing), always on the calling thread.
  static void Zip(const std::string& pFileName, const std::string& pZipFile);
  static void Zip(const std::shared_ptr<IItemIdListCollection>& pFileNames, const std::shared_ptr<IItemIdList>& pZipFile);
  static void Unzip(const std::string& pZipFile, const std::string& pFolder,
                    TOperationOptions pOptions = kFileOperationDefaultOptions);
  // Only the modified and accessed times can be set; other keys fail with 0x80070032.
  static void SetProperty(const std::string& pFileName, const TShellColumnId& pProperty,
                          const TShellPropertyValue& pValue, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void SetProperty(const std::shared_ptr<IItemIdList>& pFileName, const TShellColumnId& pProperty,
                          const TShellPropertyValue& pValue, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void SetProperty(const std::shared_ptr<IItemIdListCollection>& pFileNames, const TShellColumnId& pProperty,
                          const TShellPropertyValue& pValue, TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void SetProperties(const std::string& pFileName, const TShellPropertyMap& pProperties,
                            TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void SetProperties(const std::shared_ptr<IItemIdList>& pFileName, const TShellPropertyMap& pProperties,
                            TOperationOptions pOptions = kFileOperationDefaultOptions);
  static void SetProperties(const std::shared_ptr<IItemIdListCollection>& pFileNames,
                            const TShellPropertyMap& pProperties,
                            TOperationOptions pOptions = kFileOperationDefaultOptions);

 private:
  std::shared_ptr<IItemIdListCollection> fSourceFiles;
  std::int32_t fLastErrorCode = 0;
  bool fOperationAborted = false;
};

}  // namespace qel
