#include "fileops/FileOperationEngine.h"

#include <algorithm>
#include <chrono>

#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/logging/TaskDialog.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "model/ClipboardAccess.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/threading/WorkerThreadPool.h"
#include "enumerators/FolderHelpers.h"
#include "enumerators/RootOperations.h"
#include "fileops/FileOperation.h"
#include "fileops/InvokeOperationWorkItem.h"
#include "fileops/MetaRootOperations.h"
#include "model/UserDialogs.h"
#include "options/global/GlobalOptions.h"
#include "platform/OsError.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

using namespace platform::winerror;

THierarchicalObjects ToArray(const std::shared_ptr<TObjectList>& pList) {
  THierarchicalObjects objects;
  if (!pList) return objects;
  for (int index = 0; index < pList->GetCount(); ++index) objects.push_back(pList->GetItem(index));
  return objects;
}

std::string ParentFolderOf(const std::string& pPath) {
  return TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(TPath::ExcludeTrailingPathDelimiter(pPath)));
}

// The parent folders of the objects, once per object.
THierarchicalObjects CollectParentFolders(const THierarchicalObjects& pObjects) {
  THierarchicalObjects folders;
  for (const auto& object : pObjects)
    folders.push_back(TFileOperation::CreateObjectForPath(ParentFolderOf(object->GetFullPath()), object->GetRoot(), true));
  return folders;
}

bool AskToContinue(const std::string& pText) {
  auto dialog = TTaskDialogProperties::Error(Translate("Error"), pText + "\r\n\r\n" + Translate("Press \"OK\" to continue."));
  dialog.CommonButtons = {TQelDialogButton::dbOk, TQelDialogButton::dbCancel};
  return ShowTaskDialog(dialog) == mrOk;
}

bool HasTarget(TFileOperationType pType) {
  using enum TFileOperationType;
  return pType == MoveOperation || pType == CopyOperation || pType == ZipOperation || pType == ExecOperation ||
         pType == PasteOperation;
}

}  // namespace

// --- the operation's pool -------------------------------------------------------------

TFileOperationThreadPool::TFileOperationThreadPool(std::vector<TRootShare> pRootDictionary,
                                                   TFileOperationOptions pOptions, TFileOperationLogging pLogging,
                                                   std::shared_ptr<IUndoStreamWriter> pUndoStreamWriter,
                                                   std::shared_ptr<IQelZIP> pContainer,
                                                   TOnOperationFinishedEvent pOnOperationFinished)
    : fRootDictionary(std::move(pRootDictionary)),
      fOptions(std::move(pOptions)),
      fLogging(std::move(pLogging)),
      fUndoStreamWriter(std::move(pUndoStreamWriter)),
      fContainer(std::move(pContainer)),
      fOnOperationFinished(std::move(pOnOperationFinished)) {}

void TFileOperationThreadPool::AfterConstruction() {
  auto pool = NewThreadPool<TWorkerThreadPoolRefCounted>();
  pool->SetUseLIFO(true);
  pool->SetMaxIdleTime(100);
  // The pool lives inside this object and is ended in its destructor, so
  // the handler never outlives it.
  pool->SetOnAllWorkItemsDone([this](bool pTerminating) {
    if (!pTerminating) HandleAllWorkItemsDone();
  });
  fPool = pool;
}

TFileOperationThreadPool::~TFileOperationThreadPool() {
  if (auto* pool = dynamic_cast<TWorkerThreadPool*>(fPool.get())) pool->SetOnAllWorkItemsDone(nullptr);
  if (fPool) fPool->Dispose();
}

void TFileOperationThreadPool::AddWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& pWorkItems) {
  fPool->AddWorkItems(pWorkItems, TPriority::Highest);
}

bool TFileOperationThreadPool::IsOperationFinished() const {
  const std::scoped_lock lock(fLock);
  return fIsOperationFinished;
}

void TFileOperationThreadPool::WaitUntilFinished() {
  std::unique_lock lock(fLock);
  fFinishedChanged.wait(lock, [this] { return fIsOperationFinished; });
}

