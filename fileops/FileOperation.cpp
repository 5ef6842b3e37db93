/*
 * Works out where a source object lands in a destination (folder, URL or ZIP entry), builds
 * objects for such paths, replaces a file by a link and reports the outcome of file operations.
 * The path functions build on each other: a directory level picks the part of the source path to
 * keep, and CombinePath joins it to the destination. Reports go to the log file and to the lists
 * of affected elements and errors held in the operation's settings. WriteLogSummary takes its
 * totals from those lists, so it belongs after the last report.
 */
#include "fileops/FileOperation.h"

#include <algorithm>

#include "columns/Attributes.h"
#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "platform/OsError.h"
#include "core/security/FileSecurity.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/results/ItemCellText.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Not a folder operation (kErrorDirectoryNotSupported).
constexpr std::uint32_t kErrorDirectoryNotSupported = 336;

TShellColumnId Column(TViewType pType) { return TViewTypeHelper::ToMetaData(pType); }

std::string FileError(std::uint32_t pCode) { return platform::SystemErrorText(pCode); }

// An object without the setter interface is left unchanged and no error is raised.
void SetText(IHierarchicalObject& pObject, TViewType pType, std::string pValue) {
  if (auto* setter = dynamic_cast<IViewTypeSetter*>(&pObject))
    setter->SetValue(Column(pType), TShellPropertyValue::FromString(std::move(pValue)));
}

}  // namespace

// Keeps the components from level pLevel to the end, joined by the delimiter. If "/data/a/b.txt"
// splits into data, a and b.txt, the levels are "/" = 0, data = 1, a = 2, b.txt = 3: level 2 gives
// "a/b.txt", level 0 gives "data/a/b.txt" and -1 gives just "b.txt".
std::string TFileOperation::GetRelativeSourcePath(std::string_view pPath, int pLevel, std::string_view pDelimiter) {
  std::vector<std::string> components = TPath::SplitPathToFolders(pPath);
  // The root "/" is a level of its own, as a drive is.
  if (!pPath.empty() && pPath.front() == '/') components.insert(components.begin(), "/");
  // Also keeps last from becoming -1, for which the clamp below would have no valid range.
  if (components.empty()) return {};
  const auto last = static_cast<int>(components.size()) - 1;
  // A positive level counts one component further on a UNC path; 0 and -1 are not shifted.
  int first = pLevel;
  if (pLevel == -1)
    first = last;
  else if (pLevel > 0 && IsUNCPath(pPath))
    ++first;
  // A level beyond the end still keeps the last component: level 9 on a path of four components
  // becomes 3.
  first = std::clamp(first, 0, last);
  std::string relative;
  for (int index = first; index <= last; ++index) {
    const auto& component = components[static_cast<std::size_t>(index)];
    // The root counts as a level but adds no text, so the result does not begin with a delimiter
    // and can be appended to a destination.
    if (component.empty() || component == "/") continue;
    if (!relative.empty()) relative += pDelimiter;
    relative += component;
  }
  return relative;
}

// Here -1 stands for the object's own absolute level, while in GetRelativeSourcePath it means the
// last component alone.
int TFileOperation::GetDirLevel(const IHierarchicalObject& pObject, int pLevel) {
  if (pLevel != -1) return pLevel;
  return static_cast<int>(pObject.GetPlainValue(Column(TViewType::vt_DirLevelAbsolute)));
}

// Takes the delimiter from the destination's root or, if there is none, from the source's root. A
// root that names no delimiter leads to "/".
std::string TFileOperation::CombinePath(const IHierarchicalObject& pSource,
                                        const TOperationWorkItemSettings& pSettings) {
  std::string delimiter;
  if (const auto& root = pSettings.FileOperationOptions.DestinationRoot)
    delimiter = root->GetFormattedString(Column(TViewType::vt_PathDelimiter));
  else if (const auto root = pSource.GetRoot())
    delimiter = root->GetFormattedString(Column(TViewType::vt_PathDelimiter));
  if (delimiter.empty()) delimiter = "/";
  // The level comes from the operation's own source where there is one, not from pSource. An
  // object deeper in the tree thus keeps the folders between: at level 2, "/data/a/x/f.txt"
  // becomes "a/x/f.txt" below the destination.
  const auto first = pSettings.GetSource();
  const int level = GetDirLevel(first ? *first : pSource, pSettings.FileOperationOptions.PreserveDirLevel);
  return CombinePath(pSource.GetFullPath(), pSettings.FileOperationOptions.Destination, level, delimiter);
}

