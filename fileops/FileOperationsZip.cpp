/*
 * Gathers the entries of one zip operation and writes them to an archive in a single pass. The
 * constructor settles the archive's name and, if the archive is there already, records its
 * entries; AddItem then applies the collision behaviour and puts accepted objects into fNewItems
 * without reading their content. WriteZipFile comes last: it writes a new archive or changes the
 * existing one, reports the outcome and deletes the sources unless told to keep them. AddItem and
 * WriteZipFile take fLock, while the private helpers rely on their caller holding it.
 */
#include "fileops/FileOperationsZip.h"

#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/files/File.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/streams/HandleStream.h"
#include "core/text/Format.h"
#include "enumerators/FolderHelpers.h"
#include "fileops/FileOperation.h"
#include "fileops/zip/QelZipFile.h"
#include "fileops/zip/ZipWriter.h"
#include "model/RootOperations.h"

namespace qel {
namespace {

// 20,000,000 x 100 ns = 2 s. The classic zip time field counts in steps of two seconds, so an
// entry's time can differ from its source's although nothing changed.
constexpr std::uint64_t kZipTwoSeconds = 20000000;  // in 100 ns units

std::string ZipOperationText() { return FileOperationTypeToString(TFileOperationType::ZipOperation); }

}  // namespace

// The failures caught here are reported once against the archive and clear fUsable, after which
// AddItem refuses its objects and WriteZipFile returns at once.
TFileOperationsZip::TFileOperationsZip(TOperationWorkItemSettings pSettings) : fSettings(std::move(pSettings)) {
  // A reference, so GetOptions also hands out the corrected destination: "/out/Reports/" becomes
  // "/out/Reports.zip".
  auto& options = fSettings.FileOperationOptions;
  options.Destination = TPath::EnsureFileExtension(TPath::ExcludeTrailingPathDelimiter(options.Destination), ".zip");
  fZipFileName = options.Destination;
  const auto archive = TFileOperation::CreateFileSystemObject(fZipFileName, nullptr);
  if (!IsPlainPlace(options.DestinationRoot)) {
    fUsable = false;
    TFileOperation::HandleError(fSettings.Logging.Logfile, Translate("Initialize Zip file"), archive, fZipFileName,
                                fSettings.Logging.Errors, Translate("Operation is not supported."));
    return;
  }
  if (TFile::Exists(fZipFileName)) {
    fAppendToFile = true;
    try {
      const auto zip = New<TQelZipFile>(fZipFileName);
      const auto names = zip->GetFileNames();
      for (int index = 0; names && index < static_cast<int>(names->size()); ++index)
        fExisting[zip->GetFileName(index)] = zip->GetLastModified(index);
      zip->Dispose();
    } catch (const std::exception& error) {
      fUsable = false;
      TFileOperation::HandleError(fSettings.Logging.Logfile, Translate("Initialize Zip file"), archive, fZipFileName,
                                  fSettings.Logging.Errors, error.what());
    }
    return;
  }
  try {
    CreateFolderPath(TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(fZipFileName)));
  } catch (const EOSError& error) {
    fUsable = false;
    TFileOperation::HandleError(fSettings.Logging.Logfile, Translate("Initialize Zip file"), archive, fZipFileName,
                                fSettings.Logging.Errors, TFileOperation::FormatOSError(error));
  }
}

// An entry marked for deletion or renaming no longer blocks its name, as AppendToArchive frees it
// before adding. This does not lock: AddItem calls it with fLock held, and one thread must not
// lock a std::mutex twice.
bool TFileOperationsZip::IsTaken(const std::string& pName) const {
  const bool existing = fExisting.contains(pName) && !fDeleted.contains(pName) && !fRenamed.contains(pName);
  return existing || fNewItems.contains(pName);
}