void TFileOperationThreadPool::HandleAllWorkItemsDone() {
  if (IsOperationFinished()) return;
  const auto& log = fLogging.Logfile;
  // The archive is written once every item added its entries.
  if (fContainer) {
    auto container = std::move(fContainer);
    fContainer.reset();
    fPool->AddWorkItem(New<TWriteZipFileWorkItem>(std::move(container)), TPriority::Highest);
    return;
  }
  if (!fLogging.IsCancelled()) {
    if (!fOptions.FoldersToDelete.empty()) {
      auto folders = std::move(fOptions.FoldersToDelete);
      fOptions.FoldersToDelete.clear();
      fPool->AddWorkItem(New<TDeleteEmptyFoldersWorkItem>(std::move(folders), fLogging), TPriority::Highest);
      return;
    }
    if (fOptions.Flags.Contains(TFileOperationFlag::DeleteEmptyFolders)) {
      fOptions.Flags.Exclude(TFileOperationFlag::DeleteEmptyFolders);
      if (!fRootDictionary.empty()) {
        fPool->AddWorkItem(
            New<TDeleteEmptyFoldersWorkItem>(CollectParentFolders(fRootDictionary.front().Objects), fLogging),
            TPriority::Highest);
        return;
      }
    }
  }
  if (log) {
    if (fLogging.IsCancelled()) log->WriteAborted();
    if (!fLogging.IsCancelled() || fOptions.FoldersToDelete.empty()) log->WriteFinished();
  }
  Finish();
}

void TFileOperationThreadPool::Finish() {
  if (!fOptions.Destination.empty() && HasTarget(fOptions.OperationType))
    TBaseRootOperations::NotifyViaRoot(ParentFolderOf(fOptions.Destination + "/x"), TElementOperation::tvoChanged);
  if (fOptions.OperationType == TFileOperationType::MoveOperation)
    for (const auto& share : fRootDictionary)
      for (const auto& folder : CollectParentFolders(share.Objects))
        TBaseRootOperations::NotifyViaRoot(folder->GetFullPath(), TElementOperation::tvoChanged);
  TFileOperation::WriteLogSummary(fLogging);
  if (fUndoStreamWriter) fUndoStreamWriter->AddFooter();
  const bool cancelled = fLogging.IsCancelled();
  if (fLogging.Progress && fOptions.OperationType != TFileOperationType::DeleteOperation) fLogging.Progress->Close();
  if (fLogging.Logfile) fLogging.Logfile->Dispose();
  if (fUndoStreamWriter) fUndoStreamWriter->Dispose();
  if (fOnOperationFinished)
    fOnOperationFinished(fOptions, ToArray(fLogging.AffectedElements), ToArray(fLogging.Errors), cancelled);
  {
    const std::scoped_lock lock(fLock);
    fIsOperationFinished = true;
  }
  fFinishedChanged.notify_all();
}

TWriteZipFileWorkItem::TWriteZipFileWorkItem(std::shared_ptr<IQelZIP> pContainer) : fContainer(std::move(pContainer)) {}

void TWriteZipFileWorkItem::DoWork() {
  if (fContainer) fContainer->WriteZipFile();
  fContainer.reset();
}

// --- emptied folders ---------------------------------------------------------------------

TDeleteEmptyFoldersWorkItem::TDeleteEmptyFoldersWorkItem(THierarchicalObjects pFolders, TFileOperationLogging pLogging)
    : fHierarchicalObjects(std::move(pFolders)), fLogging(std::move(pLogging)) {}

void TDeleteEmptyFoldersWorkItem::DoWork() {
  if (fLogging.Progress) fLogging.Progress->SetMarquee(true);
  THierarchicalObjects folders = fHierarchicalObjects;
  // Deepest first: a folder before its parent.
  std::ranges::sort(folders, [](const auto& a, const auto& b) { return a->GetFullPath() < b->GetFullPath(); });
  std::vector<std::string> done;
  const std::string operation = Translate("Deleting empty folder");
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (fLogging.IsCancelled()) break;
    const std::string path = TPath::ExcludeTrailingPathDelimiter((*it)->GetFullPath());
    if (std::ranges::find(done, path) != done.end()) continue;
    done.push_back(path);
    if (!DirectoryExistsNT(path)) {
      TFileOperation::WriteLog(fLogging.Logfile, true, operation, path, Translate("Deleted"),
                               Translate("Success.") + Translate("Skipped") + ". " + Translate("Folder does not exist."));
      continue;
    }
    if (GetFolderContentState(path, false) != kFolderEmpty) continue;
    try {
      (void)RemoveFolder(path, false);
      TFileOperation::WriteLog(fLogging.Logfile, true, operation, path, Translate("Deleted"), Translate("Success."));
    } catch (const EOSError& error) {
      if (error.ErrorCode() == ERROR_PATH_NOT_FOUND || error.ErrorCode() == ERROR_FILE_NOT_FOUND) {
        TFileOperation::WriteLog(fLogging.Logfile, true, operation, path, Translate("Deleted"),
                                 Translate("Success.") + Translate("Skipped") + ". " +
                                     Translate("Folder does not exist."));
      } else {
        TFileOperation::HandleError(fLogging.Logfile, operation, *it, Translate("Deleted"), fLogging.Errors,
                                    TFileOperation::FormatOSError(error));
      }
    }
  }
  if (fLogging.Progress) fLogging.Progress->SetMarquee(false);
}