std::string TFileOperation::CombinePath(std::string_view pSourcePath, std::string_view pDestinationFolderPath,
                                        int pPreserveSourceDirLevel, std::string_view pDelimiter) {
  // Without a given delimiter, the destination's style decides.
  const std::string delimiter = pDelimiter.empty() ? TPath::GetPathDelimiter(pDestinationFolderPath)
                                                   : std::string(pDelimiter);
  const std::string relative = GetRelativeSourcePath(pSourcePath, pPreserveSourceDirLevel, delimiter);
  // For a ZIP destination the result is the entry's name inside the archive, without the archive's
  // path. Entry names use forward slashes, so backslashes are replaced.
  if (TFile::HasExtension(pDestinationFolderPath, ".zip")) {
    std::string entry = TPath::RemoveDriveIndicatorChar(relative);
    std::replace(entry.begin(), entry.end(), '\\', '/');
    return entry;
  }
  std::string target(pDestinationFolderPath);
  // "/out" and "/out/" both give "/out/a/b.txt".
  if (!target.ends_with(delimiter)) target += delimiter;
  // Only the appended part is encoded; the destination is a URL already, and encoding it again
  // would change its escapes.
  if (TURL::IsURL(pDestinationFolderPath)) {
    std::string encoded = TURL::EncodePath(relative);
    while (encoded.starts_with(delimiter)) encoded.erase(0, delimiter.size());
    return target + encoded;
  }
  return target + relative;
}

// Asks the root for the real folder where that can work and otherwise makes a placeholder, so the
// caller gets an object for a path that may not exist yet.
std::shared_ptr<IHierarchicalObject> TFileOperation::CreateObjectForPath(const std::string& pPath,
                                                                         const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                                         bool pFolder) {
  // The comparisons, the lookup and the new object below use this stripped path, not pPath.
  const std::string path = TURL::StripCredentials(pPath);
  std::shared_ptr<IHierarchicalObject> object;
  // The root is asked for folders at or below its own path. Files, and paths elsewhere, go
  // straight to the placeholder.
  if (pFolder && pRoot &&
      (TPath::Equals(pRoot->GetPath(), path) || TPath::IsSubPathOf(pRoot->GetPath(), path, false))) {
    try {
      // A root that does not implement the lookup is treated like one that found nothing; other
      // exceptions reach the caller.
      object = pRoot->GetObjectForPath(path, false, {THierarchicalObjectType::htFolder}, nullptr);
    } catch (const ENotImplemented&) {
      object.reset();
    }
  }
  if (!object) object = THierarchicalBaseDummy::Create(path, {}, pRoot);
  if (pRoot) SetText(*object, TViewType::vt_ProtocolPrefix, pRoot->GetFormattedString(Column(TViewType::vt_ProtocolPrefix)));
  if (pFolder) {
    if (auto* setter = dynamic_cast<IViewTypeSetter*>(object.get())) {
      // Adds the bit to those already set: 1 becomes 17, and 17 stays 17.
      const auto attributes = object->GetAttributes().Bits() | 16u;
      setter->SetValue(Column(TViewType::vt_Attributes), TShellPropertyValue::FromUInt64(attributes));
    }
  }
  return object;
}

std::shared_ptr<IHierarchicalObject> TFileOperation::CreateFileSystemObject(
    const std::string& pPath, const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  auto object = CreateObjectForPath(pPath, pRoot, false);
  // Has to follow the creation, which writes the root's own prefix into the same column.
  SetText(*object, TViewType::vt_ProtocolPrefix, "file:");
  return object;
}

// A missing list gives the formatted size of 0.
std::string TFileOperation::GetAffectedElementsSize(const std::shared_ptr<TObjectList>& pAffectedElements) {
  std::int64_t total = 0;
  if (pAffectedElements) {
    for (int index = 0; index < pAffectedElements->GetCount(); ++index) {
      const auto object = pAffectedElements->GetItem(index);
      if (!object) continue;
      const auto size = object->GetSize();
      // NoValue marks an unknown size; adding it would falsify the total.
      if (size != NoValue) total += size;
    }
  }
  return Format(ItemSizeFormat(), total);
}

