/*
 * Carries out file operations as work items: one class handles a single source, the other a
 * selection taken as a batch. DoWork picks the method by operation type; copy and move expand the
 * source into files, work out a target for each, settle collisions and then act, either in the
 * local file system or through the operations of the file's root. Zip items merely hand their
 * files to a shared container that is written later. OS errors are caught and reported through
 * fSettings, so one failure need not stop the rest, and cancellation is tested between files.
 */
#include "fileops/InvokeOperationWorkItem.h"

#include <climits>
#include <filesystem>
#include <shared_mutex>
#include <system_error>

#include "core/CommandLine.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/security/Process.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "core/files/File.h"
#include "core/files/FolderOperations.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/ItemsNotDone.h"
#include "enumerators/RootOperations.h"
#include "fileops/FileOperation.h"
#include "platform/OsError.h"
#include "platform/PathsFileSystem.h"
#include "platform/Process.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Serialises flat copies, whose targets share one folder: the collision
// check and the copy are one step, so two items cannot claim one name.
std::shared_mutex& FlatCopyLock() {
  // A function-local static gives the process one lock, created on first use in a thread-safe way.
  static std::shared_mutex lock;
  return lock;
}

// 20,000,000 x 100 ns = 2 s. Some file systems, FAT among them, store write times in steps of two
// seconds, so a copy can look slightly older or newer than its source.
constexpr std::uint64_t kTwoSeconds = 20000000;  // in 100 ns units

bool PathExists(const std::string& pPath) { return TFile::Exists(pPath) || DirectoryExistsNT(pPath); }

std::string NotSupported() { return Translate("Operation is not supported."); }

}  // namespace

// The undo writer and the container may be null: without the first no undo record is written,
// without the second a zip operation is reported as unsupported.
TInvokeOperationWorkItem::TInvokeOperationWorkItem(TOperationWorkItemSettings pSettings,
                                                   std::shared_ptr<IUndoStreamWriter> pUndoStreamWriter,
                                                   std::shared_ptr<IQelZIP> pContainer)
    : fUndoStreamWriter(std::move(pUndoStreamWriter)), fContainer(std::move(pContainer)), fSettings(std::move(pSettings)) {}

// A cancel during the pause ends the item before anything is touched, and a missing source ends it
// without a report.
void TInvokeOperationWorkItem::DoWork() {
  if (!WaitWhilePaused() || IsCancelled()) return;
  const auto source = fSettings.GetSource();
  if (!source) return;
  switch (fSettings.FileOperationOptions.OperationType) {
    case TFileOperationType::MoveOperation:
    case TFileOperationType::CopyOperation: InvokeMoveCopyOperation(source); break;
    case TFileOperationType::DeleteOperation:
    case TFileOperationType::DeleteNoUndoOperation: InvokeDeleteOperation(); break;
    case TFileOperationType::ExecOperation: InvokeExecOperation(source); break;
    case TFileOperationType::ZipOperation: InvokeZipOperation(); break;
    default:
      TFileOperation::ReportError(fSettings, source, fSettings.FileOperationOptions.Destination, NotSupported());
      break;
  }
}

// A file stands for itself, while a folder is replaced by what GetFiles collects from it.
// Collecting can fail with an EOSError, which the callers catch.
THierarchicalObjects TInvokeOperationWorkItem::GetObjectFiles(const std::shared_ptr<IHierarchicalObject>& pSource) const {
  if (!pSource->IsFolder()) return {pSource};
  THierarchicalObjects files;
  TFileOperation::GetFiles(pSource, files);
  return files;
}