// --- the run ---------------------------------------------------------------------------------

void TFileOperation::Execute(const THierarchicalObjects& pHierarchicalObjects,
                             const TFileOperationOptions& pFileOperationOptions,
                             TOnOperationFinishedEvent pOnOperationFinished) {
  TDebug::DebugLog("TFileOperation.Execute. Operation + \"" +
                   FileOperationTypeToString(pFileOperationOptions.OperationType) + "\". Destination: \"" +
                   pFileOperationOptions.Destination + "\"");
  if (pFileOperationOptions.OperationType == TFileOperationType::NoOperation) return;
  if (pHierarchicalObjects.empty()) {
    if (pFileOperationOptions.OperationType != TFileOperationType::PasteOperation)
      (void)ShowTaskDialog(TTaskDialogProperties::Information(
          Translate("Information"),
          Translate("No items are selected. Please select at least one file or folder to execute this operation.")));
    return;
  }
  TWorkerThreadPool::Instance()->AddWorkItem(
      New<TFileOperationWorkItem>(pHierarchicalObjects, pFileOperationOptions, std::move(pOnOperationFinished)),
      TPriority::Normal);
}

TFileOperationWorkItem::TFileOperationWorkItem(THierarchicalObjects pHierarchicalObjects,
                                               TFileOperationOptions pFileOperationOptions,
                                               TOnOperationFinishedEvent pOnOperationFinished)
    : fHierarchicalObjects(std::move(pHierarchicalObjects)),
      fFileOperationOptions(std::move(pFileOperationOptions)),
      fOnOperationFinished(std::move(pOnOperationFinished)),
      fErrors(New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr)),
      fAffectedElements(New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr)) {
  if (fFileOperationOptions.OperationType == TFileOperationType::PasteOperation) PreparePaste();
  THierarchicalObjects operable;
  for (const auto& object : fHierarchicalObjects)
    if (object && !IsPlaceholderRootElement(*object)) operable.push_back(object);
  if (!operable.empty()) fRootDictionary = TMetaRootOperations::SplitByRoot(operable);
}

void TFileOperationWorkItem::PreparePaste() {
  auto& options = fFileOperationOptions;
  const auto target = fHierarchicalObjects.empty() ? nullptr : fHierarchicalObjects.front();
  fHierarchicalObjects.clear();
  const auto clipboard = GetClipboardAccess();
  if (!target || !clipboard) return;
  constexpr std::uint32_t kDropEffectMove = 2;
  options.OperationType = (clipboard->GetPreferredDropEffect() & kDropEffectMove) != 0
                              ? TFileOperationType::MoveOperation
                              : TFileOperationType::CopyOperation;
  options.PreserveDirLevel = -1;
  options.CollisionBehavior = TFileCollisionBehavior::RenameNewIfExisting;
  options.Destination = target->GetFullPath();
  options.DestinationRoot = target->GetRoot();
  std::vector<std::string> paths;
  if (const auto files = clipboard->GetFileList()) {
    paths = *files;
  } else {
    for (auto& line : SplitQuoted(StringReplace(clipboard->GetText(), "\r\n", "\n", TReplaceFlags{TReplaceFlag::rfReplaceAll}), '\n'))
      if (!Trim(line).empty()) paths.push_back(Trim(line));
  }
  for (const auto& path : paths) {
    if (path.empty() || (path.front() != '/' && !TURL::IsURL(path))) continue;
    const bool folder = path.back() == '/' || DirectoryExistsNT(path);
    fHierarchicalObjects.push_back(
        TFileOperation::CreateObjectForPath(folder ? TPath::ExcludeTrailingPathDelimiter(path) : path, nullptr, folder));
  }
}