bool TFileOperationsZip::AddItem(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pEntryName) {
  const bool folder = pObject->IsFolder();
  std::string name = TPath::RemoveDriveIndicatorChar(pEntryName);
  for (char& c : name)
    if (c == '\\') c = '/';
  // The trailing slash marks a folder entry and keeps it apart from a file of the same name: a
  // folder "Reports\empty" is stored as "Reports/empty/".
  if (folder && !name.ends_with('/')) name += '/';
  const auto& options = fSettings.FileOperationOptions;
  const std::string archiveAndEntry = fZipFileName + "[" + name + "]";
  // The check and the add are one step: no other item claims the name between them.
  const std::scoped_lock lock(fLock);
  if (!fUsable) {
    TFileOperation::ReportError(fSettings, pObject, fZipFileName, Translate("Operation is not supported."));
    return false;
  }
  if (!folder && IsTaken(name)) {
    switch (options.CollisionBehavior) {
      case TFileCollisionBehavior::KeepExisting:
        TFileOperation::WriteLog(fSettings.Logging.Logfile, true, ZipOperationText(), pObject->GetFullPath(),
                                 fZipFileName,
                                 Translate("Success.") + " " + Translate("Skipped") + ". " +
                                     Translate("The destination already exists."));
        return false;
      case TFileCollisionBehavior::RenameExisting: {
        // The name belongs to an entry of this operation, not to an old one, so nothing is renamed
        // and the duplicate check below reports the object.
        if (fNewItems.contains(name)) break;
        const std::string renamed =
            TPath::AddFileNameInFix(name, " (" + TDateUtils::GetPrefixByDateTime(TQelFileTime::Now().ToLocal()) + ")");
        fRenamed[name] = renamed;
        TFileOperation::WriteLog(fSettings.Logging.Logfile, true, Translate("Rename old backup"), archiveAndEntry,
                                 fZipFileName + "[" + renamed + "]", Translate("Success."));
        break;
      }
      case TFileCollisionBehavior::ReplaceExisting:
        // Marks the old entry for deletion at write time. A name claimed by this operation has no
        // old entry left to remove and falls to the duplicate check.
        if (!fNewItems.contains(name)) fDeleted[name] = true;
        break;
      case TFileCollisionBehavior::ReplaceOlderExisting: {
        const auto existing = fExisting.find(name);
        TQelFileTime objectTime = pObject->GetLastChangeDate();
        if (!objectTime.IsValid()) objectTime = TFile::TryGetTimes(pObject->GetFullPath()).LastWriteTime;
        // Older by more than the tolerance means skipped: a source of 10:00:00 loses to an entry
        // of 10:00:05 but replaces one of 10:00:01. If a new item alone holds the name, there is
        // no archive time to compare.
        if (existing != fExisting.end() && objectTime.Compare(existing->second, kZipTwoSeconds) < 0) {
          TFileOperation::WriteLog(fSettings.Logging.Logfile, true, ZipOperationText(), pObject->GetFullPath(),
                                   archiveAndEntry,
                                   Translate("Success.") + " " + Translate("Skipped") + ". " +
                                       Translate("The destination already exists with a newer timestamp."));
          return false;
        }
        if (!fNewItems.contains(name)) fDeleted[name] = true;
        break;
      }
      case TFileCollisionBehavior::RenameNewIfExisting:
        // One archive never holds two entries of one name: the new one gets a free name.
        name = GetUniquePath(name, [this](const std::string& pCandidate) { return IsTaken(pCandidate); });
        break;
    }
  }
  if (fNewItems.contains(name)) {
    if (folder) return true;
    // Two sources for one entry: the later one would be lost.
    TFileOperation::ReportError(fSettings, pObject, archiveAndEntry, Translate("The destination already exists."));
    return false;
  }
  // What gets here is later written, reported and deleted; a skipped or refused object is not
  // recorded and so keeps its source.
  fNewItems[name] = TNewItem{pObject, folder};
  return true;
}

void TFileOperationsZip::WriteNewArchive() {
  // Written beside its name, renamed into place once complete.
  const std::string partial = fZipFileName + ".part";
  (void)TFile::TryDelete(partial, true);
  {
    // The inner block ends the writer's lifetime before the partial file is deleted or moved.
    TZipWriter writer(partial);
    for (const auto& [name, item] : fNewItems) {
      if (fSettings.Logging.IsCancelled()) break;
      const std::string path = item.Object->GetFullPath();
      const auto modified = TFile::TryGetTimes(path).LastWriteTime;
      if (item.Folder) {
        writer.AddFolder(name, modified);
      } else {
        TFileStream content(path, fmOpenRead);
        writer.AddFile(name, content, modified);
      }
      if (fSettings.Logging.Progress) fSettings.Logging.Progress->StepIt(1, name);
    }
    if (!fSettings.Logging.IsCancelled()) writer.Finish();
  }
  if (fSettings.Logging.IsCancelled()) {
    (void)TFile::TryDelete(partial, true);
    return;
  }
  TFile::Move(partial, fZipFileName);
}