// Copies or moves the source file by file. An OS error on one file is reported and the loop goes
// on, except on an optical disc; a cancel leaves the files already handled as they are.
void TInvokeOperationWorkItem::InvokeMoveCopyOperation(const std::shared_ptr<IHierarchicalObject>& pSource) {
  auto& options = fSettings.FileOperationOptions;
  const bool move = options.OperationType == TFileOperationType::MoveOperation;
  // A folder copied into its own parent goes to a new sibling ("Docs - Copy").
  if (options.CollisionBehavior == TFileCollisionBehavior::RenameNewIfExisting && pSource->IsFolder() &&
      TPath::Equals(TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(pSource->GetFullPath())),
                    TPath::ExcludeTrailingPathDelimiter(options.Destination))) {
    // Docs copied from /data into /data gets the destination "/data/Docs - Copy". The level is one
    // deeper than Docs itself, so "Docs/a.txt" lands in "Docs - Copy/a.txt" and not in "Docs -
    // Copy/Docs/a.txt". Both values go into fSettings because CombinePath reads them there.
    options.Destination = GetUniquePath(pSource->GetFullPath());
    options.PreserveDirLevel =
        static_cast<int>(TPath::SplitPathToFolders(pSource->GetFullPath()).size()) + 1;
  }
  THierarchicalObjects files;
  try {
    files = GetObjectFiles(pSource);
  } catch (const EOSError& error) {
    TFileOperation::HandleError(fSettings.Logging.Logfile, Translate("Collect files"), pSource, {},
                                fSettings.Logging.Errors, TFileOperation::FormatOSError(error));
    return;
  }
  // The local route needs both ends in a plain place; with either of them elsewhere the work goes
  // through the root of the file.
  const bool plainSource = IsPlainPlace(pSource->GetRoot());
  const bool plainDestination = IsPlainPlace(options.DestinationRoot);
  for (const auto& file : files) {
    if (IsCancelled()) return;
    const std::string target = TFileOperation::CombinePath(*file, fSettings);
    if (const auto& progress = fSettings.Logging.Progress)
      progress->StepIt(1, file->GetObjectName(),
                       Format(Translate("From \"%s\" to \"%s\""),
                              {TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(
                                   TPath::ExtractFilePath(file->GetFullPath()))),
                               TPath::ExtractFileName(
                                   TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(target)))}));
    if (plainSource && plainDestination) {
      (void)CopyOrMoveLocal(file, target, move);
      // Burning to an optical disc that refuses ends the item.
      if (fStopItem) return;
      continue;
    }
    // Other places go through their own root's operations.
    const auto root = file->GetRoot();
    const auto operations = root ? std::dynamic_pointer_cast<IRootOperations>(root) : nullptr;
    // A copy, as HandleExistingFiles may replace the name; the command and the reports then use
    // the name it chose.
    std::string finalTarget = target;
    if (!operations) {
      TFileOperation::ReportError(fSettings, file, target, NotSupported());
      continue;
    }
    try {
      if (!HandleExistingFiles(file, finalTarget)) continue;
      operations->ExecuteCommand(file, TShellCommand(TShellAction::saCopy, finalTarget));
      // Reached only if the copy did not throw, so a failed copy leaves the source in place.
      if (move) operations->ExecuteCommand(file, TShellAction::saDeleteNoUndo);
      TFileOperation::ReportSuccess(fSettings, file, finalTarget);
    } catch (const EOSError& error) {
      TFileOperation::ReportError(fSettings, file, finalTarget, TFileOperation::FormatOSError(error));
    }
  }
}