void TFileOperationWorkItem::InvokeCancelFinishEvent() {
  if (!fOnOperationFinished) return;
  const auto affected = ToArray(fAffectedElements);
  const auto errors = ToArray(fErrors);
  fOnOperationFinished(fFileOperationOptions, affected, errors, true);
}

bool TFileOperationWorkItem::InitializeLogFile() {
  if (!fFileOperationOptions.CreateLogFile || fFileOperationOptions.LogFileName.empty()) return true;
  std::string name = ExpandPathVariables(fFileOperationOptions.LogFileName);
  TDebug::DebugLog("TFileOperationWorkItem.InitializeLogFile: " + name);
  try {
    if (const auto folder = ParentFolderOf(name); !folder.empty()) CreateFolderPath(folder);
    if (TFile::HasExtension(name, ".csv"))
      fLogFile = New<TCSVLog>(name, true);
    else
      fLogFile = New<TTextLog>(name, true);
    return true;
  } catch (const std::exception& error) {
    return AskToContinue(Format(Translate("Error while creating log file \"%s\":"), {name}) + "\r\n" + error.what());
  }
}

bool TFileOperationWorkItem::ConfirmOperation() {
  switch (fFileOperationOptions.OperationType) {
    case TFileOperationType::MoveOperation:
      return WarnForSystemFolders(fHierarchicalObjects, fFileOperationOptions.OperationType);
    case TFileOperationType::DeleteOperation:
      for (const auto& share : fRootDictionary)
        if (!IsPlainPlace(share.Root) && !ShowForceDeleteConfirmation({{share.Root, share.Objects}})) return false;
      return true;
    case TFileOperationType::DeleteNoUndoOperation: return ShowDeleteConfirmation(fHierarchicalObjects, true);
    default: return true;
  }
}

bool TFileOperationWorkItem::InitializeUndoStreamWriter() {
  const auto type = fFileOperationOptions.OperationType;
  if (!fFileOperationOptions.CreateUndoScript || fFileOperationOptions.UndoScriptName.empty() ||
      (type != TFileOperationType::MoveOperation && type != TFileOperationType::CopyOperation))
    return true;
  const std::string name =
      TTextLog::GetUnusedFileName(ExpandPathVariables(fFileOperationOptions.UndoScriptName), false);
  bool header = true;
  if (TFile::Exists(name)) {
    TTaskDialogProperties dialog = TTaskDialogProperties::Warning(
        Format(Translate("A file named \"%s\" already exists."), {name}),
        Translate("Would you like to replace this file or append to it?"));
    dialog.CustomButtons().Add(Translate("Append"), Translate("Append to this file"), 101);
    dialog.CustomButtons().Add(Translate("Replace"), Translate("Replace the existing file"), 100);
    dialog.CustomButtons().Add(Translate("&Cancel"), Translate("Cancel the current operation"), 102);
    dialog.DefaultButton = 101;
    const int answer = ShowTaskDialog(dialog);
    if (answer == 101) {
      header = false;
    } else if (answer == 100) {
      if (TFile::TryDelete(name, true) != 0)
        return AskToContinue(Format(Translate("Error while replacing undo script file \"%s\":"), {name}));
    } else {
      return false;
    }
  }
  try {
    if (const auto folder = ParentFolderOf(name); !folder.empty() && !DirectoryExistsNT(folder)) CreateFolderPath(folder);
    auto writer = New<TFileOperationsUndoStreamWriter>(name);
    TDebug::DebugLog("TFileOperationWorkItem.InitializeUndoStreamWriter: " + name);
    writer->SetAutoFlush(false);
    if (header) writer->AddHeader();
    writer->AddTitle();
    fUndoStreamWriter = std::move(writer);
    return true;
  } catch (const std::exception& error) {
    return AskToContinue(Format(Translate("Error while creating undo script file \"%s\":"), {name}) + "\r\n" +
                         error.what());
  }
}