// pSource is the file that gives way and pDestination the one that stays and is linked to. The
// link is made under a temporary name, the source is deleted, and the link then takes its name.
// Returns 0 or a system error code; an EOSError from the steps caught here becomes such a code.
std::uint32_t TFileOperation::ReplaceFileByHardLink(const std::string& pSource, const std::string& pDestination,
                                                    bool pReplaceFilesOnOtherDrivesBySymbolicLinks,
                                                    const std::shared_ptr<IQelProgressControl>& pProgressDialog,
                                                    const std::shared_ptr<IFileOperationLogFile>& pLogFile) {
  const std::string operation = Translate("Replace by link");
  const auto log = [&](std::string_view pInformation) {
    WriteLog(pLogFile, true, operation, pSource, pDestination, pInformation);
  };
  // Without a destination there is nothing to link to: the source stays.
  if (pDestination.empty()) {
    log(FormatPlaceholders(Translate("Failed to create link: {0}"), FileError(ERROR_INVALID_PARAMETER)));
    return ERROR_INVALID_PARAMETER;
  }
  // A hard link cannot cross file systems, so a different root needs a symbolic link, which the
  // caller must have allowed.
  const bool sameRoot = TPath::ShareSameRoot(pSource, pDestination);
  if (!sameRoot && !pReplaceFilesOnOtherDrivesBySymbolicLinks) {
    log(Translate("Root paths are not equal"));
    return ERROR_NOT_SAME_DEVICE;
  }
  if (DirectoryExistsNT(pSource)) {
    log(FileError(kErrorDirectoryNotSupported));
    return kErrorDirectoryNotSupported;
  }
  // Done before linking because two hard links are one file with one set of permissions.
  try {
    TFileSecurity::MergePermissions(pDestination, pSource);
  } catch (const EOSError& error) {
    log(FormatPlaceholders(Translate("Failed to merge permissions : {0}"), error.what()));
    return error.ErrorCode();
  }
  // The last point at which a cancellation stops the work; the replacement itself is not
  // interrupted.
  if (pProgressDialog && pProgressDialog->IsCancellationRequested()) return ERROR_CANCELLED;

  // Next to the source, so "/data/a.txt" uses "/data/a.txt.temp" and the later move is a rename
  // within one folder.
  const std::string temporary = TPath::ExcludeTrailingPathDelimiter(pSource) + ".temp";
  TLinkType linkType = sameRoot ? TLinkType::ltHardLink : TLinkType::ltSymbolicLink;
  try {
    // Linking comes before deleting: if no link can be made, the source is still untouched.
    TFile::CreateLink(temporary, pDestination, linkType, true);
  } catch (const EOSError& error) {
    return error.ErrorCode();
  }
  // A source that is already gone counts as deleted, and the link still takes its place. After any
  // other failure the source stays and the temporary link is removed.
  std::uint32_t code = TFile::Exists(pSource) ? TFile::TryDelete(pSource, true) : ERROR_FILE_NOT_FOUND;
  if (code == 0 || code == ERROR_FILE_NOT_FOUND) {
    try {
      TFile::Move(temporary, pSource);
      code = 0;
    } catch (const EOSError& error) {
      code = error.ErrorCode();
    }
  } else {
    (void)TFile::TryDelete(temporary, true);
  }
  log(code != 0 ? FormatPlaceholders(Translate("Failed to create link: {0}"), FileError(code))
                : Translate("Success."));
  if (pProgressDialog && !pProgressDialog->IsCancellationRequested()) pProgressDialog->StepIt();
  return code;
}

// Begins with a blank so that it can be appended to a message: code 5 gives " (5) " and the
// system's text.
std::string TFileOperation::FormatOSError(const EOSError& pError) {
  return " (" + std::to_string(pError.ErrorCode()) + ") " + pError.what();
}