// Handles one file or folder with both ends local. It returns 0 for done or skipped and an error
// code otherwise; the caller stops on fStopItem, not on the code. pTarget is taken by value since
// collision handling may change it.
std::uint32_t TInvokeOperationWorkItem::CopyOrMoveLocal(const std::shared_ptr<IHierarchicalObject>& pFile,
                                                        std::string pTarget, bool pMove) {
  const auto& options = fSettings.FileOperationOptions;
  // Once taken, the lock is held until the method returns, across both check and copy. Without it,
  // /a/x.txt and /b/x.txt going to one folder could both find "x.txt" free. ReplaceExisting makes
  // no check that needs protecting, so it goes without the lock.
  std::unique_lock<std::shared_mutex> flat(FlatCopyLock(), std::defer_lock);
  if (options.PreserveDirLevel == -1 && options.CollisionBehavior != TFileCollisionBehavior::ReplaceExisting)
    flat.lock();
  const std::string source = pFile->GetFullPath();
  try {
    // A skipped collision is no error of the item.
    if (!HandleExistingFiles(pFile, pTarget)) return 0;
    const bool folder = pFile->IsFolder();
    if (pMove) {
      TLinkType linkType = TLinkType::ltNone;
      if (folder) {
        CreateDestinationFolder(pTarget, source);
        (void)RemoveFolder(source, false);
      } else {
        auto moveOptions = TFileOperationOptions::FlagsToMoveOptions(options.Flags, 3, true, true);
        moveOptions.RemoveEmptySourceFolder = false;
        TFile::Move(source, pTarget, moveOptions);
        linkType = moveOptions.LinkType;
      }
      // Written once the move has succeeded, so a move that throws leaves no undo record.
      if (fUndoStreamWriter) fUndoStreamWriter->WriteMoveOperation(source, pTarget, linkType);
    } else {
      if (folder) {
        CreateDestinationFolder(pTarget, source);
      } else {
        // A target the collision handling left free is to be made, not
        // replaced: a file that appears there meanwhile fails the copy
        // instead of being overwritten.
        std::error_code ignored;
        // symlink_status looks at the link itself, so a link with a missing target counts as
        // existing. If the query fails, the target counts as not there, and the copy runs in the
        // form that fails rather than overwrites.
        const bool replaces = std::filesystem::exists(std::filesystem::symlink_status(pTarget, ignored));
        TFile::Copy(source, pTarget, !replaces, options.Flags.Contains(TFileOperationFlag::PreservePermissions),
                    options.Flags.Contains(TFileOperationFlag::PreserveTimestamps));
      }
      // The undo of a copy is a deletion, recorded under the name used after collision handling.
      if (fUndoStreamWriter) fUndoStreamWriter->WriteDeleteOperation(pTarget);
    }
    TFileOperation::ReportSuccess(fSettings, pFile, pTarget);
    return 0;
  } catch (const EOSError& error) {
    // An OS error on an optical drive is put down to the disc format. Setting fStopItem ends the
    // caller's loop, since the remaining files go to the same destination.
    if (IsOnOpticalDrive(pTarget)) {
      TFileOperation::ReportError(
          fSettings, pFile, pTarget,
          Translate("Error while burning files. Please ensure that the disk is created as \"Live File system "
                    "(LFS)\" and not in \"Mastered\" mode."));
      fStopItem = true;
      return ERROR_NOT_SUPPORTED;
    }
    TFileOperation::ReportError(fSettings, pFile, pTarget, TFileOperation::FormatOSError(error));
    return error.ErrorCode();
  }
}