int TFileOperationWorkItem::CountObjects() {
  int count = 0;
  for (auto& share : fRootDictionary) {
    auto& objects = share.Objects;
    std::ranges::sort(objects, [](const auto& a, const auto& b) { return a->GetFullPath() < b->GetFullPath(); });
    // An object inside (or equal to) an earlier one is handled with it.
    for (std::size_t index = 0; index + 1 < objects.size();) {
      if (fProgress && fProgress->IsCancellationRequested()) return count;
      const std::string current = objects[index]->GetFullPath();
      const std::string next = objects[index + 1]->GetFullPath();
      if (TPath::Equals(current, next) || TPath::IsSubPathOf(current, next, false))
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index) + 1);
      else
        ++index;
    }
    count += static_cast<int>(objects.size());
  }
  return count;
}

int TFileOperationWorkItem::CheckSourceAndDestination(const std::shared_ptr<IHierarchicalObject>& pObject,
                                                      int pPreviousAnswer) const {
  const auto& options = fFileOperationOptions;
  constexpr int kGoOn = 1;
  if (options.Destination.empty() || options.OperationType == TFileOperationType::DeleteOperation ||
      options.OperationType == TFileOperationType::DeleteNoUndoOperation)
    return kGoOn;
  const std::string source = pObject->GetFullPath();
  const std::string target = TFileOperation::CombinePath(
      source, options.Destination, TFileOperation::GetDirLevel(*pObject, options.PreserveDirLevel), {});
  // New names for existing targets settle an equal target, never a folder
  // put into itself: that one is asked about whatever the behaviour.
  const bool renames = options.CollisionBehavior == TFileCollisionBehavior::RenameNewIfExisting;
  std::string text;
  if (TPath::Equals(source, target)) {
    if (renames) return kGoOn;
    text = Translate("Source and destination file are equal.");
  } else if (pObject->IsFolder() && TPath::IsSubPathOf(source, target, false)) {
    text = Translate("The destination directory is a sub directory of the source directory.");
  } else {
    return kGoOn;
  }
  if (pPreviousAnswer == mrYesToAll) return mrYesToAll;
  auto dialog = TTaskDialogProperties::Question(
      Translate("Confirmation"), text + "\r\n\"" + target + "\"\r\n\r\n" + Translate("Ignore this file?"));
  dialog.CommonButtons = {TQelDialogButton::dbYes, TQelDialogButton::dbYesToAll, TQelDialogButton::dbCancel};
  return ShowTaskDialog(dialog);
}

bool TFileOperationWorkItem::IsRootLevelOperation(const std::shared_ptr<IHierarchicalRoot>& pRoot) const {
  const auto type = fFileOperationOptions.OperationType;
  if (type == TFileOperationType::ExecOperation) {
    const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
    if (options && options->GetSingleThreadedFileOperations()) return true;
  }
  // A plain root deletes its share in one call, which names the items it
  // could not delete beside those it did.
  if ((type == TFileOperationType::DeleteOperation || type == TFileOperationType::DeleteNoUndoOperation) &&
      IsPlainPlace(pRoot) && pRoot)
    return true;
  if (type == TFileOperationType::CopyOperation && fFileOperationOptions.Destination.empty()) return true;
  return false;
}