// Sends one failure to three places: the debug log, the error list and the operation's log file.
// Without an object there is no list entry, but both logs still get their line, with an empty
// path.
void TFileOperation::HandleError(const std::shared_ptr<IFileOperationLogFile>& pLog, std::string_view pOperation,
                                 const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                                 const std::shared_ptr<TObjectList>& pErrors, std::string_view pMessage) {
  const std::string path = pObject ? pObject->GetFullPath() : std::string();
  TDebug::DebugLog("TFileOperation.HandleError. Message: \"" + std::string(pOperation) + "\" File: \"" + path +
                   "\" Error: \"" + std::string(pMessage) + "\"");
  if (pErrors && pObject) {
    const auto errorColumn = Column(TViewType::vt_Error);
    std::shared_ptr<THierarchicalObject> copy =
        THierarchicalObject::Create(std::static_pointer_cast<IHierarchicalBase>(pObject), pObject->GetRoot());
    copy->SetValue(errorColumn, TShellPropertyValue::FromString(std::string(pMessage)));
    // A root without a value cache keeps no error column: a placeholder
    // carries the message instead.
    if (copy->GetFormattedString(errorColumn) != pMessage) {
      copy = THierarchicalBaseDummy::Create(path, std::string(pMessage), pObject->GetRoot());
      copy->SetValue(errorColumn, TShellPropertyValue::FromString(std::string(pMessage)));
    }
    (void)pErrors->Add(copy);
  }
  // Keeps the log entry on one line; the error list has the message with its line breaks.
  const std::string oneLine = StringReplace(pMessage, "\r\n", " ", TReplaceFlags{TReplaceFlag::rfReplaceAll});
  WriteLog(pLog, true, pOperation, path, pDestination, Translate("Error") + ": " + oneLine);
}

void TFileOperation::ReportError(const TOperationWorkItemSettings& pSettings,
                                 const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                                 std::string_view pMessage) {
  HandleError(pSettings.Logging.Logfile, FileOperationTypeToString(pSettings.FileOperationOptions.OperationType),
              pObject, pDestination, pSettings.Logging.Errors, pMessage);
}

// Gives each object its own error entry, for a failure that hit the whole group at once.
void TFileOperation::ReportErrorForAll(const TOperationWorkItemSettings& pSettings,
                                       const THierarchicalObjects& pObjects, std::string_view pDestination,
                                       std::string_view pMessage) {
  for (const auto& object : pObjects) ReportError(pSettings, object, pDestination, pMessage);
}

void TFileOperation::ReportSuccess(const TOperationWorkItemSettings& pSettings,
                                   const std::shared_ptr<IHierarchicalObject>& pObject, std::string_view pDestination,
                                   std::string_view pRemark) {
  // The object itself is added, not a copy as for errors; the summary later reads its size from
  // there.
  if (pSettings.Logging.AffectedElements) (void)pSettings.Logging.AffectedElements->Add(pObject);
  WriteLog(pSettings.Logging.Logfile, true, FileOperationTypeToString(pSettings.FileOperationOptions.OperationType),
           pObject ? pObject->GetFullPath() : std::string(), pDestination,
           Translate("Success.") + " " + std::string(pRemark));
}

// The clipboard has no path, so the translated word takes the destination's place in the log.
void TFileOperation::ReportClipboardSuccess(const TOperationWorkItemSettings& pSettings) {
  for (const auto& source : pSettings.Sources) ReportSuccess(pSettings, source, Translate("Clipboard"));
}

void TFileOperation::WriteLog(const std::shared_ptr<IFileOperationLogFile>& pLog, bool pTimestamp,
                              std::string_view pOperation, std::string_view pSource, std::string_view pDestination,
                              std::string_view pInformation) {
  // Logging is optional: callers pass their log on without testing it for null.
  if (pLog) pLog->WriteEntry(pTimestamp, pOperation, pSource, pDestination, pInformation);
}

void TFileOperation::WriteLogSummary(const TFileOperationLogging& pLogging) {
  if (!pLogging.Logfile) return;
  // A list that was not supplied counts as 0, so the summary can be written with just a log file.
  const int affected = pLogging.AffectedElements ? pLogging.AffectedElements->GetCount() : 0;
  const int failed = pLogging.Errors ? pLogging.Errors->GetCount() : 0;
  pLogging.Logfile->WriteSummary(GetAffectedElementsSize(pLogging.AffectedElements), affected, failed);
}

}  // namespace qel