// Decides whether pSource may be written to pTarget. True means go ahead, perhaps under a name
// changed through the reference; false means leave this file alone. Folders go ahead, as an
// existing folder can take the new content.
bool TInvokeOperationWorkItem::HandleExistingFiles(const std::shared_ptr<IHierarchicalObject>& pSource,
                                                   std::string& pTarget) {
  const auto& options = fSettings.FileOperationOptions;
  if (pSource->IsFolder() || options.CollisionBehavior == TFileCollisionBehavior::ReplaceExisting) return true;
  const bool plain = IsPlainPlace(options.DestinationRoot);
  std::shared_ptr<IRootOperations> operations;
  bool exists = false;
  if (plain) {
    exists = PathExists(pTarget);
  } else {
    operations = std::dynamic_pointer_cast<IRootOperations>(options.DestinationRoot);
    if (!operations) return false;
    try {
      exists = operations->CheckIfValid(TFileOperation::CreateObjectForPath(pTarget, options.DestinationRoot, false));
    } catch (const EOSError& error) {
      TFileOperation::ReportError(fSettings, pSource, pTarget,
                                  std::string("Error HandleExistingFiles.CheckIfValid: ") + error.what());
      return false;
    }
  }
  if (!exists) return true;
  switch (options.CollisionBehavior) {
    case TFileCollisionBehavior::KeepExisting:
      // Counted as a success with a note, not as an error. On a move the false result also keeps
      // the source where it is.
      TFileOperation::ReportSuccess(fSettings, pSource, pTarget,
                                    Translate("Skipped") + ". " + Translate("The destination already exists."));
      return false;
    // Backs up the existing file first, then lets the new one take the original name. A failed
    // backup returns false, so the existing file is not overwritten without one.
    case TFileCollisionBehavior::RenameExisting:
      try {
        if (!plain) return false;
        (void)TFile::CreateBackup(pTarget, INT_MAX,
                                  std::dynamic_pointer_cast<IQelFileOperationLogFile>(fSettings.Logging.Logfile));
      } catch (const EOSError& error) {
        TFileOperation::ReportError(fSettings, pSource, pTarget,
                                    "Error during file backup: " + platform::SystemErrorText(error.ErrorCode()));
        return false;
      }
      return true;
    case TFileCollisionBehavior::ReplaceExisting: return true;
    case TFileCollisionBehavior::ReplaceOlderExisting: {
      TQelFileTime targetTime;
      try {
        targetTime = TFile::GetTimes(pTarget).LastWriteTime;
      } catch (const EOSError&) {
        TFileOperation::ReportError(fSettings, pSource, pTarget, Translate("The file time could not be retrieved."));
      }
      TQelFileTime sourceTime = pSource->GetLastChangeDate();
      if (!sourceTime.IsValid() && IsPlainPlace(pSource->GetRoot()))
        sourceTime = TFile::TryGetTimes(pSource->GetFullPath()).LastWriteTime;
      // A source of 10:00:00 is skipped against a target of 10:00:05, but goes ahead against one
      // of 10:00:01, which lies inside the two seconds.
      if (sourceTime.Compare(targetTime, kTwoSeconds) < 0) {
        TFileOperation::ReportSuccess(
            fSettings, pSource, pTarget,
            Translate("Skipped") + ". " + Translate("The destination already exists with a newer timestamp."));
        return false;
      }
      return true;
    }
    case TFileCollisionBehavior::RenameNewIfExisting:
      // operations is set whenever plain is false, as its absence has already led to a return.
      pTarget = plain ? GetUniquePath(pTarget) : TBaseRootOperations::GetUniquePath(pTarget, *operations);
      return true;
  }
  return true;
}

// Registers the files with the container, whose WriteZipFile runs after the items are done.
// AddItem reports skips and failures itself, so its result is not needed here.
void TInvokeOperationWorkItem::InvokeZipOperation() {
  const auto source = fSettings.GetSource();
  if (!fContainer) {
    TFileOperation::ReportError(fSettings, source, fSettings.FileOperationOptions.Destination, NotSupported());
    return;
  }
  THierarchicalObjects files;
  try {
    files = GetObjectFiles(source);
  } catch (const EOSError& error) {
    TFileOperation::ReportError(fSettings, source, fSettings.FileOperationOptions.Destination,
                                TFileOperation::FormatOSError(error));
    return;
  }
  for (const auto& file : files) {
    if (IsCancelled()) return;
    // Below a ".zip" destination the target is the entry's name.
    (void)fContainer->AddItem(file, TFileOperation::CombinePath(*file, fSettings));
  }
}