// Deletions and renames come before the additions, because new entries take over the names they
// free. With RenameExisting, "Q1.xlsx" first gets a dated name and the new file is then added as
// "Q1.xlsx".
void TFileOperationsZip::AppendToArchive() {
  const auto zip = New<TQelZipFile>(fZipFileName);
  for (const auto& [name, deleted] : fDeleted)
    if (deleted) zip->Delete(name);
  for (const auto& [oldName, newName] : fRenamed) zip->Rename(oldName, TPath::ExtractFileName(newName));
  for (const auto& [name, item] : fNewItems) {
    if (fSettings.Logging.IsCancelled()) break;
    if (item.Folder) {
      // Splits the entry name into folder and parent: "Reports/empty/" is trimmed to
      // "Reports/empty", the last slash is at 7, and CreateFolder gets "empty" and "Reports". A
      // top folder gets an empty parent.
      const std::string trimmed = TPath::ExcludeTrailingPathDelimiter(name);
      const auto slash = trimmed.rfind('/');
      zip->CreateFolder(slash == std::string::npos ? trimmed : trimmed.substr(slash + 1),
                        slash == std::string::npos ? std::string() : trimmed.substr(0, slash));
    } else {
      zip->Add(item.Object->GetFullPath(), name);
    }
    if (fSettings.Logging.Progress) fSettings.Logging.Progress->StepIt(1, name);
  }
  zip->Dispose();
}

void TFileOperationsZip::WriteZipFile() {
  const std::scoped_lock lock(fLock);
  // With nothing accepted no archive is written or changed, for instance when KeepExisting skipped
  // the whole selection.
  if (!fUsable || fNewItems.empty()) return;
  if (fSettings.Logging.Progress) {
    fSettings.Logging.Progress->SetMarquee(false);
    fSettings.Logging.Progress->SetMax(static_cast<int>(fNewItems.size()));
  }
  try {
    if (fAppendToFile)
      AppendToArchive();
    else
      WriteNewArchive();
  } catch (const std::exception& error) {
    // The items share one archive and so one outcome: an exception counts against them together,
    // and the return keeps their sources on disk.
    for (const auto& [name, item] : fNewItems)
      TFileOperation::ReportError(fSettings, item.Object, fZipFileName + "[" + name + "]", error.what());
    return;
  }
  // Leaves before the success reports and the deletion, so a cancel seen here costs no source.
  if (fSettings.Logging.IsCancelled()) return;
  for (const auto& [name, item] : fNewItems)
    TFileOperation::ReportSuccess(fSettings, item.Object, fZipFileName + "[" + name + "]");
  if (!fSettings.FileOperationOptions.Flags.Contains(TFileOperationFlag::KeepAfterZip)) DeleteZippedObjects();
}

// Walks the map backwards: in name order a folder precedes what lies below it, so reversed,
// "Reports/empty/" goes before "Reports/". An OS error is reported and the loop goes on to the
// next object.
void TFileOperationsZip::DeleteZippedObjects() {
  const std::string operation = Translate("Deleting zipped objects from disk");
  // Files first, then folders deepest first, so emptied folders can go.
  for (auto it = fNewItems.rbegin(); it != fNewItems.rend(); ++it) {
    if (fSettings.Logging.IsCancelled()) return;
    const auto& object = it->second.Object;
    const std::string path = object->GetFullPath();
    std::uint32_t code = 0;
    if (const auto operations = ResolveRootOperations(object->GetRoot())) {
      try {
        TShellCommand command(TShellAction::saDeleteNoUndo);
        command.OperationOptions.Include(TOperationOption::soNoConfirmation);
        operations->ExecuteCommand(object, command);
      } catch (const EOSError& error) {
        code = error.ErrorCode();
      }
    } else if (IsPlainPlace(object->GetRoot())) {
      // In this branch a folder that still holds something, such as a file that was skipped, stays
      // without an error.
      if (!it->second.Folder) {
        code = TFile::TryDelete(path, true);
      } else if (GetFolderContentState(path, false) == kFolderEmpty) {
        try {
          (void)RemoveFolder(path, false);
        } catch (const EOSError& error) {
          code = error.ErrorCode();
        }
      }
    } else {
      TFileOperation::HandleError(nullptr, operation, object, Translate("Deleting"), fSettings.Logging.Errors,
                                  Format(Translate("Operation \"%s\" is not supported."), {operation}));
      continue;
    }
    if (code != 0)
      TFileOperation::HandleError(nullptr, operation, object, Translate("Deleting"), fSettings.Logging.Errors,
                                  TFileOperation::FormatOSError(EOSError(code, path)));
  }
}

}  // namespace qel