void TFileOperationWorkItem::DoWork() {
  if (fRootDictionary.empty() || !InitializeLogFile() || !ConfirmOperation() || !InitializeUndoStreamWriter()) {
    if (fLogFile) fLogFile->Dispose();
    if (fUndoStreamWriter) fUndoStreamWriter->Dispose();
    InvokeCancelFinishEvent();
    return;
  }
  auto& options = fFileOperationOptions;
  const std::string operationText = FileOperationTypeToString(options.OperationType);
  fProgress = CreateProgressControl(pdoAutoTime, TProgressDialogStrings{});
  fProgress->SetCaption(operationText);
  fProgress->SetMarquee(true);
  fProgress->Show();
  const int count = options.OperationType == TFileOperationType::ExecOperation
                        ? static_cast<int>(fHierarchicalObjects.size())
                        : CountObjects();
  if (fProgress->IsCancellationRequested()) {
    fProgress->Close();
    InvokeCancelFinishEvent();
    return;
  }
  fProgress->SetMax(count);
  fProgress->SetMarquee(false);
  std::shared_ptr<IQelZIP> container;
  if (options.OperationType == TFileOperationType::ZipOperation) {
    TOperationWorkItemSettings zipSettings;
    zipSettings.FileOperationOptions = options;
    zipSettings.Logging.Progress = fProgress;
    zipSettings.Logging.Logfile = fLogFile;
    zipSettings.Logging.AffectedElements = fAffectedElements;
    zipSettings.Logging.Errors = fErrors;
    container = New<TFileOperationsZip>(std::move(zipSettings));
    options = container->GetOptions();
  }
  if (fLogFile) {
    fLogFile->WriteStart(options);
    fLogFile->WriteHeader();
  }

  TFileOperationLogging logging;
  logging.Progress = fProgress;
  logging.Logfile = fLogFile;
  logging.AffectedElements = fAffectedElements;
  logging.Errors = fErrors;

  std::vector<std::shared_ptr<IWorkItem>> workItems;
  int answer = 1;
  const auto type = options.OperationType;
  const bool collectsFolders = type == TFileOperationType::MoveOperation || type == TFileOperationType::CopyOperation ||
                               type == TFileOperationType::ZipOperation;
  for (const auto& share : fRootDictionary) {
    if (IsRootLevelOperation(share.Root)) {
      // Every root's root-level share gets its own item beside the others.
      TOperationWorkItemSettings settings;
      settings.Sources = share.Objects;
      settings.FileOperationOptions = options;
      settings.Logging = logging;
      workItems.push_back(New<TInvokeMultiOperationWorkItem>(std::move(settings), share.Root));
      continue;
    }
    for (const auto& object : share.Objects) {
      answer = CheckSourceAndDestination(object, answer);
      if (answer == mrYes || answer == mrYesToAll) continue;
      if (answer == mrCancel || fProgress->IsCancellationRequested()) {
        fProgress->Close();
        if (fLogFile) fLogFile->Dispose();
        if (fUndoStreamWriter) fUndoStreamWriter->Dispose();
        InvokeCancelFinishEvent();
        return;
      }
      THierarchicalObjects list{object};
      if (collectsFolders && object->IsFolder()) TFileOperation::GetAllFolders(object, nullptr, fProgress, list);
      TOperationWorkItemSettings settings;
      settings.FileOperationOptions = options;
      settings.FileOperationOptions.FoldersToDelete.clear();
      auto& itemOptions = settings.FileOperationOptions;
      const std::string path = object->GetFullPath();
      if (itemOptions.PreserveDirLevel == -1)
        itemOptions.PreserveDirLevel = static_cast<int>(TPath::SplitPathToFolders(path).size());
      // A folder copied into its own parent: its whole tree goes to one new sibling.
      if (itemOptions.CollisionBehavior == TFileCollisionBehavior::RenameNewIfExisting && object->IsFolder() &&
          TPath::Equals(ParentFolderOf(path), TPath::ExcludeTrailingPathDelimiter(itemOptions.Destination))) {
        itemOptions.Destination = GetUniquePath(TPath::ExcludeTrailingPathDelimiter(path));
        itemOptions.PreserveDirLevel = static_cast<int>(TPath::SplitPathToFolders(path).size()) + 1;
      }
      if (type == TFileOperationType::MoveOperation && !options.Flags.Contains(TFileOperationFlag::CreateShortCuts) &&
          !options.Flags.Contains(TFileOperationFlag::CreateLinks) && object->IsFolder())
        options.FoldersToDelete.insert(options.FoldersToDelete.end(), list.begin(), list.end());
      settings.Logging = logging;
      for (const auto& source : list) {
        auto itemSettings = settings;
        itemSettings.SetSource(source);
        workItems.push_back(New<TInvokeOperationWorkItem>(std::move(itemSettings), fUndoStreamWriter, container));
      }
    }
  }

  const auto pool = New<TFileOperationThreadPool>(fRootDictionary, options, logging, fUndoStreamWriter,
                                                  std::move(container), fOnOperationFinished);
  fUndoStreamWriter.reset();
  fLogFile.reset();
  if (workItems.empty()) {
    // Every object was skipped: the pool finishes at once.
    pool->AddWorkItems({New<TDeleteEmptyFoldersWorkItem>(THierarchicalObjects{}, logging)});
  } else {
    pool->AddWorkItems(workItems);
  }
  workItems.clear();
  pool->WaitUntilFinished();
}

}  // namespace qel