// Deletes one source through its root. The order matters: the action is settled first, then
// checked for support, then the source is looked for, and only then does the command run.
void TInvokeOperationWorkItem::InvokeDeleteOperation() {
  const auto source = fSettings.GetSource();
  const std::string path = source->GetFullPath();
  const bool noUndo = fSettings.FileOperationOptions.OperationType == TFileOperationType::DeleteNoUndoOperation;
  const std::string destination = noUndo ? Translate("Deleted") : Translate("Recycle Bin");
  const auto operations = ResolveRootOperations(source->GetRoot());
  // Starts from the requested action. For a root without saDelete it changes to saDeleteNoUndo,
  // and the support check below then tests the changed action.
  TShellAction action = noUndo ? TShellAction::saDeleteNoUndo : TShellAction::saDelete;
  // A root that cannot recycle deletes for good.
  if (!noUndo && operations && !operations->SupportsCommand(TShellAction::saDelete, source))
    action = TShellAction::saDeleteNoUndo;
  if (!operations || !operations->SupportsCommand(action, source)) {
    TFileOperation::ReportError(fSettings, source, destination, NotSupported());
    return;
  }
  // Gone already: nothing to delete, and nothing to report as deleted.
  if (IsPlainPlace(source->GetRoot()) && !TFile::Exists(path) && !DirectoryExistsNT(path) &&
      !platform::IsSymbolicLink(path)) {
    // The test above also asks for a symbolic link, so a link with a missing target is still
    // deleted. What is really gone is logged as skipped and makes no error.
    TFileOperation::WriteLog(fSettings.Logging.Logfile, true,
                             FileOperationTypeToString(fSettings.FileOperationOptions.OperationType), path,
                             destination, Translate("Success.") + Translate("Skipped") + ". " +
                                              Translate("File not found."));
    return;
  }
  if (const auto& progress = fSettings.Logging.Progress)
    progress->StepIt(1, TPath::ExtractFileName(path), Translate("Deleting") + ": " + path);
  try {
    // The engine asked before the run: the root asks nothing more.
    TShellCommand command(action);
    command.OperationOptions.Include(TOperationOption::soNoConfirmation);
    operations->ExecuteCommand(source, command);
    TFileOperation::ReportSuccess(fSettings, source, destination);
  } catch (const EOSError& error) {
    TFileOperation::ReportError(fSettings, source, destination, TFileOperation::FormatOSError(error));
  } catch (const std::exception& error) {
    // A root's refusal of its own kind fails this item, not the run.
    TFileOperation::ReportError(fSettings, source, destination, error.what());
  }
}

// Starts the program named in Destination with the object's path as its argument. An empty failure
// text at the end means success, otherwise the text is what gets reported.
void TInvokeOperationWorkItem::InvokeExecOperation(const std::shared_ptr<IHierarchicalObject>& pObject) {
  const std::string path = TPath::ExcludeTrailingPathDelimiter(pObject->GetFullPath());
  const std::string& program = fSettings.FileOperationOptions.Destination;
  if (const auto& progress = fSettings.Logging.Progress)
    progress->StepIt(1, pObject->GetObjectName(),
                     Format(Translate("From \"%s\" to \"%s\""),
                            {TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(path))),
                             program}));
  std::string failure;
  try {
    if (TFile::HasExtension(program, ".ps1")) {
      // PowerShell where it is installed; the script and the path are two
      // arguments of their own, never a command line.
      if (platform::FindProgramInPath("pwsh").empty()) {
        failure = Translate("Execution failed.");
      } else {
        // Both parts are quoted separately, so a path with spaces such as "/data/my file.txt"
        // stays one argument. The trimmed output becomes the failure text, which means that a run
        // returning nothing counts as success.
        const auto output = TProcess::StartAndReturnOutput(
            "pwsh", "-File " + QuoteArgumentForShell(program) + " " + QuoteArgumentForShell(path), true);
        failure = Trim(output);
      }
    } else {
      TProcess process(program, QuoteArgumentForShell(path));
      process.SetWait(true);
      process.SetWindowStyle(IsNoGui() ? TProcessWindowStyle::pwsHidden : TProcessWindowStyle::pwsNormal);
      if (!process.Start()) failure = Translate("Execution failed.");
    }
  } catch (const std::exception&) {
    failure = Translate("Execution failed.");
  }
  if (failure.empty())
    TFileOperation::ReportSuccess(fSettings, pObject, program);
  else
    TFileOperation::ReportError(fSettings, pObject, program, failure);
}

// Tries the folder with the preserved attributes first. If that fails, the error is logged and the
// folder is created without them, so a target that cannot store them can still receive the folder.
void TInvokeOperationWorkItem::CreateDestinationFolder(const std::string& pTargetFolder,
                                                       const std::string& pSourceFolder) {
  const auto& flags = fSettings.FileOperationOptions.Flags;
  const auto preserve = TFileOperationOptions::FlagsToPreserveOptions(flags);
  if (!preserve.Empty()) {
    try {
      CreateFolderPath(pTargetFolder, pSourceFolder + "/", preserve);
      return;
    } catch (const EOSError& error) {
      TFileOperation::WriteLog(fSettings.Logging.Logfile, true, Translate("Create destination folder"), pTargetFolder,
                               {}, Translate("Error preserving the permissions") + " " + error.what());
    }
  }
  try {
    CreateFolderPath(pTargetFolder);
  } catch (const EOSError& error) {
    TFileOperation::WriteLog(fSettings.Logging.Logfile, true, Translate("Create destination folder"), pTargetFolder,
                             {}, Translate("Error while creating destination folder.") + " " + error.what());
  }
}

}  // namespace qel

namespace qel {

// Passes no undo writer to the base class, so the copies made by this item write no undo records.
TInvokeMultiOperationWorkItem::TInvokeMultiOperationWorkItem(TOperationWorkItemSettings pSettings,
                                                             std::shared_ptr<IHierarchicalRoot> pRoot)
    : TInvokeOperationWorkItem(std::move(pSettings), nullptr), fRoot(std::move(pRoot)) {}

// Handles a selection as one item. Deletion and copying to the clipboard pass the sources on
// together, while exec and copying to a folder run the single-source methods in turn. Move and zip
// are not handled here and end in the default case.
void TInvokeMultiOperationWorkItem::DoWork() {
  if (!WaitWhilePaused() || IsCancelled()) return;
  const auto& settings = Settings();
  const auto& options = settings.FileOperationOptions;
  switch (options.OperationType) {
    case TFileOperationType::DeleteOperation:
    case TFileOperationType::DeleteNoUndoOperation: InvokeRecycleOperation(); return;
    case TFileOperationType::ExecOperation:
      for (const auto& source : settings.Sources) {
        if (IsCancelled()) return;
        InvokeExecOperation(source);
      }
      return;
    case TFileOperationType::CopyOperation:
      if (options.Destination.empty()) {
        InvokeCopyToClipboardOperation();
      } else {
        for (const auto& source : settings.Sources) {
          if (IsCancelled()) return;
          InvokeMoveCopyOperation(source);
        }
      }
      return;
    default:
      if (!settings.Sources.empty())
        TFileOperation::ReportError(settings, settings.GetSource(), options.Destination,
                                    Translate("Operation is not supported."));
      return;
  }
}

// Sends the selection to fRoot as one command. Unlike the single-source deletion, it does not
// change to a permanent deletion if recycling is unsupported; the operation ends with an error.
void TInvokeMultiOperationWorkItem::InvokeRecycleOperation() {
  const auto& settings = Settings();
  const bool noUndo = settings.FileOperationOptions.OperationType == TFileOperationType::DeleteNoUndoOperation;
  const TShellAction action = noUndo ? TShellAction::saDeleteNoUndo : TShellAction::saDelete;
  const auto operations = ResolveRootOperations(fRoot);
  if (!operations || !operations->SupportsCommand(action, nullptr)) {
    TFileOperation::ReportError(settings, settings.GetSource(), Translate("Deleted"),
                                Translate("Operation is not supported."));
    return;
  }
  // Gone already: nothing to delete, and nothing to report as deleted.
  THierarchicalObjects present;
  for (const auto& source : settings.Sources) {
    const std::string path = source->GetFullPath();
    if (TFile::Exists(path) || DirectoryExistsNT(path) || platform::IsSymbolicLink(path)) {
      present.push_back(source);
      continue;
    }
    TFileOperation::WriteLog(settings.Logging.Logfile, true,
                             FileOperationTypeToString(settings.FileOperationOptions.OperationType), path,
                             noUndo ? Translate("Deleted") : Translate("Recycle Bin"),
                             Translate("Success.") + Translate("Skipped") + ". " + Translate("File not found."));
  }
  if (present.empty()) return;
  if (settings.Logging.Progress) settings.Logging.Progress->Close();
  const std::string destination = noUndo ? Translate("Deleted") : Translate("Recycle Bin");
  try {
    // A recycling command goes out without soNoConfirmation, so the root may still ask, and a
    // refusal can arrive as one of the cancel codes below.
    TShellCommand command(action);
    // A delete for good was confirmed before the run.
    if (noUndo) command.OperationOptions.Include(TOperationOption::soNoConfirmation);
    operations->ExecuteCommandOnItems(present, command);
    for (const auto& source : present) TFileOperation::ReportSuccess(settings, source, destination);
  } catch (const EItemsNotDone& error) {
    // Some went: the items it names failed, with its whole account.
    for (const auto& source : present) {
      // With three items sent and one named in the exception, one error and two successes are
      // reported.
      if (error.Contains(source->GetFullPath()))
        TFileOperation::ReportError(settings, source, Translate("Deleted"), error.what());
      else
        TFileOperation::ReportSuccess(settings, source, destination);
    }
  } catch (const EOSError& error) {
    // These codes are treated as a cancel, not as a failure. Items already gone are reported as
    // done, and the progress is marked as cancelled.
    if (error.ErrorCode() == ERROR_CANCELLED || error.ErrorCode() == 0x800704C7u || error.ErrorCode() == 0x80270000u) {
      ReportRecycled(*operations, true);
      if (settings.Logging.Progress) settings.Logging.Progress->Cancel();
    } else {
      TFileOperation::ReportErrorForAll(settings, present, Translate("Deleted"), TFileOperation::FormatOSError(error));
    }
  }
}

// With pOnlyGone set, a source counts as recycled when the root no longer finds it: if a cancel
// comes after two of five, those two are reported.
void TInvokeMultiOperationWorkItem::ReportRecycled(IRootOperations& pOperations, bool pOnlyGone) {
  const auto& settings = Settings();
  for (const auto& source : settings.Sources)
    if (!pOnlyGone || !pOperations.CheckIfValid(source))
      TFileOperation::ReportSuccess(settings, source, Translate("Recycle Bin"));
}

void TInvokeMultiOperationWorkItem::InvokeCopyToClipboardOperation() {
  const auto& settings = Settings();
  const auto operations = ResolveRootOperations(fRoot);
  if (!operations) {
    TFileOperation::ReportErrorForAll(settings, settings.Sources, Translate("Clipboard"),
                                      Translate("Operation is not supported."));
    return;
  }
  try {
    // The lambda gets its own copies of the list and the operations pointer, so it does not depend
    // on this item's members. A plain root runs the copy on the main thread; other roots run it on
    // the calling thread.
    const auto sources = settings.Sources;
    if (IsPlainPlace(fRoot))
      SynchronizeWithMainThread([operations, sources] { operations->ExecuteCommandOnItems(sources, TShellAction::saCopy); });
    else
      operations->ExecuteCommandOnItems(sources, TShellAction::saCopy);
    TFileOperation::ReportClipboardSuccess(settings);
  } catch (const EOSError& error) {
    TFileOperation::ReportErrorForAll(settings, settings.Sources, Translate("Clipboard"),
                                      TFileOperation::FormatOSError(error));
  }
}

}  // namespace qel
